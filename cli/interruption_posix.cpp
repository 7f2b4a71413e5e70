#include <signal.h>

#include <atomic>
#include <initializer_list>

#include "cli/interruption.h"

namespace quellor {
namespace {

// Read by every job's thread, so an atomic rather than a volatile sig_atomic_t; a
// lock-free one is as safe to set from a signal handler.
std::atomic<int> caughtSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

extern "C" void NoteSignal(int signal) {
  int none = 0;
  caughtSignal.compare_exchange_strong(none, signal);
}

}  // namespace

void WatchForInterruptions() {
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // Restarted calls let the file in hand finish its writes undisturbed.
  action.sa_flags = SA_RESTART;
  // A reader that goes away (quellor-cli ... | head) ends the run as the others
  // do, instead of killing it with temporary files left beside the pages in hand.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::sigaction(signal, &action, nullptr);
}

int InterruptingSignal() { return caughtSignal.load(); }

int InterruptedExitStatus(int signal) { return 128 + signal; }

}  // namespace quellor
