#pragma once
// A new file on its way into a folder: the replacement of a file being updated,
// a backup beside it, or a file the window saves under a new name. Every one
// goes through this type (temporary_file_<system>.cpp), whose states are:
//
//            Create                KeepMetadataOf, Write, Flush
//   (none) ─────────> unnamed ─────────────────────────────┐
//             │     (O_TMPFILE: nobody can see it, and      │
//             │      a killed process leaves nothing)       │
//             └───> named ─────────────────────────────────>┤ flushed
//                   (where the system has no unnamed        │
//                    files: a temporary sibling name)       │
//        ┌──────────────────────────────────────────────────┘
//        ├─ Name ──> named (a temporary sibling name, at the last moment)
//        │             └─ the backend's replace ─> in place (MarkPlaced);
//        │                an undone swap brings it back (MarkReturned)
//        └─ LinkAs ─> linked under a name that was free ─ Keep ─> kept
//
// Whoever holds it moves it on: UpdateFile and the whole-file write create,
// write and flush it; the backend's replace names it and puts it in place.
// Whatever state it is left in, the destructor (or Discard) removes it: an
// unnamed file by closing it, a name only while that name still holds this
// very file, so that nothing of anyone else's is ever deleted.

#include <string>
#include <string_view>

#include "files/file_failure.h"
#include "files/folder.h"
#include "files/held_file.h"

#ifdef _WIN32
#include "files/native_files_win32.h"
#else
#include "files/shared_flush_posix.h"
#endif

namespace quellor {

// How the text is put on disk: by the file's own flush, or (for many writers
// side by side) by a flush of the file system shared with the others.
enum class Flushing { kAlone, kTogether };

class TemporaryFile {
 public:
  explicit TemporaryFile(const Folder& folder) : folder_(folder) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() { (void)Discard(); }

  // A new file beside target, private to us until it has model's metadata; with
  // no model, a new file's permissions are the umask's (or the folder's) to decide.
  FileFailure Create(const std::string& target, const HeldFile* model);
  // The owner, group, permissions and extended attributes of model (on
  // Windows: attributes, creation time, owner and access list), as far as
  // they are kept (file_update.h); model records what it gave.
  FileFailure KeepMetadataOf(HeldFile& model);
  FileFailure Write(std::string_view text, Flushing flushing);
  // The text is on disk when this returns without a failure.
  FileFailure Flush();

  // The name name in its folder, never replacing anything there (kExists).
  FileFailure LinkAs(const std::string& name);
  // What LinkAs made stays.
  void Keep() { state_ = State::kDone; }
  // Removes it; a name is removed only while it holds this very file. False
  // when its name held something else, which is left where it is.
  bool Discard();

  // For the backend's replace.
#ifdef _WIN32
  // Renames it over target: Windows renames an open file by its handle, which
  // can only ever be this very file.
  FileFailure RenameOver(const std::wstring& target, RenameRule rule);
#else
  // A temporary sibling name of its own, given at the last moment.
  FileFailure Name();
  // The swap put it under the target's name, and its own name now holds what
  // the swap displaced; or an undone swap brought it back.
  void MarkPlaced() { state_ = State::kDone; }
  void MarkReturned() { state_ = State::kNamed; }
  // Its current name in its folder (empty while unnamed).
  const std::string& name() const { return name_; }
  // Whether name in its folder holds this very file.
  bool IsAt(const std::string& name) const;
#endif

 private:
  enum class State { kNone, kUnnamed, kNamed, kLinked, kDone };

#ifndef _WIN32
  FileFailure CreateNamed(mode_t mode);
  FileFailure CloseChecked();
#endif

  const Folder& folder_;
  std::string target_;
  std::string name_;
  State state_ = State::kNone;
#ifdef _WIN32
  UniqueHandle handle_;
#else
  UniqueFd fd_;
  struct stat made_ {};
  SharedFlushTicket ticket_;
#endif
};

}  // namespace quellor
