#pragma once
// Which pages a command works on, and where each one stands in its site.

#include <optional>
#include <string>
#include <vector>

namespace quellor {

struct SitePage {
  std::string path;  // as found: the PATH given, or the folder PATH + what the search added
  std::string root;  // the site root it belongs to
  std::vector<std::string> folder;  // names from the root to the page's folder
};

struct PageProblem {
  std::string path;
  std::string problem;
};

struct PageList {
  std::vector<SitePage> pages;  // in argument order, each folder's pages sorted
  std::vector<PageProblem> problems;
};

// Files of paths (folders searched with masks, any of which may match; an empty
// mask matches every file). root, when given, must hold every page; otherwise a
// folder PATH is its pages' root and a file PATH's own folder is its root.
PageList CollectSitePages(const std::vector<std::string>& paths,
                          const std::vector<std::string>& masks, bool recursive,
                          const std::optional<std::string>& root);

bool IsPathSeparator(char c);

}  // namespace quellor
