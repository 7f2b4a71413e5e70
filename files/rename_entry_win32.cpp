// Renames on Windows: MoveFileExA without MOVEFILE_REPLACE_EXISTING fails when the
// new name is taken, and NTFS takes a case-only rename as a rename of the entry
// itself. Reparse points (links, junctions) are renamed, never entered.

#include <windows.h>

#include "files/rename_entry.h"
#include "platform/win32_handles.h"

namespace quellor {
namespace {

constexpr DWORD kProtectedAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// The name the folder really holds for path, as the listing spells it.
bool ListedAs(const std::string& path, const std::string& name) {
  WIN32_FIND_DATAA data{};
  const UniqueFindHandle find(FindFirstFileA(path.c_str(), &data));
  return find && name == data.cFileName;
}

RenameResult Move(const std::string& from, const std::string& to) {
  if (MoveFileExA(from.c_str(), to.c_str(), 0)) return RenameResult::kRenamed;
  const DWORD error = GetLastError();
  return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? RenameResult::kTargetExists
                                                                     : RenameResult::kFailed;
}

// Wine, over a case-sensitive disk, takes a case-only rename as a rename of the
// entry onto itself: it succeeds and changes nothing. Going through a name of
// our own does it; should the second step fail, the entry gets its name back.
RenameResult RenameThroughTemporaryName(const std::string& oldPath, const std::string& newPath) {
  const std::string between = oldPath + ".quellor-rename";
  const RenameResult first = Move(oldPath, between);
  if (first != RenameResult::kRenamed) return RenameResult::kFailed;
  const RenameResult second = Move(between, newPath);
  if (second != RenameResult::kRenamed) MoveFileExA(between.c_str(), oldPath.c_str(), 0);
  return second;
}

}  // namespace

std::optional<std::vector<PlainEntry>> ListPlainEntries(const std::string& folderWithSeparator) {
  WIN32_FIND_DATAA data{};
  const UniqueFindHandle find(FindFirstFileA((folderWithSeparator + "*").c_str(), &data));
  if (!find) return std::nullopt;
  std::vector<PlainEntry> entries;
  do {
    PlainEntry found;
    found.name = data.cFileName;
    if (found.name == "." || found.name == "..") continue;
    const DWORD attributes = data.dwFileAttributes;
    found.isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    found.isLink = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    found.isProtected = (attributes & kProtectedAttributes) != 0;
    entries.push_back(std::move(found));
  } while (FindNextFileA(find.get(), &data));
  return entries;
}

RenameResult RenameWithoutReplacing(const std::string& folderWithSeparator, const std::string& from,
                                    const std::string& to) {
  const std::string oldPath = folderWithSeparator + from;
  const std::string newPath = folderWithSeparator + to;
  const RenameResult result = Move(oldPath, newPath);
  if (result != RenameResult::kRenamed || ListedAs(newPath, to)) return result;
  if (!ListedAs(oldPath, from)) return RenameResult::kFailed;
  return RenameThroughTemporaryName(oldPath, newPath);
}

}  // namespace quellor
