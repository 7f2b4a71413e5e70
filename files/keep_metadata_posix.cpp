#include "files/keep_metadata_posix.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace quellor {
namespace {

// Size of a list or value, asked for first so the buffer is exact; retried when
// it grew in between.
template <typename Get>
bool ReadSized(std::string& buffer, Get get) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const ssize_t size = get(nullptr, 0);
    if (size < 0) return false;
    buffer.resize(static_cast<std::size_t>(size));
    const ssize_t got = get(buffer.data(), buffer.size());
    if (got >= 0) {
      buffer.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

FileFailure CopyExtendedAttributes(int oldFd, int newFd) {
  const ssize_t listSize = ::flistxattr(oldFd, nullptr, 0);
  if (listSize == 0 || (listSize < 0 && errno == ENOTSUP)) return {};
  std::string names;
  if (!ReadSized(names, [&](char* b, std::size_t n) { return ::flistxattr(oldFd, b, n); })) {
    return {FileProblem::kAttributesNotKept, errno};
  }
  std::string value;
  for (std::size_t at = 0; at < names.size();) {
    const char* name = names.c_str() + at;
    at += std::char_traits<char>::length(name) + 1;
    if (!ReadSized(value, [&](char* b, std::size_t n) { return ::fgetxattr(oldFd, name, b, n); }) ||
        ::fsetxattr(newFd, name, value.data(), value.size(), 0) != 0) {
      return {FileProblem::kAttributesNotKept, errno};
    }
  }
  return {};
}

}  // namespace

FileFailure KeepMetadata(int oldFd, const struct stat& old, int newFd) {
  struct stat made {};
  if (::fstat(newFd, &made) != 0) return {FileProblem::kOther, errno};
  const bool ownerDiffers = made.st_uid != old.st_uid || made.st_gid != old.st_gid;
  if (ownerDiffers && ::fchown(newFd, old.st_uid, old.st_gid) != 0) {
    return {FileProblem::kOwnerNotKept, errno};
  }
  // The set-id bits are dropped, as the system drops them when a file's content
  // changes.
  const mode_t mode = old.st_mode & 01777;
  if ((ownerDiffers || (made.st_mode & 07777) != mode) && ::fchmod(newFd, mode) != 0) {
    return {FileProblem::kModeNotKept, errno};
  }
  return CopyExtendedAttributes(oldFd, newFd);
}

}  // namespace quellor
