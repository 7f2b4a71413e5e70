#include "cli/backup.h"

#include <utility>

#include "files/new_file.h"

namespace quellor {

Backup::Backup(SharedFolder folder, const std::string& name, std::string_view original,
               const std::string& suffix, const std::string& shownPath, FileReport& report)
    : folder_(std::move(folder)), backupName_(name + suffix) {
  const NewFileOutcome outcome = CreateNewFile(*folder_, backupName_, original, name);
  const std::string backupPath = folder_->path() + backupName_;
  switch (outcome.result) {
    case NewFileResult::kCreated:
      made_ = true;
      break;
    case NewFileResult::kExists:
      // Never replaced in silence: it may be the only copy of an older original.
      report.Fail(shownPath, "backup " + backupPath + " already exists; file left as it is");
      break;
    case NewFileResult::kFailed:
      report.Fail(shownPath, "cannot write backup " + backupPath + " (" +
                                 DescribeFailure(outcome.failure) + "); file left as it is");
      break;
  }
}

void Backup::Discard() {
  if (made_ && RemoveCreatedFile(*folder_, backupName_)) {
    made_ = false;
  }
}

}  // namespace quellor
