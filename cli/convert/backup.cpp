#include "cli/convert/backup.h"

namespace quellor {

std::string BackupFailureText(const std::string& backupPath, const FileFailure& failure) {
  // Never replaced in silence: it may be the only copy of an older original.
  if (failure.problem == FileProblem::kExists) {
    return "backup " + backupPath + " already exists; file left as it is";
  }
  return "cannot write backup " + backupPath + " (" + DescribeFailure(failure) +
         "); file left as it is";
}

}  // namespace quellor
