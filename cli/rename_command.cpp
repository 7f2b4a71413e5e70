// `quellor-cli rename`: a folder's entries get their lowercased names, children
// before their folder (so every path printed is the one the rename really used),
// and names that would collide are left alone on both sides.

#include "cli/rename_command.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "cli/rename_options.h"
#include "files/folder.h"
#include "files/rename_entry.h"
#include "files/wildcard.h"
#include "rewrite/text_primitives.h"
#include "search/file_search.h"

namespace quellor {
namespace {

struct RenameTally {
  std::size_t renamed = 0;
  std::size_t collisions = 0;  // entries refused because of another one
  std::size_t isProtected = 0;
  std::size_t failed = 0;
};

void ReportProblem(const std::string& path, const std::string& problem) {
  std::fprintf(stderr, "quellor-cli: %s: %s\n", path.c_str(), problem.c_str());
}

class Renamer {
 public:
  explicit Renamer(const RenameOptions& options) : options_(options) {}

  void RenameInside(const std::string& folder) {
    const std::string base = WithTrailingSeparator(folder);
    std::optional<std::vector<PlainEntry>> entries = ListPlainEntries(base);
    if (!entries) {
      ReportProblem(folder, IsFolder(folder) ? "cannot list" : "not a folder");
      ++tally_.failed;
      return;
    }
    std::sort(entries->begin(), entries->end(),
              [](const PlainEntry& a, const PlainEntry& b) { return a.name < b.name; });
    if (options_.recursive) {
      for (const PlainEntry& entry : *entries) {
        if (entry.isFolder && !entry.isLink) RenameInside(base + entry.name);
      }
    }
    // Every entry counts for collisions, the ones the masks leave out included.
    std::map<std::string, std::vector<const PlainEntry*>> byNewName;
    for (const PlainEntry& entry : *entries) {
      byNewName[AsciiLowerCase(entry.name)].push_back(&entry);
    }
    for (const auto& [newName, sharing] : byNewName) {
      if (sharing.size() > 1) {
        RefuseCollision(base, newName, sharing);
        continue;
      }
      const PlainEntry& entry = *sharing.front();
      if (entry.name != newName && Selected(entry)) Rename(base, entry, newName);
    }
  }

  void PrintSummary() const {
    std::fprintf(stderr, "%zu %s, %zu refused for a collision, %zu protected, %zu failed\n",
                 tally_.renamed, options_.dryRun ? "to rename" : "renamed", tally_.collisions,
                 tally_.isProtected, tally_.failed);
  }

  int ExitStatus() const {
    return tally_.collisions != 0 || tally_.isProtected != 0 || tally_.failed != 0 ? 1 : 0;
  }

 private:
  bool Selected(const PlainEntry& entry) const {
    if (entry.isFolder || options_.masks.empty()) return true;
    return std::any_of(options_.masks.begin(), options_.masks.end(),
                       [&entry](const std::string& mask) {
                         return mask.empty() || MatchesMask(entry.name, mask);
                       });
  }

  void RefuseCollision(const std::string& base, const std::string& newName,
                       const std::vector<const PlainEntry*>& sharing) {
    const bool anyToRename = std::any_of(sharing.begin(), sharing.end(), [&](const PlainEntry* e) {
      return e->name != newName && Selected(*e);
    });
    if (!anyToRename) return;
    std::string names;
    for (const PlainEntry* entry : sharing) {
      names += names.empty() ? "" : ", ";
      names += entry->name;
    }
    ReportProblem(base + newName, "not renamed: " + names + " would share this name");
    tally_.collisions += sharing.size();
  }

  void Rename(const std::string& base, const PlainEntry& entry, const std::string& newName) {
    if (entry.isProtected) {
      ReportProblem(base + entry.name, "left as it is: read-only, hidden or system");
      ++tally_.isProtected;
      return;
    }
    if (options_.dryRun) {
      const std::string line = base + entry.name + " -> " + base + newName + "\n";
      std::fwrite(line.data(), 1, line.size(), stdout);
      ++tally_.renamed;
      return;
    }
    switch (RenameWithoutReplacing(base, entry.name, newName)) {
      case RenameResult::kRenamed:
        ++tally_.renamed;
        return;
      case RenameResult::kTargetExists:
        ReportProblem(base + entry.name, "not renamed: " + newName + " appeared meanwhile");
        ++tally_.collisions;
        return;
      case RenameResult::kFailed:
        ReportProblem(base + entry.name, "cannot rename to " + newName);
        ++tally_.failed;
        return;
    }
  }

  const RenameOptions& options_;
  RenameTally tally_;
};

}  // namespace

int RunRenameCommand(const std::vector<std::string>& args) {
  const ParsedRenameLine parsed = ParseRenameLine(args);
  if (const auto status = AnswerRefusalOrHelp(parsed, "quellor-cli rename", RenameUsageText())) {
    return *status;
  }
  const RenameOptions& options = *parsed.options;
  Renamer renamer(options);
  for (const std::string& folder : options.folders) renamer.RenameInside(folder);
  std::fflush(stdout);
  renamer.PrintSummary();
  return renamer.ExitStatus();
}

}  // namespace quellor
