#include "files/write_gate.h"

#include <condition_variable>
#include <mutex>

#include "files/whole_file.h"

namespace quellor {
namespace {

class WriteGate {
 public:
  bool Enter() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return false;
    ++active_;
    return true;
  }
  void Leave() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (--active_ == 0) idle_.notify_all();
  }
  void Close() {
    std::unique_lock<std::mutex> lock(mutex_);
    closed_ = true;
    idle_.wait(lock, [this] { return active_ == 0; });
  }
  void Reopen() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  int active_ = 0;
  bool closed_ = false;
};

WriteGate& Gate() {
  static WriteGate gate;
  return gate;
}

}  // namespace

WritePass::WritePass() : entered_(Gate().Enter()) {}

WritePass::~WritePass() {
  if (entered_) Gate().Leave();
}

void StopWritingFiles() { Gate().Close(); }

void ResumeWritingFiles() { Gate().Reopen(); }

}  // namespace quellor
