#include "cli/rename/rename_plan.h"

#include <algorithm>
#include <map>

#include "cli/site/site_files.h"
#include "cli/site/site_listings.h"
#include "cli/tool_folders.h"
#include "files/rename_entry.h"
#include "files/wildcard.h"
#include "rewrite/ascii_text.h"

namespace quellor {
namespace {

bool Selected(const TreeEntry& entry, const PlanRules& rules) {
  if (entry.IsFolder() || rules.masks.empty()) return true;
  return std::any_of(rules.masks.begin(), rules.masks.end(), [&entry](const std::string& mask) {
    return mask.empty() || MatchesMask(entry.name, mask);
  });
}

void Hold(TreeEntry& entry, const std::string& why) {
  if (entry.what != Disposition::kRename) return;
  entry.what = Disposition::kHeld;
  entry.why = why;
}

bool IsJavaClass(const TreeEntry& entry) {
  constexpr std::string_view kClass = ".class";
  return !entry.IsFolder() && entry.name.size() > kClass.size() &&
         EqualsIgnoringAsciiCase(
             std::string_view(entry.name).substr(entry.name.size() - kClass.size()), kClass);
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
      entry->what = entry->isProtected ? Disposition::kProtected : Disposition::kRename;
      if (!entry->cannotMove.empty()) Hold(*entry, entry->cannotMove);
      if (IsJavaClass(*entry)) {
        Hold(*entry,
             "a Java class keeps its name: Java refuses a class whose file is named "
             "otherwise, case included");
      }
    }
  }
}

std::string WhyHeld(HoldReason reason, const std::string& page) {
  switch (reason) {
    case HoldReason::kComputed:
      return "a script in " + page + " builds names in it at run time";
    case HoldReason::kAmbiguous:
      return page + " names it on a way where a name matches several entries ignoring case";
    case HoldReason::kPagesDisagree:
      return page + ", run by pages in different folders, names it where they would need " +
             "different spellings";
    case HoldReason::kJavaClass:
      return "an applet in " + page +
             " runs it: a Java class and its package's folders keep their names";
    case HoldReason::kNested:
      return page + " names it inside another link's value";
  }
  return page;
}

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

// The steps of a link's target when it reaches its entries exactly (as far as
// the tree goes: behind a link out of it, nothing is ours); else none.
std::vector<SegmentStep> ExactSteps(const SitePageFile& link, const TreeLookup& tree) {
  Resolution resolution = ResolveLinkPath(TargetPath(link.Entry().linkTarget),
                                          SplitNames(link.folder->fromRoot), tree.Lookup());
  const bool exact = std::all_of(resolution.steps.begin(), resolution.steps.end(),
                                 [](const SegmentStep& step) { return step.exact; });
  if (!exact ||
      (resolution.result != Resolved::kFound && resolution.result != Resolved::kUnlisted)) {
    return {};
  }
  return std::move(resolution.steps);
}

}  // namespace

void PlanRenames(TreeFolder& root, const PlanRules& rules) {
  if (!rules.recursive) return PlanFolder(root, rules);
  VisitChildrenFirst(root, [&rules](TreeFolder& folder) { PlanFolder(folder, rules); });
}

FilePlace SitePageFile::Place(const ScriptBases& scriptBases) const {
  FilePlace place{kind, SplitNames(folder->fromRoot), {}};
  if (kind == FileKind::kScript) {
    std::vector<std::string> path = place.folder;
    path.push_back(Entry().name);
    place.scriptBases = scriptBases.Of(path);
  }
  return place;
}

void SitePageFile::Take(FileReading reading) {
  // A page names the same few entries over and over: each is kept once.
  std::sort(reading.named.begin(), reading.named.end());
  reading.named.erase(std::unique(reading.named.begin(), reading.named.end()), reading.named.end());
  named = std::move(reading.named);
  holds = std::move(reading.holds);
  shared = std::move(reading.shared);
  mayChange = reading.mayChange;
}

std::vector<SitePageFile> PagesOf(TreeFolder& root) {
  std::vector<SitePageFile> pages;
  const std::function<void(TreeFolder&, bool)> visit = [&](TreeFolder& folder, bool tools) {
    for (std::size_t i = 0; i < folder.entries.size(); ++i) {
      TreeEntry& entry = folder.entries[i];
      if (entry.folder) visit(*entry.folder, tools || IsToolFolder(entry.name));
      const bool isLink = !entry.linkTarget.empty() && entry.linkTarget.front() != '/';
      const FileKind kind = FileKindOf(entry.name);
      if (!isLink && (tools || entry.kind != EntryKind::kFile || kind == FileKind::kOther))
        continue;
      SitePageFile page;
      page.folder = &folder;
      page.entry = i;
      page.isLink = isLink;
      page.kind = kind;
      if (entry.isProtected) page.cannotChange = "read-only, hidden or system";
      if (isLink && !CanRetargetLinks()) {
        page.cannotChange = "a link, whose target rename cannot change on this system";
      }
      pages.push_back(std::move(page));
    }
  };
  visit(root, false);
  std::stable_partition(pages.begin(), pages.end(), [](const SitePageFile& page) {
    return page.isLink || page.kind != FileKind::kScript;
  });
  return pages;
}

void CheckPagesRewritable(std::vector<SitePageFile>& pages, TreeHandles& handles) {
  for (SitePageFile& page : pages) {
    if (page.isLink || !page.mayChange || !page.cannotChange.empty()) continue;
    const FolderOpening folder = handles.Open(*page.folder);
    const FileFailure failure =
        folder.folder ? CheckRewritable(*folder.folder, page.Entry().name) : folder.failure;
    if (failure) page.cannotChange = DescribeFailure(failure);
  }
}

void ApplyHolds(const std::vector<SitePageFile>& pages, const TreeLookup& tree) {
  std::size_t held = 0;
  const auto hold = [&held](TreeEntry& entry, const std::string& why) {
    if (entry.what == Disposition::kRename) ++held;
    Hold(entry, why);
  };
  for (const SitePageFile& page : pages) {
    for (const NameHold& need : page.holds) {
      if (need.entry->what == Disposition::kRename)
        hold(*need.entry, WhyHeld(need.reason, page.Path()));
    }
    if (page.cannotChange.empty()) continue;
    for (TreeEntry* entry : page.named) {
      hold(*entry, "named in " + page.Path() + ", which cannot be rewritten: " + page.cannotChange);
    }
  }
  // A hold gives an entry back its own name, which may part the spellings
  // that a script's pages need; each round holds more, so this ends.
  for (std::size_t before = held + 1; before != held;) {
    before = held;
    for (const SitePageFile& page : pages) {
      for (const ResolvedReference& reference : page.shared) {
        const std::optional<HoldReason> problem = SpellingProblem(reference, tree);
        if (!problem) continue;
        for (TreeEntry* entry : DecidingEntries(reference, tree)) {
          hold(*entry, WhyHeld(*problem, page.Path()));
        }
      }
    }
  }
}

void ReadLinkNames(const TreeLookup& tree, SitePageFile& link) {
  for (const SegmentStep& step : ExactSteps(link, tree)) {
    TreeEntry* entry = tree.EntryAt(step);
    if (entry != nullptr && entry->what == Disposition::kRename) link.named.push_back(entry);
  }
}

std::string CarryLinkTarget(const SitePageFile& link, const TreeLookup& tree,
                            std::vector<TreeEntry*>& named) {
  std::string target = link.Entry().linkTarget;
  const LinkPath path = TargetPath(target);
  for (const SegmentStep& step : ExactSteps(link, tree)) {
    TreeEntry* entry = tree.EntryAt(step);
    if (entry == nullptr || entry->what != Disposition::kRename) continue;
    named.push_back(entry);
    // Reached exactly: the new name has the old one's length.
    const ByteRange& bytes = path.segments[step.segment].bytes;
    target.replace(bytes.from, bytes.to - bytes.from, entry->newName);
  }
  return target;
}

}  // namespace quellor
