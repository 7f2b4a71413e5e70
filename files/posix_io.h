#pragma once
// The small pieces every POSIX file routine shares: a descriptor owner, whole
// reads and writes that survive interruptions, errno in our own words, and the
// two things only /proc/self/fd can do for a descriptor.

#include <sys/types.h>

#include <cstddef>

#include "files/file_failure.h"
#include "files/folder.h"

namespace quellor {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  ~UniqueFd();

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now and tells whether the close succeeded: on some file systems (NFS)
  // the close is where a deferred write error shows up.
  FileFailure Close();

 private:
  int fd_ = -1;
};

// Fills size bytes from fd. An early end is kChanged: the file shrank under us.
FileFailure ReadExactly(int fd, char* data, std::size_t size);

// Whether the next size bytes of fd from offset equal data (by pread, so the
// file position does not move). Errors count as a difference.
bool FileHolds(int fd, off_t offset, const char* data, std::size_t size);

FileFailure WriteExactly(int fd, const char* data, std::size_t size);

// The problem an errno stands for.
FileFailure FailureFromErrno(int error);

inline int FolderFd(const Folder& folder) { return static_cast<int>(folder.handle()); }

// For temporary names; asked once, since it cannot change while the process writes.
unsigned long ProcessId();

// What renameat2 says where the file system takes none of its flags (NFS,
// sshfs, most FUSE file systems) or the kernel has no renameat2.
bool RenameFlagsUnsupported(int error);

// Opens the very file fd stands for (an O_PATH descriptor among others) anew
// with flags, by its entry in /proc/self/fd: no name is looked up again, so
// nothing can be swapped in between. Invalid, with errno set, when the open
// fails or /proc is not there (ENOSYS).
UniqueFd ReopenDescriptor(int fd, int flags);

// Gives the file fd stands for (an O_TMPFILE file among others) the name
// name in folderFd, never replacing anything (kExists): by the descriptor
// itself where the kernel lets its opener do that (Linux 6.10), else by its
// entry in /proc/self/fd (kOther with ENOSYS when /proc is not there).
FileFailure LinkDescriptor(int fd, int folderFd, const char* name);

// Whether ReopenDescriptor and LinkDescriptor can work at all here.
bool DescriptorsReachable();

}  // namespace quellor
