#include <cstdio>

#include "cli/interruption.h"

namespace quellor {

int AnnounceInterruption(int signal) {
  std::fprintf(stderr, "quellor-cli: interrupted by signal %d; no file was left half-written\n",
               signal);
  return InterruptedExitStatus(signal);
}

}  // namespace quellor
