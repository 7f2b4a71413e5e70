// quellor-cli-option-lists: the option table for what is not C++. At build time
// it fills the bash completion's option lists in, and holds the completion's
// value cases to the options that take a value; for the man page's test it
// prints the table.
//   quellor-cli-option-lists completion TEMPLATE OUTPUT
//   quellor-cli-option-lists table   (command<TAB>name<TAB>flag<TAB>value<TAB>value name)

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "cli/option_help.h"
#include "cli/option_table.h"

namespace {

using quellor::Command;

constexpr struct {
  Command command;
  const char* name;         // in the table's dump
  const char* placeholder;  // in the completion's template
} kCommands[] = {
    {Command::kConvert, "convert", "@CONVERT_OPTIONS@"},
    {Command::kCheck, "check", "@CHECK_OPTIONS@"},
    {Command::kRename, "rename", "@RENAME_OPTIONS@"},
};

void PrintTable() {
  for (const auto& command : kCommands) {
    for (const quellor::CliOption& option : quellor::CliOptionTable()) {
      if (!option.TakenBy(command.command)) continue;
      const char* value = option.value == quellor::OptionValue::kNone       ? "none"
                          : option.value == quellor::OptionValue::kRequired ? "required"
                                                                            : "optional";
      std::cout << command.name << '\t' << option.name << '\t'
                << (option.flag ? std::string("-") + option.flag : std::string()) << '\t' << value
                << '\t' << option.valueName << '\n';
    }
  }
}

// The options named by the labels of the template's case over $prev
// ("    -j | --jobs)").
std::set<std::string> ValueCaseLabels(const std::string& text) {
  std::set<std::string> labels;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || line[start] != '-' || line.back() != ')') continue;
    std::istringstream words(line.substr(start, line.size() - start - 1));
    std::string word;
    while (words >> word) {
      if (word != "|") labels.insert(word);
    }
  }
  return labels;
}

std::set<std::string> OptionsTakingValues() {
  std::set<std::string> names;
  for (const quellor::CliOption& option : quellor::CliOptionTable()) {
    if (option.value == quellor::OptionValue::kNone) continue;
    names.insert(std::string(option.name));
    if (option.flag) names.insert(std::string("-") + option.flag);
  }
  return names;
}

int MakeCompletion(const char* templatePath, const char* outputPath) {
  std::ifstream in(templatePath, std::ios::binary);
  std::stringstream read;
  read << in.rdbuf();
  std::string text = read.str();
  if (!in || text.empty()) {
    std::cerr << templatePath << ": cannot read\n";
    return 1;
  }
  if (ValueCaseLabels(text) != OptionsTakingValues()) {
    std::cerr << templatePath
              << ": the case over $prev must name exactly the options that take a value:";
    for (const std::string& name : OptionsTakingValues()) std::cerr << ' ' << name;
    std::cerr << '\n';
    return 1;
  }
  for (const auto& command : kCommands) {
    const std::size_t at = text.find(command.placeholder);
    if (at == std::string::npos) {
      std::cerr << templatePath << ": no " << command.placeholder << '\n';
      return 1;
    }
    text.replace(at, std::string_view(command.placeholder).size(),
                 quellor::CompletionWords(command.command));
  }
  std::ofstream out(outputPath, std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    std::cerr << outputPath << ": cannot write\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "completion" && argc == 4) return MakeCompletion(argv[2], argv[3]);
  if (mode == "table" && argc == 2) {
    PrintTable();
    return std::cout ? 0 : 1;
  }
  std::cerr << "usage: quellor-cli-option-lists completion TEMPLATE OUTPUT | table\n";
  return 2;
}
