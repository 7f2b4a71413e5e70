#include "files/shared_flush_posix.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <utility>

#include "files/posix_io.h"

namespace quellor {

// The flushes of one file system, counted: a writer needs one that begins after
// it arrives, and whoever finds none running starts it for everyone waiting.
class FileSystemFlushes {
 public:
  explicit FileSystemFlushes(UniqueFd watcher) : watcher_(std::move(watcher)) {}

  // False on a file system where each file is flushed on its own.
  bool shared() const { return static_cast<bool>(watcher_); }

  FileFailure FlushAfterNow() {
    std::unique_lock<std::mutex> lock(mutex_);
    const std::uint64_t needed = begun_ + 1;
    while (ended_ < needed) {
      if (running_) {
        roundEnded_.wait(lock);
        continue;
      }
      running_ = true;
      const std::uint64_t round = ++begun_;
      lock.unlock();
      const int error = ::syncfs(watcher_.get()) == 0 ? 0 : errno;
      lock.lock();
      running_ = false;
      ended_ = round;
      if (error != 0) {
        failedRound_ = round;
        failedError_ = error;
      }
      roundEnded_.notify_all();
    }
    // An error is reported once: a later flush that went well does not clear it.
    if (failedRound_ >= needed) return FailureFromErrno(failedError_);
    return {};
  }

 private:
  UniqueFd watcher_;
  std::mutex mutex_;
  std::condition_variable roundEnded_;
  std::uint64_t begun_ = 0;
  std::uint64_t ended_ = 0;
  bool running_ = false;
  std::uint64_t failedRound_ = 0;
  int failedError_ = 0;
};

namespace {

// Since Linux 5.8 a syncfs reports the write errors it meets; before, it may
// say nothing of a text that never reached the disk.
bool SyncfsReportsErrors() {
  utsname system{};
  int major = 0;
  int minor = 0;
  if (::uname(&system) != 0 || std::sscanf(system.release, "%d.%d", &major, &minor) != 2) {
    return false;
  }
  return major > 5 || (major == 5 && minor >= 8);
}

// Only where a syncfs surely writes every file's data and flushes the disk, as
// each file's fsync would; elsewhere (FUSE, network shares) a file is flushed
// on its own.
bool SharedFlushesKeepTheirPromise(int fd) {
  static const bool reported = SyncfsReportsErrors();
  struct statfs info {};
  if (!reported || ::fstatfs(fd, &info) != 0) return false;
  switch (info.f_type) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

// One entry per file system written to, kept for the process's life, so that
// a writer holds on to its entry without the lock.
class FlushesByFileSystem {
 public:
  FileSystemFlushes* Join(int folderFd, dev_t device) {
    const std::lock_guard<std::mutex> lock(mutex_);
    auto found = flushes_.find(device);
    if (found == flushes_.end()) {
      // Opened afresh rather than duplicated: the error reports go to this
      // opening alone, and they start from now, before the texts it covers.
      UniqueFd watcher(::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      if (!watcher) return nullptr;
      if (!SharedFlushesKeepTheirPromise(watcher.get())) watcher = UniqueFd();
      found = flushes_.try_emplace(device, std::move(watcher)).first;
    }
    return found->second.shared() ? &found->second : nullptr;
  }

 private:
  std::mutex mutex_;
  std::map<dev_t, FileSystemFlushes> flushes_;
};

}  // namespace

FileSystemFlushes* JoinSharedFlushes(int folderFd, dev_t device) {
  static FlushesByFileSystem flushes;
  return flushes.Join(folderFd, device);
}

FileFailure FlushTogether(FileSystemFlushes& flushes) { return flushes.FlushAfterNow(); }

}  // namespace quellor
