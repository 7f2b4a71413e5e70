#pragma once
// The folders of one site as the link checker sees them: each listed once, on
// first use, and kept for every later link that passes through it.

#include <string>
#include <unordered_map>

#include "links/folder_index.h"

namespace quellor {

class SiteFolders {
 public:
  // root: the site's root folder as the user wrote it ("" for the current one).
  explicit SiteFolders(const std::string& root);

  // folderFromRoot: real names joined with '/', "" for the root itself.
  const FolderIndex& Entries(const std::string& folderFromRoot);

 private:
  std::string rootWithSeparator_;
  std::unordered_map<std::string, FolderIndex> listed_;
};

}  // namespace quellor
