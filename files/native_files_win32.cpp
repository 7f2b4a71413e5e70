#include "files/native_files_win32.h"

#include <winternl.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <vector>

// Not in MinGW's headers; the documented native call.
extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE file, HANDLE event, PIO_APC_ROUTINE routine,
                                               PVOID context, PIO_STATUS_BLOCK status, PVOID buffer,
                                               ULONG length, FILE_INFORMATION_CLASS kind,
                                               BOOLEAN singleEntry, PUNICODE_STRING name,
                                               BOOLEAN restart);

namespace quellor {
namespace {

// Not in the headers for the Windows version we build for; values from the
// documented enumeration and flags.
constexpr auto kFileInternalInformation = static_cast<FILE_INFORMATION_CLASS>(6);
constexpr auto kFileRenameInformationEx = static_cast<FILE_INFORMATION_CLASS>(65);
constexpr ULONG kRenameReplaceIfExists = 0x1;
constexpr ULONG kRenamePosixSemantics = 0x2;
constexpr DWORD kErrorDiskQuotaExceeded = 1295;

constexpr NTSTATUS kStatusNotImplemented = static_cast<NTSTATUS>(0xC0000002);
constexpr NTSTATUS kStatusInvalidInfoClass = static_cast<NTSTATUS>(0xC0000003);

std::atomic<bool> systemLacksOpenTargetRename{false};

DWORD ErrorOf(NTSTATUS status) { return status >= 0 ? 0 : ::RtlNtStatusToDosError(status); }

// Requests of at most 1 GB, so that any size fits a DWORD on 64-bit builds.
constexpr std::size_t kMaxRequest = std::size_t{1} << 30;

// Reads size bytes, from offset when one is given and from the file's position
// otherwise. Without a position, a read is not announced to completion ports,
// which under Wine spares a request to its server for every file.
FileFailure ReadExactlyFrom(HANDLE file, const unsigned long long* offset, char* buffer,
                            std::size_t size) {
  unsigned long long at = offset != nullptr ? *offset : 0;
  while (size > 0) {
    const DWORD request = static_cast<DWORD>(size < kMaxRequest ? size : kMaxRequest);
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD read = 0;
    if (!::ReadFile(file, buffer, request, &read, offset != nullptr ? &where : nullptr)) {
      return FailureFromError(::GetLastError());
    }
    if (read == 0) return {FileProblem::kChanged, 0};
    buffer += read;
    at += read;
    size -= read;
  }
  return {};
}

}  // namespace

std::wstring WideName(const std::string& name) {
  if (name.empty()) return std::wstring();
  const int length = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name.data(),
                                           static_cast<int>(name.size()), nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name.data(), static_cast<int>(name.size()),
                        wide.data(), length);
  return wide;
}

std::string NarrowName(const wchar_t* name, std::size_t length) {
  if (length == 0) return std::string();
  const int size = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name,
                                         static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string narrow(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name, static_cast<int>(length), narrow.data(),
                        size, "?", nullptr);
  return narrow;
}

bool Win32ReadsNameDifferently(const std::string& name) {
  if (name.empty() || name.back() == '.' || name.back() == ' ') return true;
  std::string base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" || base == "CONIN$" ||
      base == "CONOUT$") {
    return true;
  }
  return base.size() == 4 && (base.rfind("COM", 0) == 0 || base.rfind("LPT", 0) == 0) &&
         base[3] >= '1' && base[3] <= '9';
}

DWORD OpenRelative(HANDLE folder, const std::wstring& name, const RelativeOpen& how,
                   UniqueHandle& opened) {
  if (name.size() > 0x7FFF / sizeof(wchar_t)) return ERROR_FILENAME_EXCED_RANGE;
  UNICODE_STRING text;
  text.Buffer = const_cast<wchar_t*>(name.c_str());
  text.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  text.MaximumLength = text.Length;
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, folder, nullptr);
  IO_STATUS_BLOCK status{};
  HANDLE handle = nullptr;
  const NTSTATUS result = ::NtCreateFile(&handle, how.access | SYNCHRONIZE, &attributes, &status,
                                         nullptr, FILE_ATTRIBUTE_NORMAL, how.share, how.disposition,
                                         how.options | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  if (result < 0) return ErrorOf(result);
  opened = UniqueHandle(handle);
  return 0;
}

DWORD RenameRelative(HANDLE file, HANDLE folder, const std::wstring& name, RenameRule rule) {
  // The documented layout: a flags word (a BOOLEAN in the older form, padded to
  // the same size), the folder, the name's length in bytes, the name.
  struct Header {
    ULONG flags;
    HANDLE folder;
    ULONG nameBytes;
  };
  const std::size_t nameBytes = name.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(sizeof(Header) + nameBytes + sizeof(wchar_t));
  Header header{};
  header.folder = folder;
  header.nameBytes = static_cast<ULONG>(nameBytes);
  FILE_INFORMATION_CLASS kind = FileRenameInformation;
  switch (rule) {
    case RenameRule::kNoReplace:
      break;
    case RenameRule::kReplace:
      header.flags = 1;  // ReplaceIfExists
      break;
    case RenameRule::kReplaceOpenTarget:
      header.flags = kRenameReplaceIfExists | kRenamePosixSemantics;
      kind = kFileRenameInformationEx;
      break;
  }
  std::memcpy(buffer.data(), &header, sizeof header);
  std::memcpy(buffer.data() + offsetof(Header, nameBytes) + sizeof(ULONG), name.data(), nameBytes);
  IO_STATUS_BLOCK status{};
  const NTSTATUS result =
      ::NtSetInformationFile(file, &status, buffer.data(), static_cast<ULONG>(buffer.size()), kind);
  if (rule == RenameRule::kReplaceOpenTarget &&
      (result == kStatusInvalidInfoClass || result == kStatusNotImplemented)) {
    systemLacksOpenTargetRename = true;
  }
  const DWORD error = ErrorOf(result);
  if (rule == RenameRule::kReplaceOpenTarget &&
      (error == ERROR_INVALID_FUNCTION || error == ERROR_INVALID_PARAMETER ||
       error == ERROR_NOT_SUPPORTED)) {
    return ERROR_NOT_SUPPORTED;  // older Windows, Wine, or a volume without it
  }
  return error;
}

bool SystemMayReplaceOpenTargets() { return !systemLacksOpenTargetRename; }

std::wstring ResolvedName(HANDLE file) {
  std::vector<unsigned char> buffer(sizeof(FILE_NAME_INFO) + MAX_PATH * sizeof(wchar_t));
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (::GetFileInformationByHandleEx(file, FileNameInfo, buffer.data(),
                                       static_cast<DWORD>(buffer.size()))) {
      const auto* info = reinterpret_cast<const FILE_NAME_INFO*>(buffer.data());
      return std::wstring(info->FileName, info->FileNameLength / sizeof(wchar_t));
    }
    if (::GetLastError() != ERROR_MORE_DATA) break;
    buffer.resize(sizeof(FILE_NAME_INFO) + 0x10000 * sizeof(wchar_t));
  }
  return std::wstring();
}

bool ReachedThroughLink(const Folder& folder, HANDLE opened, const std::wstring& name) {
  const std::wstring& folderName = ResolvedNameOf(folder);
  const std::wstring openedName = ResolvedName(opened);
  if (folderName.empty() || openedName.empty()) return false;
  std::wstring expected = folderName;
  if (expected.back() != L'\\') expected += L'\\';
  expected += name;
  return ::CompareStringOrdinal(expected.c_str(), static_cast<int>(expected.size()),
                                openedName.c_str(), static_cast<int>(openedName.size()),
                                TRUE) != CSTR_EQUAL;
}

bool FileIndex(HANDLE file, unsigned long long& index) {
  LARGE_INTEGER number{};
  IO_STATUS_BLOCK status{};
  if (::NtQueryInformationFile(file, &status, &number, sizeof number, kFileInternalInformation) <
      0) {
    return false;
  }
  index = static_cast<unsigned long long>(number.QuadPart);
  return true;
}

FileFailure ReadExactly(HANDLE file, char* buffer, std::size_t size) {
  return ReadExactlyFrom(file, nullptr, buffer, size);
}

FileFailure ReadExactlyAt(HANDLE file, unsigned long long offset, char* buffer, std::size_t size) {
  return ReadExactlyFrom(file, &offset, buffer, size);
}

FileFailure WriteExactly(HANDLE file, const char* data, std::size_t size) {
  while (size > 0) {
    const DWORD request = static_cast<DWORD>(size < kMaxRequest ? size : kMaxRequest);
    DWORD written = 0;
    if (!::WriteFile(file, data, request, &written, nullptr)) {
      return FailureFromError(::GetLastError());
    }
    if (written != request) return FailureFromError(ERROR_DISK_FULL);
    data += written;
    size -= written;
  }
  return {};
}

FileFailure ListedAttributes(HANDLE folder, const std::wstring& name, DWORD& attributes) {
  // A listing of its own: the name asked for is kept with the handle.
  UniqueHandle listing;
  const RelativeOpen how{FILE_LIST_DIRECTORY,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN,
                         FILE_DIRECTORY_FILE};
  if (const DWORD error = OpenRelative(folder, std::wstring(), how, listing)) {
    return FailureFromError(error);
  }
  if (name.size() > 0x7FFF / sizeof(wchar_t)) return FailureFromError(ERROR_FILENAME_EXCED_RANGE);
  UNICODE_STRING pattern;  // a file name holds no wildcard: it matches itself alone
  pattern.Buffer = const_cast<wchar_t*>(name.c_str());
  pattern.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  pattern.MaximumLength = pattern.Length;
  std::vector<LONGLONG> buffer((sizeof(FILE_FULL_DIR_INFO) + 0x10000) / sizeof(LONGLONG));
  IO_STATUS_BLOCK status{};
  const NTSTATUS result =
      ::NtQueryDirectoryFile(listing.get(), nullptr, nullptr, nullptr, &status, buffer.data(),
                             static_cast<ULONG>(buffer.size() * sizeof(LONGLONG)),
                             FileFullDirectoryInformation, TRUE, &pattern, TRUE);
  if (result < 0) return FailureFromError(ErrorOf(result));
  attributes = reinterpret_cast<const FILE_FULL_DIR_INFO*>(buffer.data())->FileAttributes;
  return {};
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

FileFailure FailureFromError(DWORD error) {
  const int code = static_cast<int>(error);
  switch (error) {
    case 0:
      return {};
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return {FileProblem::kNotFound, 0};
    case ERROR_DELETE_PENDING:
      return {FileProblem::kVanished, 0};
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return {FileProblem::kExists, 0};
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return {FileProblem::kLocked, 0};
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return {FileProblem::kPermissionDenied, 0};
    case ERROR_WRITE_PROTECT:
      return {FileProblem::kReadOnly, 0};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kErrorDiskQuotaExceeded:
      return {FileProblem::kDiskFull, code};
    case ERROR_FILE_TOO_LARGE:
      return {FileProblem::kTooLarge, code};
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return {FileProblem::kOutOfMemory, 0};
    case ERROR_DIRECTORY:
      return {FileProblem::kNotRegularFile, 0};
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
      return {FileProblem::kNameTooLong, 0};
    default:
      return {FileProblem::kOther, code};
  }
}

}  // namespace quellor
