#include "cli/site_pages.h"

#include <algorithm>

#include "files/folder.h"
#include "search/file_search.h"

namespace quellor {
namespace {

std::string FileName(const std::string& path) {
  std::size_t start = path.size();
  while (start > 0 && !IsPathSeparator(path[start - 1])) --start;
  return path.substr(start);
}

// The folder part of a file path as the user wrote it: "" for a bare name.
std::string FolderOf(const std::string& path) {
  std::size_t end = path.size() - FileName(path).size();
  if (end == 0) return "";
  while (end > 1 && IsPathSeparator(path[end - 1])) --end;
  return path.substr(0, end);
}

// root without the separators it may end with ("site/" is "site"), keeping a lone
// "/" (or "C:\"'s drive part, which the separator then follows).
std::string TrimmedRoot(std::string root) {
  while (root.size() > 1 && IsPathSeparator(root.back())) root.pop_back();
  return root;
}

// The folders between root (trimmed) and the file, by name; nullopt when the
// file path does not start with the root or climbs out of it.
std::optional<std::vector<std::string>> FolderBelowRoot(const std::string& root,
                                                        const std::string& file) {
  std::string rest;
  if (root.empty() || root == ".") {
    if (!file.empty() && IsPathSeparator(file.front())) return std::nullopt;
    rest = file;
  } else if (root.size() == 1 && IsPathSeparator(root.front())) {
    if (file.empty() || !IsPathSeparator(file.front())) return std::nullopt;
    rest = file.substr(1);
  } else {
    if (file.compare(0, root.size(), root) != 0 || file.size() <= root.size() ||
        !IsPathSeparator(file[root.size()])) {
      return std::nullopt;
    }
    rest = file.substr(root.size() + 1);
  }
  std::vector<std::string> names;
  std::size_t start = 0;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (!IsPathSeparator(rest[i])) continue;
    const std::string name = rest.substr(start, i - start);
    start = i + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") return std::nullopt;
    names.push_back(name);
  }
  return names;
}

// Every folder that cannot be opened or listed is a problem of the run, named
// like any other: the check is as silent about what it skipped as the conversion.
std::vector<std::string> SearchFolder(const std::string& folder,
                                      const std::vector<std::string>& masks, bool recursive,
                                      std::vector<PageProblem>& problems) {
  std::vector<std::string> found;
  const FolderOpening opening = OpenFolder(folder);
  if (!opening.folder) {
    problems.push_back({folder, DescribeFailure(opening.failure)});
    return found;
  }
  // Links to folders are entered, never a folder twice: checking writes nothing.
  const SearchRules rules{masks, recursive, LinkRule::kFollow, {}};
  SearchFiles(
      opening.folder, rules,
      [&found](const FoundFile& file) {
        found.push_back(file.Path());
        return true;
      },
      [&problems](const std::string& path, const FileFailure& failure) {
        problems.push_back({path, DescribeFailure(failure)});
      });
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

bool IsPathSeparator(char c) { return c == '/' || c == kPathSeparator; }

PageList CollectSitePages(const std::vector<std::string>& paths,
                          const std::vector<std::string>& masks, bool recursive,
                          const std::optional<std::string>& root) {
  PageList list;
  const auto add = [&](const std::string& file, const std::string& givenRoot) {
    const std::string pageRoot = TrimmedRoot(givenRoot);
    std::optional<std::vector<std::string>> folder = FolderBelowRoot(pageRoot, file);
    if (!folder) {
      list.problems.push_back({file, "not inside the site root " + pageRoot});
      return;
    }
    list.pages.push_back({file, pageRoot, std::move(*folder)});
  };
  for (const std::string& path : paths) {
    if (IsFolder(path)) {
      for (const std::string& file : SearchFolder(path, masks, recursive, list.problems)) {
        add(file, root.value_or(path));
      }
    } else {
      add(path, root.value_or(FolderOf(path)));
    }
  }
  return list;
}

}  // namespace quellor
