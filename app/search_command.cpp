// Choosing a folder and searching it for the files a batch will convert.

#include "app/log_texts.h"
#include "app/main_form.h"
#include "app/worker_threads.h"
#include "search/file_search.h"

namespace quellor {

void MainForm::ChooseFolder() {
  if (BatchRunning() || !FolderDialog.Show()) return;
  ClearLog();
  const FoundFileList::Generation generation = FoundFiles.BeginSearch();
  AppendToLog(SearchWarningText());
  const auto search = AllFoldersCheck.IsChecked() ? &FindFilesRecursive : &FindFiles;
  const bool started =
      StartWorker([this, search, generation, folder = FolderDialog.Path(), mask = FileMask] {
        search(folder, mask, [this, generation](std::string path) {
          return FoundFiles.Add(generation, std::move(path));
        });
        MainWindow.Post([this, generation] { SearchFinished(generation); });
      });
  // A search that never ran has found nothing; a batch must not wait for it.
  if (!started) SearchFinished(generation);
}

// Decided on the window thread, where a newer folder choice would also run, so a
// superseded search can never put its count under the newer search's warning.
void MainForm::SearchFinished(FoundFileList::Generation generation) {
  if (const auto count = FoundFiles.FinishSearch(generation)) AppendToLog(FoundCountLine(*count));
}

}  // namespace quellor
