#include "app/file_work.h"

#include "files/file_update.h"
#include "files/paths.h"
#include "files/whole_file.h"

namespace quellor {

SharedFolder BatchFolder::Open(const std::string& path) {
  const std::lock_guard<std::mutex> hold(lock_);
  if (!folder_ || path != path_) {
    folder_ = OpenFolder(path).folder;
    path_ = path;
  }
  return folder_;
}

// Every failure (unreadable, changed meanwhile, too large, ...) is this file's
// alone: it stays as it was, the batch goes on, and the window says nothing. A
// file that cannot be read is never written: the empty text would destroy
// content nobody has seen.
void ConvertFileInPlace(const std::string& path, PassSelection passes, BatchFolder& folder) {
  try {
    const TextTransform transform = [passes](std::string& text) {
      text = ApplyPasses(std::move(text), passes);
    };
    const std::string folderPath = FolderOfPath(path);
    const SharedFolder opened = NamesAFile(path) ? folder.Open(folderPath) : nullptr;
    if (opened) {
      const UpdateOutcome outcome =
          UpdateFile(*opened, path.substr(folderPath.size()), transform, UpdateMode::kWriteAlways);
      // A link to a file is written through, where it leads, as it always was.
      if (outcome.failure.problem != FileProblem::kSymbolicLink) return;
    }
    (void)UpdateFileAtPath(path, transform, UpdateMode::kWriteAlways);
  } catch (...) {
    // Out of memory before the file was even opened: it stays as it was.
  }
}

void StopFileWork() { StopWritingFiles(); }

}  // namespace quellor
