// Strict on purpose, in every command: an unknown option is refused rather than
// guessed at, since a wrong guess rewrites or renames files.

#include "cli/command_line.h"

#include <optional>
#include <string_view>

namespace quellor {
namespace {

const CliOption* FindLong(std::string_view name, Command command) {
  for (const CliOption& option : CliOptionTable()) {
    if (option.name == name && option.TakenBy(command)) return &option;
  }
  return nullptr;
}

const CliOption* FindShort(char flag, Command command) {
  for (const CliOption& option : CliOptionTable()) {
    if (option.flag == flag && option.TakenBy(command)) return &option;
  }
  return nullptr;
}

// "--name" or "--name=value"; only an option that takes a value may have one.
bool ReadLong(const std::string& arg, Command command, const OptionTarget& target,
              std::string& error) {
  const std::size_t equals = arg.find('=');
  const std::string_view name = std::string_view(arg).substr(0, equals);
  const CliOption* option = FindLong(name, command);
  if (!option || (equals != std::string::npos && option->value == OptionValue::kNone)) {
    error = "unknown option '" + arg + "'";
    return false;
  }
  std::optional<std::string_view> value;
  if (equals != std::string::npos) {
    value = std::string_view(arg).substr(equals + 1);
  } else if (option->value == OptionValue::kRequired) {
    error = "option '" + std::string(name) + "' needs a value: " + std::string(name) + "=...";
    return false;
  }
  return option->set(target, value, error);
}

// A group of short names such as "-rn"; one that takes a value takes the rest of
// its group or else the next argument ("-j8", "-rj 8").
bool ReadShortGroup(std::string_view flags, Command command, const OptionTarget& target,
                    std::vector<std::string>::const_iterator& next,
                    std::vector<std::string>::const_iterator end, std::string& error) {
  while (!flags.empty()) {
    const char flag = flags.front();
    flags.remove_prefix(1);
    const CliOption* option = FindShort(flag, command);
    if (!option) {
      error = std::string("unknown option '-") + flag + "'";
      return false;
    }
    std::optional<std::string_view> value;
    if (option->value == OptionValue::kRequired) {
      if (!flags.empty()) {
        value = flags;
      } else if (next != end) {
        value = *next++;
      }
      flags = {};
    }
    if (!option->set(target, value, error)) return false;
  }
  return true;
}

}  // namespace

bool ReadCommandLine(const std::vector<std::string>& args, Command command,
                     const OptionTarget& target, std::vector<std::string>& positional,
                     std::string& error) {
  bool optionsEnded = false;
  for (auto next = args.begin(); next != args.end();) {
    const std::string& arg = *next++;
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      positional.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg[1] == '-') {
      if (!ReadLong(arg, command, target, error)) return false;
    } else if (!ReadShortGroup(std::string_view(arg).substr(1), command, target, next, args.end(),
                               error)) {
      return false;
    }
  }
  return true;
}

}  // namespace quellor
