#pragma once
// What quellor-cli does once its command line is understood. Each returns the
// process exit status.

#include <cstddef>
#include <string>

#include "cli/options.h"
#include "files/file_failure.h"
#include "search/file_search.h"

namespace quellor {

// The run's counts; every failure is named on standard error as it is counted.
struct Tally {
  std::size_t converted = 0;
  std::size_t unchanged = 0;
  std::size_t failed = 0;

  void Fail(const std::string& path, const FileFailure& failure);
};

// Converts one found file (or with --dry-run names it when it would change);
// whatever happens to it is that file's alone and ends up in the tally.
void ConvertFoundFile(const FoundFile& file, const CliOptions& options, Tally& tally);

// Standard input through the passes to standard output, binary-safe.
int FilterStandardInput(PassSelection passes, bool dryRun);

// Converts (or with --list / --dry-run only names) every file of options.paths,
// searching the folders among them; reports on standard error.
int ConvertPaths(const CliOptions& options);

}  // namespace quellor
