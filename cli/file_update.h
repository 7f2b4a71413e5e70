#pragma once
// The one way quellor-cli check changes a page: read it whole, derive the new
// text, write it back with the safe whole-file write when it differs.

#include <functional>
#include <string>

#include "files/whole_file.h"

namespace quellor {

struct FileUpdate {
  bool read = false;     // false: the file could not be read, nothing was written
  bool changed = false;  // the new text differs from the old
  WriteResult write = WriteResult::kWritten;  // when changed
};

// change receives the file's bytes and returns what the file should hold.
FileUpdate UpdateFileText(const std::string& path,
                          const std::function<std::string(const std::string&)>& change);

}  // namespace quellor
