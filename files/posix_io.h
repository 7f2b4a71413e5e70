#pragma once
// The small pieces every POSIX file routine shares: a descriptor owner, whole
// reads and writes that survive interruptions, errno in our own words, and the
// two things only /proc/self/fd can do for a descriptor.

#include <dirent.h>
#include <sys/types.h>

#include <cstddef>

#include "files/file_failure.h"
#include "files/folder.h"
#include "platform/unique_resource.h"

namespace quellor {

// A descriptor; its Close says why a close failed: on some file systems (NFS)
// the close is where a deferred write error shows up.
struct FdTraits {
  using Handle = int;
  static int Invalid() { return -1; }
  static bool IsValid(int fd) { return fd >= 0; }
  static FileFailure Close(int fd);
};
using UniqueFd = UniqueResource<FdTraits>;

// A folder's listing (fdopendir's stream, with the descriptor it took over).
struct DirTraits : NullMeansEmpty<DIR*> {
  static bool Close(DIR* dir) { return ::closedir(dir) == 0; }
};
using UniqueDir = UniqueResource<DirTraits>;

// A listing of the folder open as folderFd, from its first entry, on a descriptor
// of its own: fdopendir reads from the position of the descriptor it takes over,
// and a fresh one keeps the folder's own free for every other thread. Empty,
// with errno set, when it cannot be had.
UniqueDir OpenListing(int folderFd);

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
