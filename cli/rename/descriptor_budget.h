#pragma once
// How much a run may hold open at once, under the limit on open descriptors:
// each worker holds a few (the file, its temporary, its folder), and the run
// keeps some folders open for the next files. Fewer workers and folders where
// the limit is low, so that no file fails for want of a descriptor.

#include <cstddef>

namespace quellor {

struct DescriptorBudget {
  unsigned jobs = 1;
  std::size_t foldersKeptOpen = 1;
};

// jobs and foldersKeptOpen as wanted, or fewer (never below 1) where the limit
// would not hold them side by side.
DescriptorBudget BudgetUnderLimit(unsigned jobs, std::size_t foldersKeptOpen);

}  // namespace quellor
