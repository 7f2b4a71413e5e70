// `quellor-cli check`: every reference of a site's files resolved against the
// names its folders really hold, findings reported file by file (pages before
// the scripts they run), and with --fix the miscased ones re-spelled to the
// names on disk. Files are read, and written, relative to the folders they were
// found in, never by path.

#include "cli/check/check_command.h"

#include <array>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "cli/check/check_options.h"
#include "cli/check/check_report.h"
#include "cli/interruption.h"
#include "cli/site/site.h"
#include "files/file_update.h"

namespace quellor {
namespace {

// In the order the summary counts them.
constexpr FindingKind kKinds[] = {FindingKind::kCase,      FindingKind::kAmbiguous,
                                  FindingKind::kMissing,   FindingKind::kOutside,
                                  FindingKind::kBackslash, FindingKind::kPagesDisagree};

std::size_t KindIndex(FindingKind kind) { return static_cast<std::size_t>(kind); }

struct CheckTally {
  std::size_t files = 0;
  std::size_t links = 0;
  std::array<std::size_t, std::size(kKinds)> byKind{};
  std::size_t left = 0;  // findings still true of the site once the run is over
  std::size_t fixedLinks = 0;
  std::size_t fixedFiles = 0;
  std::size_t failed = 0;
};

class Checker {
 public:
  Checker(const CheckOptions& options, Site& site)
      : options_(options),
        site_(site),
        links_(options.followLinks ? LinkRule::kFollow : LinkRule::kDoNotFollow) {}

  void CheckFile(const SiteFile& file);

  void Failed(const std::string& path, std::string_view problem) {
    std::fprintf(stderr, "quellor-cli: %s: %.*s\n", ShownValue(path).c_str(),
                 static_cast<int>(problem.size()), problem.data());
    ++tally_.failed;
  }

  void PrintSummary() const;

  int ExitStatus() const { return tally_.left != 0 || tally_.failed != 0 ? 1 : 0; }

 private:
  void ReportUnlistedFolders() {
    for (const SiteProblem& folder : site_.TakeUnlistedFolders()) {
      Failed(folder.path, folder.problem);
    }
  }

  const CheckOptions& options_;
  Site& site_;
  LinkRule links_;
  CheckTally tally_;
};

void Checker::CheckFile(const SiteFile& file) {
  const std::string path = site_.PathOf(file);
  bool writes = options_.fix && !options_.dryRun;
  Site::Location at = site_.Locate(file, writes ? LinkRule::kDoNotFollow : links_);
  if (writes && at.failure.problem == FileProblem::kSymbolicLink && links_ == LinkRule::kFollow) {
    // Found through a link under -L: checked where it lies, but never written,
    // since the link may lead out of the site.
    Failed(path, "behind a symbolic link: checked, not fixed");
    writes = false;
    at = site_.Locate(file, links_);
  }
  if (!at.folder) return Failed(path, DescribeFailure(at.failure));
  bool read = false;
  std::string out;
  CheckTally found;
  std::size_t fixable = 0;    // findings with a fix
  std::size_t caseLinks = 0;  // ... of which these are gone once it is made
  const TextTransform transform = [&](std::string& text) {
    read = true;
    const FileCheck check = site_.Check(file, text);
    found.links = check.linksChecked;
    for (const Finding& finding : check.findings) {
      ++found.byKind[KindIndex(finding.kind)];
      if (!finding.fix.empty()) ++fixable;
      if (finding.kind == FindingKind::kCase) ++caseLinks;
      if (options_.json) {
        AppendFindingJson(out, path, text, finding);
      } else {
        AppendFindingText(out, path, text, finding);
      }
    }
    if (options_.fix) text = ApplyFixes(std::move(text), check.findings);
  };
  const UpdateOutcome outcome =
      UpdateFile(*at.folder, at.name, transform, writes ? UpdateMode::kWrite : UpdateMode::kDryRun);
  if (outcome.status == UpdateStatus::kFailed) Failed(path, DescribeFailure(outcome.failure));
  ReportUnlistedFolders();
  if (!read) return;
  const bool fixed = (writes || options_.dryRun) && outcome.status == UpdateStatus::kReplaced;
  ++tally_.files;
  tally_.links += found.links;
  for (std::size_t i = 0; i < found.byKind.size(); ++i) {
    tally_.byKind[i] += found.byKind[i];
    tally_.left += found.byKind[i];
  }
  if (fixed) {
    tally_.fixedLinks += fixable;
    ++tally_.fixedFiles;
    if (!options_.dryRun) tally_.left -= caseLinks;
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
}

void Checker::PrintSummary() const {
  const CheckTally& t = tally_;
  std::fprintf(stderr, "%zu files, %zu links checked:", t.files, t.links);
  const char* separator = " ";
  for (const FindingKind kind : kKinds) {
    std::fprintf(stderr, "%s%zu %s", separator, t.byKind[KindIndex(kind)], FindingKindName(kind));
    separator = ", ";
  }
  if (options_.fix) {
    std::fprintf(stderr, "; %zu links in %zu files %s", t.fixedLinks, t.fixedFiles,
                 options_.dryRun ? "to fix" : "fixed");
  }
  if (t.failed != 0) std::fprintf(stderr, "; %zu failed", t.failed);
  std::fputc('\n', stderr);
}

}  // namespace

int RunCheckCommand(const std::vector<std::string>& args) {
  const ParsedCheckLine parsed = ParseCheckLine(args);
  if (const auto status = AnswerRefusalOrHelp(parsed, "quellor-cli check", CheckUsageText())) {
    return *status;
  }
  const CheckOptions& options = *parsed.options;
  // From here a signal lets the file in hand finish: --fix never leaves one half-written.
  WatchForInterruptions();
  const LinkRule links = options.followLinks ? LinkRule::kFollow : LinkRule::kDoNotFollow;
  Site site(
      CollectSiteFiles({options.paths, options.masks, options.recursive, links, options.root}),
      links);
  Checker checker(options, site);
  for (const SiteProblem& problem : site.Problems()) checker.Failed(problem.path, problem.problem);
  for (const SiteFile& file : site.Files()) {
    if (InterruptingSignal() != 0) break;
    checker.CheckFile(file);
  }
  std::fflush(stdout);
  checker.PrintSummary();
  if (const int signal = InterruptingSignal(); signal != 0) return AnnounceInterruption(signal);
  return checker.ExitStatus();
}

}  // namespace quellor
