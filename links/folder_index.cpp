#include "links/folder_index.h"

#include <utility>

#include "rewrite/ascii_lower.h"

namespace quellor {

FolderIndex::FolderIndex(std::vector<NamedEntry> entries) {
  for (NamedEntry& entry : entries) {
    if (entry.name == "." || entry.name == "..") continue;
    entries_.push_back(std::move(entry));
  }
  byName_.reserve(entries_.size());
  byFoldedName_.reserve(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    byName_.emplace(entries_[i].name, i);
    byFoldedName_.emplace(AsciiLowerCase(entries_[i].name), i);
  }
}

FolderIndex FolderIndex::Unlisted() {
  FolderIndex index;
  index.listed_ = false;
  return index;
}

const NamedEntry* FolderIndex::Exact(std::string_view name) const {
  const auto found = byName_.find(std::string(name));
  return found == byName_.end() ? nullptr : &entries_[found->second];
}

std::vector<const NamedEntry*> FolderIndex::IgnoringCase(std::string_view name) const {
  std::vector<const NamedEntry*> matches;
  const auto range = byFoldedName_.equal_range(AsciiLowerCase(name));
  for (auto it = range.first; it != range.second; ++it) matches.push_back(&entries_[it->second]);
  return matches;
}

}  // namespace quellor
