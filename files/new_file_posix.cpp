#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/new_file.h"

namespace quellor {
namespace {

constexpr std::size_t kMaxRequest = std::size_t{1} << 20;

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put =
        ::write(fd, text.data(), text.size() < kMaxRequest ? text.size() : kMaxRequest);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

}  // namespace

NewFileResult CreateNewFile(const std::string& path, std::string_view text,
                            const std::string& modelPath) {
  struct stat model {};
  if (::stat(modelPath.c_str(), &model) != 0) return NewFileResult::kFailed;
  // O_EXCL also refuses a symbolic link of that name, dangling or not. The file
  // stays private until it has the model's owner and mode.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST ? NewFileResult::kExists : NewFileResult::kFailed;
  if (::fchown(fd, model.st_uid, model.st_gid) != 0) {
    (void)::fchown(fd, static_cast<uid_t>(-1), model.st_gid);
  }
  const bool complete =
      ::fchmod(fd, model.st_mode & 0777) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
  if (::close(fd) != 0 || !complete) {
    ::unlink(path.c_str());
    return NewFileResult::kFailed;
  }
  return NewFileResult::kCreated;
}

bool RemoveCreatedFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

}  // namespace quellor
