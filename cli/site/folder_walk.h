#pragma once
// Folders below a start reached name by name through open folder handles, never
// by a path string: a link is followed only when the rule says so, so a folder
// swapped for a link after the search leads nowhere outside.

#include <string>
#include <vector>

#include "files/folder.h"

namespace quellor {

class FolderWalk {
 public:
  FolderWalk(SharedFolder start, LinkRule links);

  // The folder names lead to from the start. The folders on the way stay open
  // for the next call, which mostly goes the same way: a site's files come
  // folder by folder.
  FolderOpening Open(const std::vector<std::string>& names);

  const SharedFolder& start() const { return start_; }

 private:
  SharedFolder start_;
  LinkRule links_;
  std::vector<std::string> names_;  // the way to chain_.back()
  std::vector<SharedFolder> chain_;
};

}  // namespace quellor
