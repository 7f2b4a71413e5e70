#include "cli/site/folder_walk.h"

#include <utility>

namespace quellor {

FolderWalk::FolderWalk(SharedFolder start, LinkRule links)
    : start_(std::move(start)), links_(links) {}

FolderOpening FolderWalk::Open(const std::vector<std::string>& names) {
  std::size_t shared = 0;
  while (shared < names_.size() && shared < names.size() && names_[shared] == names[shared]) {
    ++shared;
  }
  names_.resize(shared);
  chain_.resize(shared);
  while (chain_.size() < names.size()) {
    const SharedFolder& parent = chain_.empty() ? start_ : chain_.back();
    FolderOpening opening = OpenSubfolder(parent, names[chain_.size()], links_);
    if (!opening.folder) {
      // Refused a link, the system says "not a folder" (ENOTDIR): tell it as the link it is.
      if (links_ == LinkRule::kDoNotFollow &&
          opening.failure.problem == FileProblem::kNotRegularFile &&
          OpenSubfolder(parent, names[chain_.size()], LinkRule::kFollow).folder) {
        opening.failure = {FileProblem::kSymbolicLink, 0};
      }
      return opening;
    }
    names_.push_back(names[chain_.size()]);
    chain_.push_back(std::move(opening.folder));
  }
  return {chain_.empty() ? start_ : chain_.back(), {}};
}

}  // namespace quellor
