#pragma once
// Every option of quellor-cli's three commands in one table. The parser, each
// command's --help list and the bash completion are made from it, and a test
// holds the man page to it, so that no option can be added in one place only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellor {

struct CommonOptions;
struct CliOptions;
struct CheckOptions;
struct RenameOptions;

// A bit each, so that a row can name several.
enum class Command : unsigned { kConvert = 1, kCheck = 2, kRename = 4 };
using CommandSet = unsigned;

constexpr CommandSet Commands(Command command) { return static_cast<CommandSet>(command); }
constexpr CommandSet kEveryCommand =
    Commands(Command::kConvert) | Commands(Command::kCheck) | Commands(Command::kRename);

enum class OptionValue {
  kNone,      // --diff; "--diff=x" is an unknown option
  kRequired,  // --mask=MASK, or for a short name -jN and -j N
  kOptional,  // --color or --color=WHEN
};

// The options of the command being read: common always, and of the others only
// the running command's own, the only one its rows' setters touch.
struct OptionTarget {
  CommonOptions& common;
  CliOptions* convert = nullptr;
  CheckOptions* check = nullptr;
  RenameOptions* rename = nullptr;
};

// value: what follows the '=' (or a short name's value); nullopt when none was
// given, which only an optional value and a short name's missing one reach.
// False with error set when the value is refused.
using OptionSetter = bool (*)(const OptionTarget& target, std::optional<std::string_view> value,
                              std::string& error);

// One option as one or more commands take it. An option whose help reads
// differently per command has a row for each reading.
struct CliOption {
  std::string_view name;  // "--passes"; "--" is the end of the options
  char flag;              // the short name ('j' for -j), or '\0'
  OptionValue value;
  std::string_view valueName;  // as the help and the man page show it ("LIST")
  CommandSet commands;
  std::string_view help;  // the help's lines after the name, '\n' between
  OptionSetter set;       // nullptr for "--", which the reader handles

  bool TakenBy(Command command) const { return (commands & Commands(command)) != 0; }
};

// In the order each command's --help lists them.
const std::vector<CliOption>& CliOptionTable();

}  // namespace quellor
