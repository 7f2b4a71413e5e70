#include "cli/option_help.h"

#include <string_view>
#include <vector>

namespace quellor {
namespace {

// Where each command's help texts start; a name too long for it has its text
// two spaces after it in the conversion's help and on the next line in the
// others', as they have always been printed.
struct HelpLayout {
  std::size_t textColumn;
  bool longNameOnOwnLine;
};

HelpLayout LayoutOf(Command command) {
  return command == Command::kConvert ? HelpLayout{20, false} : HelpLayout{19, true};
}

std::string NameOf(const CliOption& option) {
  std::string name;
  if (option.flag != '\0') name = std::string("-") + option.flag + ", ";
  name += option.name;
  if (option.value == OptionValue::kRequired) {
    name += "=" + std::string(option.valueName);
  } else if (option.value == OptionValue::kOptional) {
    name += "[=" + std::string(option.valueName) + "]";
  }
  return name;
}

}  // namespace

std::string OptionsHelp(Command command) {
  const HelpLayout layout = LayoutOf(command);
  const std::string indent(layout.textColumn, ' ');
  std::string help;
  for (const CliOption& option : CliOptionTable()) {
    if (!option.TakenBy(command)) continue;
    std::string row = "  " + NameOf(option);
    if (row.size() < layout.textColumn) {
      row.resize(layout.textColumn, ' ');
    } else {
      row += layout.longNameOnOwnLine ? "\n" + indent : "  ";
    }
    std::string_view text = option.help;
    for (;;) {
      const std::size_t newline = text.find('\n');
      row.append(text.substr(0, newline)).append("\n");
      if (newline == std::string_view::npos) break;
      text.remove_prefix(newline + 1);
      row += indent;
    }
    help += row;
  }
  return help;
}

std::string CompletionWords(Command command) {
  std::vector<std::string> longNames;
  std::string shortNames;
  const auto addLong = [&longNames](std::string word) {
    for (const std::string& known : longNames) {
      if (known == word) return;
    }
    longNames.push_back(std::move(word));
  };
  for (const CliOption& option : CliOptionTable()) {
    if (!option.TakenBy(command) || option.name == "--") continue;
    const std::string name(option.name);
    if (option.value != OptionValue::kRequired) addLong(name);
    if (option.value != OptionValue::kNone) addLong(name + "=");
    if (option.flag != '\0') shortNames += std::string(" -") + option.flag;
  }
  std::string words;
  for (const std::string& name : longNames) {
    words += name + " ";
  }
  return words + shortNames.substr(1) + " --";
}

}  // namespace quellor
