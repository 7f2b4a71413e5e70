#pragma once
// The walked tree's folders opened on demand, and kept open for the few used
// last, so that a run holds a bounded number of descriptors however many
// folders the site has. A folder opened again is reached from its parent by
// the name it was walked under, links not followed, and must be the very
// folder that was walked (its identity): one swapped meanwhile for a link,
// a file or another folder is refused as changed. That is the guarantee a
// folder held open all along gives, which rename relied on before.

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

#include "cli/rename/rename_tree.h"

namespace quellor {

class TreeHandles {
 public:
  // root: the tree's root, open for the whole run.
  TreeHandles(TreeFolder& root, SharedFolder rootHandle, std::size_t keptOpen);

  // The folder, open; kChanged when something else stands at its name now,
  // kVanished when nothing does. Workers may call it at once.
  FolderOpening Open(TreeFolder& folder);

  // Closes what is kept open of folder and of every folder below it: Windows
  // renames no folder that is open, or that holds one.
  void Forget(const TreeFolder& folder);

 private:
  SharedFolder KeptLocked(const TreeFolder* folder);

  TreeFolder& root_;
  SharedFolder rootHandle_;
  std::size_t keptOpen_;
  std::mutex lock_;
  std::vector<std::pair<const TreeFolder*, SharedFolder>> recent_;  // the latest last
};

}  // namespace quellor
