// Converting the files named on the command line, and telling the user about it.
// Unlike the window, every failure is reported, and a file is only written when
// it was read completely and its text actually changes.

#include "cli/conversion.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/backup.h"
#include "cli/colour.h"
#include "cli/conversion_report.h"
#include "cli/file_collection.h"
#include "cli/job_pool.h"
#include "cli/standard_streams.h"
#include "cli/unified_diff.h"
#include "files/folder_listing.h"
#include "files/whole_file.h"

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

void ConvertFile(const std::string& path, const CliOptions& options, bool colour,
                 FileReport& report) {
  const std::optional<std::string> original = TryReadWholeFile(path);
  if (!original) {
    report.Fail(path, "cannot read");
    return;
  }
  const std::string converted = ApplyPasses(*original, options.passes);
  if (converted == *original) {
    report.outcome = FileReport::Outcome::kUnchanged;
    return;
  }
  report.outcome = FileReport::Outcome::kConverted;
  if (options.diff) {
    report.output = UnifiedDiff(DiffPath(path), *original, converted, DiffColours{colour});
    return;
  }
  if (options.dryRun) {
    report.output = PrintedPath(path, options);
    return;
  }
  std::optional<Backup> backup;
  if (options.backupSuffix) {
    backup.emplace(path, *original, *options.backupSuffix, report);
    if (!backup->made()) {
      return;
    }
  }
  const WriteResult result = TryWriteWholeFile(path, converted);
  if (result != WriteResult::kWritten) {
    report.Fail(path, DescribeWriteResult(result));
    if (backup) backup->Discard();
  }
}

void PrintSummary(const ConversionCounts& counts, bool dryRun) {
  std::fprintf(stderr, "%zu %s, %zu unchanged, %zu failed\n", counts.converted,
               dryRun ? "to convert" : "converted", counts.unchanged, counts.failed);
}

bool NamesStandardInput(const CliOptions& options) {
  for (const std::string& path : options.paths) {
    if (path == kStdinPath) {
      return true;
    }
  }
  return false;
}

ConversionCounts ConvertFiles(const std::vector<std::string>& files, const CliOptions& options) {
  const bool colour = options.diff && ShouldColour(options.colour);
  if (options.diff) {
    UseBinaryStandardOutput();  // the diff carries the files' own line ends
  }
  ConversionReport report(files.size());
  const unsigned jobs = options.jobs != 0 ? options.jobs : DefaultJobCount();
  RunJobs(files.size(), jobs, [&](std::size_t i) {
    FileReport file;
    try {
      ConvertFile(files[i], options, colour, file);
    } catch (const std::exception& error) {
      // Out of memory on a huge file, most likely: that file fails, the rest go on.
      file = FileReport();
      file.Fail(files[i], error.what());
    }
    report.Record(i, std::move(file));
  });
  return report.Counts();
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
    return 0;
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
  const std::vector<std::string> files = CollectFiles(options);
  if (options.list) {
    for (const std::string& path : files) {
      PrintPath(path, options);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fputs("quellor-cli: cannot write standard output\n", stderr);
      return 1;
    }
    return status;
  }
  const ConversionCounts counts = ConvertFiles(files, options);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    // A diff or list cut short by a full disk must not pass for a whole one.
    std::fputs("quellor-cli: cannot write standard output\n", stderr);
    status = 1;
  }
  PrintSummary(counts, options.dryRun || options.diff);
  return counts.failed != 0 ? 1 : status;
}

}  // namespace quellor
