#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "files/file_update.h"
#include "files/paths.h"
#include "files/posix_io.h"

namespace quellor {

LocatedFile LocateFile(const std::string& path) {
  if (!NamesAFile(path)) return {nullptr, {}, {FileProblem::kNotRegularFile, 0}};
  std::string resolved = path;
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    // The user named the link: the file it leads to is the one to convert.
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr) {
      return {nullptr, {}, FailureFromErrno(errno)};
    }
    resolved = buffer;
  }
  const std::string folderPath = FolderOfPath(resolved);
  FolderOpening opening = OpenFolder(folderPath);
  if (!opening.folder) return {nullptr, {}, opening.failure};
  return {std::move(opening.folder), resolved.substr(folderPath.size()), {}};
}

}  // namespace quellor
