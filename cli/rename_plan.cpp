#include "cli/rename_plan.h"

#include <algorithm>
#include <map>

#include "files/rename_entry.h"
#include "files/wildcard.h"
#include "links/link_fix.h"

namespace quellor {
namespace {

bool Selected(const TreeEntry& entry, const PlanRules& rules) {
  if (entry.IsFolder() || rules.masks.empty()) return true;
  return std::any_of(rules.masks.begin(), rules.masks.end(), [&entry](const std::string& mask) {
    return mask.empty() || MatchesMask(entry.name, mask);
  });
}

void PlanFolder(TreeFolder& folder, const PlanRules& rules) {
  std::map<std::string, std::vector<TreeEntry*>> byNewName;
  for (TreeEntry& entry : folder.entries) byNewName[entry.newName].push_back(&entry);
  for (auto& group : byNewName) {
    const std::string& newName = group.first;
    std::vector<TreeEntry*>& sharing = group.second;
    const auto toRename = [&](const TreeEntry* entry) {
      return entry->name != newName && Selected(*entry, rules);
    };
    if (sharing.size() > 1) {
      // Both sides are refused, the one that has the name already included.
      if (std::any_of(sharing.begin(), sharing.end(), toRename)) {
        for (TreeEntry* entry : sharing) entry->what = Disposition::kCollision;
      }
      continue;
    }
    for (TreeEntry* entry : sharing) {
      if (!toRename(entry)) continue;
      if (entry->isProtected) {
        entry->what = Disposition::kProtected;
      } else {
        entry->what = Disposition::kRename;
      }
    }
  }
}

void Hold(TreeEntry& entry, const std::string& why) {
  if (entry.what != Disposition::kRename) return;
  entry.what = Disposition::kHeld;
  entry.why = why;
}

}  // namespace

void PlanRenames(TreeFolder& root, const PlanRules& rules) {
  if (!rules.recursive) return PlanFolder(root, rules);
  VisitChildrenFirst(root, [&rules](TreeFolder& folder) { PlanFolder(folder, rules); });
}

std::vector<SitePageFile> PagesOf(TreeFolder& root) {
  std::vector<SitePageFile> pages;
  VisitChildrenFirst(root, [&pages](TreeFolder& folder) {
    for (std::size_t i = 0; i < folder.entries.size(); ++i) {
      const TreeEntry& entry = folder.entries[i];
      const bool isLink = !entry.linkTarget.empty() && entry.linkTarget.front() != '/';
      if (!isLink && (entry.kind != EntryKind::kFile || !MayHoldReferences(entry.name))) continue;
      SitePageFile page;
      page.folder = &folder;
      page.entry = i;
      page.isLink = isLink;
      if (entry.isProtected) page.cannotChange = "read-only, hidden or system";
      pages.push_back(std::move(page));
    }
  });
  return pages;
}

namespace {

// Where the page's relative references start: its folder, or the folder its
// <base href> names.
TreeFolder& StartFolder(const TextReferences& found, TreeFolder& pageFolder, TreeFolder& root) {
  if (!found.base || found.base->segments.empty()) return pageFolder;
  // A base that names a file starts in that file's folder.
  LinkPath folderPart = *found.base;
  if (!folderPart.wantsFolder) folderPart.segments.pop_back();
  TreeFolder* end = nullptr;
  const bool whole = FollowReference(
      folderPart, pageFolder, root, [](std::size_t, TreeEntry&) {}, &end);
  return whole && end != nullptr ? *end : pageFolder;
}

// The folder a reference starts from: the base applies to all but itself.
TreeFolder& FromFolder(const TextReferences& found, std::size_t i, TreeFolder& start,
                       TreeFolder& pageFolder) {
  return found.baseIndex && *found.baseIndex == i ? pageFolder : start;
}

}  // namespace

void ReadNames(std::string_view text, TreeFolder& root, SitePageFile& page) {
  const TextReferences found = FindReferences(text, page.Entry().name);
  TreeFolder& start = StartFolder(found, *page.folder, root);
  for (std::size_t i = 0; i < found.references.size(); ++i) {
    const NamingReference& reference = found.references[i];
    FollowReference(reference.path, FromFolder(found, i, start, *page.folder), root,
                    [&page](std::size_t, TreeEntry& entry) {
                      if (entry.what == Disposition::kRename) page.names.push_back(&entry);
                    });
  }
  for (const ComputedName& name : found.computed) {
    FollowComputedName(name, *page.folder, root, [&page](TreeEntry& entry) {
      if (entry.what == Disposition::kRename) page.holds.push_back(&entry);
    });
  }
  // A mention holds what it names only where it names an entry through and
  // through: from the file's folder, or from the root as scripts' strings
  // often do.
  for (LinkPath mention : found.mentions) {
    for (int attempt = 0; attempt < (mention.fromRoot ? 1 : 2); ++attempt) {
      std::vector<TreeEntry*> reached;
      // Only a name spelled as the entry is now breaks when it is renamed; one
      // spelled otherwise fails on a server that tells case apart already,
      // and may work once the entry has its lowercase name.
      const bool whole = FollowReference(
          mention, start, root, [&reached, &mention](std::size_t segment, TreeEntry& entry) {
            if (entry.what == Disposition::kRename &&
                mention.segments[segment].name == entry.name) {
              reached.push_back(&entry);
            }
          });
      if (whole) page.unseen.insert(page.unseen.end(), reached.begin(), reached.end());
      mention.fromRoot = true;
    }
  }
}

void CheckPagesRewritable(std::vector<SitePageFile>& pages) {
  for (SitePageFile& page : pages) {
    if (page.isLink || page.names.empty() || !page.cannotChange.empty()) continue;
    if (const FileFailure failure = CheckRewritable(*page.folder->handle, page.Entry().name)) {
      page.cannotChange = DescribeFailure(failure);
    }
  }
}

std::size_t ApplyHolds(const std::vector<SitePageFile>& pages) {
  std::size_t held = 0;
  const auto hold = [&held](TreeEntry* entry, const std::string& why) {
    if (entry->what == Disposition::kRename) ++held;
    Hold(*entry, why);
  };
  for (const SitePageFile& page : pages) {
    for (TreeEntry* entry : page.holds) {
      hold(entry, "a script in " + page.Path() + " builds names in it at run time");
    }
    for (TreeEntry* entry : page.unseen) {
      hold(entry, "named in " + page.Path() + " where rename cannot rewrite the name (yet)");
    }
    if (page.cannotChange.empty()) continue;
    for (TreeEntry* entry : page.names) {
      hold(entry, "named in " + page.Path() + ", which cannot be rewritten: " + page.cannotChange);
    }
  }
  return held;
}

namespace {

// A link's target as a path: its names as written, no escapes (a file system
// path, not a URL).
LinkPath TargetPath(const std::string& target) {
  LinkPath path;
  std::size_t start = 0;
  while (start <= target.size()) {
    std::size_t end = target.find('/', start);
    if (end == std::string::npos) end = target.size();
    if (end > start) path.segments.push_back({target.substr(start, end - start), {start, end}});
    start = end + 1;
  }
  return path;
}

}  // namespace

void ReadLinkNames(TreeFolder& root, SitePageFile& link) {
  FollowReference(TargetPath(link.Entry().linkTarget), *link.folder, root,
                  [&link](std::size_t, TreeEntry& entry) {
                    if (entry.what == Disposition::kRename) link.names.push_back(&entry);
                  });
}

std::string CarryLinkTarget(const SitePageFile& link, TreeFolder& root,
                            std::vector<TreeEntry*>& named) {
  std::string target = link.Entry().linkTarget;
  const LinkPath path = TargetPath(target);
  FollowReference(path, *link.folder, root, [&](std::size_t segment, TreeEntry& entry) {
    if (entry.what != Disposition::kRename) return;
    named.push_back(&entry);
    // Found exactly or ignoring case: the same length as the new name.
    const ByteRange& bytes = path.segments[segment].bytes;
    target.replace(bytes.from, bytes.to - bytes.from, entry.newName);
  });
  return target;
}

std::string CarryReferences(std::string_view text, const SitePageFile& page, TreeFolder& root,
                            std::vector<TreeEntry*>& named, std::size_t& carried) {
  const TextReferences found = FindReferences(text, page.Entry().name);
  TreeFolder& start = StartFolder(found, *page.folder, root);
  std::vector<std::string> newValues(found.references.size());
  for (std::size_t i = 0; i < found.references.size(); ++i) {
    const NamingReference& reference = found.references[i];
    std::vector<SegmentFix> fixes;
    FollowReference(reference.path, FromFolder(found, i, start, *page.folder), root,
                    [&](std::size_t segment, TreeEntry& entry) {
                      if (entry.what != Disposition::kRename) return;
                      named.push_back(&entry);
                      if (reference.path.segments[segment].name != entry.newName) {
                        fixes.push_back({segment, entry.newName});
                      }
                    });
    if (fixes.empty()) continue;
    const std::string_view value =
        text.substr(reference.value.from, reference.value.to - reference.value.from);
    // The path's byte ranges are within the value, where FixLinkCase works.
    newValues[i] = FixLinkCase(value, reference.path, fixes);
    if (newValues[i] == value) {
      newValues[i].clear();
    } else {
      ++carried;
    }
  }
  return ReplaceValues(text, found.references, newValues);
}

}  // namespace quellor
