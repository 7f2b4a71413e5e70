// Parsing of the conversion's arguments. Strict on purpose: an unknown pass name is
// refused rather than guessed at, since a wrong guess rewrites files.

#include "cli/options.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "cli/common_options.h"
#include "files/folder.h"
#include "rewrite/ascii_text.h"

namespace quellor {
namespace {

constexpr std::string_view kPassesOption = "--passes=";
constexpr std::string_view kExcludeOption = "--exclude=";
constexpr std::string_view kJobsOption = "--jobs=";
constexpr std::string_view kColourOption = "--color=";
constexpr std::string_view kBackupOption = "--backup=";

// More workers than this only add threads waiting on the same disk.
constexpr unsigned long kMaxJobs = 256;

// Sets passes from "href,src,additem" (any subset, any order); false with error set
// on an unknown or empty name.
bool ParsePassList(std::string_view list, PassSelection& passes, std::string& error) {
  passes.href = passes.src = passes.addItem = false;
  for (;;) {
    const std::size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    if (EqualsIgnoringAsciiCase(name, "href")) {
      passes.href = true;
    } else if (EqualsIgnoringAsciiCase(name, "src")) {
      passes.src = true;
    } else if (EqualsIgnoringAsciiCase(name, "additem")) {
      passes.addItem = true;
    } else {
      error = name.empty()
                  ? "--passes: empty pass name (use href, src, additem)"
                  : "--passes: unknown pass '" + std::string(name) + "' (use href, src, additem)";
      return false;
    }
    if (comma == std::string_view::npos) {
      return true;
    }
    list.remove_prefix(comma + 1);
  }
}

bool ParseJobs(const std::string& text, unsigned& jobs, std::string& error) {
  const bool digits = !text.empty() && std::all_of(text.begin(), text.end(),
                                                   [](char c) { return c >= '0' && c <= '9'; });
  const unsigned long value =
      digits && text.size() <= 4 ? std::strtoul(text.c_str(), nullptr, 10) : 0;
  if (value < 1 || value > kMaxJobs) {
    error = "--jobs: '" + text + "' is not a number of jobs from 1 to " + std::to_string(kMaxJobs);
    return false;
  }
  jobs = static_cast<unsigned>(value);
  return true;
}

bool ParseColour(std::string_view when, ColourChoice& colour, std::string& error) {
  if (when == "auto") {
    colour = ColourChoice::kAuto;
  } else if (when == "always") {
    colour = ColourChoice::kAlways;
  } else if (when == "never") {
    colour = ColourChoice::kNever;
  } else {
    error = "--color: unknown value '" + std::string(when) + "' (use auto, always, never)";
    return false;
  }
  return true;
}

// A suffix, not a path: a backup always sits beside its file.
bool ParseBackupSuffix(std::string suffix, CliOptions& options, std::string& error) {
  if (suffix.empty() || suffix.find('/') != std::string::npos ||
      suffix.find(kPathSeparator) != std::string::npos) {
    error = "--backup: the suffix must be a non-empty name ending, such as .orig";
    return false;
  }
  options.backupSuffix = std::move(suffix);
  return true;
}

// -j takes the rest of its group or the next argument as its number ("-j8", "-rj 8").
OptionRead ReadConversionFlag(char flag, std::string_view& flagsAfter, ArgumentStream& rest,
                              CliOptions& options, std::string& error) {
  switch (flag) {
    case '0':
      options.nullSeparated = true;
      return OptionRead::kRead;
    case 'L':
      options.followLinks = true;
      return OptionRead::kRead;
    case 'j': {
      if (flagsAfter.empty() && rest.AtEnd()) {
        error = "option '-j' needs a number of jobs";
        return OptionRead::kFailed;
      }
      const std::string number = flagsAfter.empty() ? rest.Take() : std::string(flagsAfter);
      flagsAfter = {};
      return ReadOrFailed(ParseJobs(number, options.jobs, error));
    }
    default:
      return OptionRead::kNotOwn;
  }
}

OptionRead ReadConversionOption(const std::string& arg, CliOptions& options, std::string& error) {
  if (arg == "--diff") {
    options.diff = true;
  } else if (arg == "--follow") {
    options.followLinks = true;
  } else if (arg == "--list") {
    options.list = true;
  } else if (arg == "--null") {
    options.nullSeparated = true;
  } else if (arg == "--version") {
    options.version = true;
  } else if (arg == "--clean-temporaries") {
    options.cleanTemporaries = true;
  } else if (arg == "--color") {
    options.colour = ColourChoice::kAlways;
  } else if (arg == "--backup") {
    options.backupSuffix = kDefaultBackupSuffix;
  } else if (StartsWith(arg, kPassesOption)) {
    return ReadOrFailed(
        ParsePassList(std::string_view(arg).substr(kPassesOption.size()), options.passes, error));
  } else if (arg == "--links=all") {
    options.links = LinkScope::kAll;
  } else if (arg == "--links=local") {
    options.links = LinkScope::kLocal;
  } else if (StartsWith(arg, "--links")) {
    error = "--links: use --links=all or --links=local";
    return OptionRead::kFailed;
  } else if (StartsWith(arg, kExcludeOption)) {
    options.excludes.push_back(arg.substr(kExcludeOption.size()));
  } else if (StartsWith(arg, kJobsOption)) {
    return ReadOrFailed(ParseJobs(arg.substr(kJobsOption.size()), options.jobs, error));
  } else if (StartsWith(arg, kColourOption)) {
    return ReadOrFailed(
        ParseColour(std::string_view(arg).substr(kColourOption.size()), options.colour, error));
  } else if (StartsWith(arg, kBackupOption)) {
    return ReadOrFailed(ParseBackupSuffix(arg.substr(kBackupOption.size()), options, error));
  } else if (arg == "--passes" || arg == "--exclude" || arg == "--jobs") {
    error = MissingValueError(arg);
    return OptionRead::kFailed;
  } else {
    return OptionRead::kNotOwn;
  }
  return OptionRead::kRead;
}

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
  const OwnOptionReader own = {[&options](const std::string& arg, std::string& error) {
                                 return ReadConversionOption(arg, options, error);
                               },
                               [&options](char flag, std::string_view& flagsAfter,
                                          ArgumentStream& rest, std::string& error) {
                                 return ReadConversionFlag(flag, flagsAfter, rest, options, error);
                               }};
  if (!ReadCommandLine(args, own, options, options.paths, result.error)) {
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
