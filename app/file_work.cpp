#include "app/file_work.h"

#include "files/file_update.h"
#include "files/whole_file.h"

namespace quellor {

// Every failure (unreadable, changed meanwhile, too large, ...) is this file's
// alone: it stays as it was, the batch goes on, and the window says nothing. A
// file that cannot be read is never written: the empty text would destroy
// content nobody has seen.
void ConvertFileInPlace(const std::string& path, PassSelection passes) {
  try {
    (void)UpdateFileAtPath(
        path, [passes](std::string& text) { text = ApplyPasses(std::move(text), passes); },
        UpdateMode::kWriteAlways);
  } catch (...) {
    // Out of memory before the file was even opened: it stays as it was.
  }
}

void StopFileWork() { StopWritingFiles(); }

}  // namespace quellor
