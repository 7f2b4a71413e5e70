#pragma once
// Updating one file in place: read it whole, let the caller change the text,
// and put the new text in its place only when nobody else has touched the file.
//
// Written once (file_update.cpp) over the steps each backend provides
// (held_file.h, temporary_file.h). The contract:
// - Nothing leaves the folder handle: the file is opened, the temporary file
//   created and the rename made relative to it. A link at name is not followed
//   (kSymbolicLink), and nothing but a regular file is ever opened, not even
//   for reading (kNotRegularFile); LocateFile is the one place where a link the
//   user named is resolved.
// - No lost update: the file stays open from the read to the replace, and just
//   before the replace it must still be the same file with the same size,
//   times, permissions, owner and links. Where the system can swap two names,
//   the file is looked at once more just after the swap (and its extended
//   attributes with it), and the swap is undone when it caught another version;
//   elsewhere a second name of the file as read is kept until after the
//   replace, so that a write, a chmod or a link made meanwhile is seen and the
//   other program's version put back. Otherwise it keeps the other program's
//   version and the outcome is kChanged; a file that is gone is kVanished and is
//   never recreated.
// - Nothing of anyone else's is removed: a name is only removed while it still
//   holds our own file. Another program's file that an undone swap moved
//   aside is kept under a name the outcome gives.
// - The new text is completely on disk (flushed) before it replaces the file;
//   any failure leaves the file as it was and no temporary file behind. Where
//   the system allows, the new text has no name at all until just before the
//   replace, so that a process killed outright leaves nothing.
// - The replaced file keeps owner, group, permissions and extended attributes
//   (ACLs) - or it is left alone with kOwnerNotKept / kModeNotKept /
//   kAttributesNotKept. A file with other hard links is left alone (kHardLinks).
// - One file's failure is its own: running out of memory or address space is
//   kOutOfMemory / kTooLarge, never an exception.
// - Thread-safe, and lean per file: no process-wide lookups (pid, cwd, realpath)
//   on the way, so that many workers can run it side by side.
// - After StopWritingFiles (whole_file.h) nothing more is written (kStopped).

#include <functional>
#include <string>

#include "files/file_failure.h"
#include "files/folder.h"

namespace quellor {

enum class UpdateStatus { kReplaced, kUnchanged, kFailed };

struct UpdateOutcome {
  UpdateStatus status = UpdateStatus::kFailed;
  FileFailure failure;  // set when status is kFailed
  // The failure was the backup's (kExists: its name is taken); the file was
  // left as it is.
  bool backupFailed = false;
  // Two other programs replaced the file while we did: the version that could
  // not stay under the file's name was kept under this name in its folder
  // rather than deleted. Empty when nothing was kept aside.
  std::string keptName;
};

// Changes the text in place. It may throw std::bad_alloc; that fails the file.
using TextTransform = std::function<void(std::string& text)>;

// kDryRun reads and transforms but writes nothing: kReplaced then means "would
// be replaced". kWriteAlways writes the text back even when it did not change
// (the window's batch rewrites every file it converts). kWriteAmongMany is kWrite
// for a caller that updates many files side by side: the new texts reach the disk
// in flushes they share, which costs the disk far fewer commits; each is still on
// disk before it replaces its file.
enum class UpdateMode { kWrite, kWriteAlways, kWriteAmongMany, kDryRun };

struct UpdateOptions {
  UpdateMode mode = UpdateMode::kWrite;
  // When not empty: before the file is replaced, the bytes that were read are
  // written under this name in its folder, which must not exist yet, with the
  // file's owner, group, permissions and extended attributes (its ACL among
  // them) - or the file is left alone. Removed again when the replace fails.
  std::string backupName;
};

// Whether the new text differs from the old is decided here, against the file
// itself, so that the caller never needs a second copy of a big text.
UpdateOutcome UpdateFile(const Folder& folder, const std::string& name,
                         const TextTransform& transform, const UpdateOptions& options);

inline UpdateOutcome UpdateFile(const Folder& folder, const std::string& name,
                                const TextTransform& transform, UpdateMode mode) {
  return UpdateFile(folder, name, transform, UpdateOptions{mode, {}});
}

// A file named by a path: its folder opened and its name in it. A link at the
// end of the path is resolved first, so the write reaches the file it names.
struct LocatedFile {
  SharedFolder folder;  // null on failure
  std::string name;
  FileFailure failure;
};
LocatedFile LocateFile(const std::string& path);

// LocateFile, then UpdateFile.
UpdateOutcome UpdateFileAtPath(const std::string& path, const TextTransform& transform,
                               UpdateMode mode);

}  // namespace quellor
