// Parsing of `quellor-cli rename`'s arguments: the common options alone, with
// unknown ones refused as in every mode, since a rename changes what links name.

#include "cli/rename_options.h"

namespace quellor {

ParsedRenameLine ParseRenameLine(const std::vector<std::string>& args) {
  ParsedRenameLine result;
  RenameOptions options;
  if (!ReadCommandLine(args, OwnOptionReader{}, options, options.folders, result.error)) {
    return result;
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
