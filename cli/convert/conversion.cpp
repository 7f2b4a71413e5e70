// Converting the files named on the command line, and telling the user about it.
// Unlike the window, every failure is reported - a file, a folder that cannot be
// listed, standard output - and a file is only written when it was read
// completely, its text actually changes, and nobody changed it meanwhile.

#include "cli/convert/conversion.h"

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

#include "cli/convert/backup.h"
#include "cli/convert/colour.h"
#include "cli/convert/conversion_report.h"
#include "cli/convert/file_collection.h"
#include "cli/convert/link_lowering.h"
#include "cli/convert/unified_diff.h"
#include "cli/interruption.h"
#include "cli/job_pool.h"
#include "cli/standard_streams.h"
#include "files/file_update.h"
#include "files/paths.h"

namespace quellor {
namespace {

// Beyond the folders of the files in hand (see job_pool.h for their bound).
constexpr std::size_t kFoldersKeptOpen = 16;

// How each file's printed line ends: a newline, or a NUL byte with --null.
std::string PrintedPath(const std::string& path, const CliOptions& options) {
  return path + (options.nullSeparated ? '\0' : '\n');
}

// "cannot read standard input (Is a directory)": error is the stream's errno.
void SayStreamFailed(const char* what, int error) {
  if (error == 0) {
    std::fprintf(stderr, "quellor-cli: cannot %s\n", what);
  } else {
    std::fprintf(stderr, "quellor-cli: cannot %s (%s)\n", what, CRuntimeErrorText(error).c_str());
  }
}

void SayOutputFailed(int error) { SayStreamFailed("write standard output", error); }

// Printed paths and diffs are the whole answer of --list, --dry-run and --diff,
// and the error lines the rest of it: output that did not arrive is a failure of
// the run.
bool FlushPrintedOutput(ConversionReport& report) {
  report.PrintOutput({});
  if (const int error = report.StandardOutputError()) SayOutputFailed(error);
  return !report.OutputLost();
}

// The words for a folder that cannot be opened again for its file.
std::string FolderFailureText(const FileFailure& failure) {
  switch (failure.problem) {
    case FileProblem::kChanged:
      return "its folder was replaced since the search; left alone";
    case FileProblem::kVanished:
      return "its folder was removed or moved since the search; left alone";
    default:
      return "its folder cannot be opened again: " + DescribeFailure(failure);
  }
}

void ConvertFile(const FileToConvert& file, const CliOptions& options, UpdateMode writeMode,
                 bool colour, OpenFolderCache& folders, FileReport& report) {
  const std::string path = file.Path();
  if (file.device) {
    // Opening a device can act on it (a tape rewinds): never opened at all.
    report.Fail(path, {FileProblem::kNotRegularFile, 0});
    return;
  }
  const FolderOpening opening = folders.Open(file.folder);
  if (!opening.folder) {
    report.Fail(path, FolderFailureText(opening.failure));
    return;
  }
  const SharedFolder& folder = opening.folder;
  const bool writes = !options.dryRun && !options.diff;
  // Only --diff needs the text as it was read beside the new one.
  std::string original;
  std::string converted;
  const TextTransform transform = [&](std::string& text) {
    if (options.diff) original = text;
    text = LowerLinks(std::move(text), file.name, options.passes, options.links);
    if (options.diff) converted = text;
  };
  UpdateOptions update{writes ? writeMode : UpdateMode::kDryRun, {}};
  if (writes && options.backupSuffix) update.backupName = file.name + *options.backupSuffix;
  const UpdateOutcome outcome = UpdateFile(*folder, file.name, transform, update);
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
        report.Fail(path, BackupFailureText(folder->path() + update.backupName, outcome.failure));
      } else if (!outcome.keptName.empty()) {
        report.Fail(path, DescribeFailure(outcome.failure) + "; the other version is kept as " +
                              folder->path() + outcome.keptName);
      } else {
        report.Fail(path, outcome.failure);
      }
      break;
  }
}

// Files that were found but never started (an interruption, output gone) are
// counted too, so that nothing found goes unaccounted for.
void PrintSummary(const ConversionCounts& counts, const TemporaryCounts& temporaries, bool dryRun) {
  std::fprintf(stderr, "%zu %s, %zu unchanged, %zu failed", counts.converted,
               dryRun ? "to convert" : "converted", counts.unchanged, counts.failed);
  if (counts.notStarted != 0) {
    std::fprintf(stderr, ", %zu %s", counts.notStarted, dryRun ? "not examined" : "not converted");
  }
  const auto files = [](std::size_t count) { return count == 1 ? "file" : "files"; };
  if (temporaries.removed != 0) {
    std::fprintf(stderr, ", %zu stale temporary %s removed", temporaries.removed,
                 files(temporaries.removed));
  }
  if (temporaries.left != 0) {
    std::fprintf(stderr, ", %zu stale temporary %s left", temporaries.left,
                 files(temporaries.left));
  }
  std::fputc('\n', stderr);
}

TemporaryCleaning CleaningOf(const CliOptions& options) {
  if (!options.cleanTemporaries) return TemporaryCleaning::kName;
  return options.dryRun || options.diff ? TemporaryCleaning::kWouldRemove
                                        : TemporaryCleaning::kRemove;
}

bool NamesStandardInput(const CliOptions& options) {
  return std::find(options.paths.begin(), options.paths.end(), kStdinPath) != options.paths.end();
}

void ConvertFiles(const std::vector<FileToConvert>& files, const CliOptions& options,
                  ConversionReport& report) {
  const bool colour = options.diff && ShouldColour(options.colour);
  if (options.diff) {
    UseBinaryStandardOutput();  // the diff carries the files' own line ends
  }
  report.Expect(files.size());
  const unsigned jobs =
      JobsTheDescriptorsAllow(options.jobs != 0 ? options.jobs : DefaultJobCount());
  // Alone, a worker's own sync is the cheapest; side by side, shared ones are.
  const UpdateMode writeMode =
      jobs > 1 && files.size() > 1 ? UpdateMode::kWriteAmongMany : UpdateMode::kWrite;
  // The files come folder by folder: each folder is opened about once, and only
  // those of the files in hand and a few more stay open.
  OpenFolderCache folders(kFoldersKeptOpen);
  const auto convert = [&](std::size_t i, FileReport& file) {
    try {
      ConvertFile(files[i], options, writeMode, colour, folders, file);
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
    if (InterruptingSignal() != 0 || report.OutputLost()) {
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
    report.Record(i, std::move(file));
  });
}

}  // namespace

int FilterStandardInput(PassSelection passes, LinkScope links, bool dryRun) {
  errno = 0;
  std::optional<std::string> text = ReadStandardInput();
  if (!text) {
    SayStreamFailed("read standard input", errno);
    return 1;
  }
  if (dryRun) {
    if (LowerLinks(*text, "", passes, links) != *text) {
      std::fputs(kStdinPath, stdout);
      std::fputc('\n', stdout);
    }
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    SayOutputFailed(errno);
    return 1;
  }
  std::string converted = LowerLinks(std::move(*text), "", passes, links);
  errno = 0;
  if (!WriteStandardOutput(converted)) {
    SayOutputFailed(errno);
    return 1;
  }
  return 0;
}

int ConvertPaths(const CliOptions& options) {
  int status = 0;
  if (NamesStandardInput(options)) {
    status = FilterStandardInput(options.passes, options.links, options.dryRun);
  }
  // Installed only now: a filter waiting on a terminal must still end on Ctrl+C.
  WatchForInterruptions();
  ConversionCounts counts;
  bool printed = true;
  TemporaryCounts temporaryCounts;
  {
    ConversionReport report;
    StaleTemporaries temporaries(CleaningOf(options), report);
    const std::vector<FileToConvert> files = CollectFiles(options, report, temporaries);
    if (options.list) {
      for (const FileToConvert& file : files) {
        if (InterruptingSignal() != 0 || report.OutputLost()) break;  // nobody reads on
        report.PrintOutput(PrintedPath(file.Path(), options));
      }
    } else {
      ConvertFiles(files, options, report);
    }
    printed = FlushPrintedOutput(report);
    counts = report.Counts();
    temporaryCounts = temporaries.Counts();
  }  // the progress line ends here, before the summary
  if (!options.list) {
    PrintSummary(counts, temporaryCounts, options.dryRun || options.diff);
  }
  if (const int signal = InterruptingSignal(); signal != 0) return AnnounceInterruption(signal);
  return counts.failed != 0 || !printed ? 1 : status;
}

}  // namespace quellor
