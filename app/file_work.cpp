#include "app/file_work.h"

#include "files/whole_file.h"

namespace quellor {

// A file that cannot be read is left alone: writing the empty text back would
// destroy content nobody has seen.
void ConvertFileInPlace(const std::string& path, PassSelection passes) {
  try {
    if (auto text = TryReadWholeFile(path)) {
      WriteWholeFile(path, ApplyPasses(std::move(*text), passes));
    }
  } catch (...) {
    // Out of memory for a huge file: it stays as it was and the batch goes on.
  }
}

void StopFileWork() { StopWritingFiles(); }

}  // namespace quellor
