// Renames on Windows, relative to the folder's handle: the entry is opened
// (a reparse point as itself, never followed) and renamed through its own
// handle, which fails rather than replace a taken name. Windows ignores case,
// so the two spellings always reach the same entry and no alias is needed:
// the references move first and the case-only rename comes last.

#include <windows.h>

#include "files/native_files_win32.h"
#include "files/rename_entry.h"
#include "files/temporary_sibling.h"
#include "platform/win32_handles.h"

namespace quellor {
namespace {

constexpr DWORD kProtectedAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

DWORD OpenEntry(const Folder& folder, const std::string& name, ACCESS_MASK access,
                UniqueHandle& opened) {
  const std::wstring wide = WideName(name);
  if (wide.empty()) return ERROR_FILE_NOT_FOUND;
  const RelativeOpen how{access, kShareAll, FILE_OPEN, FILE_OPEN_REPARSE_POINT};
  return OpenRelative(HandleOf(folder), wide, how, opened);
}

// Read-only, hidden or system; the listing's own record would do, but the
// folder layer keeps attributes to itself. Hidden is asked by name, since
// Wine tells a dot name hidden only there.
bool IsProtected(const Folder& folder, const std::string& name) {
  const DWORD byName = ::GetFileAttributesA((folder.path() + name).c_str());
  if (byName != INVALID_FILE_ATTRIBUTES && (byName & kProtectedAttributes) != 0) return true;
  UniqueHandle entry;
  if (OpenEntry(folder, name, FILE_READ_ATTRIBUTES, entry) != 0) return false;
  FILE_BASIC_INFO info{};
  return ::GetFileInformationByHandleEx(entry.get(), FileBasicInfo, &info, sizeof info) &&
         (info.FileAttributes & kProtectedAttributes) != 0;
}

DWORD RenameTo(HANDLE entry, const Folder& folder, const std::string& name) {
  const std::wstring wide = WideName(name);
  if (wide.empty()) return ERROR_INVALID_NAME;
  return RenameRelative(entry, HandleOf(folder), wide, RenameRule::kNoReplace);
}

}  // namespace

FileFailure ListRenameCandidates(const Folder& folder, std::vector<RenameCandidate>& entries) {
  return ListFolder(folder, "*", [&](const FolderEntry& entry) {
    RenameCandidate found;
    found.name = entry.name;
    found.kind = entry.kind;
    const bool isLink =
        entry.kind == EntryKind::kLinkToFile || entry.kind == EntryKind::kLinkToFolder;
    found.isProtected = !isLink && IsProtected(folder, entry.name);
    entries.push_back(std::move(found));
    return true;
  });
}

bool FolderIgnoresCase(const Folder&, const std::string&) { return true; }

FileFailure MakeAlias(const Folder&, const std::string&, const std::string&) {
  return {FileProblem::kOther, ERROR_NOT_SUPPORTED};
}

FileFailure TakeOverAlias(const Folder&, const std::string&, const std::string&) {
  return {FileProblem::kOther, ERROR_NOT_SUPPORTED};
}

FileFailure RetargetLink(const Folder&, const std::string&, const std::string&,
                         const std::string&) {
  return {FileProblem::kOther, ERROR_NOT_SUPPORTED};
}

FileFailure RemoveAlias(const Folder&, const std::string&) {
  return {FileProblem::kOther, ERROR_NOT_SUPPORTED};
}

// Wine, over a case-sensitive disk, takes a case-only rename as a rename of the
// entry onto itself: it succeeds and changes nothing. Going through a name of
// our own does it.
FileFailure RenameCaseOnly(const Folder& folder, const std::string& from, const std::string& to) {
  UniqueHandle entry;
  if (const DWORD error = OpenEntry(folder, from, DELETE | SYNCHRONIZE, entry)) {
    return FailureFromError(error);
  }
  const std::string between = TemporarySiblingName(from, ::GetCurrentProcessId());
  if (const DWORD error = RenameTo(entry.get(), folder, between)) return FailureFromError(error);
  if (const DWORD error = RenameTo(entry.get(), folder, to)) {
    RenameTo(entry.get(), folder, from);
    return FailureFromError(error);
  }
  return {};
}

// Windows keeps the read-only, hidden and system files out through
// IsProtected already; the update itself tells the rest.
FileFailure CheckRewritable(const Folder& folder, const std::string& name) {
  UniqueHandle entry;
  if (const DWORD error = OpenEntry(folder, name, FILE_READ_ATTRIBUTES, entry)) {
    return FailureFromError(error);
  }
  FILE_STANDARD_INFO info{};
  if (::GetFileInformationByHandleEx(entry.get(), FileStandardInfo, &info, sizeof info) &&
      info.NumberOfLinks > 1) {
    return {FileProblem::kHardLinks, 0};
  }
  return {};
}

bool IsNameTaken(const FileFailure& failure) {
  if (failure.problem == FileProblem::kExists) return true;
  return failure.problem == FileProblem::kOther &&
         (failure.systemError == ERROR_ALREADY_EXISTS || failure.systemError == ERROR_FILE_EXISTS);
}

}  // namespace quellor
