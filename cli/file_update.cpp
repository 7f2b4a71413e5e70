#include "cli/file_update.h"

#include "files/file_update.h"

namespace quellor {

FileUpdate UpdateFileText(const std::string& path,
                          const std::function<std::string(const std::string&)>& change) {
  FileUpdate update;
  const UpdateOutcome outcome = UpdateFileAtPath(
      path,
      [&](std::string& text) {
        update.read = true;
        text = change(text);
      },
      UpdateMode::kWrite);
  update.changed = outcome.status == UpdateStatus::kReplaced;
  update.failure = outcome.failure;
  return update;
}

}  // namespace quellor
