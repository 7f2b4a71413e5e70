// `quellor-cli check`: every page's links resolved against the names its site's
// folders really hold, findings reported in page and position order, and with
// --fix the miscased ones rewritten to the names on disk.

#include "cli/check_command.h"

#include <array>
#include <cstdio>
#include <iterator>
#include <map>
#include <string_view>

#include "cli/check_options.h"
#include "cli/file_update.h"
#include "cli/json_text.h"
#include "cli/site_folders.h"
#include "cli/site_pages.h"
#include "files/whole_file.h"
#include "links/link_check.h"

namespace quellor {
namespace {

// In the order the summary counts them.
constexpr FindingKind kKinds[] = {FindingKind::kCase, FindingKind::kAmbiguous,
                                  FindingKind::kMissing, FindingKind::kOutside,
                                  FindingKind::kBackslash};

std::size_t KindIndex(FindingKind kind) { return static_cast<std::size_t>(kind); }

struct CheckTally {
  std::size_t pages = 0;
  std::size_t links = 0;
  std::array<std::size_t, std::size(kKinds)> byKind{};
  std::size_t left = 0;  // findings still true of the site once the run is over
  std::size_t fixedLinks = 0;
  std::size_t fixedPages = 0;
  std::size_t failed = 0;
};

void ReportProblem(const std::string& path, std::string_view problem) {
  std::fprintf(stderr, "quellor-cli: %s: %.*s\n", path.c_str(), static_cast<int>(problem.size()),
               problem.data());
}

std::string_view LinkBytes(std::string_view text, const Finding& finding) {
  return text.substr(finding.link.from, finding.link.to - finding.link.from);
}

void AppendTextLine(std::string& out, const std::string& path, std::string_view text,
                    const Finding& finding) {
  out += path;
  out += ':' + std::to_string(finding.line) + ':' + std::to_string(finding.column) + ": ";
  out += FindingKindName(finding.kind);
  out += ": ";
  out += LinkBytes(text, finding);
  if (finding.kind == FindingKind::kCase) {
    out += " -> ";
    out += finding.fix;
  }
  out += '\n';
}

void AppendJsonLine(std::string& out, const std::string& path, std::string_view text,
                    const Finding& finding) {
  out += "{\"file\":";
  AppendJsonString(out, path);
  out += ",\"line\":" + std::to_string(finding.line);
  out += ",\"column\":" + std::to_string(finding.column);
  out += ",\"kind\":\"";
  out += FindingKindName(finding.kind);
  out += "\",\"link\":";
  AppendJsonString(out, LinkBytes(text, finding));
  out += ",\"fix\":";
  if (finding.kind == FindingKind::kCase) {
    AppendJsonString(out, finding.fix);
  } else {
    out += "null";
  }
  out += "}\n";
}

class Checker {
 public:
  explicit Checker(const CheckOptions& options) : options_(options) {}

  void CheckFile(const SitePage& page) {
    SiteFolders& folders = FoldersOf(page.root);
    const FolderLookup lookup = [&folders](const std::string& folder) -> const FolderIndex& {
      return folders.Entries(folder);
    };
    std::string text;
    PageCheck check;
    bool fixed = false;
    if (options_.fix && !options_.dryRun) {
      const FileUpdate update = UpdateFileText(page.path, [&](const std::string& original) {
        text = original;
        check = CheckPage(text, page.folder, lookup);
        return ApplyCaseFixes(original, check.findings);
      });
      if (update.failure) {
        ReportProblem(page.path, DescribeFailure(update.failure));
        ++tally_.failed;
      }
      if (!update.read) return;
      fixed = update.changed;
    } else {
      FileText original = ReadWholeFile(page.path);
      if (original.failure) return CannotRead(page.path);
      text = std::move(original.text);
      check = CheckPage(text, page.folder, lookup);
    }
    Report(page.path, text, check, fixed);
  }

  void Failed(const PageProblem& problem) {
    ReportProblem(problem.path, problem.problem);
    ++tally_.failed;
  }

  void PrintSummary() const {
    const CheckTally& t = tally_;
    std::fprintf(stderr, "%zu files, %zu links checked:", t.pages, t.links);
    const char* separator = " ";
    for (const FindingKind kind : kKinds) {
      std::fprintf(stderr, "%s%zu %s", separator, t.byKind[KindIndex(kind)], FindingKindName(kind));
      separator = ", ";
    }
    if (options_.fix) {
      std::fprintf(stderr, "; %zu links in %zu files %s", t.fixedLinks, t.fixedPages,
                   options_.dryRun ? "to fix" : "fixed");
    }
    if (t.failed != 0) std::fprintf(stderr, "; %zu files failed", t.failed);
    std::fputc('\n', stderr);
  }

  int ExitStatus() const { return tally_.left != 0 || tally_.failed != 0 ? 1 : 0; }

 private:
  SiteFolders& FoldersOf(const std::string& root) {
    auto known = folders_.find(root);
    if (known == folders_.end()) known = folders_.emplace(root, SiteFolders(root)).first;
    return known->second;
  }

  void CannotRead(const std::string& path) {
    ReportProblem(path, "cannot read");
    ++tally_.failed;
  }

  void Report(const std::string& path, std::string_view text, const PageCheck& check, bool fixed) {
    ++tally_.pages;
    tally_.links += check.linksChecked;
    std::string out;
    std::size_t caseLinks = 0;
    for (const Finding& finding : check.findings) {
      ++tally_.byKind[KindIndex(finding.kind)];
      if (finding.kind == FindingKind::kCase) ++caseLinks;
      if (finding.kind != FindingKind::kCase || !fixed) ++tally_.left;
      if (options_.json) {
        AppendJsonLine(out, path, text, finding);
      } else {
        AppendTextLine(out, path, text, finding);
      }
    }
    if (caseLinks != 0 && (fixed || options_.dryRun)) {
      tally_.fixedLinks += caseLinks;
      ++tally_.fixedPages;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
  }

  const CheckOptions& options_;
  std::map<std::string, SiteFolders> folders_;
  CheckTally tally_;
};

}  // namespace

int RunCheckCommand(const std::vector<std::string>& args) {
  const ParsedCheckLine parsed = ParseCheckLine(args);
  if (const auto status = AnswerRefusalOrHelp(parsed, "quellor-cli check", CheckUsageText())) {
    return *status;
  }
  const CheckOptions& options = *parsed.options;
  const std::vector<std::string>& masks =
      options.masks.empty() ? DefaultCheckMasks() : options.masks;
  const PageList list = CollectSitePages(options.paths, masks, options.recursive, options.root);
  Checker checker(options);
  for (const PageProblem& problem : list.problems) checker.Failed(problem);
  for (const SitePage& page : list.pages) checker.CheckFile(page);
  std::fflush(stdout);
  checker.PrintSummary();
  return checker.ExitStatus();
}

}  // namespace quellor
