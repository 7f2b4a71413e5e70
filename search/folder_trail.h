#pragma once
// Folders found by a search, kept without holding them open. A trail is the
// way back to a folder: its parent's trail and its name there (or the path the
// user gave), and the identity it had when it was found. A folder opened again
// from its trail is checked to be that very folder, so that one swapped for
// another or for a link since the search is refused rather than written in:
// the same guarantee as a folder held open all along, at a bounded number of
// open descriptors whatever the size or depth of the tree.

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "files/folder.h"

namespace quellor {

class FolderTrail;
using SharedTrail = std::shared_ptr<const FolderTrail>;

class FolderTrail {
 public:
  // A folder opened by path: reopened by that path.
  FolderTrail(std::string openedBy, const Folder& folder);
  // A subfolder opened from parent by name, links followed or not.
  FolderTrail(SharedTrail parent, std::string name, LinkRule links, const Folder& folder);

  // As Folder::path(): for messages, ending in a separator.
  const std::string& path() const { return path_; }
  const FolderIdentity& identity() const { return identity_; }

  // Opens the folder again from an open parent (or by path, for a folder opened
  // that way): kChanged when something else is there now (another folder, a
  // link, a file), kVanished when nothing is.
  FolderOpening Reopen(const SharedFolder& openParent) const;
  const SharedTrail& parent() const { return parent_; }

 private:
  SharedTrail parent_;  // null: opened by path
  std::string name_;    // in parent, or the path it was opened by
  LinkRule links_ = LinkRule::kDoNotFollow;
  std::string path_;
  FolderIdentity identity_;
};

// The folders of trails in use, opened on demand and kept open for the few most
// recently used: a run that takes files folder by folder opens each folder about
// once. Thread-safe; a folder given out stays open while its holder keeps it.
class OpenFolderCache {
 public:
  explicit OpenFolderCache(std::size_t keptOpen) : keptOpen_(keptOpen) {}

  // The folder of trail, open; reopened from its parents when it is not kept.
  FolderOpening Open(const SharedTrail& trail);

  // A folder just opened for trail, so that Open finds it.
  void Keep(const SharedTrail& trail, const SharedFolder& folder);

 private:
  FolderOpening OpenHolding(const SharedTrail& trail);
  SharedFolder Kept(const SharedTrail& trail);
  void KeepHolding(const SharedTrail& trail, const SharedFolder& folder);

  std::mutex lock_;
  std::size_t keptOpen_;
  std::vector<std::pair<SharedTrail, SharedFolder>> recent_;  // the latest last
};

}  // namespace quellor
