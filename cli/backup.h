#pragma once
// --backup: the original text kept beside the file it is converted in.

#include <string>
#include <string_view>

#include "cli/conversion_report.h"

namespace quellor {

// A backup made for a file about to be written. If the write then fails, Discard
// removes it again, so that a file left unconverted leaves no backup that would
// block the next run.
class Backup {
 public:
  // Writes original to path + suffix, which must not exist yet. On failure the
  // reason is in report, and made() is false.
  Backup(const std::string& path, std::string_view original, const std::string& suffix,
         FileReport& report);

  bool made() const { return made_; }
  void Discard();

 private:
  std::string backupPath_;
  bool made_ = false;
};

}  // namespace quellor
