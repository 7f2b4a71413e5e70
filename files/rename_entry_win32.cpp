// Renames on Windows, relative to the folder's handle: the entry is opened
// (a reparse point as itself, never followed) and renamed through its own
// handle, which fails rather than replace a taken name. Windows ignores case,
// so the two spellings always reach the same entry and no alias is needed:
// the references move first and the case-only rename comes last.

#include <windows.h>

#include <vector>

#include "files/case_move_name.h"
#include "files/native_files_win32.h"
#include "files/rename_entry.h"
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
// Wine tells a dot name hidden only there. entry: the entry opened, or null.
bool IsProtected(const Folder& folder, const std::string& name, HANDLE entry) {
  const DWORD byName = ::GetFileAttributesA((folder.path() + name).c_str());
  if (byName != INVALID_FILE_ATTRIBUTES && (byName & kProtectedAttributes) != 0) return true;
  FILE_BASIC_INFO info{};
  return entry != nullptr &&
         ::GetFileInformationByHandleEx(entry, FileBasicInfo, &info, sizeof info) &&
         (info.FileAttributes & kProtectedAttributes) != 0;
}

std::vector<std::wstring> NamesOf(const std::wstring& resolved) {
  std::vector<std::wstring> names;
  std::size_t start = 0;
  while (start < resolved.size()) {
    std::size_t end = resolved.find(L'\\', start);
    if (end == std::wstring::npos) end = resolved.size();
    if (end > start) names.push_back(resolved.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

bool SameName(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// Where the link at name leads, as '/'-joined names from its folder ("..",
// then down); empty when the system cannot say (it leads nowhere, or to
// another volume).
std::string LinkTarget(const Folder& folder, const std::string& name) {
  UniqueHandle followed;
  const RelativeOpen how{FILE_READ_ATTRIBUTES, kShareAll, FILE_OPEN, 0};
  if (OpenRelative(HandleOf(folder), WideName(name), how, followed) != 0) return std::string();
  const std::vector<std::wstring> from = NamesOf(ResolvedNameOf(folder));
  const std::vector<std::wstring> to = NamesOf(ResolvedName(followed.get()));
  if (from.empty() || to.empty()) return std::string();
  std::size_t shared = 0;
  while (shared < from.size() && shared < to.size() && SameName(from[shared], to[shared])) ++shared;
  std::string target;
  for (std::size_t i = shared; i < from.size(); ++i) target += "../";
  for (std::size_t i = shared; i < to.size(); ++i) {
    target += NarrowName(to[i].c_str(), to[i].size());
    if (i + 1 < to.size()) target += '/';
  }
  return target;
}

// Whether a process with this id runs (or may: a process we may not ask about
// counts as running, so that nothing is taken from it).
bool ProcessRuns(unsigned long id) {
  UniqueHandle process(::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id)));
  if (!process) return ::GetLastError() != ERROR_INVALID_PARAMETER;
  return ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

DWORD RenameTo(HANDLE entry, const Folder& folder, const std::string& name) {
  const std::wstring wide = WideName(name);
  if (wide.empty()) return ERROR_INVALID_NAME;
  return RenameRelative(entry, HandleOf(folder), wide, RenameRule::kNoReplace);
}

// The entry at name itself, opened to be renamed: Wine opens a Unix link as
// what it leads to, and renaming that would move the link's target.
FileFailure OpenToRename(const Folder& folder, const std::string& name, UniqueHandle& entry) {
  if (const DWORD error = OpenEntry(folder, name, DELETE | SYNCHRONIZE, entry)) {
    return FailureFromError(error);
  }
  if (ReachedThroughLink(folder, entry.get(), WideName(name))) {
    return {FileProblem::kSymbolicLink, 0};
  }
  return {};
}

}  // namespace

FileFailure ListRenameCandidates(const Folder& folder, std::vector<RenameCandidate>& entries) {
  return ListFolder(folder, "*", [&](const FolderEntry& entry) {
    RenameCandidate found;
    found.name = entry.name;
    found.kind = entry.kind;
    bool isLink = entry.kind == EntryKind::kLinkToFile || entry.kind == EntryKind::kLinkToFolder;
    UniqueHandle opened;
    if (entry.kind != EntryKind::kOther) {
      (void)OpenEntry(folder, entry.name, FILE_READ_ATTRIBUTES, opened);
    }
    if (!isLink && opened && ReachedThroughLink(folder, opened.get(), WideName(entry.name))) {
      found.kind =
          entry.kind == EntryKind::kFolder ? EntryKind::kLinkToFolder : EntryKind::kLinkToFile;
      found.cannotMove =
          "a link that this system opens as what it leads to, so that it cannot be renamed by "
          "itself";
      isLink = true;
    }
    if (isLink) found.linkTarget = LinkTarget(folder, entry.name);
    found.isProtected = !isLink && IsProtected(folder, entry.name, opened.get());
    if (const std::optional<CaseMove> move = ParseCaseMoveName(entry.name)) {
      if (!ProcessRuns(move->processId)) found.halfwayTo = move->to;
    }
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

bool CanRetargetLinks() { return false; }

FileFailure RemoveAlias(const Folder&, const std::string&) {
  return {FileProblem::kOther, ERROR_NOT_SUPPORTED};
}

// Wine, over a case-sensitive disk, takes a case-only rename as a rename of the
// entry onto itself: it succeeds and changes nothing. Going through a name of
// our own does it.
FileFailure RenameCaseOnly(const Folder& folder, const std::string& from, const std::string& to) {
  UniqueHandle entry;
  if (const FileFailure failure = OpenToRename(folder, from, entry)) return failure;
  const std::optional<std::string> between = CaseMoveName(to, ::GetCurrentProcessId());
  if (!between) return FailureFromError(ERROR_FILENAME_EXCED_RANGE);
  if (const DWORD error = RenameTo(entry.get(), folder, *between)) return FailureFromError(error);
  if (const DWORD error = RenameTo(entry.get(), folder, to)) {
    RenameTo(entry.get(), folder, from);
    return FailureFromError(error);
  }
  return {};
}

FileFailure FinishCaseMove(const Folder& folder, const std::string& name, const std::string& to) {
  UniqueHandle entry;
  if (const FileFailure failure = OpenToRename(folder, name, entry)) return failure;
  return FailureFromError(RenameTo(entry.get(), folder, to));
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
