// The update on Windows, for now over the path-based whole-file routines: the
// read and the write each check the file on their own, and a copy of the text is
// kept to tell whether it changed. A handle-based backend replaces this file.

#include <windows.h>

#include <new>
#include <stdexcept>

#include "files/file_update.h"
#include "files/temporary_sibling.h"
#include "files/whole_file.h"

namespace quellor {
namespace {

UpdateOutcome Failed(FileFailure failure) { return {UpdateStatus::kFailed, failure}; }

FileFailure FailureOf(WriteResult result, DWORD error) {
  switch (result) {
    case WriteResult::kWritten:
      return {};
    case WriteResult::kProtected:
      return {FileProblem::kReadOnly, 0};
    case WriteResult::kLocked:
      return {FileProblem::kLocked, 0};
    case WriteResult::kFailed:
      break;
  }
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) {
    return {FileProblem::kDiskFull, static_cast<int>(error)};
  }
  if (error == ERROR_ACCESS_DENIED) return {FileProblem::kPermissionDenied, 0};
  return {FileProblem::kOther, static_cast<int>(error)};
}

}  // namespace

UpdateOutcome UpdateFile(const Folder& folder, const std::string& name,
                         const TextTransform& transform, UpdateMode mode) {
  const std::string path = folder.path() + name;
  try {
    std::optional<std::string> text = TryReadWholeFile(path);
    if (!text) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_FILE_NOT_FOUND) return Failed({FileProblem::kNotFound, 0});
      if (error == ERROR_SHARING_VIOLATION) return Failed({FileProblem::kLocked, 0});
      return Failed({FileProblem::kOther, static_cast<int>(error)});
    }
    const std::string original = *text;
    transform(*text);
    if (mode != UpdateMode::kWriteAlways && *text == original)
      return {UpdateStatus::kUnchanged, {}};
    if (mode == UpdateMode::kDryRun) return {UpdateStatus::kReplaced, {}};
    const WriteResult result = TryWriteWholeFile(path, *text);
    if (result != WriteResult::kWritten) return Failed(FailureOf(result, ::GetLastError()));
    return {UpdateStatus::kReplaced, {}};
  } catch (const std::bad_alloc&) {
    return Failed({FileProblem::kOutOfMemory, 0});
  } catch (const std::length_error&) {
    return Failed({FileProblem::kTooLarge, 0});
  }
}

LocatedFile LocateFile(const std::string& path) {
  if (!NamesAFile(path)) return {nullptr, {}, {FileProblem::kNotRegularFile, 0}};
  const std::string folderPath = FolderOfPath(path);
  FolderOpening opening = OpenFolder(folderPath);
  if (!opening.folder) return {nullptr, {}, opening.failure};
  return {std::move(opening.folder), path.substr(folderPath.size()), {}};
}

std::string SystemErrorText(int systemError) {
  char* buffer = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(systemError), 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text =
      length != 0 ? std::string(buffer, length) : "error " + std::to_string(systemError);
  if (buffer != nullptr) ::LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

}  // namespace quellor
