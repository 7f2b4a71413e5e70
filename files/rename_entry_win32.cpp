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
  if (MoveFileExA(oldPath.c_str(), newPath.c_str(), 0)) return RenameResult::kRenamed;
  const DWORD error = GetLastError();
  return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? RenameResult::kTargetExists
                                                                     : RenameResult::kFailed;
}

}  // namespace quellor
