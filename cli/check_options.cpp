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
         "Checks every link target quellor-cli lowercases (href=\"...\" and src=\"...\"\n"
         "values, and the second argument of addItem( when it is one plain quoted\n"
         "string) against the real names of the site's files, comparing names exactly,\n"
         "as a case-sensitive server does. Nothing is changed unless --fix is given.\n"
         "\n"
         "Not checked: empty values, values with a scheme (http:, mailto:,\n"
         "javascript:, data: ...), values starting with // or #, and values holding\n"
         "<, > or {. White space around a value is dropped, as browsers do. A path\n"
         "ends at its first ? or #; %XX escapes are decoded. A path starting with /\n"
         "starts at the site root, any other at the folder of the file holding it.\n"
         "\n"
         "A PATH is a page, or a folder searched for pages. The site root is --root,\n"
         "or else the folder PATH the page was found under, or a page PATH's folder.\n"
         "\n"
         "Options:\n"
         "  --mask=MASK      file mask for folders, with * and ?; repeat it for more\n"
         "                   (default: *.htm *.html *.shtml *.xhtml *.php *.asp *.js);\n"
         "                   an empty mask takes every file\n"
         "  -r, --recursive  search folders with all of their subfolders\n"
         "  --root=DIR       the site root for paths starting with /; every PATH must\n"
         "                   lie inside it\n"
         "  --format=json    findings as JSON Lines: one object per finding with the\n"
         "                   fields file, line, column, kind, link and fix (null unless\n"
         "                   kind is case). Text is UTF-8; a byte that is not part of\n"
         "                   valid UTF-8 is written as \\udcXX (XX its hex value), a lone\n"
         "                   surrogate no real character gives: Python gets the bytes\n"
         "                   back with s.encode('utf-8', 'surrogateescape')\n"
         "  --fix            rewrite every 'case' link to its fixed spelling, in place,\n"
         "                   with the same safe writes as the conversion; nothing else\n"
         "                   in the file changes\n"
         "  -n, --dry-run    with --fix: report, change nothing\n"
         "  -h, --help       print this help\n"
         "  --               end of options: every later argument is a PATH\n"
         "\n"
         "Findings go to standard output, one line each, by file and position:\n"
         "  FILE:LINE:COLUMN: KIND: LINK[ -> FIXED]\n"
         "LINE is 1 + the line feeds before the link, COLUMN 1 + the bytes since the\n"
         "last one; LINK is the value as it stands in the file. KIND is one of\n"
         "  case       the target exists with other case in some names; FIXED is\n"
         "             the link with just those names re-cased\n"
         "  ambiguous  no exact match, several names match ignoring case\n"
         "  missing    no such name, in any case\n"
         "  outside    the path climbs above the site root\n"
         "  backslash  the link holds a \\ (besides anything else it has); it counts\n"
         "             as / for the rest of the check\n"
         "A summary goes to standard error. Exit status: 0 no finding, 1 findings (with\n"
         "--fix: findings left after the fix) or a file that could not be read or\n"
         "written, 2 on a usage error.\n";
}

}  // namespace quellor
