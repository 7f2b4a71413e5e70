// `quellor-cli rename`'s command line: its options come from the option table;
// what is left is which of them go together, and its help's prose.

#include "cli/rename/rename_options.h"

#include <string>

#include "cli/command_line.h"
#include "cli/option_help.h"

namespace quellor {
namespace {

// Why a line that reads well still cannot run, or "".
std::string Contradiction(const RenameOptions& options) {
  if (options.folders.empty()) return "rename needs a folder";
  if (options.redirectsFile && !options.redirects) {
    return "--redirects-file goes with --redirects=FORMAT";
  }
  if (options.redirects && options.dryRun) {
    return "-n/--dry-run writes no redirects: the plan alone is on standard output";
  }
  return "";
}

}  // namespace

ParsedRenameLine ParseRenameLine(const std::vector<std::string>& args) {
  ParsedRenameLine result;
  RenameOptions options;
  const OptionTarget target{options, nullptr, nullptr, &options};
  if (!ReadCommandLine(args, Command::kRename, target, options.folders, result.error)) {
    return result;
  }
  if (!options.help) result.error = Contradiction(options);
  if (result.error.empty()) result.options = std::move(options);
  return result;
}

const char* RenameUsageText() {
  static const std::string text =
      "Usage: quellor-cli rename [OPTIONS] FOLDER...\n"
      "Gives the files and folders inside each FOLDER their names with the ASCII\n"
      "capitals lowered (FOLDER itself keeps its name), and in the same run\n"
      "rewrites every reference of the site's pages, style sheets and scripts to\n"
      "the names its files and folders will have, so that no link that worked\n"
      "stops working: attributes in any case and quoting (href, src, background,\n"
      "...), srcset, <param>, <meta> refresh, url(...) and @import in style sheets,\n"
      "<style> blocks and style=\"...\", server-side includes, script strings that\n"
      "name a file or folder of the site (a script's own relative ones as each\n"
      "page that runs it reads them), and markup in script strings. A reference\n"
      "that names an entry in other case than it has is respelled too, and a\n"
      "value keeps its form (&#73; stays a character reference, %49 an escape).\n"
      "FOLDER is the site's root: links starting with / start there. A page that\n"
      "cannot be read, or a folder that cannot be listed, stops the run before\n"
      "anything is renamed: its links could not be carried. Folders of authoring\n"
      "tools (_vti_*, _notes, ...) are renamed, but their copies of pages not read.\n"
      "\n"
      "The new name is made to work beside the old one before any link moves\n"
      "(on Linux, a symbolic link of ours: images -> Images), and the old name\n"
      "goes last; a run that is interrupted or killed leaves every link working,\n"
      "and running it again completes the work. Nothing is ever replaced or lost:\n"
      "  - when two entries of one folder would end with the same name (About.htm\n"
      "    and about.htm, or A.htm and a.HTM), neither is renamed and both are\n"
      "    reported;\n"
      "  - a rename never replaces an entry that appeared meanwhile;\n"
      "  - links are renamed, never followed out of the site (a link to a folder\n"
      "    of the site is read through, as the server does); temporary files of\n"
      "    other runs are left alone;\n"
      "  - as in the conversion, read-only, hidden and system entries (on Linux:\n"
      "    entries with no write permission bit) are left as they are, and reported;\n"
      "  - these are held (left as they are, and reported with the reason):\n"
      "    an entry a script builds a name of at run time, spelled as it is (a\n"
      "    string joined with +, as in 'Images/pic' + n + '.gif': the folder Images\n"
      "    and its names starting with pic); Java classes (a class file must be\n"
      "    named as its class), and the folders of an applet's package; an entry\n"
      "    named by a page that cannot be rewritten (read-only, other hard links,\n"
      "    not ours to write); the entries on the way of a reference that several\n"
      "    names match ignoring case (which was meant cannot be told), and of a\n"
      "    script's reference that the pages running it, in different folders,\n"
      "    would need spelled differently;\n"
      "  - symbolic links of the site that point at a renamed entry are made to\n"
      "    point at its new name (not on Windows, where what they name is held);\n"
      "  - an entry that is not renamed keeps its name, and the references to it\n"
      "    are spelled as it is named.\n"
      "\n"
      "Options:\n" +
      OptionsHelp(Command::kRename) +
      "\n"
      "Problems go to standard error, followed by a summary. Exit status: 0 when\n"
      "every entry has its lowercase name, 1 when any was refused, held or failed,\n"
      "2 on a usage error, 128 + N when ended by signal N (run it again to\n"
      "complete the work).\n";
  return text.c_str();
}

}  // namespace quellor
