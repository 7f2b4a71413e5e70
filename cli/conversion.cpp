// Converting the files named on the command line, and telling the user about it.
// Unlike the window, every failure is reported - a file, a folder that cannot be
// listed, standard output - and a file is only written when it was read
// completely, its text actually changes, and nobody changed it meanwhile.

#include "cli/conversion.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/interruption.h"
#include "cli/standard_streams.h"
#include "files/file_update.h"
#include "files/temporary_sibling.h"

namespace quellor {
namespace {

// Fewer files than this finish too fast for a progress line to help.
constexpr std::size_t kProgressThreshold = 200;
constexpr std::size_t kProgressStep = 50;

void ReportProblem(const std::string& path, const std::string& problem) {
  std::fprintf(stderr, "quellor-cli: %s: %s\n", path.c_str(), problem.c_str());
}

void PrintPath(const std::string& path) {
  std::fwrite(path.data(), 1, path.size(), stdout);
  std::fputc('\n', stdout);
}

// Printed paths are the whole answer of --list and --dry-run: output that did not
// arrive is a failure of the run.
bool FlushPrintedPaths() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  const int error = errno;
  std::fprintf(stderr, "quellor-cli: cannot write standard output (%s)\n",
               SystemErrorText(error).c_str());
  return false;
}

SearchRules RulesOf(const CliOptions& options) {
  return {options.mask, options.recursive,
          options.followLinks ? LinkRule::kFollow : LinkRule::kDoNotFollow};
}

// Calls each found file of every PATH argument in the order of the arguments; a
// folder's files in search order. Paths that cannot be searched or found are
// counted as failures. False when an interruption or the sink stopped it.
bool VisitPaths(const CliOptions& options, Tally& tally,
                const std::function<void(std::vector<FoundFile>&)>& takeFolderFiles) {
  const SearchProblemSink problem = [&tally](const std::string& path, const FileFailure& failure) {
    tally.Fail(path, failure);
  };
  for (const std::string& path : options.paths) {
    if (path == kStdinPath) continue;
    if (InterruptingSignal() != 0) return false;
    std::vector<FoundFile> found;
    const FolderOpening opening = OpenFolder(path);
    if (opening.folder) {
      SearchFiles(
          opening.folder, RulesOf(options),
          [&found](FoundFile file) {
            found.push_back(std::move(file));
            return InterruptingSignal() == 0;
          },
          problem);
    } else if (opening.failure.problem == FileProblem::kNotRegularFile ||
               opening.failure.problem == FileProblem::kNotFound) {
      // Not a folder: a file, possibly through a link the user named.
      LocatedFile located = LocateFile(path);
      if (!located.folder) {
        tally.Fail(path, located.failure);
        continue;
      }
      if (located.folder->path() + located.name == path) {
        found.push_back({std::move(located.folder), std::move(located.name), EntryKind::kFile});
      } else {
        // A link: shown as named, converted where it leads.
        const std::string folder = FolderOfPath(path);
        FolderOpening opening = OpenFolder(folder);
        if (!opening.folder) {
          tally.Fail(path, opening.failure);
          continue;
        }
        found.push_back(
            {std::move(opening.folder), path.substr(folder.size()), EntryKind::kLinkToFile});
      }
    } else {
      tally.Fail(path, opening.failure);
      continue;
    }
    takeFolderFiles(found);
  }
  return InterruptingSignal() == 0;
}

class ProgressLine {
 public:
  explicit ProgressLine(std::size_t total)
      : total_(total), shown_(total > kProgressThreshold && StandardErrorIsTerminal()) {}
  ~ProgressLine() {
    if (shown_) {
      std::fputc('\n', stderr);
    }
  }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Done(std::size_t count) const {
    if (shown_ && (count % kProgressStep == 0 || count == total_)) {
      std::fprintf(stderr, "\r converted %zu/%zu", count, total_);
      std::fflush(stderr);
    }
  }

 private:
  std::size_t total_;
  bool shown_;
};

void PrintSummary(const Tally& tally, bool dryRun) {
  std::fprintf(stderr, "%zu %s, %zu unchanged, %zu failed\n", tally.converted,
               dryRun ? "to convert" : "converted", tally.unchanged, tally.failed);
}

bool NamesStandardInput(const CliOptions& options) {
  for (const std::string& path : options.paths) {
    if (path == kStdinPath) {
      return true;
    }
  }
  return false;
}

int ListPaths(const CliOptions& options, int status) {
  Tally tally;
  VisitPaths(options, tally, [](std::vector<FoundFile>& found) {
    for (const FoundFile& file : found) PrintPath(file.Path());
  });
  if (!FlushPrintedPaths() || tally.failed != 0) status = 1;
  return status;
}

int InterruptedStatus(int signal) {
  std::fprintf(stderr, "quellor-cli: interrupted by signal %d; no file was left half-written\n",
               signal);
  return InterruptedExitStatus(signal);
}

}  // namespace

void Tally::Fail(const std::string& path, const FileFailure& failure) {
  ReportProblem(path, DescribeFailure(failure));
  ++failed;
}

void ConvertFoundFile(const FoundFile& file, const CliOptions& options, Tally& tally) {
  const TextTransform transform = [&options](std::string& text) {
    text = ApplyPasses(std::move(text), options.passes);
  };
  const UpdateMode mode = options.dryRun ? UpdateMode::kDryRun : UpdateMode::kWrite;
  if (file.kind == EntryKind::kOther) {
    // Opening a device can act on it (a tape rewinds): never opened at all.
    tally.Fail(file.Path(), {FileProblem::kNotRegularFile, 0});
    return;
  }
  // A file listed under a link is converted where the link leads.
  const UpdateOutcome outcome = file.kind == EntryKind::kLinkToFile
                                    ? UpdateFileAtPath(file.Path(), transform, mode)
                                    : UpdateFile(*file.folder, file.name, transform, mode);
  switch (outcome.status) {
    case UpdateStatus::kUnchanged:
      ++tally.unchanged;
      break;
    case UpdateStatus::kReplaced:
      if (options.dryRun) PrintPath(file.Path());
      ++tally.converted;
      break;
    case UpdateStatus::kFailed:
      tally.Fail(file.Path(), outcome.failure);
      break;
  }
}

int FilterStandardInput(PassSelection passes, bool dryRun) {
  std::optional<std::string> text = ReadStandardInput();
  if (!text) {
    std::fputs("quellor-cli: cannot read standard input\n", stderr);
    return 1;
  }
  if (dryRun) {
    if (ApplyPasses(*text, passes) != *text) {
      PrintPath(kStdinPath);
    }
    return FlushPrintedPaths() ? 0 : 1;
  }
  if (!WriteStandardOutput(ApplyPasses(std::move(*text), passes))) {
    std::fputs("quellor-cli: cannot write standard output\n", stderr);
    return 1;
  }
  return 0;
}

int ConvertPaths(const CliOptions& options) {
  int status = 0;
  if (NamesStandardInput(options)) {
    status = FilterStandardInput(options.passes, options.dryRun);
  }
  // Installed only now: a filter waiting on a terminal must still end on Ctrl+C.
  WatchForInterruptions();
  if (options.list) {
    status = ListPaths(options, status);
    const int signal = InterruptingSignal();
    return signal != 0 ? InterruptedStatus(signal) : status;
  }
  // Last found first, the order in which the window's batch takes them.
  Tally tally;
  std::vector<FoundFile> files;
  VisitPaths(options, tally, [&files](std::vector<FoundFile>& found) {
    files.insert(files.end(), std::make_move_iterator(found.rbegin()),
                 std::make_move_iterator(found.rend()));
  });
  {
    const ProgressLine progress(files.size());
    for (std::size_t i = 0; i < files.size() && InterruptingSignal() == 0; ++i) {
      ConvertFoundFile(files[i], options, tally);
      files[i] = FoundFile{};  // lets its folder close once its last file is done
      progress.Done(i + 1);
    }
  }
  const bool printed = !options.dryRun || FlushPrintedPaths();
  PrintSummary(tally, options.dryRun);
  if (const int signal = InterruptingSignal(); signal != 0) return InterruptedStatus(signal);
  return tally.failed != 0 || !printed ? 1 : status;
}

}  // namespace quellor
