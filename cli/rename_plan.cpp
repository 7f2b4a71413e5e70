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
      if (entry.kind != EntryKind::kFile || !MayHoldReferences(entry.name)) continue;
      SitePageFile page;
      page.folder = &folder;
      page.entry = i;
      if (entry.isProtected) page.cannotChange = "read-only, hidden or system";
      pages.push_back(std::move(page));
    }
  });
  return pages;
}

void ReadNames(std::string_view text, TreeFolder& root, SitePageFile& page) {
  const TextReferences found = FindReferences(text);
  for (const NamingReference& reference : found.references) {
    FollowReference(reference.path, *page.folder, root, [&page](std::size_t, TreeEntry& entry) {
      if (entry.what == Disposition::kRename) page.names.push_back(&entry);
    });
  }
  for (const ComputedName& name : found.computed) {
    FollowComputedName(name, *page.folder, root, [&page](TreeEntry& entry) {
      if (entry.what == Disposition::kRename) page.holds.push_back(&entry);
    });
  }
}

void CheckPagesRewritable(std::vector<SitePageFile>& pages) {
  for (SitePageFile& page : pages) {
    if (page.names.empty() || !page.cannotChange.empty()) continue;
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
    if (page.cannotChange.empty()) continue;
    for (TreeEntry* entry : page.names) {
      hold(entry, "named in " + page.Path() + ", which cannot be rewritten: " + page.cannotChange);
    }
  }
  return held;
}

std::string CarryReferences(std::string_view text, TreeFolder& from, TreeFolder& root,
                            std::vector<TreeEntry*>& named, std::size_t& carried) {
  const TextReferences found = FindReferences(text);
  std::vector<std::string> newValues(found.references.size());
  for (std::size_t i = 0; i < found.references.size(); ++i) {
    const NamingReference& reference = found.references[i];
    std::vector<SegmentFix> fixes;
    FollowReference(reference.path, from, root, [&](std::size_t segment, TreeEntry& entry) {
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
