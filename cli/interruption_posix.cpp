#include <signal.h>

#include <initializer_list>

#include "cli/interruption.h"

namespace quellor {
namespace {

volatile sig_atomic_t caughtSignal = 0;

extern "C" void NoteSignal(int signal) {
  if (caughtSignal == 0) caughtSignal = signal;
}

}  // namespace

void WatchForInterruptions() {
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // Restarted calls let the file in hand finish its writes undisturbed.
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

int InterruptingSignal() { return caughtSignal; }

int InterruptedExitStatus(int signal) { return 128 + signal; }

}  // namespace quellor
