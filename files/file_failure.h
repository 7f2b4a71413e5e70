#pragma once
// Why a file operation did not happen. Every backend maps its system errors onto
// these, so that each message can say why in words a site administrator knows.

#include <string>

namespace quellor {

enum class FileProblem {
  kNone,
  kReadOnly,           // no write permission bit at all, or a read-only volume
  kHiddenOrSystem,     // Windows: hidden or system, as the folder's listing shows it
  kPermissionDenied,   // the system refused us access
  kFolderNotWritable,  // the new text cannot be created beside the file
  kLocked,             // another program holds it (Windows sharing, a running program)
  kChanged,            // another program changed it between our read and our replace
  kVanished,           // it was removed while we worked on it; it is not recreated
  kNotFound,
  kExists,    // a new name is taken already: nothing of that name is replaced
  kDiskFull,  // no space, or the quota is used up
  kTooLarge,  // larger than this process can hold, or than the system allows
  kOutOfMemory,
  kNotRegularFile,     // a device, a pipe, a folder where a file was expected
  kSymbolicLink,       // a link where the rules say links are not followed
  kHardLinks,          // more than one name: replacing one would split them
  kOwnerNotKept,       // the new file could not be given the old one's owner or group
  kModeNotKept,        // ... nor its permissions
  kAttributesNotKept,  // ... nor its extended attributes (ACLs among them)
  kNotListable,        // a folder whose entries cannot be read
  kNameTooLong,
  kStopped,  // the program is ending and starts no more writes
  kOther,    // any other system error: systemError tells which
};

struct FileFailure {
  FileProblem problem = FileProblem::kNone;
  int systemError = 0;  // errno on POSIX, GetLastError() on Windows; 0 when none

  explicit operator bool() const { return problem != FileProblem::kNone; }
};

// "changed while being converted", "disk full (No space left on device)", ...
std::string DescribeFailure(const FileFailure& failure);

// The system's own words for an error code (backend-specific).
std::string SystemErrorText(int systemError);

// The C library's words for an errno value (the standard streams, a file opened by
// name). On Windows its numbers are not the system's codes SystemErrorText takes.
std::string CRuntimeErrorText(int error);

}  // namespace quellor
