// The conversion's command line: its options come from the option table; what
// is left is which of them go together.

#include "cli/convert/conversion_options.h"

#include <algorithm>

#include "cli/command_line.h"

namespace quellor {
namespace {

bool CheckCombination(const CliOptions& options, std::string& error) {
  const auto stdinCount = std::count(options.paths.begin(), options.paths.end(), kStdinPath);
  const bool onlyFiles = !options.paths.empty() && stdinCount == 0;
  if (stdinCount > 1) {
    error = "standard input ('-') can be named only once";
  } else if (options.list && (options.dryRun || options.diff)) {
    error = "--list does not go with --dry-run or --diff";
  } else if (options.list && !onlyFiles) {
    error = "--list needs folders or files, not standard input";
  } else if (options.diff && !onlyFiles) {
    error = "--diff needs folders or files, not standard input";
  } else if (options.cleanTemporaries && options.list) {
    error = "--clean-temporaries does not go with --list, which changes nothing";
  } else if (options.cleanTemporaries && !onlyFiles) {
    error = "--clean-temporaries needs folders to search, not standard input";
  } else if (options.backupSuffix && (options.list || options.dryRun || options.diff)) {
    error = "--backup does not go with --list, --dry-run or --diff, which write nothing";
  } else if (options.nullSeparated && !(options.list || (options.dryRun && !options.diff))) {
    error = "--null goes with --list or --dry-run, which print paths";
  } else {
    return true;
  }
  return false;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine result;
  CliOptions options;
  const OptionTarget target{options, &options};
  if (!ReadCommandLine(args, Command::kConvert, target, options.paths, result.error)) {
    return result;
  }
  if (!options.help && !options.version && !CheckCombination(options, result.error)) {
    return result;
  }
  if (options.masks.empty()) {
    options.masks.emplace_back(kDefaultMask);
  }
  result.options = std::move(options);
  return result;
}

}  // namespace quellor
