#include "cli/job_pool.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace quellor {
namespace {

// Measured with scripts/bench on 20,000 small pages (docs/performance.md): workers
// mostly wait for the shared flush of their file system, and the more of them
// wait for one, the fewer flushes the disk makes; on 2 processors 8 took twice
// as long as 128, and 256 was only a little faster. The cap is the most -j
// allows.
constexpr unsigned kJobsPerProcessor = 64;
constexpr unsigned kMinDefaultJobs = 128;
constexpr unsigned kMaxDefaultJobs = 256;

// What a job may hold open at once, and what the rest of the run may: the
// standard streams, the folders kept open, the file systems' flushes.
constexpr unsigned long long kDescriptorsPerJob = 6;
constexpr unsigned long long kDescriptorsBesideJobs = 64;

}  // namespace

unsigned JobsTheDescriptorsAllow(unsigned jobs) {
#ifdef _WIN32
  return jobs;  // no small limit on handles there
#else
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return jobs;
  const unsigned long long available = limit.rlim_cur;
  if (available <= kDescriptorsBesideJobs + kDescriptorsPerJob) return 1;
  return static_cast<unsigned>(std::min<unsigned long long>(
      jobs, (available - kDescriptorsBesideJobs) / kDescriptorsPerJob));
#endif
}

unsigned DefaultJobCount() {
  return std::clamp(kJobsPerProcessor * std::thread::hardware_concurrency(), kMinDefaultJobs,
                    kMaxDefaultJobs);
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
