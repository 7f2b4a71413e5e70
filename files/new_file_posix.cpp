#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/new_file.h"
#include "files/posix_io.h"

namespace quellor {
namespace {

int FolderFd(const Folder& folder) { return static_cast<int>(folder.handle()); }

NewFileOutcome Failed(int error) { return {NewFileResult::kFailed, FailureFromErrno(error)}; }

}  // namespace

NewFileOutcome CreateNewFile(const Folder& folder, const std::string& name, std::string_view text,
                             const std::string& modelName) {
  struct stat model {};
  if (::fstatat(FolderFd(folder), modelName.c_str(), &model, AT_SYMLINK_NOFOLLOW) != 0) {
    return Failed(errno);
  }
  // O_EXCL also refuses a symbolic link of that name, dangling or not. The file
  // stays private until it has the model's owner and mode.
  UniqueFd file(::openat(FolderFd(folder), name.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file) {
    return errno == EEXIST ? NewFileOutcome{NewFileResult::kExists, {}} : Failed(errno);
  }
  if (::fchown(file.get(), model.st_uid, model.st_gid) != 0) {
    (void)::fchown(file.get(), static_cast<uid_t>(-1), model.st_gid);
  }
  bool complete = ::fchmod(file.get(), model.st_mode & 0777) == 0 &&
                  WriteExactly(file.get(), text.data(), text.size()) && ::fsync(file.get()) == 0;
  int error = complete ? 0 : errno;
  if (!file.Close() && complete) {
    complete = false;
    error = errno;
  }
  if (!complete) {
    ::unlinkat(FolderFd(folder), name.c_str(), 0);
    return Failed(error);
  }
  return {NewFileResult::kCreated, {}};
}

bool RemoveCreatedFile(const Folder& folder, const std::string& name) {
  return ::unlinkat(FolderFd(folder), name.c_str(), 0) == 0;
}

}  // namespace quellor
