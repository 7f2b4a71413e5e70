#include "app/worker_threads.h"

#include <windows.h>

#include <memory>

#include "platform/win32_handles.h"

namespace quellor {
namespace {

using Work = std::function<void()>;

DWORD WINAPI RunWorker(void* argument) {
  const std::unique_ptr<Work> work(static_cast<Work*>(argument));
  try {
    (*work)();
  } catch (...) {
    // No exception may leave a thread entry: a worker that fails just ends.
  }
  return 0;
}

}  // namespace

bool StartWorker(std::function<void()> work) {
  auto owned = std::make_unique<Work>(std::move(work));
  const UniqueHandle thread(CreateThread(nullptr, 0, &RunWorker, owned.get(), 0, nullptr));
  if (!thread) return false;
  owned.release();  // NOLINT(bugprone-unused-return-value): the thread owns it now
  return true;
}

}  // namespace quellor
