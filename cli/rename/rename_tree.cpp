#include "cli/rename/rename_tree.h"

#include <algorithm>

#include "cli/site/site_listings.h"
#include "files/rename_entry.h"
#include "rewrite/ascii_lower.h"

namespace quellor {
namespace {

// Links to folders are followed through at most as many links as Linux follows
// in one path: a loop of links leads nowhere.
constexpr int kMaxLinkHops = 40;

void Reindex(TreeFolder& folder) {
  std::vector<NamedEntry> names;
  names.reserve(folder.entries.size());
  for (const TreeEntry& entry : folder.entries) names.push_back({entry.name, entry.IsFolder()});
  folder.index = FolderIndex(std::move(names));
}

// A killed run's case-only rename finished before anything else: its page
// references were carried already, to the name it was going to.
void FinishHalfway(std::vector<RenameCandidate>& listed, TreeFolder& folder, const Folder& handle,
                   Halfway halfway, std::vector<HalfwayMove>& moves) {
  for (RenameCandidate& candidate : listed) {
    if (!candidate.halfwayTo) continue;
    HalfwayMove move{folder.path + candidate.name, folder.path + *candidate.halfwayTo, {}};
    if (halfway == Halfway::kFinish) {
      move.failure = FinishCaseMove(handle, candidate.name, *candidate.halfwayTo);
      if (!move.failure) candidate.name = *candidate.halfwayTo;
    }
    moves.push_back(std::move(move));
  }
}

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
    entry.cannotMove = std::move(candidate.cannotMove);
    entry.hasAlias = std::find(aliased.begin(), aliased.end(), entry.name) != aliased.end();
    folder.entries.push_back(std::move(entry));
  }
  std::sort(folder.entries.begin(), folder.entries.end(),
            [](const TreeEntry& a, const TreeEntry& b) { return a.name < b.name; });
  Reindex(folder);
}

void Walk(TreeFolder& folder, const SharedFolder& handle, Halfway halfway, SiteTree& tree) {
  folder.identity = handle->identity();
  std::vector<RenameCandidate> listed;
  if (const FileFailure failure = ListRenameCandidates(*handle, listed)) {
    tree.problems.push_back({folder.path, failure});
  }
  FinishHalfway(listed, folder, *handle, halfway, tree.halfway);
  TakeListing(std::move(listed), folder);
  for (TreeEntry& entry : folder.entries) {
    if (entry.kind != EntryKind::kFolder) continue;
    const FolderOpening opening = OpenSubfolder(handle, entry.name, LinkRule::kDoNotFollow);
    if (!opening.folder) {
      tree.problems.push_back({folder.path + entry.name, opening.failure});
      continue;
    }
    entry.folder = std::make_unique<TreeFolder>();
    entry.folder->parent = &folder;
    entry.folder->name = entry.name;
    entry.folder->path = opening.folder->path();
    entry.folder->fromRoot =
        folder.fromRoot.empty() ? entry.name : folder.fromRoot + '/' + entry.name;
    Walk(*entry.folder, opening.folder, halfway, tree);
  }
}

}  // namespace

TreeEntry* TreeFolder::Exact(const std::string& name) {
  const NamedEntry* found = index.Exact(name);
  return found == nullptr ? nullptr
                          : &entries[static_cast<std::size_t>(found - index.entries().data())];
}

SiteTree WalkSite(const SharedFolder& root, Halfway halfway) {
  SiteTree tree;
  tree.root = std::make_unique<TreeFolder>();
  tree.root->path = root->path();
  Walk(*tree.root, root, halfway, tree);
  return tree;
}

void VisitChildrenFirst(TreeFolder& folder, const std::function<void(TreeFolder&)>& visit) {
  for (TreeEntry& entry : folder.entries) {
    if (entry.folder) VisitChildrenFirst(*entry.folder, visit);
  }
  visit(folder);
}

TreeLookup::TreeLookup(TreeFolder& root) : root_(root) {
  VisitChildrenFirst(root,
                     [this](TreeFolder& folder) { byPath_.emplace(folder.fromRoot, &folder); });
}

FolderLookup TreeLookup::Lookup() const {
  return [this](const std::string& fromRoot) -> const FolderIndex& {
    static const FolderIndex kUnlisted = FolderIndex::Unlisted();
    const TreeFolder* folder = FolderAt(fromRoot);
    return folder == nullptr ? kUnlisted : folder->index;
  };
}

TreeFolder* TreeLookup::FolderAt(const std::string& fromRoot) const {
  const auto real = byPath_.find(fromRoot);
  if (real != byPath_.end()) return real->second;
  // A way through links: name by name, as the server goes.
  TreeFolder* folder = &root_;
  int hops = 0;
  for (const std::string& name : SplitNames(fromRoot)) {
    TreeEntry* entry = folder->Exact(name);
    if (entry == nullptr) return nullptr;
    folder = entry->folder ? entry->folder.get() : Follow(*folder, *entry, hops);
    if (folder == nullptr) return nullptr;
  }
  return folder;
}

// Where link, an entry of folder, leads when that is a folder of the tree. A
// link's target is read by the system as names from the link's own folder, each
// exactly.
TreeFolder* TreeLookup::Follow(TreeFolder& folder, const TreeEntry& link, int& hops) const {
  if (link.kind != EntryKind::kLinkToFolder || ++hops > kMaxLinkHops || link.linkTarget.empty() ||
      link.linkTarget.front() == '/') {
    return nullptr;
  }
  TreeFolder* at = &folder;
  for (const std::string& name : SplitNames(link.linkTarget)) {
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      at = at->parent;
    } else {
      TreeEntry* entry = at->Exact(name);
      if (entry == nullptr) return nullptr;
      at = entry->folder ? entry->folder.get() : Follow(*at, *entry, hops);
    }
    if (at == nullptr) return nullptr;
  }
  return at;
}

TreeEntry* TreeLookup::EntryAt(const SegmentStep& step) const {
  TreeFolder* folder = FolderAt(step.folder);
  return folder == nullptr ? nullptr : folder->Exact(step.name);
}

}  // namespace quellor
