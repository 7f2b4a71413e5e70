#pragma once
// The file work of one batch file, and its end when the program closes: the only
// place where the batch meets the file layer.

#include <mutex>
#include <string>

#include "files/folder.h"
#include "rewrite/link_case.h"

namespace quellor {

// The folder a batch works in, opened once for all of its files instead of once
// per file (the batch takes a folder's files one after the other), and held only
// while the batch runs: let the last owner go when it ends.
class BatchFolder {
 public:
  // The open folder of path (which ends in a separator), or null when it cannot
  // be opened.
  SharedFolder Open(const std::string& path);

 private:
  std::mutex lock_;
  std::string path_;
  SharedFolder folder_;
};

// Reads the file, runs the selected passes over it and writes it back in place;
// a file that cannot be read is left alone. Never throws.
void ConvertFileInPlace(const std::string& path, PassSelection passes, BatchFolder& folder);

// Lets a write under way finish and refuses every later one, so that the process
// can end between two files without leaving one half written. Call it last.
void StopFileWork();

}  // namespace quellor
