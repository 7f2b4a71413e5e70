#pragma once
// Temporary files that runs killed outright left beside the pages (see
// files/stale_temporary.h): the search meets them in every folder it lists,
// and the run names them on standard error, or with --clean-temporaries
// removes those that are surely ours. They never fail the run; a removal the
// system refuses does.

#include <cstddef>
#include <set>
#include <string>
#include <utility>

#include "cli/convert/conversion_report.h"
#include "search/file_search.h"

namespace quellor {

enum class TemporaryCleaning {
  kName,         // named only
  kWouldRemove,  // --clean-temporaries with --dry-run or --diff: named as it would go
  kRemove,
};

struct TemporaryCounts {
  std::size_t removed = 0;
  std::size_t left = 0;  // named, and still there
};

class StaleTemporaries {
 public:
  StaleTemporaries(TemporaryCleaning cleaning, ConversionReport& report)
      : cleaning_(cleaning), report_(report) {}

  // For SearchRules::temporaries: one temporary file met by the search.
  void Met(const FoundFile& file);

  TemporaryCounts Counts() const { return counts_; }

 private:
  TemporaryCleaning cleaning_;
  ConversionReport& report_;
  std::set<std::pair<FolderIdentity, std::string>> met_;  // a folder may be searched twice
  TemporaryCounts counts_;
};

}  // namespace quellor
