// On Windows the file is opened relative to its folder without following a
// link, and what is removed is what was judged: the last judgement and the
// removal go through one handle.

#include <windows.h>

#include "files/native_files_win32.h"
#include "files/stale_temporary.h"
#include "platform/win32_handles.h"

namespace quellor {
namespace {

// On a network share, a temporary file unchanged this long is surely no running
// write's, whichever machine made it (FILETIME counts 100 ns).
constexpr unsigned long long kSharedQuietTicks = 60ULL * 60 * 10'000'000;

bool IsRunning(unsigned long processId) {
  if (processId == ::GetCurrentProcessId()) return true;
  const UniqueHandle process(
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId)));
  if (!process) return ::GetLastError() != ERROR_INVALID_PARAMETER;  // denied: it exists
  DWORD code = 0;
  return !::GetExitCodeProcess(process.get(), &code) || code == STILL_ACTIVE;
}

bool IsOnShare(HANDLE file) {
  FILE_REMOTE_PROTOCOL_INFO remote{};
  return ::GetFileInformationByHandleEx(file, FileRemoteProtocolInfo, &remote, sizeof remote) !=
         FALSE;
}

unsigned long long Ticks(const FILETIME& time) {
  return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

bool QuietLongEnough(const FILETIME& written) {
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  return Ticks(now) >= Ticks(written) + kSharedQuietTicks;
}

TemporaryJudgement Kept(const char* why) { return {TemporaryState::kNotOurs, why}; }

TemporaryJudgement Judge(HANDLE file, unsigned long processId) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (IsRunning(processId) || !::GetFileInformationByHandle(file, &info)) return {};
  if (IsOnShare(file) && !QuietLongEnough(info.ftLastWriteTime)) return {};
  if (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) {
    return Kept("it is not a regular file");
  }
  if (info.nNumberOfLinks != 1) return Kept("it has other hard links");
  return {TemporaryState::kStale, ""};
}

DWORD OpenTemporary(const Folder& folder, const std::string& name, ACCESS_MASK access,
                    UniqueHandle& file) {
  const std::wstring wideName = WideName(name);
  if (wideName.empty()) return ERROR_FILE_NOT_FOUND;
  const RelativeOpen how{access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN,
                         FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT};
  return OpenRelative(HandleOf(folder), wideName, how, file);
}

}  // namespace

TemporaryJudgement JudgeTemporary(const Folder& folder, const std::string& name) {
  const unsigned long processId = ProcessIdOfTemporary(name);
  if (processId == 0) return Kept("its name holds no process id of ours");
  UniqueHandle file;
  if (OpenTemporary(folder, name, FILE_READ_ATTRIBUTES, file) != 0) return {};
  return Judge(file.get(), processId);
}

FileFailure RemoveStaleTemporary(const Folder& folder, const std::string& name,
                                 TemporaryJudgement& judgement) {
  judgement = JudgeTemporary(folder, name);
  if (judgement.state != TemporaryState::kStale) return {};
  UniqueHandle file;
  const DWORD error = OpenTemporary(folder, name, DELETE | FILE_READ_ATTRIBUTES, file);
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
  if (error != 0) return FailureFromError(error);
  // Judged again through the handle that removes it, so that what goes is what
  // was judged.
  judgement = Judge(file.get(), ProcessIdOfTemporary(name));
  if (judgement.state != TemporaryState::kStale) return {};
  FILE_DISPOSITION_INFO disposition{TRUE};
  if (!::SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition,
                                    sizeof disposition)) {
    return FailureFromError(::GetLastError());
  }
  return {};
}

}  // namespace quellor
