#pragma once
// A made-up site for the link model's tests: folders by their real names from
// the root, each with its entries; it counts which folders were asked for.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "links/link_resolver.h"

namespace quellor::testing {

class FakeSite {
 public:
  FakeSite& Add(const std::string& folder, std::vector<NamedEntry> entries) {
    folders_.insert_or_assign(folder, FolderIndex(std::move(entries)));
    return *this;
  }

  // A folder that exists but cannot be listed.
  FakeSite& Unlisted(const std::string& folder) {
    folders_.insert_or_assign(folder, FolderIndex::Unlisted());
    return *this;
  }

  FolderLookup Lookup() {
    return [this](const std::string& folder) -> const FolderIndex& {
      ++listed_[folder];
      return folders_[folder];  // an unknown folder is an empty one
    };
  }

  const std::map<std::string, int>& Listed() const { return listed_; }

 private:
  std::map<std::string, FolderIndex> folders_;
  std::map<std::string, int> listed_;
};

}  // namespace quellor::testing
