#include "cli/backup.h"

#include "files/new_file.h"

namespace quellor {

Backup::Backup(const std::string& path, std::string_view original, const std::string& suffix,
               FileReport& report)
    : backupPath_(path + suffix) {
  switch (CreateNewFile(backupPath_, original, path)) {
    case NewFileResult::kCreated:
      made_ = true;
      break;
    case NewFileResult::kExists:
      // Never replaced in silence: it may be the only copy of an older original.
      report.Fail(path, "backup " + backupPath_ + " already exists; file left as it is");
      break;
    case NewFileResult::kFailed:
      report.Fail(path, "cannot write backup " + backupPath_ + "; file left as it is");
      break;
  }
}

void Backup::Discard() {
  if (made_ && RemoveCreatedFile(backupPath_)) {
    made_ = false;
  }
}

}  // namespace quellor
