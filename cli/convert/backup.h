#pragma once
// --backup: the original text kept beside the file it is converted in. The
// file layer makes it (UpdateOptions::backupName); this names it and says why
// it could not be made.

#include <string>

#include "files/file_failure.h"

namespace quellor {

// The reason a file was left as it is for want of its backup at backupPath.
std::string BackupFailureText(const std::string& backupPath, const FileFailure& failure);

}  // namespace quellor
