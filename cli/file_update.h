#pragma once
// The one way quellor-cli check changes a page: read it whole, derive the new
// text, and put it in place with the file layer's update when it differs, so
// that a fix never loses another program's change nor the file's metadata.

#include <functional>
#include <string>

#include "files/file_failure.h"

namespace quellor {

struct FileUpdate {
  bool read = false;     // false: the file could not be read, nothing was written
  bool changed = false;  // the file now holds the new text
  FileFailure failure;   // why it could not be read or replaced
};

// change receives the file's bytes and returns what the file should hold.
FileUpdate UpdateFileText(const std::string& path,
                          const std::function<std::string(const std::string&)>& change);

}  // namespace quellor
