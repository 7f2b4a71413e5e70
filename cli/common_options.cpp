// Strict on purpose, in every mode: an unknown option is refused rather than
// guessed at, since a wrong guess rewrites or renames files.

#include "cli/common_options.h"

#include "rewrite/ascii_text.h"

namespace quellor {
namespace {

constexpr std::string_view kMaskOption = "--mask=";

// The common options that only switch something on, by both of their names.
struct CommonSwitch {
  char flag;
  std::string_view name;
  bool CommonOptions::*field;
};

constexpr CommonSwitch kCommonSwitches[] = {
    {'n', "--dry-run", &CommonOptions::dryRun},
    {'r', "--recursive", &CommonOptions::recursive},
    {'h', "--help", &CommonOptions::help},
};

OptionRead ReadCommonOption(const std::string& option, CommonOptions& common, std::string& error) {
  for (const CommonSwitch& known : kCommonSwitches) {
    if (option == known.name) {
      common.*known.field = true;
      return OptionRead::kRead;
    }
  }
  if (StartsWith(option, kMaskOption)) {
    common.masks.push_back(option.substr(kMaskOption.size()));
    return OptionRead::kRead;
  }
  if (option == "--mask") {
    error = MissingValueError(option);
    return OptionRead::kFailed;
  }
  return OptionRead::kNotOwn;
}

OptionRead ReadCommonFlag(char flag, CommonOptions& common) {
  for (const CommonSwitch& known : kCommonSwitches) {
    if (flag == known.flag) {
      common.*known.field = true;
      return OptionRead::kRead;
    }
  }
  return OptionRead::kNotOwn;
}

// Grouped short flags such as "-rn".
bool ReadShortFlags(std::string_view flags, const OwnOptionReader& own, ArgumentStream& rest,
                    CommonOptions& common, std::string& error) {
  while (!flags.empty()) {
    const char flag = flags.front();
    flags.remove_prefix(1);
    OptionRead read = ReadCommonFlag(flag, common);
    if (read == OptionRead::kNotOwn && own.shortFlag) {
      read = own.shortFlag(flag, flags, rest, error);
    }
    if (read == OptionRead::kNotOwn) {
      error = std::string("unknown option '-") + flag + "'";
    }
    if (read != OptionRead::kRead) {
      return false;
    }
  }
  return true;
}

bool ReadOption(const std::string& option, const OwnOptionReader& own, ArgumentStream& rest,
                CommonOptions& common, std::string& error) {
  OptionRead read = own.longOption ? own.longOption(option, error) : OptionRead::kNotOwn;
  if (read == OptionRead::kNotOwn) {
    read = ReadCommonOption(option, common, error);
  }
  if (read != OptionRead::kNotOwn) {
    return read == OptionRead::kRead;
  }
  if (StartsWith(option, "--")) {
    error = "unknown option '" + option + "'";
    return false;
  }
  return ReadShortFlags(std::string_view(option).substr(1), own, rest, common, error);
}

}  // namespace

std::string MissingValueError(const std::string& option) {
  return "option '" + option + "' needs a value: " + option + "=...";
}

bool ReadCommandLine(const std::vector<std::string>& args, const OwnOptionReader& own,
                     CommonOptions& common, std::vector<std::string>& positional,
                     std::string& error) {
  bool optionsEnded = false;
  ArgumentStream rest(args);
  while (!rest.AtEnd()) {
    const std::string& arg = rest.Take();
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      positional.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (!ReadOption(arg, own, rest, common, error)) {
      return false;
    }
  }
  return true;
}

}  // namespace quellor
