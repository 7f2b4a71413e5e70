#include "cli/rename_tree.h"

#include <algorithm>

#include "files/rename_entry.h"
#include "rewrite/text_primitives.h"

namespace quellor {
namespace {

// Aliases of ours are not entries of the site: one that points at an entry
// whose new name it holds says that entry's first step is done; one that leads
// nowhere (at the old name after the swap, or whose entry went) is stale.
void TakeListing(std::vector<RenameCandidate> listed, TreeFolder& folder) {
  std::unordered_map<std::string, const RenameCandidate*> byName;
  for (const RenameCandidate& candidate : listed) byName[candidate.name] = &candidate;
  std::vector<std::string> aliased;
  for (const RenameCandidate& candidate : listed) {
    if (!candidate.aliasOf) continue;
    const auto target = byName.find(*candidate.aliasOf);
    const bool leadsToEntry = *candidate.aliasOf != candidate.name && target != byName.end() &&
                              !target->second->aliasOf &&
                              AsciiLowerCase(*candidate.aliasOf) == candidate.name;
    if (leadsToEntry) {
      aliased.push_back(*candidate.aliasOf);
    } else {
      folder.staleAliases.push_back(candidate.name);
    }
  }
  for (RenameCandidate& candidate : listed) {
    if (candidate.aliasOf) continue;
    TreeEntry entry;
    entry.newName = AsciiLowerCase(candidate.name);
    entry.name = std::move(candidate.name);
    entry.kind = candidate.kind;
    entry.isProtected = candidate.isProtected;
    entry.linkTarget = std::move(candidate.linkTarget);
    entry.hasAlias = std::find(aliased.begin(), aliased.end(), entry.name) != aliased.end();
    folder.entries.push_back(std::move(entry));
  }
  std::sort(folder.entries.begin(), folder.entries.end(),
            [](const TreeEntry& a, const TreeEntry& b) { return a.name < b.name; });
  for (std::size_t i = 0; i < folder.entries.size(); ++i) {
    folder.exact.emplace(folder.entries[i].name, i);
    folder.folded.emplace(folder.entries[i].newName, i);
  }
}

void Walk(TreeFolder& folder, std::vector<FolderProblem>& problems) {
  std::vector<RenameCandidate> listed;
  if (const FileFailure failure = ListRenameCandidates(*folder.handle, listed)) {
    problems.push_back({folder.path, failure});
  }
  TakeListing(std::move(listed), folder);
  for (TreeEntry& entry : folder.entries) {
    if (entry.kind != EntryKind::kFolder) continue;
    const FolderOpening opening = OpenSubfolder(folder.handle, entry.name, LinkRule::kDoNotFollow);
    if (!opening.folder) {
      problems.push_back({folder.path + entry.name, opening.failure});
      continue;
    }
    entry.folder = std::make_unique<TreeFolder>();
    entry.folder->handle = opening.folder;
    entry.folder->parent = &folder;
    entry.folder->path = opening.folder->path();
    Walk(*entry.folder, problems);
  }
}

// The one entry name reaches in folder, exactly or else ignoring case.
TreeEntry* Find(TreeFolder& folder, const std::string& name) {
  if (TreeEntry* exact = folder.Exact(name)) return exact;
  const std::vector<TreeEntry*> matches = folder.IgnoringCase(name);
  return matches.size() == 1 ? matches.front() : nullptr;
}

void FollowFolders(const ComputedName& name, std::size_t next, TreeFolder& folder, TreeFolder& root,
                   const std::function<void(TreeEntry&)>& visit) {
  if (next == name.folders.size()) {
    for (TreeEntry& entry : folder.entries) {
      // Spelled otherwise, the name the script builds does not reach this
      // entry on a server that tells case apart anyway.
      if (entry.name.compare(0, name.namePrefix.size(), name.namePrefix) == 0) visit(entry);
    }
    return;
  }
  const std::string& segment = name.folders[next];
  if (segment == ".") return FollowFolders(name, next + 1, folder, root, visit);
  if (segment == "..") {
    if (folder.parent != nullptr) FollowFolders(name, next + 1, *folder.parent, root, visit);
    return;
  }
  // A name the script completes may reach any of the spellings.
  for (TreeEntry* entry : folder.IgnoringCase(segment)) {
    if (entry->name == segment) visit(*entry);
    if (entry->folder) FollowFolders(name, next + 1, *entry->folder, root, visit);
  }
}

}  // namespace

TreeEntry* TreeFolder::Exact(const std::string& name) {
  const auto found = exact.find(name);
  return found == exact.end() ? nullptr : &entries[found->second];
}

std::vector<TreeEntry*> TreeFolder::IgnoringCase(const std::string& name) {
  std::vector<TreeEntry*> matches;
  const auto range = folded.equal_range(AsciiLowerCase(name));
  for (auto it = range.first; it != range.second; ++it) matches.push_back(&entries[it->second]);
  return matches;
}

SiteTree WalkSite(const SharedFolder& root) {
  SiteTree tree;
  tree.root = std::make_unique<TreeFolder>();
  tree.root->handle = root;
  tree.root->path = root->path();
  Walk(*tree.root, tree.problems);
  return tree;
}

void VisitChildrenFirst(TreeFolder& folder, const std::function<void(TreeFolder&)>& visit) {
  for (TreeEntry& entry : folder.entries) {
    if (entry.folder) VisitChildrenFirst(*entry.folder, visit);
  }
  visit(folder);
}

bool FollowReference(const LinkPath& path, TreeFolder& from, TreeFolder& root,
                     const std::function<void(std::size_t, TreeEntry&)>& visit, TreeFolder** end) {
  TreeFolder* folder = path.fromRoot ? &root : &from;
  if (end != nullptr) *end = nullptr;
  for (std::size_t i = 0; i < path.segments.size(); ++i) {
    const std::string& name = path.segments[i].name;
    if (name == ".") continue;
    if (folder == nullptr) return false;
    if (name == "..") {
      if (folder == &root) return false;  // above the site: nothing of ours
      folder = folder->parent;
      continue;
    }
    TreeEntry* entry = Find(*folder, name);
    if (entry == nullptr) return false;
    visit(i, *entry);
    folder = entry->folder.get();
  }
  if (end != nullptr) *end = folder;
  return true;
}

void FollowComputedName(const ComputedName& name, TreeFolder& from, TreeFolder& root,
                        const std::function<void(TreeEntry&)>& visit) {
  FollowFolders(name, 0, name.fromRoot ? root : from, root, visit);
}

}  // namespace quellor
