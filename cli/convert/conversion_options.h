#pragma once
// What the command line asks quellor-cli to do.

#include <optional>
#include <string>
#include <vector>

#include "cli/common_options.h"
#include "cli/convert/link_lowering.h"
#include "rewrite/link_case.h"

namespace quellor {

inline constexpr const char* kStdinPath = "-";
inline constexpr const char* kDefaultMask = "*.txt";  // the window's initial mask
inline constexpr const char* kDefaultBackupSuffix = ".orig";

enum class ColourChoice { kAuto, kAlways, kNever };

// masks: none given means kDefaultMask; "" takes every file.
struct CliOptions : CommonOptions {
  PassSelection passes;
  LinkScope links = LinkScope::kAll;
  bool diff = false;
  bool list = false;
  bool nullSeparated = false;  // -0: paths printed end with NUL instead of a newline
  bool followLinks = false;    // enter links to folders and convert through links to files
  bool version = false;
  bool cleanTemporaries = false;  // remove the temporary files of ended runs met by the search
  unsigned jobs = 0;              // 0: the default for this machine
  ColourChoice colour = ColourChoice::kAuto;
  std::optional<std::string> backupSuffix;  // set: keep each original under PATH + suffix
  std::vector<std::string> excludes;        // names of files and folders the search skips
  std::vector<std::string> paths;           // empty: filter standard input
};

using ParsedCommandLine = ParsedLine<CliOptions>;

// args are the arguments after the program name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

const char* UsageText();

}  // namespace quellor
