// "Обработать все": every found file converted in place, last found first, one
// thread per file. Each thread hands its count back to the window thread, which
// writes it to the log and, through WM_CONVERT_NEXT, starts the next thread.

#include "app/file_work.h"
#include "app/log_texts.h"
#include "app/main_form.h"
#include "app/window_messages.h"
#include "app/worker_threads.h"

namespace quellor {

void MainForm::ProcessAll() {
  if (BatchRunning() || FoundFiles.Count() == 0) return;
  OperationsPanel.SetEnabled(false);
  ConditionsPanel.SetEnabled(false);
  // A control on a disabled panel keeps the focus, and with it the keyboard.
  const HWND focus = GetFocus();
  if (focus != nullptr &&
      (IsChild(OperationsPanel.hwnd(), focus) || IsChild(ConditionsPanel.hwnd(), focus))) {
    SetFocus(MainWindow.hwnd());
  }
  batchRunning_ = true;
  batchFolder_ = std::make_shared<BatchFolder>();
  if (!StartConversionThread()) EndBatch();
}

// The count of the file before is written only once the next thread is on its
// way, so that the log's work overlaps the next file's instead of adding to it.
bool MainForm::BatchMessageHook(UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
  if (message == WM_CONVERT_NEXT && nextFileDue_) {
    nextFileDue_ = false;
    const bool started = StartConversionThread();
    ShowRemainingCount();
    if (!started) EndBatch();
  }
  return false;
}

// The boxes are read here, on the window thread, for each file: the panels are
// disabled, so they hold what they held when the batch began.
bool MainForm::StartConversionThread() {
  const PassSelection passes{HrefCheck.IsChecked(), SrcCheck.IsChecked(), AddItemCheck.IsChecked()};
  // The worker touches only the list, which guards itself, and the window's post.
  return StartWorker(
      [this, &found = FoundFiles, &window = MainWindow, passes, folder = batchFolder_] {
        FileDone done;
        // With the list empty but its search still running, this waits for the next
        // path or the search's end: the batch converts all that the search reports.
        if (const auto taken = found.WaitForLast()) {
          ConvertFileInPlace(taken->path, passes, *folder);
          const FoundFileList::AfterRemoval after = found.Remove(*taken);
          done = {after.remaining, after.remaining > 0 || after.searchRunning};
        }
        window.Post([this, done] { FileConverted(done); });
      });
}

void MainForm::FileConverted(FileDone done) {
  if (done.remaining) countToShow_ = done.remaining;
  if (done.more) nextFileDue_ = PostMessageA(MainWindow.hwnd(), WM_CONVERT_NEXT, 0, 0) != FALSE;
  if (!nextFileDue_) EndBatch();
}

void MainForm::ShowRemainingCount() {
  if (countToShow_) ReplaceFirstLogLine(RemainingCountLine(*countToShow_));
  countToShow_.reset();
}

void MainForm::EndBatch() {
  ShowRemainingCount();
  batchRunning_ = false;
  nextFileDue_ = false;
  batchFolder_.reset();  // the last worker lets the folder go
  SetPanelsEnabled(true);
}

}  // namespace quellor
