#include <windows.h>

#include "cli/interruption.h"
#include "cli/process_setup.h"

namespace quellor {
namespace {

// Until WatchForInterruptions takes over, an interruption ends the process at
// once, as the system's own handling does, but with the status InterruptedExitStatus
// gives: under Wine that handling ends it with 0, and a filter or a check cut
// short would look like one that finished.
BOOL WINAPI EndAtOnce(DWORD event) {
  ::ExitProcess(static_cast<UINT>(InterruptedExitStatus(SignalOfConsoleEvent(event))));
}

}  // namespace

// Windows has neither the file-size signal nor a small handle limit.
void PrepareProcess() { ::SetConsoleCtrlHandler(EndAtOnce, TRUE); }

}  // namespace quellor
