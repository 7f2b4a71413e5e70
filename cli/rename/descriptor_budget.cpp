#include "cli/rename/descriptor_budget.h"

#include <algorithm>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace quellor {
namespace {

// Beside the workers and the folders kept: the standard streams, the site's
// root, the folders on the way down while the site is walked, the file
// systems' flushes, a redirects file.
constexpr unsigned long long kDescriptorsBeside = 16;
// A worker's file, its temporary, and its folder when that is not kept.
constexpr unsigned long long kDescriptorsPerJob = 3;

}  // namespace

DescriptorBudget BudgetUnderLimit(unsigned jobs, std::size_t foldersKeptOpen) {
  DescriptorBudget budget{std::max(jobs, 1U), std::max<std::size_t>(foldersKeptOpen, 1)};
#ifndef _WIN32  // no small limit on handles there
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return budget;
  const unsigned long long wanted =
      kDescriptorsBeside + budget.foldersKeptOpen + kDescriptorsPerJob * budget.jobs;
  if (limit.rlim_cur >= wanted) return budget;
  const unsigned long long available =
      limit.rlim_cur > kDescriptorsBeside ? limit.rlim_cur - kDescriptorsBeside : 0;
  // A quarter for the folders, the rest for the workers.
  budget.foldersKeptOpen =
      static_cast<std::size_t>(std::clamp<unsigned long long>(available / 4, 1, foldersKeptOpen));
  budget.jobs = static_cast<unsigned>(std::clamp<unsigned long long>(
      (available - std::min<unsigned long long>(available, budget.foldersKeptOpen)) /
          kDescriptorsPerJob,
      1, budget.jobs));
#endif
  return budget;
}

}  // namespace quellor
