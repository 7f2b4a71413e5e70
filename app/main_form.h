#pragma once
// The main window of the program: three panels with the command buttons, the
// conditions and the message log, the two dialogs and the log's context menu.
// The command handlers are its methods.
//
// Threads: everything here runs on the window thread, except the bodies of the
// workers. A worker is given its inputs as values when it starts and hands its
// results back with MainWindow.Post; it never waits for the window thread, so
// no worker can deadlock with it. The one thing the window thread shares with
// the workers is FoundFiles, which guards itself.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/file_work.h"
#include "app/found_files.h"
#include "rewrite/link_case.h"
#include "ui/check_box.h"
#include "ui/file_dialog.h"
#include "ui/folder_dialog.h"
#include "ui/label.h"
#include "ui/line_edit.h"
#include "ui/log_edit.h"
#include "ui/panel.h"
#include "ui/popup_menu.h"
#include "ui/push_button.h"
#include "ui/window.h"

namespace quellor {

class MainForm {
 public:
  MainForm();
  MainForm(const MainForm&) = delete;
  MainForm& operator=(const MainForm&) = delete;

  // The three operations on the message log, each done whole.
  void AppendToLog(std::string_view text);
  void ReplaceFirstLogLine(std::string_view text);
  void ClearLog();

  // Lets a file write in progress finish, then ends the process with exit code
  // 0. The objects stay alive to the end, so no worker ever meets a released one.
  [[noreturn]] void EndProcess();

  // The fields, in this order.
  ui::Window MainWindow;
  ui::Panel OperationsPanel;
  ui::PushButton ChooseFolderButton;
  ui::PushButton LoadOneFileButton;
  ui::PushButton ProcessAllButton;
  ui::PushButton ShowFoundButton;
  ui::PushButton SaveListButton;
  ui::Panel ConditionsPanel;
  ui::CheckBox HrefCheck;
  ui::CheckBox SrcCheck;
  ui::CheckBox AddItemCheck;
  ui::CheckBox AllFoldersCheck;
  ui::LineEdit MaskEdit;
  ui::Label MaskLabel;
  ui::Panel MessagesPanel;
  ui::LogEdit MessageLog;
  ui::FileDialog FileDialog;
  ui::FolderDialog FolderDialog;
  ui::PopupMenu LogMenu;

  // Paths found by the last search; the search and conversion threads use it too.
  FoundFileList FoundFiles;
  // The file-name pattern for the next search.
  std::string FileMask;

 private:
  // What a conversion thread hands back: the count left after its file, or
  // nothing when it found no file to convert; and whether a next file may come.
  struct FileDone {
    std::optional<std::size_t> remaining;
    bool more = false;
  };

  void WindowCreated();

  // Commands.
  void ChooseFolder();
  void LoadOneFile();
  void ProcessAll();
  void ShowFound();
  void SaveList();
  void MaskChanged();
  void ClearMessages();

  bool BatchMessageHook(UINT message, WPARAM wParam, LPARAM lParam);
  // The commands of the two panels do nothing during a batch, even when reached
  // past the disabled panels (BM_CLICK sent from another program).
  bool BatchRunning() const { return batchRunning_; }
  void SearchFinished(FoundFileList::Generation generation);
  bool StartConversionThread();
  void FileConverted(FileDone done);
  // Writes the count a finished file handed back, if it is not written yet.
  void ShowRemainingCount();
  // The batch is over, both panels take input again.
  void EndBatch();
  void SetPanelsEnabled(bool enabled);

  // Set while a batch runs, from the command to the end of its last file.
  bool batchRunning_ = false;
  // Set when a file is done and the next may start: only the WM_CONVERT_NEXT
  // that follows it starts one, so a message sent from outside can neither start
  // a second chain nor run outside a batch.
  bool nextFileDue_ = false;
  // The count of paths left after the last finished file, until it is written.
  std::optional<std::size_t> countToShow_;
  std::shared_ptr<BatchFolder> batchFolder_;  // the folder the batch works in
};

}  // namespace quellor
