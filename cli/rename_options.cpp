// Parsing of `quellor-cli rename`'s arguments: the common options and the
// redirect rules' own, with unknown ones refused as in every mode, since a
// rename changes what links name.

#include "cli/rename_options.h"

#include <string_view>

#include "rewrite/ascii_text.h"

namespace quellor {
namespace {

OptionRead ReadRenameOption(const std::string& arg, RenameOptions& options, std::string& error) {
  const auto valueOf = [&arg](std::string_view head) { return arg.substr(head.size()); };
  if (StartsWith(arg, "--redirects=")) {
    options.redirects = ParseRedirectFormat(valueOf("--redirects="));
    if (!options.redirects) error = "--redirects: use apache or nginx";
  } else if (StartsWith(arg, "--redirects-file=")) {
    options.redirectsFile = valueOf("--redirects-file=");
    if (options.redirectsFile->empty()) error = "--redirects-file needs a file name";
  } else if (StartsWith(arg, "--url-base=")) {
    options.urlBase = valueOf("--url-base=");
    if (options.urlBase.empty() || options.urlBase.front() != '/') {
      error = "--url-base must start with /";
    } else if (options.urlBase.back() != '/') {
      options.urlBase += '/';
    }
  } else if (arg == "--redirects" || arg == "--redirects-file" || arg == "--url-base") {
    error = MissingValueError(arg);
  } else {
    return OptionRead::kNotOwn;
  }
  return ReadOrFailed(error.empty());
}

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
  OwnOptionReader own;
  own.longOption = [&options](const std::string& arg, std::string& error) {
    return ReadRenameOption(arg, options, error);
  };
  if (!ReadCommandLine(args, own, options, options.folders, result.error)) return result;
  if (!options.help) result.error = Contradiction(options);
  if (result.error.empty()) result.options = std::move(options);
  return result;
}

const char* RenameUsageText() {
  return "Usage: quellor-cli rename [OPTIONS] FOLDER...\n"
         "Gives the files and folders inside each FOLDER their names with the ASCII\n"
         "capitals lowered (FOLDER itself keeps its name), and in the same run\n"
         "rewrites every link in the site's pages, scripts and style sheets that\n"
         "names a renamed entry (href=\"...\", src=\"...\", addItem( arguments, url(...)\n"
         "and @import) to the new spelling, so that no link that worked stops\n"
         "working. FOLDER is the site's root: links starting with / start there. A\n"
         "page that cannot be read, or a folder that cannot be listed, stops the run\n"
         "before anything is renamed: its links could not be carried.\n"
         "\n"
         "The new name is made to work beside the old one before any link moves\n"
         "(on Linux, a symbolic link of ours: images -> Images), and the old name\n"
         "goes last; a run that is interrupted or killed leaves every link working,\n"
         "and running it again completes the work. Nothing is ever replaced or lost:\n"
         "  - when two entries of one folder would end with the same name (About.htm\n"
         "    and about.htm, or A.htm and a.HTM), neither is renamed and both are\n"
         "    reported;\n"
         "  - a rename never replaces an entry that appeared meanwhile;\n"
         "  - links are renamed, never followed; temporary files of other runs are\n"
         "    left alone;\n"
         "  - as in the conversion, read-only, hidden and system entries (on Linux:\n"
         "    entries with no write permission bit) are left as they are, and reported;\n"
         "  - an entry that a script builds a name of at run time (a string joined\n"
         "    with +, as in 'Images/pic' + n + '.gif': the folder Images and its\n"
         "    names starting with pic) is held: left as it is, and reported; so is\n"
         "    one that a page names, spelled as it is, in a form rename does not\n"
         "    rewrite yet (an attribute in capitals, an unquoted value, a script's\n"
         "    string, srcset, a server-side include), and one named by a page that\n"
         "    cannot be rewritten (read-only, other hard links, not ours to write);\n"
         "  - symbolic links of the site that point at a renamed entry are made to\n"
         "    point at its new name;\n"
         "  - an entry that is not renamed keeps the links to it as they are.\n"
         "\n"
         "Options:\n"
         "  --mask=MASK      rename only files matching MASK, with * and ?; repeat it\n"
         "                   for more (default: every file); folders, and links to\n"
         "                   folders, are always renamed. Links are looked for in\n"
         "                   every page and script of the site whatever the masks\n"
         "  -r, --recursive  every entry at any depth, not just FOLDER's own\n"
         "  -n, --dry-run    print the plan, one 'OLD -> NEW' line per entry; rename\n"
         "                   nothing, change no file\n"
         "  --redirects=FORMAT\n"
         "                   permanent-redirect rules from every URL the run changed\n"
         "                   (renamed files and folders, and everything inside a\n"
         "                   renamed folder) to its new URL, for links from outside\n"
         "                   the site: apache (Redirect permanent lines for the site\n"
         "                   root's .htaccess, which needs AllowOverride FileInfo) or\n"
         "                   nginx (location blocks to include in the server block);\n"
         "                   on standard output. They are written before any entry\n"
         "                   takes its new name\n"
         "  --redirects-file=FILE\n"
         "                   the rules into FILE instead, which must not exist yet\n"
         "  --url-base=PATH  the URL path the site is served under (default /)\n"
         "  -h, --help       print this help\n"
         "  --               end of options: every later argument is a FOLDER\n"
         "\n"
         "Problems go to standard error, followed by a summary. Exit status: 0 when\n"
         "every entry has its lowercase name, 1 when any was refused, held or failed,\n"
         "2 on a usage error, 128 + N when ended by signal N (run it again to\n"
         "complete the work).\n";
}

}  // namespace quellor
