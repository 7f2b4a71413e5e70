#pragma once
// What `quellor-cli check` is asked to do.

#include <optional>
#include <string>
#include <vector>

namespace quellor {

struct CheckOptions {
  std::vector<std::string> masks;  // empty: the web-page masks
  bool recursive = false;
  std::optional<std::string> root;
  bool json = false;
  bool fix = false;
  bool dryRun = false;
  bool help = false;
  std::vector<std::string> paths;
};

struct ParsedCheckLine {
  std::optional<CheckOptions> options;  // nullopt: a usage error, described by error
  std::string error;
};

// args are the arguments after "check".
ParsedCheckLine ParseCheckLine(const std::vector<std::string>& args);

// The masks a folder is searched with when no --mask is given.
const std::vector<std::string>& DefaultCheckMasks();

const char* CheckUsageText();

}  // namespace quellor
