#pragma once
// Following a link path through the real entries of the site's folders. Names are
// compared as the listing gives them, never by asking the file system whether a
// name exists: a case-insensitive disk would say yes to a miscased name.

#include <functional>
#include <string>
#include <vector>

#include "links/folder_index.h"
#include "links/link_path.h"

namespace quellor {

// The entries of a folder given by its real names from the site root, joined
// with '/' ("" is the root). A folder that cannot be listed gives
// FolderIndex::Unlisted().
using FolderLookup = std::function<const FolderIndex&(const std::string& folderFromRoot)>;

enum class Resolved {
  kFound,      // every segment matched exactly
  kCase,       // the target exists, with other case in some segments
  kAmbiguous,  // no exact match, and several entries match ignoring case
  kMissing,    // no entry, in any case
  kOutside,    // ".." climbed above the root
  kUnlisted,   // the path leads into a folder that could not be listed
};

struct SegmentFix {
  std::size_t segment = 0;  // index into LinkPath::segments
  std::string realName;
};

// One entry a segment names on the way.
struct SegmentStep {
  std::size_t segment = 0;  // index into LinkPath::segments
  std::string folder;       // where it was looked up: real names from the root, '/'-joined
  std::string name;         // the entry's real name
  bool exact = true;        // false: named only ignoring case
};

struct Resolution {
  Resolved result = Resolved::kFound;
  std::vector<SegmentFix> fixes;    // for kCase
  std::vector<SegmentStep> steps;   // every entry named, up to where it stopped
  std::vector<std::string> target;  // kFound, kCase: real names from the root to it
  std::string unlisted;             // kUnlisted: the folder, '/'-joined
};

// How much a resolution tells: every entry on the way (steps), or the verdict,
// fixes and target alone, which is all a check needs and much less to make.
enum class ResolutionDetail { kSteps, kVerdict };

// fileFolder: the real names from the root to the folder where a path that does
// not start at the root begins (the page's folder, or its base).
Resolution ResolveLinkPath(const LinkPath& path, const std::vector<std::string>& fileFolder,
                           const FolderLookup& lookup,
                           ResolutionDetail detail = ResolutionDetail::kSteps);

// names joined with '/'.
std::string JoinNames(const std::vector<std::string>& names);

}  // namespace quellor
