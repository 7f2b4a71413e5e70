#include "cli/convert/file_collection.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

#include "cli/interruption.h"
#include "cli/tool_folders.h"
#include "files/file_update.h"
#include "files/temporary_sibling.h"
#include "files/wildcard.h"
#include "rewrite/ascii_text.h"
#include "search/file_search.h"

namespace quellor {
namespace {

bool NamedByMask(const std::vector<std::string>& masks, const std::string& name) {
  return std::any_of(masks.begin(), masks.end(),
                     [&name](const std::string& mask) { return MaskNamesToolFolder(mask, name); });
}

// Windows' own file systems take names ignoring case: "Page.htm" and
// "page.htm" name one file there.
std::string SameFileName(std::string name) {
  if (kPathSeparator == '\\')
    std::transform(name.begin(), name.end(), name.begin(), LowerAsciiChar);
  return name;
}

NameFilter MakeNameFilter(const CliOptions& options) {
  return [&options](const std::string& name, bool isFolder) {
    if (std::any_of(options.excludes.begin(), options.excludes.end(),
                    [&name](const std::string& glob) { return MatchesMask(name, glob); })) {
      return false;
    }
    return !isFolder || !IsToolFolder(name) || NamedByMask(options.masks, name);
  };
}

// A signal, or nobody left to read what the run would say.
bool Stopped(const ConversionReport& report) {
  return InterruptingSignal() != 0 || report.OutputLost();
}

SearchRules RulesOf(const CliOptions& options) {
  return {options.masks, options.recursive,
          options.followLinks ? LinkRule::kFollow : LinkRule::kDoNotFollow,
          MakeNameFilter(options)};
}

// Files named on the command line share the trail of their folder, so that
// their folder is opened once however many of its files are named.
class NamedFolders {
 public:
  SharedTrail TrailOf(const SharedFolder& folder) {
    SharedTrail& trail = trails_[folder->path()];
    if (!trail || !(trail->identity() == folder->identity())) {
      trail = std::make_shared<const FolderTrail>(folder->path(), *folder);
    }
    return trail;
  }

 private:
  std::map<std::string, SharedTrail> trails_;
};

// A file known by a path that may be a link (named by the user, or met by -L):
// it is converted where the link leads, and shown as it was named.
void AddByPath(const std::string& path, NamedFolders& named, std::vector<FileToConvert>& files,
               ConversionReport& report) {
  const LocatedFile located = LocateFile(path);
  if (!located.folder) {
    report.Fail(path, located.failure);
    return;
  }
  FileToConvert file{named.TrailOf(located.folder), located.name, false};
  if (file.Path() != path) file.shownPath = std::make_unique<const std::string>(path);
  files.push_back(std::move(file));
}

// Where the same file can be met twice, the later mention goes: converted twice
// at once, each conversion would take the other for a program changing its file.
// The same file is the same name in the same folder (known by its identity); a
// link met with -L counts as the file it leads to.
void KeepEachFileOnce(std::vector<FileToConvert>& files) {
  std::set<std::pair<FolderIdentity, std::string>> seen;
  const auto duplicate = [&seen](const FileToConvert& file) {
    return !seen.emplace(file.folder->identity(), SameFileName(file.name)).second;
  };
  files.erase(std::remove_if(files.begin(), files.end(), duplicate), files.end());
}

}  // namespace

std::vector<FileToConvert> CollectFiles(const CliOptions& options, ConversionReport& report,
                                        StaleTemporaries& temporaries) {
  SearchRules rules = RulesOf(options);
  rules.temporaries = [&temporaries](const FoundFile& file) { temporaries.Met(file); };
  const SearchProblemSink problem = [&report](const std::string& path, const FileFailure& failure) {
    report.Fail(path, failure);
  };
  NamedFolders named;
  std::vector<FileToConvert> files;
  for (const std::string& path : options.paths) {
    if (path == kStdinPath) continue;
    if (Stopped(report)) break;
    const std::size_t first = files.size();
    const FolderOpening opening = OpenFolder(path);
    if (opening.folder) {
      SearchFiles(
          opening.folder, rules,
          [&](const FoundFile& file) {
            if (file.kind == EntryKind::kLinkToFile) {
              AddByPath(file.Path(), named, files, report);
            } else {
              files.push_back({file.trail, file.name, file.kind == EntryKind::kOther});
            }
            return !Stopped(report);
          },
          problem);
    } else if (opening.failure.problem == FileProblem::kNotRegularFile ||
               opening.failure.problem == FileProblem::kNotFound) {
      AddByPath(path, named, files, report);
    } else {
      report.Fail(path, opening.failure);
    }
    // The window's batch takes the last found first.
    if (!options.list) {
      std::reverse(files.begin() + static_cast<std::ptrdiff_t>(first), files.end());
    }
  }
  // One folder searched alone meets each folder once and lists each name once.
  if (options.paths.size() > 1 || options.followLinks) KeepEachFileOnce(files);
  return files;
}

}  // namespace quellor
