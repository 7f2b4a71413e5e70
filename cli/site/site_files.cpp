#include "cli/site/site_files.h"

#include <map>
#include <string_view>
#include <utility>

#include "cli/interruption.h"
#include "cli/tool_folders.h"
#include "files/file_update.h"
#include "files/paths.h"
#include "rewrite/ascii_text.h"
#include "search/file_search.h"

namespace quellor {
namespace {

// The names from root (trimmed) to folder, both as the user wrote them; nullopt
// when folder does not start with root or climbs out of it.
std::optional<std::vector<std::string>> NamesBelow(const std::string& root,
                                                   const std::string& folder) {
  std::string rest;
  if (root.empty() || root == ".") {
    if (!folder.empty() && IsPathSeparator(folder.front())) return std::nullopt;
    rest = folder;
  } else if (root.size() == 1 && IsPathSeparator(root.front())) {
    if (folder.empty() || !IsPathSeparator(folder.front())) return std::nullopt;
    rest = folder.substr(1);
  } else {
    if (folder.compare(0, root.size(), root) != 0) return std::nullopt;
    if (folder.size() > root.size() && !IsPathSeparator(folder[root.size()])) return std::nullopt;
    rest = folder.substr(root.size());
  }
  std::vector<std::string> names;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= rest.size(); ++i) {
    if (i < rest.size() && !IsPathSeparator(rest[i])) continue;
    const std::string name = rest.substr(start, i - start);
    start = i + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") return std::nullopt;
    names.push_back(name);
  }
  return names;
}

// Whether a1 + a2 sorts before b1 + b2, without making either string.
bool ConcatenationLess(std::string_view a1, std::string_view a2, std::string_view b1,
                       std::string_view b2) {
  const auto at = [](std::string_view x1, std::string_view x2, std::size_t i) {
    return static_cast<unsigned char>(i < x1.size() ? x1[i] : x2[i - x1.size()]);
  };
  const std::size_t a = a1.size() + a2.size();
  const std::size_t b = b1.size() + b2.size();
  for (std::size_t i = 0; i < a && i < b; ++i) {
    if (at(a1, a2, i) != at(b1, b2, i)) return at(a1, a2, i) < at(b1, b2, i);
  }
  return a < b;
}

class Collector {
 public:
  explicit Collector(const SiteSearch& search) : search_(search) {}

  void Add(const std::string& path);
  SiteFileList Take() { return std::move(list_); }

 private:
  std::optional<std::uint32_t> RootOf(const std::string& folderOrFile);
  std::uint32_t NewStart(std::uint32_t root, SharedFolder folder, std::vector<std::string> below,
                         std::string shownFile);
  void SearchFolder(const std::string& path, const SharedFolder& folder);
  void AddFile(const std::string& path);
  std::uint32_t FolderAt(std::uint32_t start, const std::string& relative);

  const SiteSearch& search_;
  SiteFileList list_;
  std::map<std::string, std::uint32_t> rootsByPath_;
  std::map<std::pair<std::uint32_t, std::string>, std::uint32_t> foldersByPath_;
};

// The root of a PATH: --root, else the folder PATH itself or a file PATH's folder.
std::optional<std::uint32_t> Collector::RootOf(const std::string& folderOrFile) {
  const std::string root = WithoutTrailingSeparators(search_.root.value_or(folderOrFile));
  const auto known = rootsByPath_.find(root);
  if (known != rootsByPath_.end()) {
    if (!list_.roots[known->second].folder) return std::nullopt;
    return known->second;
  }
  const auto index = static_cast<std::uint32_t>(list_.roots.size());
  rootsByPath_.emplace(root, index);
  FolderOpening opening = OpenFolder(root);
  list_.roots.push_back({root, opening.folder, opening.failure});
  if (!opening.folder) {
    list_.problems.push_back({root.empty() ? "." : root, DescribeFailure(opening.failure)});
    return std::nullopt;
  }
  return index;
}

std::uint32_t Collector::NewStart(std::uint32_t root, SharedFolder folder,
                                  std::vector<std::string> below, std::string shownFile) {
  list_.starts.push_back({root, std::move(folder), std::move(below), std::move(shownFile)});
  const auto start = static_cast<std::uint32_t>(list_.starts.size() - 1);
  list_.folders.push_back({SiteFolder::kNoFolder, {}});
  foldersByPath_.emplace(std::make_pair(start, std::string()),
                         static_cast<std::uint32_t>(list_.folders.size() - 1));
  return start;
}

// The folder table's entry for relative (the path below the start, as the search
// shows it, ending with a separator), made with its parents when new.
std::uint32_t Collector::FolderAt(std::uint32_t start, const std::string& relative) {
  const auto known = foldersByPath_.find({start, relative});
  if (known != foldersByPath_.end()) return known->second;
  const std::string_view folder(relative.data(), relative.size() - 1);
  std::string name = NameOfPath(folder);
  const std::string parent = FolderOfPath(folder);
  const std::uint32_t parentIndex = FolderAt(start, parent);
  list_.folders.push_back({parentIndex, std::move(name)});
  const auto index = static_cast<std::uint32_t>(list_.folders.size() - 1);
  foldersByPath_.emplace(std::make_pair(start, relative), index);
  return index;
}

void Collector::SearchFolder(const std::string& path, const SharedFolder& folder) {
  const std::optional<std::uint32_t> root = RootOf(path);
  if (!root) return;
  const std::optional<std::vector<std::string>> below =
      NamesBelow(list_.roots[*root].path, WithoutTrailingSeparators(path));
  if (!below) {
    list_.problems.push_back({path, "not inside the site root " + list_.roots[*root].path});
    return;
  }
  const std::uint32_t start = NewStart(*root, folder, *below, {});
  const std::string& startPath = folder->path();
  const SearchRules rules{
      search_.masks.empty() ? SiteFileMasks() : search_.masks, search_.recursive, search_.links,
      [](const std::string& name, bool isFolder) { return !isFolder || !IsToolFolder(name); }};
  const std::size_t first = list_.files.size();
  SearchFiles(
      folder, rules,
      [&](const FoundFile& file) {
        const std::string relative = file.folder->path().substr(startPath.size());
        list_.files.push_back(
            {start, FolderAt(start, relative), file.name, FileKindOf(file.name), file.kind});
        return InterruptingSignal() == 0;
      },
      [this](const std::string& where, const FileFailure& failure) {
        list_.problems.push_back({where, DescribeFailure(failure)});
      });
  // By path, as the user sees them; compared as folder and name rather than
  // by a path string made for each file, which would double the list's size.
  std::vector<const std::string*> relative(list_.folders.size(), nullptr);
  for (const auto& [key, index] : foldersByPath_) {
    if (key.first == start) relative[index] = &key.second;
  }
  std::sort(list_.files.begin() + static_cast<std::ptrdiff_t>(first), list_.files.end(),
            [&relative](const SiteFile& a, const SiteFile& b) {
              const std::string& folderA = *relative[a.folder];
              const std::string& folderB = *relative[b.folder];
              if (folderA == folderB) return a.name < b.name;
              return ConcatenationLess(folderA, a.name, folderB, b.name);
            });
}

void Collector::AddFile(const std::string& path) {
  // The folder as the user wrote it, trimmed as the roots are: "" for a bare name.
  const std::string folderPart = WithoutTrailingSeparators(FolderOfPath(path));
  const std::optional<std::uint32_t> root = RootOf(folderPart);
  if (!root) return;
  const std::optional<std::vector<std::string>> below =
      NamesBelow(list_.roots[*root].path, folderPart);
  if (!below) {
    list_.problems.push_back({path, "not inside the site root " + list_.roots[*root].path});
    return;
  }
  // A link the user named is read where it leads; the page stands where it was named.
  LocatedFile located = LocateFile(path);
  if (!located.folder) {
    list_.problems.push_back({path, DescribeFailure(located.failure)});
    return;
  }
  const std::uint32_t start = NewStart(*root, std::move(located.folder), *below, path);
  const std::string shownName = NameOfPath(path);
  list_.files.push_back({start, static_cast<std::uint32_t>(list_.folders.size() - 1),
                         std::move(located.name), FileKindOf(shownName), EntryKind::kFile});
}

void Collector::Add(const std::string& path) {
  const FolderOpening opening = OpenFolder(path);
  if (opening.folder) {
    SearchFolder(path, opening.folder);
  } else if (opening.failure.problem == FileProblem::kNotRegularFile ||
             opening.failure.problem == FileProblem::kNotFound) {
    AddFile(path);
  } else {
    list_.problems.push_back({path, DescribeFailure(opening.failure)});
  }
}

}  // namespace

std::string SiteFileList::PathOf(const SiteFile& file) const {
  const SiteStart& start = starts[file.start];
  if (!start.shownFile.empty()) return start.shownFile;
  std::string path = start.folder->path();
  for (const std::string& name : BelowStart(file)) {
    path += name;
    path += kPathSeparator;
  }
  return path + file.name;
}

std::vector<std::string> SiteFileList::BelowStart(const SiteFile& file) const {
  std::vector<std::string> names;
  for (std::uint32_t at = file.folder; folders[at].parent != SiteFolder::kNoFolder;
       at = folders[at].parent) {
    names.push_back(folders[at].name);
  }
  std::reverse(names.begin(), names.end());
  return names;
}

std::vector<std::string> SiteFileList::FolderFromRoot(const SiteFile& file) const {
  std::vector<std::string> names = starts[file.start].belowRoot;
  std::vector<std::string> below = BelowStart(file);
  std::move(below.begin(), below.end(), std::back_inserter(names));
  return names;
}

SiteFileList CollectSiteFiles(const SiteSearch& search) {
  Collector collector(search);
  for (const std::string& path : search.paths) {
    if (InterruptingSignal() != 0) break;
    collector.Add(path);
  }
  return collector.Take();
}

}  // namespace quellor
