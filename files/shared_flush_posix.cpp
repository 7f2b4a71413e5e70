#include "files/shared_flush_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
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
      found = flushes_.try_emplace(device, std::move(watcher)).first;
    }
    return &found->second;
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
