#pragma once
// The backend's half of an update: the file as read, held open from its read to
// its replace, and the steps that file_update.cpp and whole_file.cpp take on
// it, in this order:
//
//   HoldFile ─> ReadHeldText ─> (the caller's transform, HeldFileHolds)
//     ─> CheckReplaceable ─> a TemporaryFile created, given the held file's
//        metadata, written and flushed (temporary_file.h) ─> ReplaceHeldFile
//
// update_steps_posix.cpp and update_steps_win32.cpp implement them; each answers
// with a FileFailure and none throws.

#include <string>
#include <string_view>
#include <vector>

#include "files/file_failure.h"
#include "files/folder.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/win32_handles.h"
#else
#include <sys/stat.h>

#include "files/posix_io.h"
#endif

namespace quellor {

class TemporaryFile;

#ifdef _WIN32
struct FileState {
  unsigned long long index = 0;
  LARGE_INTEGER size{};
  LARGE_INTEGER creationTime{};
  LARGE_INTEGER lastWriteTime{};
  LARGE_INTEGER changeTime{};
  DWORD attributes = 0;
  DWORD links = 0;
  bool deletePending = false;
};
#else
// A file's extended attributes (its ACL among them) as they were copied.
struct AttributeCopy {
  std::string names;  // each ended by a NUL, in the system's order
  std::vector<std::string> values;
};
#endif

struct HeldFile {
  std::string name;  // in its folder
#ifdef _WIN32
  UniqueHandle handle;
  std::wstring wideName;
  FileState before;  // as it was when opened: what the replace checks against
  // Whether we may write the file itself. A rename over it needs only the
  // folder's permission, so this is asked on its own, before the file is held
  // against writers (after that even our own write open would be refused).
  bool writable = true;
#else
  UniqueFd fd;
  struct stat before {};  // as it was when opened: what every later look compares with
  // What its replacement was given (KeepMetadataOf): the look after the
  // replace compares the file's attributes with these.
  AttributeCopy attributes;
#endif
};

// Whether the file will be replaced, or only read: only then is it asked
// whether we may write it.
enum class HoldPurpose { kRead, kReplace };

// Opens name in folder for reading, without following a link (kSymbolicLink)
// and without opening anything but a regular file (kNotRegularFile).
FileFailure HoldFile(const Folder& folder, const std::string& name, HoldPurpose purpose,
                     HeldFile& held);

// The same for a file named by a path, as a user names it: a link at its end
// leads to the file to read.
FileFailure HoldFileAtPath(const std::string& path, HeldFile& held);

// The whole file as one text; a file that shrank while it was read is kChanged.
FileFailure ReadHeldText(const HeldFile& held, std::string& text);

// Whether the file still holds exactly text, compared in pieces so that a big
// text is never held twice.
bool HeldFileHolds(const HeldFile& held, std::string_view text);

// Rules out what must stay untouched, before anything is written: read-only
// files (no write bit; on Windows also hidden and system files, as the
// folder's listing shows them), files with other hard links, and files we may
// not write.
FileFailure CheckReplaceable(const Folder& folder, const HeldFile& held);

// Puts replacement (created, given the held file's metadata, written and
// flushed) in the held file's place, unless the file changed or vanished
// meanwhile. Another program's file that had to be moved aside is kept under
// keptName.
FileFailure ReplaceHeldFile(const Folder& folder, HeldFile& held, TemporaryFile& replacement,
                            std::string& keptName);

}  // namespace quellor
