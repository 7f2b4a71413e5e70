#pragma once
// A throw-away site on disk for quellor-cli's tests, and the program and shell
// commands run inside it, so that tests name the site's files as a user would.

#include <string>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/search/scratch_tree.h"

namespace quellor::testing {

class ScratchSite : public ScratchTree {
 public:
  std::string Read(const std::string& relative) const { return ReadBytes(Path(relative)); }

  // quellor-cli run in folder, relative to the root (by default the root itself).
  CliRun Run(const std::vector<std::string>& args, const std::string& folder = "") const;

  // A shell command run in the root; true when it exits with 0.
  bool Shell(const std::string& command) const;
};

}  // namespace quellor::testing
