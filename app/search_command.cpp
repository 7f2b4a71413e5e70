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
  // The worker touches only the list, which guards itself, and the window's post.
  const bool started = StartWorker([this, &found = FoundFiles, &window = MainWindow, search,
                                    generation, folder = FolderDialog.Path(), mask = FileMask] {
    search(folder, mask, [&found, generation](std::string path) {
      return found.Add(generation, std::move(path));
    });
    window.Post([this, generation] { SearchFinished(generation); });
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
