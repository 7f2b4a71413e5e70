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
// with '/' ("" is the root). An unlistable folder gives an empty index.
using FolderLookup = std::function<const FolderIndex&(const std::string& folderFromRoot)>;

enum class Resolved {
  kFound,      // every segment matched exactly
  kCase,       // the target exists, with other case in some segments
  kAmbiguous,  // no exact match, and several entries match ignoring case
  kMissing,    // no entry, in any case
  kOutside,    // ".." climbed above the root
};

struct SegmentFix {
  std::size_t segment = 0;  // index into LinkPath::segments
  std::string realName;
};

struct Resolution {
  Resolved result = Resolved::kFound;
  std::vector<SegmentFix> fixes;  // for kCase
};

// fileFolder: the real names from the root to the folder of the page that holds
// the link, where a path that does not start at the root begins.
Resolution ResolveLinkPath(const LinkPath& path, const std::vector<std::string>& fileFolder,
                           const FolderLookup& lookup);

}  // namespace quellor
