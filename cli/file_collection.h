#pragma once
// The files a run of quellor-cli works on.

#include <vector>

#include "cli/conversion_report.h"
#include "cli/options.h"
#include "search/file_search.h"

namespace quellor {

// The files to work on, in the order of the arguments. A folder's files come in
// search order for --list, as the window shows its found list; for a conversion
// they come last found first, the order in which the window's batch takes them.
// A path that cannot be searched or found, and every folder met that cannot be
// listed, is named in report and counted as failed. An interruption ends the
// collection early.
std::vector<FoundFile> CollectFiles(const CliOptions& options, ConversionReport& report);

}  // namespace quellor
