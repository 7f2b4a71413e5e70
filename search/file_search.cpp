// The search walks one folder, or a tree depth-first, over open folder handles.
// Each folder's own files come first, then its subfolders in enumeration order;
// nothing is sorted, because the batch depends on this order.

#include "search/file_search.h"

#include <algorithm>
#include <set>
#include <vector>

#include "files/wildcard.h"

namespace quellor {
namespace {

const char* const kEveryName = "*.*";

// Folders kept open by the walk beyond the one it lists: enough that going back
// up a few levels finds the parent open, few enough for any descriptor limit.
constexpr std::size_t kFoldersKeptOpen = 16;

// No mask, or an empty one, takes every file.
bool TakesEveryName(const std::vector<std::string>& masks) {
  return masks.empty() || std::any_of(masks.begin(), masks.end(), [](const std::string& mask) {
           return mask.empty() || MatchesEverything(mask);
         });
}

bool AnyMaskMatches(const std::vector<std::string>& masks, const std::string& name) {
  return std::any_of(masks.begin(), masks.end(),
                     [&name](const std::string& mask) { return MatchesMask(name, mask); });
}

// A folder of the walk: listed already, its subfolders still to enter.
struct PendingFolder {
  SharedTrail trail;
  std::vector<std::string> subfolders;
  std::size_t next = 0;
};

class TreeWalk {
 public:
  TreeWalk(const SearchRules& rules, const FoundFileSink& found, const SearchProblemSink& problem)
      : rules_(rules),
        found_(found),
        problem_(problem),
        everyName_(TakesEveryName(rules.masks)),
        folders_(kFoldersKeptOpen) {}

  void Start(const SharedFolder& root) {
    entered_.insert(root->identity());
    auto trail = std::make_shared<const FolderTrail>(root->path(), *root);
    folders_.Keep(trail, root);
    std::vector<PendingFolder> pending;
    if (!Enter(root, std::move(trail), pending)) return;
    // Depth-first without recursion, and without holding every folder on the
    // way down open: a parent closed meanwhile is opened again from its trail.
    while (!pending.empty()) {
      PendingFolder& top = pending.back();
      if (top.next == top.subfolders.size()) {
        pending.pop_back();
        continue;
      }
      const std::string& name = top.subfolders[top.next++];
      const FolderOpening parent = folders_.Open(top.trail);
      if (!parent.folder) {
        problem_(top.trail->path(), parent.failure);
        pending.pop_back();  // what is there now is not the folder that was listed
        continue;
      }
      const FolderOpening opening = OpenSubfolder(parent.folder, name, rules_.links);
      if (!opening.folder) {
        problem_(top.trail->path() + name, opening.failure);
        continue;
      }
      if (!entered_.insert(opening.folder->identity()).second) continue;
      auto trail =
          std::make_shared<const FolderTrail>(top.trail, name, rules_.links, *opening.folder);
      folders_.Keep(trail, opening.folder);
      if (!Enter(opening.folder, std::move(trail), pending)) return;
    }
  }

 private:
  bool Follows() const { return rules_.links == LinkRule::kFollow; }

  bool Takes(const FolderEntry& entry, bool isFolder) const {
    return !rules_.filter || rules_.filter(entry.name, isFolder);
  }

  bool IsSubfolder(const FolderEntry& entry) const {
    const bool folder =
        entry.kind == EntryKind::kFolder || (entry.kind == EntryKind::kLinkToFolder && Follows());
    return folder && Takes(entry, true);
  }

  bool IsFileToFind(const FolderEntry& entry) const {
    return IsFileKind(entry.kind) && Takes(entry, false) &&
           (everyName_ || AnyMaskMatches(rules_.masks, entry.name));
  }

  bool IsFileKind(EntryKind kind) const {
    switch (kind) {
      case EntryKind::kFile:
      case EntryKind::kOther:  // listed, so that converting it says why it cannot be
        return true;
      case EntryKind::kLinkToFile:
        return Follows();
      case EntryKind::kFolder:
      case EntryKind::kLinkToFolder:
        break;
    }
    return false;
  }

  // Lists folder once for its files and its subfolders (the masks are matched
  // here, so that one listing serves both and a folder that cannot be listed is
  // reported once). False when the sink has asked to stop.
  bool Enter(const SharedFolder& folder, SharedTrail trail, std::vector<PendingFolder>& pending) {
    PendingFolder listed{trail, {}, 0};
    bool goOn = true;
    const auto visit = [&](const FolderEntry& entry) {
      if (IsFileToFind(entry)) {
        goOn = found_(FoundFile{folder, entry.name, entry.kind, trail});
      } else if (rules_.recursive && IsSubfolder(entry)) {
        listed.subfolders.push_back(entry.name);
      }
      return goOn;
    };
    const auto temporary = [&](const FolderEntry& entry) {
      rules_.temporaries(FoundFile{folder, entry.name, entry.kind, trail});
    };
    const FileFailure failure = rules_.temporaries
                                    ? ListFolder(*folder, kEveryName, visit, temporary)
                                    : ListFolder(*folder, kEveryName, visit);
    if (failure) problem_(folder->path(), failure);
    if (!goOn) return false;
    if (!listed.subfolders.empty()) pending.push_back(std::move(listed));
    return true;
  }

  const SearchRules& rules_;
  const FoundFileSink& found_;
  const SearchProblemSink& problem_;
  const bool everyName_;
  OpenFolderCache folders_;
  std::set<FolderIdentity> entered_;
};

void FindFilesAsPaths(const std::string& folder, const std::string& mask, bool recursive,
                      const FoundPathSink& sink) {
  // An empty path has no subfolders, but its files are still those of the
  // current drive's root, which a lone separator names.
  const FolderOpening opening =
      OpenFolder(folder.empty() ? std::string(1, kPathSeparator) : folder);
  if (!opening.folder) return;
  const SearchRules rules{{mask}, recursive && !folder.empty(), LinkRule::kFollow, NameFilter()};
  SearchFiles(
      opening.folder, rules, [&sink](const FoundFile& file) { return sink(file.Path()); },
      [](const std::string&, const FileFailure&) {});
}

}  // namespace

void SearchFiles(const SharedFolder& root, const SearchRules& rules, const FoundFileSink& found,
                 const SearchProblemSink& problem) {
  TreeWalk(rules, found, problem).Start(root);
}

void FindFiles(const std::string& folder, const std::string& mask, const FoundPathSink& sink) {
  FindFilesAsPaths(folder, mask, false, sink);
}

void FindFilesRecursive(const std::string& folder, const std::string& mask,
                        const FoundPathSink& sink) {
  FindFilesAsPaths(folder, mask, true, sink);
}

}  // namespace quellor
