// quellor-cli: the link-case conversion from the command line, and the check and
// rename commands that finish moving a site to a case-sensitive server.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/check/check_command.h"
#include "cli/convert/conversion.h"
#include "cli/convert/conversion_options.h"
#include "cli/process_setup.h"
#include "cli/rename/rename_command.h"
#include "cli/version.h"

namespace {

int Run(const std::vector<std::string>& args) {
  // A file really named "check" or "rename" is reached as ./check.
  if (!args.empty() && args.front() == "check") {
    return quellor::RunCheckCommand({args.begin() + 1, args.end()});
  }
  if (!args.empty() && args.front() == "rename") {
    return quellor::RunRenameCommand({args.begin() + 1, args.end()});
  }
  const quellor::ParsedCommandLine parsed = quellor::ParseCommandLine(args);
  if (const auto status =
          quellor::AnswerRefusalOrHelp(parsed, "quellor-cli", quellor::UsageText())) {
    return *status;
  }
  const quellor::CliOptions& options = *parsed.options;
  if (options.version) {
    std::puts("quellor-cli " QUELLOR_VERSION_TEXT);
    return 0;
  }
  if (options.paths.empty()) {
    return quellor::FilterStandardInput(options.passes, options.links, options.dryRun);
  }
  return quellor::ConvertPaths(options);
}

}  // namespace

int main(int argc, char** argv) {
  quellor::PrepareProcess();
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quellor-cli: %s\n", error.what());
    return 1;
  }
}
