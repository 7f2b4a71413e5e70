// The options only `quellor-cli check` takes (--fix, --root=DIR, --format=); the
// common ones, and the refusal of any other, come from cli/common_options.

#include "cli/check_options.h"

#include <string_view>

#include "rewrite/ascii_text.h"

namespace quellor {
namespace {

std::string_view ValueOf(std::string_view arg, std::string_view head) {
  return arg.substr(head.size());
}

OptionRead ReadCheckOption(const std::string& arg, CheckOptions& options, std::string& error) {
  if (arg == "--fix") {
    options.fix = true;
  } else if (arg == "--follow") {
    options.followLinks = true;
  } else if (StartsWith(arg, "--root=")) {
    options.root = std::string(ValueOf(arg, "--root="));
    if (options.root->empty()) {
      error = "--root needs a folder";
      return OptionRead::kFailed;
    }
  } else if (arg == "--format=json") {
    options.json = true;
  } else if (arg == "--format=text") {
    options.json = false;
  } else if (StartsWith(arg, "--format=")) {
    error = "--format: use text or json";
    return OptionRead::kFailed;
  } else if (arg == "--root" || arg == "--format") {
    error = MissingValueError(arg);
    return OptionRead::kFailed;
  } else {
    return OptionRead::kNotOwn;
  }
  return OptionRead::kRead;
}

}  // namespace

ParsedCheckLine ParseCheckLine(const std::vector<std::string>& args) {
  ParsedCheckLine result;
  CheckOptions options;
  OwnOptionReader own;
  own.longOption = [&options](const std::string& arg, std::string& error) {
    return ReadCheckOption(arg, options, error);
  };
  own.shortFlag = [&options](char flag, std::string_view&, ArgumentStream&, std::string&) {
    if (flag != 'L') return OptionRead::kNotOwn;
    options.followLinks = true;
    return OptionRead::kRead;
  };
  if (!ReadCommandLine(args, own, options, options.paths, result.error)) {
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
  return "Usage: quellor-cli check [OPTIONS] PATH...\n"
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
         "Options:\n"
         "  --mask=MASK      file mask for folders, with * and ?; repeat it for more\n"
         "                   (default: every page, style sheet and script above); an\n"
         "                   empty mask takes every file\n"
         "  -r, --recursive  search folders with all of their subfolders\n"
         "  -L, --follow     follow symbolic links: in the search, and where links\n"
         "                   lead into a linked folder\n"
         "  --root=DIR       the site root for paths starting with /; every PATH must\n"
         "                   lie inside it\n"
         "  --format=json    findings as JSON Lines: one object per finding with the\n"
         "                   fields file, line, column, kind, in (the reference's form:\n"
         "                   attribute, srcset, param, meta-refresh, applet-code,\n"
         "                   css-url, css-import, include, script-string), link and fix\n"
         "                   (null unless kind is case). Text is UTF-8; a byte that is\n"
         "                   not part of valid UTF-8 is written as \\udcXX (XX its hex\n"
         "                   value), a lone surrogate no real character gives: Python\n"
         "                   gets the bytes back with s.encode('utf-8', 'surrogateescape')\n"
         "  --fix            re-spell every reference that has a FIXED (below) to the\n"
         "                   names on disk, in place, in the value's own form (an\n"
         "                   entity or escape stays one), with the same safe writes as\n"
         "                   the conversion; nothing else in the file changes. Files\n"
         "                   behind a symbolic link (under -L) are checked, not fixed\n"
         "  -n, --dry-run    with --fix: report, change nothing\n"
         "  -h, --help       print this help\n"
         "  --               end of options: every later argument is a PATH\n"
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
}

}  // namespace quellor
