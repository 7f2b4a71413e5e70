#pragma once
// The options that the conversion, check and rename all take, and how every
// command answers a line it refuses.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace quellor {

// -n/--dry-run, -r/--recursive, -h/--help and --mask=MASK (repeatable).
struct CommonOptions {
  std::vector<std::string> masks;  // what none given means is the mode's own choice
  bool recursive = false;
  bool dryRun = false;
  bool help = false;
};

// A mode's command line as read: its options, or why it was refused.
template <typename Options>
struct ParsedLine {
  std::optional<Options> options;  // nullopt: a usage error, described by error
  std::string error;
};

// How every mode answers a refused line and --help: the refusal and the usage on
// stderr with status 2, the usage on stdout with status 0. nullopt when the mode
// is to run. program names the mode in the refusal ("quellor-cli check").
template <typename Options>
std::optional<int> AnswerRefusalOrHelp(const ParsedLine<Options>& parsed, const char* program,
                                       const char* usage) {
  if (!parsed.options) {
    std::fprintf(stderr, "%s: %s\n\n%s", program, parsed.error.c_str(), usage);
    return 2;
  }
  if (parsed.options->help) {
    std::fputs(usage, stdout);
    return 0;
  }
  return std::nullopt;
}

}  // namespace quellor
