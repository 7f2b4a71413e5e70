#include <fcntl.h>
#include <sys/stat.h>

#include "files/file_update.h"
#include "files/read_into_text.h"
#include "files/replace_posix.h"
#include "files/whole_file.h"
#include "files/write_gate.h"

namespace quellor {
namespace {

WriteResult ResultOf(const FileFailure& failure) {
  switch (failure.problem) {
    case FileProblem::kNone:
      return WriteResult::kWritten;
    case FileProblem::kReadOnly:
    case FileProblem::kPermissionDenied:
    case FileProblem::kFolderNotWritable:
      return WriteResult::kProtected;
    case FileProblem::kLocked:
      return WriteResult::kLocked;
    default:
      return WriteResult::kFailed;
  }
}

}  // namespace

std::optional<std::string> TryReadWholeFile(const std::string& path) {
  // O_NONBLOCK only so that opening a named pipe cannot hang; it is refused below.
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!file) return std::nullopt;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return ReadIntoNewText(
      static_cast<std::size_t>(info.st_size),
      [&](char* buffer, std::size_t size) { return ReadExactly(file.get(), buffer, size); });
}

WriteResult WriteWholeFileThroughTemporary(const std::string& path, std::string_view text) {
  const LocatedFile located = LocateFile(path);
  if (!located.folder) return ResultOf(located.failure);
  const int folderFd = static_cast<int>(located.folder->handle());
  const OpenedFile opened = OpenInFolder(folderFd, located.name, OpenPurpose::kReplace);
  if (opened.failure.problem == FileProblem::kNotFound) {
    return ResultOf(CreateWithText(folderFd, located.name, text));
  }
  if (opened.failure) return ResultOf(opened.failure);
  return ResultOf(ReplaceWithText(folderFd, located.name, opened, text));
}

}  // namespace quellor
