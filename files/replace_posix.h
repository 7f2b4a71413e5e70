#pragma once
// The safe replace shared by the POSIX update and whole-file write: everything
// happens relative to an open folder, and the file read stays open until the new
// text has replaced it (see file_update.h for the promises).

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "files/file_failure.h"
#include "files/posix_io.h"

namespace quellor {

enum class OpenPurpose { kRead, kReplace };

struct OpenedFile {
  UniqueFd fd;
  struct stat before {};  // as it was when opened: what the replace checks against
  FileFailure failure;
};

// Opens name for reading in the folder without following a link. For kReplace
// it also runs CheckReplaceable.
OpenedFile OpenInFolder(int folderFd, const std::string& name, OpenPurpose purpose);

// Rules out what must stay untouched: no write bit, other hard links, no right
// to write it.
FileFailure CheckReplaceable(int folderFd, const std::string& name, const OpenedFile& opened);

// How the new text is put on disk before it replaces the file: by its own
// fsync, or (for many writers side by side) by a flush of the file system shared
// with the others.
enum class Flushing { kAlone, kTogether };

// Replaces the file opened by OpenInFolder(kReplace) with text, keeping its
// metadata, unless it changed or vanished meanwhile.
FileFailure ReplaceWithText(int folderFd, const std::string& name, const OpenedFile& opened,
                            std::string_view text, Flushing flushing = Flushing::kAlone);

// Creates name with text, never replacing anything that appears meanwhile.
FileFailure CreateWithText(int folderFd, const std::string& name, std::string_view text);

}  // namespace quellor
