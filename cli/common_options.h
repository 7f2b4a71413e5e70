#pragma once
// The options that the conversion, check and rename all take, and the walk over
// a command line that leaves each mode's parser only the options of its own.

#include <functional>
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
