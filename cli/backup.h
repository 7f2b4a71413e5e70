#pragma once
// --backup: the original text kept beside the file it is converted in.

#include <string>
#include <string_view>

#include "cli/conversion_report.h"
#include "files/folder.h"

namespace quellor {

// A backup made for a file about to be written. If the write then fails, Discard
// removes it again, so that a file left unconverted leaves no backup that would
// block the next run.
class Backup {
 public:
  // Writes original (the bytes that were read) to name + suffix in folder, which
  // must not exist yet. On failure the reason is in report under shownPath, and
  // made() is false.
  Backup(SharedFolder folder, const std::string& name, std::string_view original,
         const std::string& suffix, const std::string& shownPath, FileReport& report);

  bool made() const { return made_; }
  void Discard();

 private:
  SharedFolder folder_;
  std::string backupName_;
  bool made_ = false;
};

}  // namespace quellor
