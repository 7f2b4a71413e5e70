// Renames on POSIX: renameat2 with RENAME_NOREPLACE, which the kernel refuses
// atomically when the new name exists, so no check can race with another program.

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>  // renameat2 (glibc 2.28)
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "files/rename_entry.h"

namespace quellor {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

}  // namespace

std::optional<std::vector<PlainEntry>> ListPlainEntries(const std::string& folderWithSeparator) {
  const DirHandle dir(opendir(folderWithSeparator.c_str()));
  if (!dir) return std::nullopt;
  std::vector<PlainEntry> entries;
  while (const dirent* entry = readdir(dir.get())) {
    PlainEntry found;
    found.name = entry->d_name;
    if (found.name == "." || found.name == "..") continue;
    struct stat info {};
    if (fstatat(dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      continue;  // gone since it was listed
    }
    found.isLink = S_ISLNK(info.st_mode);
    found.isFolder = S_ISDIR(info.st_mode);
    if (found.isLink) {
      struct stat target {};
      found.isFolder =
          fstatat(dirfd(dir.get()), entry->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
    }
    found.isProtected = !found.isLink && (info.st_mode & 0222) == 0;
    entries.push_back(std::move(found));
  }
  return entries;
}

RenameResult RenameWithoutReplacing(const std::string& folderWithSeparator, const std::string& from,
                                    const std::string& to) {
  const std::string oldPath = folderWithSeparator + from;
  const std::string newPath = folderWithSeparator + to;
  if (renameat2(AT_FDCWD, oldPath.c_str(), AT_FDCWD, newPath.c_str(), RENAME_NOREPLACE) == 0) {
    return RenameResult::kRenamed;
  }
  return errno == EEXIST ? RenameResult::kTargetExists : RenameResult::kFailed;
}

}  // namespace quellor
