#include "files/replace_win32.h"

#include "files/keep_metadata_win32.h"
#include "files/native_files_win32.h"
#include "files/temporary_sibling.h"

namespace quellor {
namespace {

constexpr DWORD kLeftAlone =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Others may read along and our own rename may replace the name; nobody writes.
constexpr ULONG kReadersOnly = FILE_SHARE_READ | FILE_SHARE_DELETE;
constexpr ULONG kAnyone = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Requests of at most 1 GB, so that any size fits a DWORD on 64-bit builds.
constexpr std::size_t kMaxRequest = std::size_t{1} << 30;

bool QueryState(HANDLE file, FileState& state) {
  FILE_BASIC_INFO basic{};
  FILE_STANDARD_INFO standard{};
  if (!::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) ||
      !::GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard) ||
      !FileIndex(file, state.index)) {
    return false;
  }
  state.size = standard.EndOfFile;
  state.creationTime = basic.CreationTime;
  state.lastWriteTime = basic.LastWriteTime;
  state.changeTime = basic.ChangeTime;
  state.attributes = basic.FileAttributes;
  state.links = standard.NumberOfLinks;
  state.deletePending = standard.DeletePending != FALSE;
  return true;
}

// The same file with the same contents, as far as its number, size and times tell.
bool SameContentState(const FileState& before, const FileState& now) {
  return before.index == now.index && before.size.QuadPart == now.size.QuadPart &&
         before.lastWriteTime.QuadPart == now.lastWriteTime.QuadPart &&
         before.changeTime.QuadPart == now.changeTime.QuadPart;
}

// Every count is compared: on a full disk Wine's WriteFile can report success
// having written only part of the request.
DWORD WriteExactly(HANDLE file, const char* data, std::size_t size) {
  while (size > 0) {
    const DWORD request = static_cast<DWORD>(size < kMaxRequest ? size : kMaxRequest);
    DWORD written = 0;
    if (!::WriteFile(file, data, request, &written, nullptr)) return ::GetLastError();
    if (written != request) return ERROR_DISK_FULL;
    data += written;
    size -= written;
  }
  return 0;
}

// Reads size bytes, from offset when one is given and from the file's position
// otherwise; false on an error or an early end.
bool ReadExactlyFrom(HANDLE file, const unsigned long long* offset, char* buffer,
                     std::size_t size) {
  unsigned long long at = offset != nullptr ? *offset : 0;
  while (size > 0) {
    const DWORD request = static_cast<DWORD>(size < kMaxRequest ? size : kMaxRequest);
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD read = 0;
    if (!::ReadFile(file, buffer, request, &read, offset != nullptr ? &where : nullptr)) {
      return false;
    }
    if (read == 0) {
      ::SetLastError(0);  // an early end: the file shrank
      return false;
    }
    buffer += read;
    at += read;
    size -= read;
  }
  return true;
}

// The new text on its way: removed again unless it has taken the target's name.
class TemporaryFile {
 public:
  // Creates a fresh temporary name beside name; 0 or a Win32 error.
  DWORD Create(HANDLE folder, const std::string& name) {
    const RelativeOpen how{GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC, 0, FILE_CREATE,
                           FILE_NON_DIRECTORY_FILE};
    for (int attempt = 0; attempt < 100; ++attempt) {
      name_ = WideName(TemporarySiblingName(name, ::GetCurrentProcessId()));
      const DWORD error = OpenRelative(folder, name_, how, handle_);
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return error;
    }
    return ERROR_FILE_EXISTS;
  }
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!handle_ || renamed_) return;
    FILE_DISPOSITION_INFO remove{TRUE};
    ::SetFileInformationByHandle(handle_.get(), FileDispositionInfo, &remove, sizeof remove);
  }

  HANDLE get() const { return handle_.get(); }
  const std::wstring& name() const { return name_; }

  // Writes the whole text and puts it on disk; 0 or a Win32 error.
  DWORD Fill(std::string_view text) {
    if (const DWORD error = WriteExactly(handle_.get(), text.data(), text.size())) return error;
    return ::FlushFileBuffers(handle_.get()) ? 0 : ::GetLastError();
  }

  DWORD RenameTo(HANDLE folder, const std::wstring& target, RenameRule rule) {
    const DWORD error = RenameRelative(handle_.get(), folder, target, rule);
    renamed_ = error == 0;
    return error;
  }

 private:
  UniqueHandle handle_;
  std::wstring name_;
  bool renamed_ = false;
};

// Whether name in folder still leads to the file we read, as we read it.
FileFailure CheckNameStillOurs(HANDLE folder, const OpenedFile& opened) {
  UniqueHandle atName;
  const RelativeOpen how{FILE_READ_ATTRIBUTES, kAnyone, FILE_OPEN, FILE_OPEN_REPARSE_POINT};
  const DWORD error = OpenRelative(folder, opened.name, how, atName);
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_DELETE_PENDING) {
    return {FileProblem::kVanished, 0};
  }
  if (error != 0) return FailureFromError(error);
  FileState now;
  if (!QueryState(atName.get(), now)) return FailureFromError(::GetLastError());
  if (now.deletePending) return {FileProblem::kVanished, 0};
  if (!SameContentState(opened.before, now)) return {FileProblem::kChanged, 0};
  return {};
}

// Whether the file we hold is unchanged: checked as late as the system lets us,
// just before the rename; the name is checked right before it too.
FileFailure CheckHeldFileUnchanged(const OpenedFile& opened) {
  FileState now;
  if (!QueryState(opened.handle.get(), now)) return FailureFromError(::GetLastError());
  if (now.deletePending) return {FileProblem::kVanished, 0};
  if (!SameContentState(opened.before, now)) return {FileProblem::kChanged, 0};
  return {};
}

FileFailure CreateFailure(DWORD error) {
  if (error == ERROR_ACCESS_DENIED) return {FileProblem::kFolderNotWritable, 0};
  return FailureFromError(error);
}

// Whether a refused rename was another program holding the file without
// letting it be replaced: we could take the right to remove it, so the refusal
// was not about rights.
bool HeldByAnother(HANDLE folder, const std::wstring& name, DWORD error) {
  if (error == ERROR_SHARING_VIOLATION) return true;
  if (error != ERROR_ACCESS_DENIED) return false;
  UniqueHandle probe;
  const RelativeOpen how{DELETE, kAnyone, FILE_OPEN, FILE_OPEN_REPARSE_POINT};
  const DWORD probed = OpenRelative(folder, name, how, probe);
  return probed == 0 || probed == ERROR_SHARING_VIOLATION;
}

}  // namespace

OpenedFile OpenInFolder(const Folder& folderOpened, const std::string& name, OpenPurpose purpose) {
  const HANDLE folder = HandleOf(folderOpened);
  OpenedFile opened;
  opened.name = WideName(name);
  if (Win32ReadsNameDifferently(name)) {
    opened.failure = {FileProblem::kNotRegularFile, 0};
    return opened;
  }
  if (opened.name.empty()) {
    opened.failure = {FileProblem::kNotFound, ERROR_NO_UNICODE_TRANSLATION};
    return opened;
  }
  {
    UniqueHandle probe;
    const RelativeOpen asWriter{FILE_WRITE_DATA, kAnyone, FILE_OPEN, FILE_OPEN_REPARSE_POINT};
    opened.writable = OpenRelative(folder, opened.name, asWriter, probe) != ERROR_ACCESS_DENIED;
  }
  // Reading the security too, which a replace keeps; whoever may read a file
  // normally may read that.
  const RelativeOpen how{FILE_READ_DATA | FILE_READ_ATTRIBUTES | READ_CONTROL, kReadersOnly,
                         FILE_OPEN, FILE_OPEN_REPARSE_POINT};
  if (const DWORD error = OpenRelative(folder, opened.name, how, opened.handle)) {
    opened.failure = FailureFromError(error);
    return opened;
  }
  FileState& state = opened.before;
  if (!QueryState(opened.handle.get(), state)) {
    opened.failure = FailureFromError(::GetLastError());
  } else if (state.attributes & FILE_ATTRIBUTE_DIRECTORY) {
    opened.failure = {FileProblem::kNotRegularFile, 0};
  } else if ((state.attributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
             ReachedThroughLink(folderOpened, opened.handle.get(), opened.name)) {
    opened.failure = {FileProblem::kSymbolicLink, 0};
  } else if (state.deletePending) {
    opened.failure = {FileProblem::kVanished, 0};
  } else if (purpose == OpenPurpose::kReplace) {
    opened.failure = CheckReplaceable(opened);
  }
  if (opened.failure) opened.handle.Reset();
  return opened;
}

FileFailure CheckReplaceable(const OpenedFile& opened) {
  // Wine empties a hidden or system file on an open for writing, and root
  // writes over read-only ones: they are decided here, on attributes alone.
  if (opened.before.attributes & kLeftAlone) return {FileProblem::kReadOnly, 0};
  if (opened.before.links > 1) return {FileProblem::kHardLinks, 0};
  if (!opened.writable) return {FileProblem::kPermissionDenied, 0};
  return {};
}

// Without a position, a read is not announced to completion ports, which under
// Wine spares a request to its server for every file.
bool ReadExactly(HANDLE file, char* buffer, std::size_t size) {
  return ReadExactlyFrom(file, nullptr, buffer, size);
}

bool ReadExactlyAt(HANDLE file, unsigned long long offset, char* buffer, std::size_t size) {
  return ReadExactlyFrom(file, &offset, buffer, size);
}

FileFailure ReplaceWithText(HANDLE folder, const std::string& name, OpenedFile& opened,
                            std::string_view text) {
  TemporaryFile temporary;
  if (const DWORD error = temporary.Create(folder, name)) return CreateFailure(error);
  if (const DWORD error = temporary.Fill(text)) return FailureFromError(error);
  if (FileFailure failure = KeepMetadata(opened, folder, temporary.name(), temporary.get())) {
    return failure;
  }
  if (FileFailure failure = CheckHeldFileUnchanged(opened)) return failure;
  // Where the system can replace a file that is open, the old one stays locked
  // against writers until the very end.
  DWORD error = ERROR_NOT_SUPPORTED;
  if (SystemMayReplaceOpenTargets()) {
    if (FileFailure failure = CheckNameStillOurs(folder, opened)) return failure;
    error = temporary.RenameTo(folder, opened.name, RenameRule::kReplaceOpenTarget);
  }
  if (error == ERROR_NOT_SUPPORTED) {
    // Elsewhere an open target cannot be replaced: let go of it at the last
    // moment, so that only a writer in the next few system calls goes unseen.
    opened.handle.Reset();
    // A reader of a live site holds a page for moments only: a few tries, each
    // after checking once more for a removal or a write in the gap (a removal
    // asked for while we held the file only happens now under Wine).
    for (const DWORD pause : {10, 40, 160, 0}) {
      if (FileFailure failure = CheckNameStillOurs(folder, opened)) return failure;
      error = temporary.RenameTo(folder, opened.name, RenameRule::kReplace);
      if (error == 0 || pause == 0 || !HeldByAnother(folder, opened.name, error)) break;
      ::Sleep(pause);
    }
  }
  opened.handle.Reset();
  if (error == 0) return {};
  if (HeldByAnother(folder, opened.name, error)) return {FileProblem::kLocked, 0};
  return FailureFromError(error);
}

FileFailure CreateWithText(HANDLE folder, const std::string& name, std::string_view text) {
  const std::wstring wideName = WideName(name);
  if (Win32ReadsNameDifferently(name)) return {FileProblem::kNotRegularFile, 0};
  if (wideName.empty()) return {FileProblem::kNotFound, ERROR_NO_UNICODE_TRANSLATION};
  TemporaryFile temporary;
  if (const DWORD error = temporary.Create(folder, name)) return CreateFailure(error);
  if (const DWORD error = temporary.Fill(text)) return FailureFromError(error);
  // The dot name makes Wine show the new file as hidden until it is renamed.
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = FILE_ATTRIBUTE_ARCHIVE;
  ::SetFileInformationByHandle(temporary.get(), FileBasicInfo, &basic, sizeof basic);
  const DWORD error = temporary.RenameTo(folder, wideName, RenameRule::kNoReplace);
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
    return {FileProblem::kChanged, 0};
  }
  return FailureFromError(error);
}

}  // namespace quellor
