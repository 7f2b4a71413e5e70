#include "files/keep_metadata_posix.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "files/memory_failure.h"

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

bool ReadValue(int fd, const char* name, std::string& value) {
  return ReadSized(value, [&](char* b, std::size_t n) { return ::fgetxattr(fd, name, b, n); });
}

bool Lists(const std::string& names, std::string_view name) {
  for (std::size_t at = 0; at < names.size();) {
    const std::string_view listed(names.c_str() + at);
    if (listed == name) return true;
    at += listed.size() + 1;
  }
  return false;
}

// Calls visit(name) for each name of a NUL-ended list, until it returns false.
template <typename Visit>
bool EachName(const std::string& names, Visit visit) {
  for (std::size_t at = 0; at < names.size();) {
    const char* name = names.c_str() + at;
    at += std::char_traits<char>::length(name) + 1;
    if (!visit(name)) return false;
  }
  return true;
}

// The new file may have been given attributes of its own when it was made (the
// ACL of a folder's default ACL): those the old file lacks go, so that an ACL
// the user removed does not come back.
FileFailure CopyExtendedAttributes(int oldFd, int newFd, AttributeCopy& copied) {
  std::string own;
  copied.values.clear();
  if (!ListAttributeNames(oldFd, copied.names) || !ListAttributeNames(newFd, own)) {
    return {FileProblem::kAttributesNotKept, errno};
  }
  const bool removed = EachName(own, [&](const char* name) {
    return Lists(copied.names, name) || ::fremovexattr(newFd, name) == 0;
  });
  if (!removed) return {FileProblem::kAttributesNotKept, errno};
  int error = 0;
  const FileFailure memory = WithinMemory([&] {
    EachName(copied.names, [&](const char* name) {
      copied.values.emplace_back();
      std::string& value = copied.values.back();
      if (!ReadValue(oldFd, name, value) ||
          ::fsetxattr(newFd, name, value.data(), value.size(), 0) != 0) {
        error = errno;
        return false;
      }
      return true;
    });
  });
  if (memory) return memory;
  if (error != 0) return {FileProblem::kAttributesNotKept, error};
  return {};
}

}  // namespace

FileFailure KeepMetadata(int oldFd, const struct stat& old, int newFd, const struct stat& made,
                         AttributeCopy& copied) {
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
  return CopyExtendedAttributes(oldFd, newFd, copied);
}

bool SameAttributes(int fd, const AttributeCopy& copied) {
  bool same = false;
  // Without the memory to look, they count as changed: the replace is undone.
  (void)WithinMemory([&] {
    std::string names;
    if (!ListAttributeNames(fd, names) || names != copied.names) return;
    std::string value;
    std::size_t index = 0;
    same = EachName(names, [&](const char* name) {
      return index < copied.values.size() && ReadValue(fd, name, value) &&
             value == copied.values[index++];
    });
  });
  return same;
}

}  // namespace quellor
