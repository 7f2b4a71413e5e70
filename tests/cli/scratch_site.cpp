#include "tests/cli/scratch_site.h"

#include <cstdlib>

namespace quellor::testing {

CliRun ScratchSite::Run(const std::vector<std::string>& args, const std::string& folder) const {
  CliInput input;
  input.workingFolder = Path(folder);
  return RunCli(args, input);
}

bool ScratchSite::Shell(const std::string& command) const {
  // The scratch root is a temporary folder of our own naming: no quote in it.
  const std::string inRoot = "cd '" + Root() + "' && " + command;
  return std::system(inRoot.c_str()) == 0;
}

}  // namespace quellor::testing
