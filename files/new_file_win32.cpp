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

}  // namespace

NewFileResult CreateNewFile(const std::string& path, std::string_view text,
                            const std::string& modelPath) {
  // A new file in the same folder inherits the folder's permissions, as the
  // original did; the model's read-only, hidden or system bits are not copied, so
  // that the backup itself can be removed again like any file.
  if (::GetFileAttributesA(modelPath.c_str()) == INVALID_FILE_ATTRIBUTES) {
    return NewFileResult::kFailed;
  }
  UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? NewFileResult::kExists
                                                                       : NewFileResult::kFailed;
  }
  const bool complete = WriteAll(file.get(), text) && ::FlushFileBuffers(file.get());
  if (!file.Close() || !complete) {
    ::DeleteFileA(path.c_str());
    return NewFileResult::kFailed;
  }
  return NewFileResult::kCreated;
}

bool RemoveCreatedFile(const std::string& path) { return ::DeleteFileA(path.c_str()) != FALSE; }

}  // namespace quellor
