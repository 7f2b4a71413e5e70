#include "cli/rename/tree_handles.h"

#include <algorithm>

namespace quellor {
namespace {

bool IsBelow(const TreeFolder* folder, const TreeFolder& top) {
  for (; folder != nullptr; folder = folder->parent) {
    if (folder == &top) return true;
  }
  return false;
}

FolderOpening Reopen(const SharedFolder& parent, const TreeFolder& folder) {
  FolderOpening opening = OpenSubfolder(parent, folder.name, LinkRule::kDoNotFollow);
  if (!opening.folder) {
    switch (opening.failure.problem) {
      case FileProblem::kNotFound:
        return {nullptr, {FileProblem::kVanished, 0}};
      case FileProblem::kNotRegularFile:  // a file, or a link not followed
      case FileProblem::kSymbolicLink:
        return {nullptr, {FileProblem::kChanged, 0}};
      default:
        return opening;
    }
  }
  const FolderIdentity& now = opening.folder->identity();
  if (now.volume != folder.identity.volume || now.index != folder.identity.index) {
    return {nullptr, {FileProblem::kChanged, 0}};
  }
  return opening;
}

}  // namespace

TreeHandles::TreeHandles(TreeFolder& root, SharedFolder rootHandle, std::size_t keptOpen)
    : root_(root),
      rootHandle_(std::move(rootHandle)),
      keptOpen_(std::max<std::size_t>(keptOpen, 1)) {}

SharedFolder TreeHandles::KeptLocked(const TreeFolder* folder) {
  if (folder == &root_) return rootHandle_;
  const auto kept = std::find_if(recent_.rbegin(), recent_.rend(),
                                 [folder](const auto& entry) { return entry.first == folder; });
  if (kept == recent_.rend()) return nullptr;
  // The most recently used last, where the next look starts.
  std::rotate(kept.base() - 1, kept.base(), recent_.end());
  return recent_.back().second;
}

// Opening under the lock keeps two workers from opening one folder twice; it
// happens about once per folder, since files come folder by folder.
FolderOpening TreeHandles::Open(TreeFolder& folder) {
  const std::lock_guard<std::mutex> hold(lock_);
  // Up to the nearest folder kept open (the root at worst), then down again,
  // each folder from its parent. A loop: trees may be deeper than a stack.
  std::vector<const TreeFolder*> closed;
  SharedFolder open;
  for (const TreeFolder* step = &folder; step != nullptr; step = step->parent) {
    open = KeptLocked(step);
    if (open) break;
    closed.push_back(step);
  }
  if (!open) return {nullptr, {FileProblem::kVanished, 0}};  // not a folder of this tree
  for (auto step = closed.rbegin(); step != closed.rend(); ++step) {
    FolderOpening opening = Reopen(open, **step);
    if (!opening.folder) return opening;
    open = std::move(opening.folder);
    if (recent_.size() == keptOpen_) recent_.erase(recent_.begin());
    recent_.emplace_back(*step, open);
  }
  return {open, {}};
}

void TreeHandles::Forget(const TreeFolder& folder) {
  const std::lock_guard<std::mutex> hold(lock_);
  recent_.erase(
      std::remove_if(recent_.begin(), recent_.end(),
                     [&folder](const auto& entry) { return IsBelow(entry.first, folder); }),
      recent_.end());
}

}  // namespace quellor
