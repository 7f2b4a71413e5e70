#include "files/posix_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace quellor {
namespace {

// Bounded requests, so that a failing disk shows up as an error on one of several
// requests rather than only as a short count.
constexpr std::size_t kMaxRequest = std::size_t{1} << 20;
constexpr std::size_t kCompareBlock = std::size_t{64} << 10;

// Opened once for the process: every thread shares the descriptor table it
// lists, and looking up one number in it is cheaper than a whole path.
int DescriptorFolder() {
  static const int folder = ::open("/proc/self/fd", O_PATH | O_DIRECTORY | O_CLOEXEC);
  return folder;
}

}  // namespace

FileFailure FdTraits::Close(int fd) {
  return ::close(fd) == 0 ? FileFailure{} : FailureFromErrno(errno);
}

UniqueDir OpenListing(int folderFd) {
  UniqueFd own(::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!own) return UniqueDir();
  UniqueDir listing(::fdopendir(own.get()));
  if (!listing) {
    const int error = errno;  // not the close's
    own.Reset();
    errno = error;
    return listing;
  }
  (void)own.Release();
  return listing;
}

FileFailure ReadExactly(int fd, char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t got = ::read(fd, data, size < kMaxRequest ? size : kMaxRequest);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return FailureFromErrno(errno);
    if (got == 0) return {FileProblem::kChanged, 0};
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return {};
}

bool FileHolds(int fd, off_t offset, const char* data, std::size_t size) {
  char block[kCompareBlock];
  while (size > 0) {
    const ssize_t got = ::pread(fd, block, size < sizeof block ? size : sizeof block, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || std::memcmp(block, data, static_cast<std::size_t>(got)) != 0) return false;
    data += got;
    offset += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

FileFailure WriteExactly(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd, data, size < kMaxRequest ? size : kMaxRequest);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return FailureFromErrno(errno);
    if (put == 0) return FailureFromErrno(ENOSPC);
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return {};
}

FileFailure FailureFromErrno(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return {FileProblem::kPermissionDenied, 0};
    case EROFS:
      return {FileProblem::kReadOnly, error};
    case ENOSPC:
    case EDQUOT:
      return {FileProblem::kDiskFull, error};
    case EFBIG:
    case EOVERFLOW:
      return {FileProblem::kTooLarge, error};
    case ENOMEM:
      return {FileProblem::kOutOfMemory, 0};
    case ENOENT:
      return {FileProblem::kNotFound, 0};
    case EEXIST:
      return {FileProblem::kExists, 0};
    case ELOOP:
      return {FileProblem::kSymbolicLink, 0};
    case ETXTBSY:
      return {FileProblem::kLocked, error};
    case ENAMETOOLONG:
      return {FileProblem::kNameTooLong, 0};
    case EISDIR:
    case ENOTDIR:
      return {FileProblem::kNotRegularFile, error};
    default:
      return {FileProblem::kOther, error};
  }
}

std::string SystemErrorText(int systemError) {
  char buffer[256];
  // The GNU strerror_r may return a static text instead of filling the buffer.
  return ::strerror_r(systemError, buffer, sizeof buffer);
}

unsigned long ProcessId() {
  static const unsigned long id = static_cast<unsigned long>(::getpid());
  return id;
}

bool RenameFlagsUnsupported(int error) {
  return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

bool DescriptorsReachable() { return DescriptorFolder() >= 0; }

UniqueFd ReopenDescriptor(int fd, int flags) {
  if (!DescriptorsReachable()) {
    errno = ENOSYS;
    return UniqueFd();
  }
  return UniqueFd(::openat(DescriptorFolder(), std::to_string(fd).c_str(), flags | O_CLOEXEC));
}

FileFailure LinkDescriptor(int fd, int folderFd, const char* name) {
  // Since Linux 6.10 whoever opened a file may link it by its descriptor
  // alone (before, only with CAP_DAC_READ_SEARCH): no path to look up.
  if (::linkat(fd, "", folderFd, name, AT_EMPTY_PATH) == 0) return {};
  if (errno != ENOENT && errno != EPERM && errno != EINVAL) return FailureFromErrno(errno);
  if (!DescriptorsReachable()) return {FileProblem::kOther, ENOSYS};
  // Following the entry is what links the file itself rather than the entry.
  if (::linkat(DescriptorFolder(), std::to_string(fd).c_str(), folderFd, name, AT_SYMLINK_FOLLOW) !=
      0) {
    return FailureFromErrno(errno);
  }
  return {};
}

}  // namespace quellor
