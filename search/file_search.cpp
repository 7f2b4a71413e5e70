// The search walks one folder, or a tree depth-first, over open folder handles.
// Each folder's own files come first, then its subfolders in enumeration order;
// nothing is sorted, because the batch depends on this order.

#include "search/file_search.h"

#include <set>
#include <vector>

#include "files/wildcard.h"

namespace quellor {
namespace {

const char* const kEveryName = "*.*";

class TreeWalk {
 public:
  TreeWalk(const SearchRules& rules, const FoundFileSink& found, const SearchProblemSink& problem)
      : rules_(rules), found_(found), problem_(problem) {}

  void Start(const SharedFolder& root) {
    entered_.insert(root->identity());
    Walk(root);
  }

 private:
  bool Follows() const { return rules_.links == LinkRule::kFollow; }

  bool IsSubfolder(EntryKind kind) const {
    return kind == EntryKind::kFolder || (kind == EntryKind::kLinkToFolder && Follows());
  }

  bool IsFileToFind(EntryKind kind) const {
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

  bool Found(const SharedFolder& folder, const FolderEntry& entry) {
    return found_(FoundFile{folder, entry.name, entry.kind});
  }

  void List(const Folder& folder, const std::string& pattern,
            const std::function<bool(const FolderEntry&)>& visit) {
    if (const FileFailure failure = ListFolder(folder, pattern, visit)) {
      problem_(folder.path(), failure);
    }
  }

  // False when the sink has asked to stop.
  bool Walk(const SharedFolder& folder) {
    std::vector<std::string> subfolders;
    bool goOn = true;
    const std::string mask = rules_.mask.empty() ? kEveryName : rules_.mask;
    if (MatchesEverything(mask)) {
      // The files and the subfolders come from the same enumeration: list it once.
      List(*folder, kEveryName, [&](const FolderEntry& entry) {
        if (IsFileToFind(entry.kind)) {
          goOn = Found(folder, entry);
        } else if (rules_.recursive && IsSubfolder(entry.kind)) {
          subfolders.push_back(entry.name);
        }
        return goOn;
      });
    } else {
      if (rules_.recursive) {
        List(*folder, kEveryName, [&](const FolderEntry& entry) {
          if (IsSubfolder(entry.kind)) subfolders.push_back(entry.name);
          return true;
        });
      }
      List(*folder, mask, [&](const FolderEntry& entry) {
        if (IsFileToFind(entry.kind)) goOn = Found(folder, entry);
        return goOn;
      });
    }
    if (!goOn) return false;
    for (const std::string& name : subfolders) {
      const FolderOpening opening = OpenSubfolder(folder, name, rules_.links);
      if (!opening.folder) {
        problem_(folder->path() + name, opening.failure);
        continue;
      }
      if (!entered_.insert(opening.folder->identity()).second) continue;
      if (!Walk(opening.folder)) return false;
    }
    return true;
  }

  const SearchRules& rules_;
  const FoundFileSink& found_;
  const SearchProblemSink& problem_;
  std::set<FolderIdentity> entered_;
};

void FindFilesAsPaths(const std::string& folder, const std::string& mask, bool recursive,
                      const FoundPathSink& sink) {
  // An empty path has no subfolders, but its files are still those of the
  // current drive's root, as the trailing-separator rule makes it.
  const FolderOpening opening = OpenFolder(folder.empty() ? WithTrailingSeparator(folder) : folder);
  if (!opening.folder) return;
  const SearchRules rules{mask, recursive && !folder.empty(), LinkRule::kFollow};
  SearchFiles(
      opening.folder, rules, [&sink](const FoundFile& file) { return sink(file.Path()); },
      [](const std::string&, const FileFailure&) {});
}

}  // namespace

void SearchFiles(const SharedFolder& root, const SearchRules& rules, const FoundFileSink& found,
                 const SearchProblemSink& problem) {
  TreeWalk(rules, found, problem).Start(root);
}

std::string WithTrailingSeparator(std::string folder) {
  if (folder.empty() || folder.back() != kPathSeparator) {
    folder += kPathSeparator;
  }
  return folder;
}

void FindFiles(const std::string& folder, const std::string& mask, const FoundPathSink& sink) {
  FindFilesAsPaths(folder, mask, false, sink);
}

void FindFilesRecursive(const std::string& folder, const std::string& mask,
                        const FoundPathSink& sink) {
  FindFilesAsPaths(folder, mask, true, sink);
}

}  // namespace quellor
