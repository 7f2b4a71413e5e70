#include "files/shared_flush_posix.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "files/posix_io.h"

namespace quellor {

// The flushes of one file system, one at a time. A writer waits for the next
// flush to begin; whoever finds none running runs it, and goes on running the
// next while writers wait for one. Each flush is awaited through a future, so
// that its end wakes every writer at once without them queueing for a lock.
class FileSystemFlushes {
 public:
  explicit FileSystemFlushes(UniqueFd watcher) : watcher_(std::move(watcher)) {}

  // False on a file system where each file is flushed on its own.
  bool shared() const { return static_cast<bool>(watcher_); }

  std::uint64_t ended() const { return ended_.load(); }

  FileFailure FlushAfterNow(std::uint64_t endedBefore) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!next_) {
      try {
        next_ = std::make_unique<Flush>();
      } catch (const std::bad_alloc&) {
        return {FileProblem::kOutOfMemory, 0};
      }
    }
    const std::shared_future<void> done = next_->done;
    const bool runs = !running_;
    running_ = true;
    lock.unlock();
    if (runs) RunWhileAwaited();
    done.wait();
    // An error is reported once: a later flush that went well does not clear it.
    if (failedFlush_.load() > endedBefore) return FailureFromErrno(failedError_.load());
    return {};
  }

 private:
  struct Flush {
    std::promise<void> ended;
    std::shared_future<void> done = ended.get_future().share();
  };

  void RunWhileAwaited() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (next_) {
      const std::unique_ptr<Flush> flush = std::move(next_);
      const std::uint64_t number = ended_.load() + 1;
      lock.unlock();
      if (::syncfs(watcher_.get()) != 0) {
        failedError_.store(errno);
        failedFlush_.store(number);
      }
      ended_.store(number);
      flush->ended.set_value();
      lock.lock();
    }
    running_ = false;
  }

  UniqueFd watcher_;
  std::mutex mutex_;             // guards next_ and running_
  std::unique_ptr<Flush> next_;  // not begun yet: whoever arrives now waits for it
  bool running_ = false;
  std::atomic<std::uint64_t> ended_{0};
  std::atomic<std::uint64_t> failedFlush_{0};
  std::atomic<int> failedError_{0};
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

SharedFlushTicket JoinSharedFlushes(int folderFd, dev_t device) {
  static FlushesByFileSystem flushes;
  FileSystemFlushes* joined = flushes.Join(folderFd, device);
  return {joined, joined != nullptr ? joined->ended() : 0};
}

FileFailure FlushTogether(const SharedFlushTicket& ticket) {
  return ticket.flushes->FlushAfterNow(ticket.endedBefore);
}

}  // namespace quellor
