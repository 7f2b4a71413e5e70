#pragma once
// Open folders: every file operation of Quellor happens relative to one, so that a
// folder swapped for a link after it was opened cannot redirect a read or a write.
//
// Contract every backend keeps (folder_<system>.cpp):
// - OpenFolder follows links in the path it is given (the user named it);
//   OpenSubfolder follows a link only when asked, and never opens anything but
//   a folder. A Folder keeps its system handle open until the last owner lets go.
// - A Folder is immutable once open: worker threads may share one and call
//   ListFolder and the file functions on it at the same time.
// - ListFolder gives each entry once with its kind, never ".", "..", nor the
//   temporary files our own writes create (see temporary_sibling.h), and reports
//   a listing that fails part way as a failure, not as a short list.
// - Renames relative to a folder, which never replace a taken name, are
//   rename_entry.h's (the rename mode) and file_update.h's (the temporary file
//   of an update taking the file's place).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "files/file_failure.h"
#include "files/paths.h"
#include "platform/unique_resource.h"

namespace quellor {

// Identity of a folder on its volume, the same however it is reached.
struct FolderIdentity {
  unsigned long long volume = 0;
  unsigned long long index = 0;
  bool operator<(const FolderIdentity& other) const {
    return volume != other.volume ? volume < other.volume : index < other.index;
  }
  bool operator==(const FolderIdentity& other) const {
    return volume == other.volume && index == other.index;
  }
};

// A file descriptor on POSIX, a HANDLE's value on Windows.
using NativeHandle = std::intptr_t;

// How a Folder's handle is closed: each backend says (folder_<system>.cpp).
struct FolderHandleTraits {
  using Handle = NativeHandle;
  static Handle Invalid() { return -1; }
  static bool IsValid(Handle handle);
  static bool Close(Handle handle);
};

class Folder {
 public:
  Folder(std::string path, NativeHandle handle, FolderIdentity identity)
      : path_(std::move(path)), handle_(handle), identity_(identity) {}
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  // The path it was reached by, ending in a separator: for messages, and for
  // backends whose calls take paths.
  const std::string& path() const { return path_; }
  NativeHandle handle() const { return handle_.get(); }
  const FolderIdentity& identity() const { return identity_; }

 private:
  std::string path_;
  UniqueResource<FolderHandleTraits> handle_;
  FolderIdentity identity_;
};

using SharedFolder = std::shared_ptr<const Folder>;

struct FolderOpening {
  SharedFolder folder;  // null on failure
  FileFailure failure;
};

enum class LinkRule { kDoNotFollow, kFollow };

// path as the user gave it; "" stands for the current folder.
FolderOpening OpenFolder(const std::string& path);
FolderOpening OpenSubfolder(const SharedFolder& parent, const std::string& name, LinkRule links);

// Whether path names a folder, a link to one included, even one we may not open.
inline bool IsFolder(const std::string& path) {
  const FileProblem problem = OpenFolder(path).failure.problem;
  return problem != FileProblem::kNotRegularFile && problem != FileProblem::kNotFound;
}

enum class EntryKind {
  kFile,  // a regular file (or one the system would not say)
  kFolder,
  kLinkToFolder,
  kLinkToFile,  // a link to anything but a folder, a dangling one included
  kOther,       // a device, a pipe, a socket
};

struct FolderEntry {
  std::string name;
  EntryKind kind = EntryKind::kFile;
};

// Calls visit for every entry whose name matches pattern ("*" or "*.*" for all;
// see wildcard.h), in the system's order, until visit returns false. A failure
// to open or to read the listing is returned after the entries already given.
FileFailure ListFolder(const Folder& folder, const std::string& pattern,
                       const std::function<bool(const FolderEntry&)>& visit);

// The same, and calls temporary for each temporary file of a write
// (temporary_sibling.h) the listing passes over, whatever the pattern: for
// whoever looks for those that a run killed outright left behind.
FileFailure ListFolder(const Folder& folder, const std::string& pattern,
                       const std::function<bool(const FolderEntry&)>& visit,
                       const std::function<void(const FolderEntry&)>& temporary);

}  // namespace quellor
