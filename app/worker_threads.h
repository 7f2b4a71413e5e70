#pragma once
// Starting a worker: a plain thread on CreateThread with default security, stack
// size and flags, started and forgotten. The worker is a closure holding, as
// values, everything it needs; it hands its results back by posting them to the
// window thread, and never waits for that thread.

#include <functional>

namespace quellor {

// False when the system could not create the thread; work then never runs.
bool StartWorker(std::function<void()> work);

}  // namespace quellor
