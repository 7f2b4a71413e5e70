// The update's steps on Windows: the file is reached relative to its open
// folder and stays open, readable by others but writable by nobody, from the
// read until the new file has replaced it.

#include <windows.h>

#include "files/file_update.h"
#include "files/held_file.h"
#include "files/memory_failure.h"
#include "files/native_files_win32.h"
#include "files/temporary_file.h"

namespace quellor {
namespace {

// Others may read along and our own rename may replace the name; nobody writes.
constexpr ULONG kReadersOnly = FILE_SHARE_READ | FILE_SHARE_DELETE;
constexpr ULONG kAnyone = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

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

// The same file with the same contents and metadata, as far as its number,
// size and times tell (the change time moves with attributes and security).
bool SameState(const FileState& before, const FileState& now) {
  return before.index == now.index && before.size.QuadPart == now.size.QuadPart &&
         before.lastWriteTime.QuadPart == now.lastWriteTime.QuadPart &&
         before.changeTime.QuadPart == now.changeTime.QuadPart;
}

FileFailure StillAsRead(const HeldFile& held, const FileState& now) {
  if (now.deletePending) return {FileProblem::kVanished, 0};
  if (!SameState(held.before, now)) return {FileProblem::kChanged, 0};
  return {};
}

// Whether name in folder still leads to the file we read, as we read it.
FileFailure CheckNameStillOurs(HANDLE folder, const HeldFile& held) {
  UniqueHandle atName;
  const RelativeOpen how{FILE_READ_ATTRIBUTES, kAnyone, FILE_OPEN, FILE_OPEN_REPARSE_POINT};
  const DWORD error = OpenRelative(folder, held.wideName, how, atName);
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_DELETE_PENDING) {
    return {FileProblem::kVanished, 0};
  }
  if (error != 0) return FailureFromError(error);
  FileState now;
  if (!QueryState(atName.get(), now)) return FailureFromError(::GetLastError());
  return StillAsRead(held, now);
}

// Whether the file we hold is unchanged: checked as late as the system lets us,
// just before the rename; the name is checked right before it too.
FileFailure CheckHeldFileUnchanged(const HeldFile& held) {
  FileState now;
  if (!QueryState(held.handle.get(), now)) return FailureFromError(::GetLastError());
  return StillAsRead(held, now);
}

// Whether a refused rename was another program holding the file without
// letting it be replaced: we could take the right to remove it, so the refusal
// was not about rights.
bool HeldByAnother(HANDLE folder, const std::wstring& name, const FileFailure& refused) {
  if (refused.problem == FileProblem::kLocked) return true;
  if (refused.problem != FileProblem::kPermissionDenied) return false;
  UniqueHandle probe;
  const RelativeOpen how{DELETE, kAnyone, FILE_OPEN, FILE_OPEN_REPARSE_POINT};
  const DWORD probed = OpenRelative(folder, name, how, probe);
  return probed == 0 || probed == ERROR_SHARING_VIOLATION;
}

}  // namespace

FileFailure HoldFile(const Folder& folderOpened, const std::string& name, HoldPurpose purpose,
                     HeldFile& held) {
  const HANDLE folder = HandleOf(folderOpened);
  if (FileFailure failure = WithinMemory([&] {
        held.name = name;
        held.wideName = WideName(name);
      })) {
    return failure;
  }
  if (Win32ReadsNameDifferently(name)) return {FileProblem::kNotRegularFile, 0};
  if (held.wideName.empty()) return {FileProblem::kNotFound, ERROR_NO_UNICODE_TRANSLATION};
  if (purpose == HoldPurpose::kReplace) {
    UniqueHandle probe;
    const RelativeOpen asWriter{FILE_WRITE_DATA, kAnyone, FILE_OPEN, FILE_OPEN_REPARSE_POINT};
    held.writable = OpenRelative(folder, held.wideName, asWriter, probe) != ERROR_ACCESS_DENIED;
  }
  // Reading the security too, which a replace keeps; whoever may read a file
  // normally may read that. (A name Win32 reads as a device was refused above.)
  const RelativeOpen how{FILE_READ_DATA | FILE_READ_ATTRIBUTES | READ_CONTROL, kReadersOnly,
                         FILE_OPEN, FILE_OPEN_REPARSE_POINT};
  if (const DWORD error = OpenRelative(folder, held.wideName, how, held.handle)) {
    return FailureFromError(error);
  }
  FileFailure failure;
  if (!QueryState(held.handle.get(), held.before)) {
    failure = FailureFromError(::GetLastError());
  } else if (held.before.attributes & FILE_ATTRIBUTE_DIRECTORY) {
    failure = {FileProblem::kNotRegularFile, 0};
  } else if ((held.before.attributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
             ReachedThroughLink(folderOpened, held.handle.get(), held.wideName)) {
    failure = {FileProblem::kSymbolicLink, 0};
  } else if (held.before.deletePending) {
    failure = {FileProblem::kVanished, 0};
  }
  if (failure) held.handle.Reset();
  return failure;
}

FileFailure HoldFileAtPath(const std::string& path, HeldFile& held) {
  const LocatedFile located = LocateFile(path);
  if (!located.folder) return located.failure;
  return HoldFile(*located.folder, located.name, HoldPurpose::kRead, held);
}

FileFailure ReadHeldText(const HeldFile& held, std::string& text) {
  const auto size = static_cast<unsigned long long>(held.before.size.QuadPart);
  if (FileFailure failure = SizeForReading(text, size)) return failure;
  return ReadExactly(held.handle.get(), text.data(), text.size());
}

bool HeldFileHolds(const HeldFile& held, std::string_view text) {
  constexpr std::size_t kPiece = 64 * 1024;
  char piece[kPiece];
  for (std::size_t offset = 0; offset < text.size(); offset += kPiece) {
    const std::size_t length = text.size() - offset < kPiece ? text.size() - offset : kPiece;
    if (ReadExactlyAt(held.handle.get(), offset, piece, length) ||
        text.compare(offset, length, piece, length) != 0) {
      return false;
    }
  }
  return true;
}

FileFailure CheckReplaceable(const Folder& folder, const HeldFile& held) {
  // Wine empties a hidden or system file on an open for writing, and root
  // writes over read-only ones: they are decided here, on attributes alone,
  // and as the search sees them. The folder's listing and an open handle tell
  // the same attributes (on Windows they come from one record, under Wine from
  // the same permission bits and attribute), except that Wine counts a name
  // that starts with a dot as hidden in the listing alone: only for such a
  // name is the listing asked, which costs Wine's server four requests. A
  // folder we may pass through but not list leaves the handle's word.
  DWORD attributes = held.before.attributes;
  if (held.name.front() == '.') {
    DWORD listed = 0;
    const FileFailure failure = ListedAttributes(HandleOf(folder), held.wideName, listed);
    if (failure.problem == FileProblem::kNotFound) return {FileProblem::kVanished, 0};
    if (!failure) attributes |= listed;
  }
  if (attributes & FILE_ATTRIBUTE_READONLY) return {FileProblem::kReadOnly, 0};
  if (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) {
    return {FileProblem::kHiddenOrSystem, 0};
  }
  if (held.before.links > 1) return {FileProblem::kHardLinks, 0};
  if (!held.writable) return {FileProblem::kPermissionDenied, 0};
  return {};
}

FileFailure ReplaceHeldFile(const Folder& folderOpened, HeldFile& held, TemporaryFile& replacement,
                            std::string& /*keptName*/) {
  const HANDLE folder = HandleOf(folderOpened);
  if (FileFailure failure = CheckHeldFileUnchanged(held)) return failure;
  // Where the system can replace a file that is open, the old one stays locked
  // against writers until the very end.
  FileFailure renamed{FileProblem::kOther, ERROR_NOT_SUPPORTED};
  if (SystemMayReplaceOpenTargets()) {
    if (FileFailure failure = CheckNameStillOurs(folder, held)) return failure;
    renamed = replacement.RenameOver(held.wideName, RenameRule::kReplaceOpenTarget);
  }
  if (renamed.problem == FileProblem::kOther && renamed.systemError == ERROR_NOT_SUPPORTED) {
    // Elsewhere an open target cannot be replaced: let go of it at the last
    // moment, so that only a writer in the next few system calls goes unseen.
    held.handle.Reset();
    // A reader of a live site holds a page for moments only: a few tries, each
    // after checking once more for a removal or a write in the gap (a removal
    // asked for while we held the file only happens now under Wine).
    for (const DWORD pause : {10, 40, 160, 0}) {
      if (FileFailure failure = CheckNameStillOurs(folder, held)) return failure;
      renamed = replacement.RenameOver(held.wideName, RenameRule::kReplace);
      if (!renamed || pause == 0 || !HeldByAnother(folder, held.wideName, renamed)) break;
      ::Sleep(pause);
    }
  }
  held.handle.Reset();
  if (!renamed) return {};
  if (HeldByAnother(folder, held.wideName, renamed)) return {FileProblem::kLocked, 0};
  return renamed;
}

}  // namespace quellor
