#pragma once
// Whole-file access by path. A file is read and written as one byte string,
// never decoded, through the same steps as the update (file_update.h): nothing
// but a regular file is opened, and a link at the end of the path leads to the
// file to read or write.
//
// Writing never loses a file: the new text goes to a temporary file in the same
// folder and replaces the target only once it is completely on disk. A read-only,
// hidden or system target, or one another program holds open, is left unchanged.

#include <string>
#include <string_view>

#include "files/file_failure.h"

namespace quellor {

struct FileText {
  std::string text;     // empty on failure
  FileFailure failure;  // why it could not be read completely
};

FileText ReadWholeFile(const std::string& path);

// The file holds exactly text afterwards, unless a failure says why not; a
// missing file is created.
FileFailure TryWriteWholeFile(const std::string& path, std::string_view text);

// Silent form: the caller does not learn whether the write took place.
void WriteWholeFile(const std::string& path, std::string_view text);

// Ends the process's writing: writes already under way on other threads are
// finished first, every later one changes nothing and fails (kStopped). Call it
// as the program ends, so that closing the window in the middle of a batch
// leaves each file whole and no temporary file behind. Waits at most for those
// writes.
void StopWritingFiles();

}  // namespace quellor
