#pragma once
// The main window of the program: three panels with the command buttons, the
// conditions and the message log, the two dialogs and the log's context menu.
// The command handlers are its methods.
//
// Threads: everything here runs on the window thread, except the bodies of the
// workers. A worker is given its inputs as values when it starts and hands its
// results back with MainWindow.Post, or to the batch's chain, which posts
// WM_CONVERT_NEXT; it never waits for the window thread, so no worker can
// deadlock with it, and it never touches a control. What the window thread
// shares with the workers, FoundFiles and the chain, guards itself.

#include <windows.h>

#include <string>
#include <string_view>

#include "app/batch_chain.h"
#include "app/found_files.h"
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

  // Shows the window as it was built; the message loop then runs it.
  void Show();

  // Lets a file write in progress finish, then ends the process with exit code
  // 0. The objects stay alive to the end, so no worker ever meets a released one.
  [[noreturn]] void EndProcess();

 private:
  void WindowCreated();

  // The three operations on the message log, each done whole.
  void AppendToLog(std::string_view text);
  void ReplaceFirstLogLine(std::string_view text);
  void ClearLog();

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
  bool BatchRunning() const { return batch_.Running(); }
  void SearchFinished(FoundFileList::Generation generation);
  bool StartConversionThread();
  // Writes the count a finished file handed back, if it is not written yet.
  void ShowRemainingCount();
  // The batch is over, both panels take input again.
  void EndBatch();
  void SetPanelsEnabled(bool enabled);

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
  // "Обработать все" while it runs.
  BatchChain batch_{MainWindow};
};

}  // namespace quellor
