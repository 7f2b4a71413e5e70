#include "cli/job_pool.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace quellor {
namespace {

// Measured with scripts/bench on 20,000 small pages (see the README): the rate
// grows up to about this many workers per processor and then stays flat.
constexpr unsigned kJobsPerProcessor = 4;
constexpr unsigned kMinDefaultJobs = 8;

}  // namespace

unsigned DefaultJobCount() {
  return std::max(kMinDefaultJobs, kJobsPerProcessor * std::thread::hardware_concurrency());
}

void RunJobs(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  const auto worker = [&next, count, &work] {
    for (std::size_t i = next++; i < count; i = next++) {
      work(i);
    }
  };
  const std::size_t helpers = count == 0 ? 0 : std::min<std::size_t>(std::max(jobs, 1U), count) - 1;
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  for (std::size_t i = 0; i < helpers; ++i) {
    try {
      threads.emplace_back(worker);
    } catch (const std::system_error&) {
      break;  // the system has no more threads for us: the ones we have do all the work
    }
  }
  worker();
  for (std::thread& thread : threads) {
    thread.join();
  }
}

}  // namespace quellor
