#pragma once
// The options that the conversion, check and rename all take, and the walk over
// a command line that leaves each mode's parser only the options of its own.

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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

// The arguments still to be read, for options whose value may be the next one.
class ArgumentStream {
 public:
  explicit ArgumentStream(const std::vector<std::string>& args) : args_(args) {}
  bool AtEnd() const { return next_ == args_.size(); }
  const std::string& Take() { return args_[next_++]; }

 private:
  const std::vector<std::string>& args_;
  std::size_t next_ = 0;
};

enum class OptionRead { kRead, kFailed, kNotOwn };

inline OptionRead ReadOrFailed(bool valid) {
  return valid ? OptionRead::kRead : OptionRead::kFailed;
}

// A mode's own options; kNotOwn hands an option on to the common ones. Either
// reader may be left empty.
struct OwnOptionReader {
  // One long option as given ("--fix", "--root=DIR").
  std::function<OptionRead(const std::string& option, std::string& error)> longOption;
  // One flag of a group such as "-rj8"; flagsAfter holds the group's later flags,
  // which a flag taking a value may consume, and rest the later arguments.
  std::function<OptionRead(char flag, std::string_view& flagsAfter, ArgumentStream& rest,
                           std::string& error)>
      shortFlag;
};

// The refusal of an option that takes a value given without one ("--mask").
std::string MissingValueError(const std::string& option);

// Reads args into common and own's options, and the rest into positional: every
// argument not starting with '-', a lone "-" (standard input) and every argument
// after "--". False with error set at the first option refused.
bool ReadCommandLine(const std::vector<std::string>& args, const OwnOptionReader& own,
                     CommonOptions& common, std::vector<std::string>& positional,
                     std::string& error);

}  // namespace quellor
