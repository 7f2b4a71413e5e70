// Parsing of `quellor-cli rename`'s arguments; unknown options are refused, since
// a rename changes every link that names the old spelling.

#include "cli/rename_options.h"

#include <string_view>

namespace quellor {
namespace {

constexpr std::string_view kMaskOption = "--mask=";

bool ParseShortFlags(std::string_view flags, RenameOptions& options, std::string& error) {
  for (const char flag : flags) {
    switch (flag) {
      case 'n':
        options.dryRun = true;
        break;
      case 'r':
        options.recursive = true;
        break;
      case 'h':
        options.help = true;
        break;
      default:
        error = std::string("unknown option '-") + flag + "'";
        return false;
    }
  }
  return true;
}

bool ParseOption(const std::string& arg, RenameOptions& options, std::string& error) {
  if (arg == "--dry-run") {
    options.dryRun = true;
  } else if (arg == "--recursive") {
    options.recursive = true;
  } else if (arg == "--help") {
    options.help = true;
  } else if (std::string_view(arg).substr(0, kMaskOption.size()) == kMaskOption) {
    options.masks.push_back(arg.substr(kMaskOption.size()));
  } else if (arg == "--mask") {
    error = "option '--mask' needs a value: --mask=...";
    return false;
  } else if (arg.compare(0, 2, "--") == 0) {
    error = "unknown option '" + arg + "'";
    return false;
  } else {
    return ParseShortFlags(std::string_view(arg).substr(1), options, error);
  }
  return true;
}

}  // namespace

ParsedRenameLine ParseRenameLine(const std::vector<std::string>& args) {
  ParsedRenameLine result;
  RenameOptions options;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      options.folders.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (!ParseOption(arg, options, result.error)) {
      return result;
    }
  }
  if (!options.help && options.folders.empty()) {
    result.error = "rename needs a folder";
    return result;
  }
  result.options = std::move(options);
  return result;
}

const char* RenameUsageText() {
  return "Usage: quellor-cli rename [OPTIONS] FOLDER...\n"
         "Gives the files and folders inside each FOLDER their names with the ASCII\n"
         "capitals lowered (FOLDER itself keeps its name), the entries inside a folder\n"
         "before the folder. Nothing is ever replaced or lost:\n"
         "  - when two entries of one folder would end with the same name (About.htm\n"
         "    and about.htm, or A.htm and a.HTM), neither is renamed and both are\n"
         "    reported;\n"
         "  - a rename never replaces an entry that appeared meanwhile;\n"
         "  - links are renamed, never followed;\n"
         "  - as in the conversion, read-only, hidden and system entries (on Linux:\n"
         "    entries with no write permission bit) are left as they are, and reported.\n"
         "\n"
         "Options:\n"
         "  --mask=MASK      rename only files matching MASK, with * and ?; repeat it\n"
         "                   for more (default: every file); folders, and links to\n"
         "                   folders, are always renamed\n"
         "  -r, --recursive  every entry at any depth, not just FOLDER's own\n"
         "  -n, --dry-run    print the plan, one 'OLD -> NEW' line per entry; rename\n"
         "                   nothing\n"
         "  -h, --help       print this help\n"
         "  --               end of options: every later argument is a FOLDER\n"
         "\n"
         "Problems go to standard error, followed by a summary. Exit status: 0 when\n"
         "every entry has its lowercase name, 1 when any was refused or failed, 2 on\n"
         "a usage error.\n";
}

}  // namespace quellor
