#include "app/batch_chain.h"

#include "app/window_messages.h"

namespace quellor {

bool BatchChain::Begin() {
  const std::lock_guard<std::mutex> hold(lock_);
  if (stage_ != Stage::kIdle) return false;
  stage_ = Stage::kConverting;
  countToShow_.reset();
  folder_ = std::make_shared<BatchFolder>();
  return true;
}

bool BatchChain::Running() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return stage_ != Stage::kIdle;
}

bool BatchChain::TakeNext() {
  const std::lock_guard<std::mutex> hold(lock_);
  if (stage_ != Stage::kNextDue) return false;
  stage_ = Stage::kConverting;
  return true;
}

std::optional<std::size_t> BatchChain::TakeCountToShow() {
  const std::lock_guard<std::mutex> hold(lock_);
  std::optional<std::size_t> count;
  count.swap(countToShow_);
  return count;
}

void BatchChain::End() {
  const std::lock_guard<std::mutex> hold(lock_);
  stage_ = Stage::kIdle;
  folder_.reset();
}

std::shared_ptr<BatchFolder> BatchChain::Folder() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return folder_;
}

// The message is posted under the lock, so the hook cannot take it before the
// stage says it is due; posting never waits for the window thread.
bool BatchChain::FileDone(std::optional<std::size_t> remaining, bool more) {
  const std::lock_guard<std::mutex> hold(lock_);
  if (remaining) countToShow_ = remaining;
  if (more && PostMessageA(window_.hwnd(), WM_CONVERT_NEXT, 0, 0) != FALSE) {
    stage_ = Stage::kNextDue;
    return true;
  }
  stage_ = Stage::kEnding;
  return false;
}

}  // namespace quellor
