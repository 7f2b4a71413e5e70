#pragma once
// Updating one file in place: read it whole, let the caller change the text,
// and put the new text in its place only when nobody else has touched the file.
//
// Contract every backend keeps (file_update_<system>.cpp):
// - Nothing leaves the folder handle: the file is opened, the temporary file
//   created and the rename made relative to it. A link at name is not followed
//   (kSymbolicLink); LocateFile is the one place where a link the user named
//   is resolved.
// - No lost update: the file stays open from the read to the replace, and just
//   before the replace (and, where the system can swap two names, once more just
//   after, swapping back) it must still be the same file with the same size and
//   times. Otherwise it keeps the other program's version and the outcome is
//   kChanged; a file that is gone is kVanished and is never recreated.
// - The new text is completely on disk (flushed) before it replaces the file;
//   any failure leaves the file as it was and no temporary file behind.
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

// Whether the new text differs from the old is decided here, against the file
// itself, so that the caller never needs a second copy of a big text.
UpdateOutcome UpdateFile(const Folder& folder, const std::string& name,
                         const TextTransform& transform, UpdateMode mode);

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
