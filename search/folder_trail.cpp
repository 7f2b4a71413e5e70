#include "search/folder_trail.h"

#include <algorithm>

namespace quellor {

FolderTrail::FolderTrail(std::string openedBy, const Folder& folder)
    : name_(std::move(openedBy)), path_(folder.path()), identity_(folder.identity()) {}

FolderTrail::FolderTrail(SharedTrail parent, std::string name, LinkRule links, const Folder& folder)
    : parent_(std::move(parent)),
      name_(std::move(name)),
      links_(links),
      path_(folder.path()),
      identity_(folder.identity()) {}

FolderOpening FolderTrail::Reopen(const SharedFolder& openParent) const {
  FolderOpening opening = parent_ ? OpenSubfolder(openParent, name_, links_) : OpenFolder(name_);
  if (!opening.folder) {
    switch (opening.failure.problem) {
      case FileProblem::kNotFound:
        return {nullptr, {FileProblem::kVanished, 0}};
      case FileProblem::kNotRegularFile:  // a file, or a link not to be followed
      case FileProblem::kSymbolicLink:
        return {nullptr, {FileProblem::kChanged, 0}};
      default:
        return opening;
    }
  }
  if (!(opening.folder->identity() == identity_)) {
    return {nullptr, {FileProblem::kChanged, 0}};
  }
  return opening;
}

FolderOpening OpenFolderCache::Open(const SharedTrail& trail) {
  const std::lock_guard<std::mutex> hold(lock_);
  return OpenHolding(trail);
}

void OpenFolderCache::Keep(const SharedTrail& trail, const SharedFolder& folder) {
  const std::lock_guard<std::mutex> hold(lock_);
  KeepHolding(trail, folder);
}

// Opening under the lock keeps two workers from opening one folder twice; it
// happens about once per folder, so the workers seldom wait for it.
FolderOpening OpenFolderCache::OpenHolding(const SharedTrail& trail) {
  // Up to the nearest folder kept open, or to one opened by path; then down
  // again, each folder from its parent. A loop, not a recursion: trees can be
  // deeper than a thread's stack.
  std::vector<const SharedTrail*> closed;
  SharedFolder folder;
  for (const SharedTrail* step = &trail; *step; step = &(*step)->parent()) {
    folder = Kept(*step);
    if (folder) break;
    closed.push_back(step);
  }
  for (auto step = closed.rbegin(); step != closed.rend(); ++step) {
    FolderOpening opening = (**step)->Reopen(folder);
    if (!opening.folder) return opening;
    folder = std::move(opening.folder);
    KeepHolding(**step, folder);
  }
  return {folder, {}};
}

SharedFolder OpenFolderCache::Kept(const SharedTrail& trail) {
  const auto kept = std::find_if(recent_.rbegin(), recent_.rend(),
                                 [&trail](const auto& entry) { return entry.first == trail; });
  if (kept == recent_.rend()) return nullptr;
  // The most recently used last, where the next look starts.
  std::rotate(kept.base() - 1, kept.base(), recent_.end());
  return recent_.back().second;
}

void OpenFolderCache::KeepHolding(const SharedTrail& trail, const SharedFolder& folder) {
  if (keptOpen_ == 0 || Kept(trail)) return;
  if (recent_.size() == keptOpen_) recent_.erase(recent_.begin());
  recent_.emplace_back(trail, folder);
}

}  // namespace quellor
