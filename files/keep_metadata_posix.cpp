#include "files/keep_metadata_posix.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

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

// The names of fd's extended attributes, each ended by a NUL; none where the
// file system has no such attributes.
bool ListAttributeNames(int fd, std::string& names) {
  const ssize_t size = ::flistxattr(fd, nullptr, 0);
  if (size == 0 || (size < 0 && errno == ENOTSUP)) {
    names.clear();
    return true;
  }
  return ReadSized(names, [&](char* b, std::size_t n) { return ::flistxattr(fd, b, n); });
}

bool Lists(const std::string& names, std::string_view name) {
  for (std::size_t at = 0; at < names.size();) {
    const std::string_view listed(names.c_str() + at);
    if (listed == name) return true;
    at += listed.size() + 1;
  }
  return false;
}

// The new file may have been given attributes of its own when it was made (the
// ACL of a folder's default ACL): those the old file lacks go, so that an ACL
// the user removed does not come back.
FileFailure CopyExtendedAttributes(int oldFd, int newFd) {
  std::string names;
  std::string own;
  if (!ListAttributeNames(oldFd, names) || !ListAttributeNames(newFd, own)) {
    return {FileProblem::kAttributesNotKept, errno};
  }
  for (std::size_t at = 0; at < own.size();) {
    const char* name = own.c_str() + at;
    at += std::char_traits<char>::length(name) + 1;
    if (!Lists(names, name) && ::fremovexattr(newFd, name) != 0) {
      return {FileProblem::kAttributesNotKept, errno};
    }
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
