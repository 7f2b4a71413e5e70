#include <windows.h>

#include "files/new_file.h"
#include "platform/win32_handles.h"

namespace quellor {
namespace {

constexpr DWORD kMaxRequest = DWORD{1} << 20;

// Wine has been seen to report success for a partial write: every count is checked.
bool WriteAll(HANDLE file, std::string_view text) {
  while (!text.empty()) {
    const DWORD size = text.size() < kMaxRequest ? static_cast<DWORD>(text.size()) : kMaxRequest;
    DWORD written = 0;
    if (!::WriteFile(file, text.data(), size, &written, nullptr) || written == 0) return false;
    text.remove_prefix(written);
  }
  return true;
}

NewFileOutcome Failed(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return {NewFileResult::kFailed, {FileProblem::kDiskFull, static_cast<int>(error)}};
    case ERROR_ACCESS_DENIED:
      return {NewFileResult::kFailed, {FileProblem::kPermissionDenied, 0}};
    default:
      return {NewFileResult::kFailed, {FileProblem::kOther, static_cast<int>(error)}};
  }
}

}  // namespace

// Like the Windows update for now, this goes by the folder's path.
NewFileOutcome CreateNewFile(const Folder& folder, const std::string& name, std::string_view text,
                             const std::string& modelName) {
  // A new file in the same folder inherits the folder's permissions, as the
  // original did; the model's read-only, hidden or system bits are not copied, so
  // that the backup itself can be removed again like any file.
  if (::GetFileAttributesA((folder.path() + modelName).c_str()) == INVALID_FILE_ATTRIBUTES) {
    return Failed(::GetLastError());
  }
  const std::string path = folder.path() + name;
  UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
      return {NewFileResult::kExists, {}};
    }
    return Failed(error);
  }
  const bool complete = WriteAll(file.get(), text) && ::FlushFileBuffers(file.get());
  const DWORD error = complete ? ERROR_SUCCESS : ::GetLastError();
  if (!file.Close() || !complete) {
    const DWORD reported = complete ? ::GetLastError() : error;
    ::DeleteFileA(path.c_str());
    return Failed(reported);
  }
  return {NewFileResult::kCreated, {}};
}

bool RemoveCreatedFile(const Folder& folder, const std::string& name) {
  return ::DeleteFileA((folder.path() + name).c_str()) != FALSE;
}

}  // namespace quellor
