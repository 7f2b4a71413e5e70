#pragma once
// Signals that end a run early (POSIX SIGINT, SIGTERM, SIGHUP, SIGPIPE; Windows Ctrl+C,
// Ctrl+Break and console close). They are only noted: the file in hand is
// finished, no new one is started, and the run ends with its summary so far.

namespace quellor {

// From here on, the interruptions above are noted instead of ending the process.
void WatchForInterruptions();

// The signal that asked us to stop (Windows: the console event + 1), or 0.
int InterruptingSignal();

// The exit status for a run ended by that signal: 128 + its number, as shells do.
int InterruptedExitStatus(int signal);

}  // namespace quellor
