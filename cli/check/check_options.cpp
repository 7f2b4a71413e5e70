// `quellor-cli check`'s command line: its options come from the option table;
// what is left is what a check needs, and its help's prose.

#include "cli/check/check_options.h"

#include <string>

#include "cli/command_line.h"
#include "cli/option_help.h"

namespace quellor {

ParsedCheckLine ParseCheckLine(const std::vector<std::string>& args) {
  ParsedCheckLine result;
  CheckOptions options;
  const OptionTarget target{options, nullptr, &options};
  if (!ReadCommandLine(args, Command::kCheck, target, options.paths, result.error)) {
    return result;
  }
  if (!options.help && options.paths.empty()) {
    result.error = "check needs a file or folder";
    return result;
  }
  if (!options.help && options.dryRun && !options.fix) {
    result.error = "-n/--dry-run goes with --fix (check alone changes nothing)";
    return result;
  }
  result.options = std::move(options);
  return result;
}

const char* CheckUsageText() {
  static const std::string text =
      "Usage: quellor-cli check [OPTIONS] PATH...\n"
      "Checks every reference a browser requests from the site's own files against\n"
      "the real names of its folders, comparing names exactly, as a case-sensitive\n"
      "server does. Nothing is changed unless --fix is given.\n"
      "\n"
      "References: in pages (.htm .html .shtml .shtm .stm .xhtml .asp .aspx .php\n"
      ".jsp .hta .dwt, and any file a --mask takes that is no style sheet or\n"
      "script), the attributes href src lowsrc dynsrc background action data\n"
      "codebase archive longdesc poster formaction cite (any case, quoted or not),\n"
      "each URL of srcset, <param name=movie|src|url|filename value>, the URL of\n"
      "<meta http-equiv=refresh>, <applet code> (from its codebase), url() and\n"
      "@import in <style> and style=, and <!--#include virtual/file-->; nothing\n"
      "else inside <!-- -->, nor in <?...?> and <%...%>. In style sheets (.css),\n"
      "url() and @import. In scripts (.js, <script>, on...= handlers, javascript:\n"
      "URLs), a string that names an existing file or folder of the site (exactly\n"
      "or ignoring case), and the markup a string holds; a string joined to code\n"
      "with + is built at run time and never checked. Character references (&amp;\n"
      "&#38; &#x26;), CSS and script escapes and %XX are decoded. Folders named\n"
      "_vti_*, _notes, _derived, _private, .git, .svn, .hg are not searched unless\n"
      "given as a PATH.\n"
      "\n"
      "Not checked: values with a scheme (http:, mailto:, data: ...), values\n"
      "starting with // or #, and values holding <, > or {. White space around a\n"
      "value is dropped, as browsers do; a path ends at its first ? or #. A path\n"
      "starting with / starts at the site root. Any other starts at the folder of\n"
      "the page (or its <base href>), of the style sheet, or, in an external\n"
      "script, of each page that runs it; an include at its own file's folder.\n"
      "Scripts are checked after the pages, which tell where they run.\n"
      "\n"
      "A PATH is a file, or a folder searched for files. The site root is --root,\n"
      "or else the folder PATH the file was found under, or a file PATH's folder.\n"
      "Files are read (and written) relative to the folders they were found in;\n"
      "symbolic links are not followed unless -L is given.\n"
      "\n"
      "Options:\n" +
      OptionsHelp(Command::kCheck) +
      "\n"
      "Findings go to standard output, one line each, by file and position:\n"
      "  FILE:LINE:COLUMN: KIND: LINK[ -> FIXED]\n"
      "LINE is 1 + the line feeds before the link, COLUMN 1 + the bytes since the\n"
      "last one; LINK is the value as it stands in the file. A FILE, LINK or FIXED\n"
      "that holds a line feed, carriage return or tab, or starts with \", is written\n"
      "in double quotes with \\n, \\r, \\t, \\\" and \\\\ for those bytes. KIND is one of\n"
      "  case            the target exists with other case in some names; FIXED\n"
      "                  is the link with just those names re-cased\n"
      "  ambiguous       no exact match, several names match ignoring case\n"
      "  missing         no such name, in any case\n"
      "  outside         the path climbs above the site root\n"
      "  backslash       the link holds a \\ (a UNC path \\\\server\\share too), which\n"
      "                  breaks on other servers (besides anything else it has);\n"
      "                  it counts as / for the rest of the check\n"
      "  pages-disagree  a relative link of an external script, which the pages\n"
      "                  that run it, in different folders, take to different\n"
      "                  entries, or to an entry from one and to none from another;\n"
      "                  FIXED when every page that reaches an entry reaches it\n"
      "                  only ignoring case, all with the same re-spelling (the\n"
      "                  others reach nothing in any case, whatever the spelling)\n"
      "A folder that links lead into but that cannot be listed is named on standard\n"
      "error as a failure; links into it are not checked. A summary goes to\n"
      "standard error. Exit status: 0 no finding, 1 findings (with --fix: findings\n"
      "left after the fix), or a file or folder that could not be read or written,\n"
      "2 on a usage error, 128 + N when ended by signal N (the file in hand is\n"
      "finished first, and the summary so far printed).\n";
  return text.c_str();
}

}  // namespace quellor
