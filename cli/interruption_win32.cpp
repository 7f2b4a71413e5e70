#include <windows.h>

#include <atomic>

#include "cli/interruption.h"
#include "files/whole_file.h"

namespace quellor {
namespace {

std::atomic<int> caughtEvent{0};

bool EndsTheProcessOnReturn(DWORD event) {
  return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}

BOOL WINAPI NoteConsoleEvent(DWORD event) {
  int expected = 0;
  caughtEvent.compare_exchange_strong(expected, static_cast<int>(event) + 1);
  if (EndsTheProcessOnReturn(event)) {
    // The system ends the process as soon as this returns (or a few seconds
    // later): the write in hand is finished first and no other is started, and
    // the run ends on its own, summary included, while this waits.
    StopWritingFiles();
    ::Sleep(INFINITE);
  }
  return TRUE;
}

}  // namespace

void WatchForInterruptions() { ::SetConsoleCtrlHandler(NoteConsoleEvent, TRUE); }

int InterruptingSignal() { return caughtEvent.load(); }

// Ctrl+C ends a console program with STATUS_CONTROL_C_EXIT.
int InterruptedExitStatus(int /*signal*/) { return static_cast<int>(0xC000013A); }

}  // namespace quellor
