#pragma once
// The state of "Обработать все" while it runs, in one place, shared by the
// window thread and the conversion thread at work behind one lock.
//
// The chain: the command starts the first conversion thread. Each thread, after
// its file, hands the count of paths left to FileDone, which posts
// WM_CONVERT_NEXT; BatchMessageHook takes it with TakeNext, starts the next
// thread and shows the count. The thread that finds nothing more to convert has
// the window end the batch instead. So at any moment of a batch either one
// conversion thread works or one WM_CONVERT_NEXT of ours is on its way, and only
// that one starts a thread: the message posted from outside, during a batch or
// out of one, finds nothing to do and never starts a second chain.

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>

#include "app/file_work.h"
#include "ui/window.h"

namespace quellor {

class BatchChain {
 public:
  explicit BatchChain(ui::Window& window) : window_(window) {}
  BatchChain(const BatchChain&) = delete;
  BatchChain& operator=(const BatchChain&) = delete;

  // Window thread.
  // Begins a batch, whose first thread the caller starts; false when one runs.
  bool Begin();
  // From Begin to End.
  bool Running() const;
  // On WM_CONVERT_NEXT: true when it is the one the last thread posted, and the
  // caller is to start the next thread.
  bool TakeNext();
  // The count the last finished file left, once, while it is not shown yet.
  std::optional<std::size_t> TakeCountToShow();
  // The batch is over: a later WM_CONVERT_NEXT finds nothing to do, and the
  // folder goes with the last thread that holds it.
  void End();
  // The folder the batch works in, for the thread about to start.
  std::shared_ptr<BatchFolder> Folder() const;

  // Conversion thread, after its file: remaining is the count left after it (or
  // nothing when it found no file), more whether another file may come. Posts
  // WM_CONVERT_NEXT and returns true while the chain goes on; false when the
  // caller is to have the window end the batch.
  bool FileDone(std::optional<std::size_t> remaining, bool more);

 private:
  enum class Stage {
    kIdle,        // no batch
    kConverting,  // a conversion thread works
    kNextDue,     // our WM_CONVERT_NEXT is on its way
    kEnding,      // the end is on its way to the window
  };

  ui::Window& window_;
  mutable std::mutex lock_;
  Stage stage_ = Stage::kIdle;
  std::optional<std::size_t> countToShow_;
  std::shared_ptr<BatchFolder> folder_;
};

}  // namespace quellor
