// Converting the files named on the command line, and telling the user about it.
// Unlike the window, every failure is reported - a file, a folder that cannot be
// listed, standard output - and a file is only written when it was read
// completely, its text actually changes, and nobody changed it meanwhile.

#include "cli/conversion.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "cli/backup.h"
#include "cli/colour.h"
#include "cli/conversion_report.h"
#include "cli/file_collection.h"
#include "cli/interruption.h"
#include "cli/job_pool.h"
#include "cli/standard_streams.h"
#include "cli/unified_diff.h"
#include "files/file_update.h"

namespace quellor {
namespace {

// How each file's printed line ends: a newline, or a NUL byte with --null.
std::string PrintedPath(const std::string& path, const CliOptions& options) {
  return path + (options.nullSeparated ? '\0' : '\n');
}

void PrintPath(const std::string& path, const CliOptions& options) {
  const std::string line = PrintedPath(path, options);
  std::fwrite(line.data(), 1, line.size(), stdout);
}

// Printed paths and diffs are the whole answer of --list, --dry-run and --diff:
// output that did not arrive is a failure of the run.
bool FlushPrintedOutput() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  const int error = errno;
  std::fprintf(stderr, "quellor-cli: cannot write standard output (%s)\n",
               SystemErrorText(error).c_str());
  return false;
}

// A diff names files relative to where patch -p1 runs: a Windows drive, leading
// separators and "./" go, and Windows' separators become the '/' that patch expects.
std::string DiffPath(std::string path) {
  std::size_t skip = 0;
  if (kPathSeparator == '\\') {
    std::replace(path.begin(), path.end(), '\\', '/');
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'));
    skip = drive ? 2 : 0;
  }
  while (skip < path.size()) {
    if (path[skip] == '/') {
      ++skip;
    } else if (path.compare(skip, 2, "./") == 0) {
      skip += 2;
    } else {
      break;
    }
  }
  return path.substr(skip);
}

// What one file's update works on: a file listed under a link is converted
// where the link leads.
std::optional<LocatedFile> Target(const FoundFile& file, FileReport& report) {
  if (file.kind != EntryKind::kLinkToFile) return LocatedFile{file.folder, file.name, {}};
  LocatedFile located = LocateFile(file.Path());
  if (!located.folder) {
    report.Fail(file.Path(), located.failure);
    return std::nullopt;
  }
  return located;
}

void ConvertFile(const FoundFile& file, const CliOptions& options, UpdateMode writeMode,
                 bool colour, FileReport& report) {
  const std::string path = file.Path();
  if (file.kind == EntryKind::kOther) {
    // Opening a device can act on it (a tape rewinds): never opened at all.
    report.Fail(path, {FileProblem::kNotRegularFile, 0});
    return;
  }
  const std::optional<LocatedFile> target = Target(file, report);
  if (!target) return;
  const bool writes = !options.dryRun && !options.diff;
  // Only --diff needs the text as it was read beside the new one.
  std::string original;
  std::string converted;
  const TextTransform transform = [&](std::string& text) {
    if (options.diff) original = text;
    text = ApplyPasses(std::move(text), options.passes);
    if (options.diff) converted = text;
  };
  UpdateOptions update{writes ? writeMode : UpdateMode::kDryRun, {}};
  if (writes && options.backupSuffix) update.backupName = target->name + *options.backupSuffix;
  const UpdateOutcome outcome = UpdateFile(*target->folder, target->name, transform, update);
  switch (outcome.status) {
    case UpdateStatus::kUnchanged:
      break;
    case UpdateStatus::kReplaced:
      report.outcome = FileReport::Outcome::kConverted;
      if (options.diff) {
        report.output = UnifiedDiff(DiffPath(path), original, converted, DiffColours{colour});
      } else if (options.dryRun) {
        report.output = PrintedPath(path, options);
      }
      break;
    case UpdateStatus::kFailed:
      if (outcome.backupFailed) {
        report.Fail(path,
                    BackupFailureText(target->folder->path() + update.backupName, outcome.failure));
      } else if (!outcome.keptName.empty()) {
        report.Fail(path, DescribeFailure(outcome.failure) + "; the other version is kept as " +
                              target->folder->path() + outcome.keptName);
      } else {
        report.Fail(path, outcome.failure);
      }
      break;
  }
}

void PrintSummary(const ConversionCounts& counts, bool dryRun) {
  std::fprintf(stderr, "%zu %s, %zu unchanged, %zu failed\n", counts.converted,
               dryRun ? "to convert" : "converted", counts.unchanged, counts.failed);
}

bool NamesStandardInput(const CliOptions& options) {
  return std::find(options.paths.begin(), options.paths.end(), kStdinPath) != options.paths.end();
}

void ConvertFiles(std::vector<FoundFile>& files, const CliOptions& options,
                  ConversionReport& report) {
  const bool colour = options.diff && ShouldColour(options.colour);
  if (options.diff) {
    UseBinaryStandardOutput();  // the diff carries the files' own line ends
  }
  report.Expect(files.size());
  const unsigned jobs = options.jobs != 0 ? options.jobs : DefaultJobCount();
  // Alone, a worker's own sync is the cheapest; side by side, shared ones are.
  const UpdateMode writeMode =
      jobs > 1 && files.size() > 1 ? UpdateMode::kWriteAmongMany : UpdateMode::kWrite;
  const auto convert = [&](std::size_t i, FileReport& file) {
    try {
      ConvertFile(files[i], options, writeMode, colour, file);
    } catch (const std::bad_alloc&) {
      file = FileReport();  // on a huge diff, most likely
      file.Fail(files[i].Path(), {FileProblem::kOutOfMemory, 0});
    } catch (const std::exception& error) {
      file = FileReport();
      file.Fail(files[i].Path(), error.what());
    }
  };
  // Many jobs may hold many big texts at once: a file that ran out of memory
  // beside the others gets a second try alone, so that no file fails only
  // because others were in memory with it.
  std::shared_mutex alone;
  // In list order, so that the workers mostly share a folder: handed out a file
  // of each folder in turn, the same 20,000 pages took 15 to 120% longer.
  RunJobs(files.size(), jobs, [&](std::size_t i) {
    FileReport file;
    if (InterruptingSignal() != 0) {
      file.outcome = FileReport::Outcome::kNotStarted;
    } else {
      {
        const std::shared_lock<std::shared_mutex> beside(alone);
        convert(i, file);
      }
      if (file.outOfMemory && jobs > 1) {
        const std::unique_lock<std::shared_mutex> exclusive(alone);
        file = FileReport();
        convert(i, file);
      }
    }
    files[i] = FoundFile{};  // lets its folder close once its last file is done
    report.Record(i, std::move(file));
  });
}

int InterruptedStatus(int signal) {
  std::fprintf(stderr, "quellor-cli: interrupted by signal %d; no file was left half-written\n",
               signal);
  return InterruptedExitStatus(signal);
}

}  // namespace

int FilterStandardInput(PassSelection passes, bool dryRun) {
  std::optional<std::string> text = ReadStandardInput();
  if (!text) {
    std::fputs("quellor-cli: cannot read standard input\n", stderr);
    return 1;
  }
  if (dryRun) {
    if (ApplyPasses(*text, passes) != *text) {
      std::fputs(kStdinPath, stdout);
      std::fputc('\n', stdout);
    }
    return FlushPrintedOutput() ? 0 : 1;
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
  ConversionCounts counts;
  bool printed = true;
  {
    ConversionReport report;
    std::vector<FoundFile> files = CollectFiles(options, report);
    if (options.list) {
      for (const FoundFile& file : files) {
        PrintPath(file.Path(), options);
      }
    } else {
      ConvertFiles(files, options, report);
    }
    printed = FlushPrintedOutput();
    counts = report.Counts();
  }  // the progress line ends here, before the summary
  if (!options.list) {
    PrintSummary(counts, options.dryRun || options.diff);
  }
  if (const int signal = InterruptingSignal(); signal != 0) return InterruptedStatus(signal);
  return counts.failed != 0 || !printed ? 1 : status;
}

}  // namespace quellor
