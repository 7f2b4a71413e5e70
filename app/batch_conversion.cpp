// "Обработать все": every found file converted in place, last found first, one
// thread per file, chained through WM_CONVERT_NEXT (see batch_chain.h).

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
  batch_.Begin();
  if (!StartConversionThread()) EndBatch();
}

// The count of the file before is written only once the next thread is on its
// way, so that the log's work overlaps the next file's instead of adding to it.
bool MainForm::BatchMessageHook(UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
  if (message == WM_CONVERT_NEXT && batch_.TakeNext()) {
    if (StartConversionThread()) {
      ShowRemainingCount();
    } else {
      EndBatch();
    }
  }
  return false;
}

// The boxes are read here, on the window thread, for each file: the panels are
// disabled, so they hold what they held when the batch began.
bool MainForm::StartConversionThread() {
  const PassSelection passes{HrefCheck.IsChecked(), SrcCheck.IsChecked(), AddItemCheck.IsChecked()};
  // The worker touches only the list and the chain, which guard themselves, and
  // the window's post.
  return StartWorker([this, &found = FoundFiles, &chain = batch_, &window = MainWindow, passes,
                      folder = batch_.Folder()] {
    std::optional<std::size_t> remaining;
    bool more = false;
    // With the list empty but its search still running, this waits for the next
    // path or the search's end: the batch converts all that the search reports.
    if (const auto taken = found.WaitForLast()) {
      ConvertFileInPlace(taken->path, passes, *folder);
      const FoundFileList::AfterRemoval after = found.Remove(*taken);
      remaining = after.remaining;
      more = after.remaining > 0 || after.searchRunning;
    }
    if (!chain.FileDone(remaining, more)) window.Post([this] { EndBatch(); });
  });
}

void MainForm::ShowRemainingCount() {
  if (const auto count = batch_.TakeCountToShow()) ReplaceFirstLogLine(RemainingCountLine(*count));
}

void MainForm::EndBatch() {
  ShowRemainingCount();
  batch_.End();
  SetPanelsEnabled(true);
}

}  // namespace quellor
