#pragma once
// `quellor-cli rename`: file and folder names lowercased without loss.

#include <string>
#include <vector>

namespace quellor {

// args are the arguments after "rename"; returns the exit status.
int RunRenameCommand(const std::vector<std::string>& args);

}  // namespace quellor
