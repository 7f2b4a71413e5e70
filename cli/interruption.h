#pragma once
// Signals that end a run early (POSIX SIGINT, SIGTERM, SIGHUP, SIGPIPE; Windows
// Ctrl+C, Ctrl+Break and console close, and under Wine a Unix SIGINT, which Wine
// turns into Ctrl+C). They are only noted: the file in hand is finished, no new
// one is started, and the run ends with its summary so far.
//
// Wine leaves SIGTERM and SIGHUP at their default action: they end a Windows
// program outright, as SIGKILL would, before any of its code can run.

namespace quellor {

// From here on, the interruptions above are noted instead of ending the process.
void WatchForInterruptions();

// The signal that asked us to stop, or 0. Windows console events are given the
// POSIX number of their kind: Ctrl+C 2, Ctrl+Break 3, close 1, logoff and
// shutdown 15.
int InterruptingSignal();

// The exit status for a run ended by that signal: 128 + its number, as shells
// do; on Windows STATUS_CONTROL_C_EXIT, except under Wine.
int InterruptedExitStatus(int signal);

// Tells on standard error that the run was cut short and left nothing
// half-written; returns InterruptedExitStatus(signal).
int AnnounceInterruption(int signal);

#ifdef _WIN32
// The POSIX number of a console event's kind, as InterruptingSignal gives it.
int SignalOfConsoleEvent(unsigned long event);
#endif

}  // namespace quellor
