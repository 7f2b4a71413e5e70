#pragma once
// The files a run of quellor-cli works on.

#include <string>
#include <vector>

#include "cli/options.h"

namespace quellor {

// The files to work on, in the order of the arguments. A folder's files come in
// search order for --list, as the window shows its found list; for a conversion
// they come last found first, the order in which the window's batch takes them.
std::vector<std::string> CollectFiles(const CliOptions& options);

}  // namespace quellor
