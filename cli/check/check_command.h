#pragma once
// `quellor-cli check`: links measured against the real file names of a site.

#include <string>
#include <vector>

namespace quellor {

// args are the arguments after "check"; returns the exit status.
int RunCheckCommand(const std::vector<std::string>& args);

}  // namespace quellor
