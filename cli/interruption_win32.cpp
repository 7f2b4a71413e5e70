#include <windows.h>

#include <atomic>

#include "cli/interruption.h"
#include "files/whole_file.h"

namespace quellor {
namespace {

// The POSIX numbers, so that the message and, under Wine, the exit status say
// what they say on Linux.
constexpr int kHangUp = 1;
constexpr int kInterrupt = 2;
constexpr int kQuit = 3;
constexpr int kTerminate = 15;

std::atomic<int> caughtSignal{0};

bool EndsTheProcessOnReturn(DWORD event) {
  return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}

// Wine turns a Unix SIGINT into Ctrl+C for every Windows process, console or
// not, and the one who sent it is a Unix process that reads 8 bits of the exit
// code: STATUS_CONTROL_C_EXIT would read as 58 there.
bool RunningUnderWine() {
  const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

BOOL WINAPI NoteConsoleEvent(DWORD event) {
  int none = 0;
  caughtSignal.compare_exchange_strong(none, SignalOfConsoleEvent(event));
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

int SignalOfConsoleEvent(unsigned long event) {
  switch (event) {
    case CTRL_C_EVENT:
      return kInterrupt;
    case CTRL_BREAK_EVENT:
      return kQuit;
    case CTRL_CLOSE_EVENT:
      return kHangUp;
    default:  // logoff, shutdown
      return kTerminate;
  }
}

void WatchForInterruptions() { ::SetConsoleCtrlHandler(NoteConsoleEvent, TRUE); }

int InterruptingSignal() { return caughtSignal.load(); }

// A console's Ctrl+C ends a Windows program with STATUS_CONTROL_C_EXIT; under
// Wine the status a Unix shell gives for the signal instead.
int InterruptedExitStatus(int signal) {
  static const bool underWine = RunningUnderWine();
  return underWine ? 128 + signal : static_cast<int>(0xC000013A);
}

}  // namespace quellor
