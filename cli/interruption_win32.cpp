#include <windows.h>

#include <atomic>

#include "cli/interruption.h"

namespace quellor {
namespace {

std::atomic<int> caughtEvent{0};

BOOL WINAPI NoteConsoleEvent(DWORD event) {
  int expected = 0;
  caughtEvent.compare_exchange_strong(expected, static_cast<int>(event) + 1);
  return TRUE;
}

}  // namespace

void WatchForInterruptions() { ::SetConsoleCtrlHandler(NoteConsoleEvent, TRUE); }

int InterruptingSignal() { return caughtEvent.load(); }

// Ctrl+C ends a console program with STATUS_CONTROL_C_EXIT.
int InterruptedExitStatus(int /*signal*/) { return static_cast<int>(0xC000013A); }

}  // namespace quellor
