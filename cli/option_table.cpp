// Each option's names, value, help and setter side by side. Strict on purpose:
// a value that is not understood is refused rather than guessed at, since a
// wrong guess rewrites or renames files.

#include "cli/option_table.h"

#include <algorithm>
#include <cstdlib>

#include "cli/check/check_options.h"
#include "cli/common_options.h"
#include "cli/convert/conversion_options.h"
#include "cli/rename/rename_options.h"
#include "files/folder.h"
#include "rewrite/ascii_text.h"

namespace quellor {
namespace {

constexpr CommandSet kConvert = Commands(Command::kConvert);
constexpr CommandSet kCheck = Commands(Command::kCheck);
constexpr CommandSet kRename = Commands(Command::kRename);

// More workers than this only add threads waiting on the same disk.
constexpr unsigned long kMaxJobs = 256;

using Value = std::optional<std::string_view>;

// Where each options struct is in the target: a row's setter is only called
// for a command whose struct is there.
template <typename Options>
Options& In(const OptionTarget& target);
template <>
CommonOptions& In(const OptionTarget& target) {
  return target.common;
}
template <>
CliOptions& In(const OptionTarget& target) {
  return *target.convert;
}
template <>
CheckOptions& In(const OptionTarget& target) {
  return *target.check;
}

template <typename Member>
struct MemberOf;
template <typename Options, typename Field>
struct MemberOf<Field Options::*> {
  using Owner = Options;
};

// The setter of an option that only switches field on.
template <auto field>
bool SwitchOn(const OptionTarget& target, Value, std::string&) {
  In<typename MemberOf<decltype(field)>::Owner>(target).*field = true;
  return true;
}

// Sets passes from "href,src,additem" (any subset, any order).
bool SetPasses(const OptionTarget& target, Value value, std::string& error) {
  PassSelection& passes = target.convert->passes;
  passes.href = passes.src = passes.addItem = false;
  std::string_view list = *value;
  for (;;) {
    const std::size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    if (EqualsIgnoringAsciiCase(name, "href")) {
      passes.href = true;
    } else if (EqualsIgnoringAsciiCase(name, "src")) {
      passes.src = true;
    } else if (EqualsIgnoringAsciiCase(name, "additem")) {
      passes.addItem = true;
    } else {
      error = name.empty()
                  ? "--passes: empty pass name (use href, src, additem)"
                  : "--passes: unknown pass '" + std::string(name) + "' (use href, src, additem)";
      return false;
    }
    if (comma == std::string_view::npos) {
      return true;
    }
    list.remove_prefix(comma + 1);
  }
}

bool SetLinks(const OptionTarget& target, Value value, std::string& error) {
  if (*value == "all") {
    target.convert->links = LinkScope::kAll;
  } else if (*value == "local") {
    target.convert->links = LinkScope::kLocal;
  } else {
    error = "--links: use --links=all or --links=local";
    return false;
  }
  return true;
}

bool AddMask(const OptionTarget& target, Value value, std::string&) {
  target.common.masks.emplace_back(*value);
  return true;
}

bool SetColour(const OptionTarget& target, Value value, std::string& error) {
  ColourChoice& colour = target.convert->colour;
  if (!value || *value == "always") {
    colour = ColourChoice::kAlways;
  } else if (*value == "auto") {
    colour = ColourChoice::kAuto;
  } else if (*value == "never") {
    colour = ColourChoice::kNever;
  } else {
    error = "--color: unknown value '" + std::string(*value) + "' (use auto, always, never)";
    return false;
  }
  return true;
}

// A suffix, not a path: a backup always sits beside its file.
bool SetBackup(const OptionTarget& target, Value value, std::string& error) {
  const std::string_view suffix = value.value_or(kDefaultBackupSuffix);
  if (suffix.empty() || suffix.find('/') != std::string_view::npos ||
      suffix.find(kPathSeparator) != std::string_view::npos) {
    error = "--backup: the suffix must be a non-empty name ending, such as .orig";
    return false;
  }
  target.convert->backupSuffix = std::string(suffix);
  return true;
}

bool SetJobs(const OptionTarget& target, Value value, std::string& error) {
  if (!value) {
    error = "option '-j' needs a number of jobs";
    return false;
  }
  const std::string text(*value);
  const bool digits = !text.empty() && std::all_of(text.begin(), text.end(),
                                                   [](char c) { return c >= '0' && c <= '9'; });
  const unsigned long jobs =
      digits && text.size() <= 4 ? std::strtoul(text.c_str(), nullptr, 10) : 0;
  if (jobs < 1 || jobs > kMaxJobs) {
    error = "--jobs: '" + text + "' is not a number of jobs from 1 to " + std::to_string(kMaxJobs);
    return false;
  }
  target.convert->jobs = static_cast<unsigned>(jobs);
  return true;
}

bool AddExclude(const OptionTarget& target, Value value, std::string&) {
  target.convert->excludes.emplace_back(*value);
  return true;
}

bool SetRoot(const OptionTarget& target, Value value, std::string& error) {
  target.check->root = std::string(*value);
  if (value->empty()) {
    error = "--root needs a folder";
    return false;
  }
  return true;
}

bool SetFormat(const OptionTarget& target, Value value, std::string& error) {
  if (*value != "json" && *value != "text") {
    error = "--format: use text or json";
    return false;
  }
  target.check->json = *value == "json";
  return true;
}

bool SetRedirects(const OptionTarget& target, Value value, std::string& error) {
  target.rename->redirects = ParseRedirectFormat(*value);
  if (!target.rename->redirects) {
    error = "--redirects: use apache or nginx";
    return false;
  }
  return true;
}

bool SetRedirectsFile(const OptionTarget& target, Value value, std::string& error) {
  target.rename->redirectsFile = std::string(*value);
  if (value->empty()) {
    error = "--redirects-file needs a file name";
    return false;
  }
  return true;
}

bool SetUrlBase(const OptionTarget& target, Value value, std::string& error) {
  std::string& base = target.rename->urlBase;
  base = std::string(*value);
  if (base.empty() || base.front() != '/') {
    error = "--url-base must start with /";
    return false;
  }
  if (base.back() != '/') {
    base += '/';
  }
  return true;
}

}  // namespace

const std::vector<CliOption>& CliOptionTable() {
  using V = OptionValue;
  static const std::vector<CliOption> table = {
      // The conversion's, in its help's order.
      {"--passes", '\0', V::kRequired, "LIST", kConvert,
       "comma-separated subset of href,src,additem (default: all);\n"
       "they always run in the order href, src, additem",
       SetPasses},
      {"--links", '\0', V::kRequired, "all", kConvert,
       "lower every value whole (the default, the window's rules)", SetLinks},
      {"--links", '\0', V::kRequired, "local", kConvert,
       "lower only what a browser requests from the site itself,\n"
       "read as browsers read a page (a .css file as a style\n"
       "sheet, a .js file as a script, any other file as a page):\n"
       "the path part (before ? or #) of each href= (pass href),\n"
       "src=, lowsrc= and dynsrc= (pass src) attribute, named in\n"
       "any case, its value quoted or not, and of each addItem(\n"
       "call's second argument that is one quoted string alone\n"
       "(pass additem); entities and escapes stay as written\n"
       "(&#38; &amp; \\x41). Comments, script code, style sheets,\n"
       "other attributes, external URLs, mailto:, javascript: and\n"
       "data: values, queries, fragments, values holding a quote\n"
       "or { < > (${x}, <%=x%>) and everything after the first NUL\n"
       "byte keep their bytes; nothing is added",
       SetLinks},
      {"--dry-run", 'n', V::kNone, "", kConvert, "print the paths that would change; write nothing",
       SwitchOn<&CommonOptions::dryRun>},
      {"--diff", '\0', V::kNone, "", kConvert,
       "print what would change as a unified diff (for patch -p1\n"
       "or git apply); write nothing",
       SwitchOn<&CliOptions::diff>},
      {"--color", '\0', V::kOptional, "WHEN", kConvert,
       "colour the diff: auto (on a terminal, unless NO_COLOR is\n"
       "set), always, never (default: auto)",
       SetColour},
      {"--backup", '\0', V::kOptional, "SUFFIX", kConvert,
       "keep each original as PATH + SUFFIX (default: .orig); a\n"
       "file whose backup name is taken is reported and left as\n"
       "it is",
       SetBackup},
      {"--jobs", 'j', V::kRequired, "N", kConvert,
       "convert N files at once (default: 64 per processor,\n"
       "128 to 256)",
       SetJobs},
      {"--mask", '\0', V::kRequired, "MASK", kConvert,
       "file mask for folders, with * and ? (default: *.txt);\n"
       "may be repeated; an empty mask takes every file",
       AddMask},
      {"--exclude", '\0', V::kRequired, "GLOB", kConvert,
       "skip files and folders found in folders whose name\n"
       "matches GLOB; may be repeated",
       AddExclude},
      {"--recursive", 'r', V::kNone, "", kConvert,
       "search folders with all of their subfolders; the folders of\n"
       "version control and authoring tools (.git, .svn, .hg,\n"
       "_vti_*, _notes, _derived, _private) are not entered unless\n"
       "given as PATH or matched by a mask that starts with their\n"
       "name (.git*, _vti_*)",
       SwitchOn<&CommonOptions::recursive>},
      {"--follow", 'L', V::kNone, "", kConvert,
       "follow symbolic links met in the search (each folder is\n"
       "still entered once); by default they are passed over",
       SwitchOn<&CliOptions::followLinks>},
      {"--list", '\0', V::kNone, "", kConvert,
       "print the files that would be converted; convert nothing", SwitchOn<&CliOptions::list>},
      {"--null", '0', V::kNone, "", kConvert,
       "end each path printed by --list or --dry-run with a NUL\n"
       "byte instead of a newline",
       SwitchOn<&CliOptions::nullSeparated>},
      {"--clean-temporaries", '\0', V::kNone, "", kConvert,
       "remove the temporary files that runs killed outright\n"
       "left in the folders searched, when they are surely ours\n"
       "(without it, each is only named)",
       SwitchOn<&CliOptions::cleanTemporaries>},

      // check's, in its help's order.
      {"--mask", '\0', V::kRequired, "MASK", kCheck,
       "file mask for folders, with * and ?; repeat it for more\n"
       "(default: every page, style sheet and script above); an\n"
       "empty mask takes every file",
       AddMask},
      {"--recursive", 'r', V::kNone, "", kCheck, "search folders with all of their subfolders",
       SwitchOn<&CommonOptions::recursive>},
      {"--follow", 'L', V::kNone, "", kCheck,
       "follow symbolic links: in the search, and where links\n"
       "lead into a linked folder",
       SwitchOn<&CheckOptions::followLinks>},
      {"--root", '\0', V::kRequired, "DIR", kCheck,
       "the site root for paths starting with /; every PATH must\n"
       "lie inside it",
       SetRoot},
      // --format=text, the default, goes unsaid.
      {"--format", '\0', V::kRequired, "json", kCheck,
       "findings as JSON Lines: one object per finding with the\n"
       "fields file, line, column, kind, in (the reference's form:\n"
       "attribute, srcset, param, meta-refresh, applet-code,\n"
       "css-url, css-import, include, script-string), link and fix\n"
       "(null unless kind is case). Text is UTF-8; a byte that is\n"
       "not part of valid UTF-8 is written as \\udcXX (XX its hex\n"
       "value), a lone surrogate no real character gives: Python\n"
       "gets the bytes back with s.encode('utf-8', 'surrogateescape')",
       SetFormat},
      {"--fix", '\0', V::kNone, "", kCheck,
       "re-spell every reference that has a FIXED (below) to the\n"
       "names on disk, in place, in the value's own form (an\n"
       "entity or escape stays one), with the same safe writes as\n"
       "the conversion; nothing else in the file changes. Files\n"
       "behind a symbolic link (under -L) are checked, not fixed",
       SwitchOn<&CheckOptions::fix>},
      {"--dry-run", 'n', V::kNone, "", kCheck, "with --fix: report, change nothing",
       SwitchOn<&CommonOptions::dryRun>},

      // rename's, in its help's order.
      {"--mask", '\0', V::kRequired, "MASK", kRename,
       "rename only files matching MASK, with * and ?; repeat it\n"
       "for more (default: every file); folders, and links to\n"
       "folders, are always renamed. References are read in\n"
       "every page, style sheet and script of the site whatever\n"
       "the masks",
       AddMask},
      {"--recursive", 'r', V::kNone, "", kRename, "every entry at any depth, not just FOLDER's own",
       SwitchOn<&CommonOptions::recursive>},
      {"--dry-run", 'n', V::kNone, "", kRename,
       "print the plan, one 'OLD -> NEW' line per entry; rename\n"
       "nothing, change no file",
       SwitchOn<&CommonOptions::dryRun>},
      {"--redirects", '\0', V::kRequired, "FORMAT", kRename,
       "permanent-redirect rules from every URL the run changed\n"
       "(renamed files and folders, and everything inside a\n"
       "renamed folder) to its new URL, for links from outside\n"
       "the site: apache (Redirect permanent lines for the site\n"
       "root's .htaccess, which needs AllowOverride FileInfo) or\n"
       "nginx (location blocks to include in the server block);\n"
       "on standard output. They are written before any entry\n"
       "takes its new name",
       SetRedirects},
      {"--redirects-file", '\0', V::kRequired, "FILE", kRename,
       "the rules into FILE instead, which must not exist yet", SetRedirectsFile},
      {"--url-base", '\0', V::kRequired, "PATH", kRename,
       "the URL path the site is served under (default /)", SetUrlBase},

      // Last in every help.
      {"--help", 'h', V::kNone, "", kEveryCommand, "print this help",
       SwitchOn<&CommonOptions::help>},
      {"--version", '\0', V::kNone, "", kConvert, "print the version",
       SwitchOn<&CliOptions::version>},
      {"--", '\0', V::kNone, "", kConvert | kCheck,
       "end of options: every later argument is a PATH", nullptr},
      {"--", '\0', V::kNone, "", kRename, "end of options: every later argument is a FOLDER",
       nullptr},
  };
  return table;
}

}  // namespace quellor
