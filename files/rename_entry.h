#pragma once
// Renaming entries inside one folder without ever replacing another one, and the
// listing that tells what each entry is without following links.

#include <optional>
#include <string>
#include <vector>

namespace quellor {

struct PlainEntry {
  std::string name;
  bool isFolder = false;     // a folder, or a link to one
  bool isLink = false;       // a symbolic link, junction or other reparse point: never entered
  bool isProtected = false;  // read-only, hidden or system: the conversion leaves such files
};

// Every entry of folderWithSeparator but "." and "..", in the system's order;
// nullopt when the folder cannot be listed. On POSIX an entry without any write
// permission bit is protected; on Windows one with the read-only, hidden or
// system attribute.
std::optional<std::vector<PlainEntry>> ListPlainEntries(const std::string& folderWithSeparator);

enum class RenameResult {
  kRenamed,
  kTargetExists,  // another entry holds the new name: nothing changed
  kFailed,        // anything else: nothing changed
};

// Renames folderWithSeparator + from to folderWithSeparator + to, failing rather
// than replacing an entry that holds the new name. A name differing only in case
// is a rename of the entry itself, also on a disk that ignores case.
RenameResult RenameWithoutReplacing(const std::string& folderWithSeparator, const std::string& from,
                                    const std::string& to);

}  // namespace quellor
