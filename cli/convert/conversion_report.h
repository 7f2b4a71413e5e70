#pragma once
// What the conversion of many files tells the user: each file's printed output
// (paths, diffs) and error lines, the paths that could not be searched, the
// progress line on a terminal, and the summary counts. Files may finish in any order on any thread;
// what they print comes out in the order of the file list, so that one job and many print the same.

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "files/file_failure.h"

namespace quellor {

// One file's part of the report, filled by the thread that converts it.
struct FileReport {
  // kNotStarted: the run was interrupted, or lost its output, before it came to
  // this file.
  enum class Outcome { kConverted, kUnchanged, kFailed, kNotStarted };

  Outcome outcome = Outcome::kUnchanged;
  std::string output;        // for standard output
  std::string errors;        // for standard error: whole lines, each naming the file
  bool outOfMemory = false;  // failed for want of memory: worth a try alone

  void Fail(const std::string& path, std::string_view problem);
  void Fail(const std::string& path, const FileFailure& failure);
};

struct ConversionCounts {
  std::size_t converted = 0;
  std::size_t unchanged = 0;
  std::size_t failed = 0;
  std::size_t notStarted = 0;
};

class ConversionReport {
 public:
  ConversionReport() = default;
  ~ConversionReport();  // ends the progress line
  ConversionReport(const ConversionReport&) = delete;
  ConversionReport& operator=(const ConversionReport&) = delete;

  // A path that failed before any file work (a folder that cannot be listed, a
  // path not found): named on standard error at once and counted as failed.
  void Fail(const std::string& path, const FileFailure& failure);
  void Fail(const std::string& path, std::string_view problem);

  // Something the run noticed beside its files, named on standard error at once
  // and counted nowhere.
  void Note(const std::string& path, std::string_view what);

  // total: how many files will be recorded, for the progress line.
  void Expect(std::size_t total);

  // Records the file at index of the list; each index exactly once.
  void Record(std::size_t index, FileReport report);

  ConversionCounts Counts() const;

  // What --list prints, straight to standard output.
  void PrintOutput(std::string_view text);

  // Once standard output or standard error could not be written, the run has
  // nobody to answer to: no further file is started.
  bool OutputLost() const { return outputLost_.load(); }
  // The error of the first failed write to standard output, or 0.
  int StandardOutputError() const;

 private:
  void Write(std::FILE* stream, std::string_view text);
  void PrintNow(const std::string& errors);
  void PrintInOrder();
  void ClearProgressLine();
  void ShowProgress();

  mutable std::mutex lock_;
  std::size_t total_ = 0;
  bool progressShown_ = false;
  bool progressOnScreen_ = false;
  std::size_t finished_ = 0;
  std::size_t nextToPrint_ = 0;
  std::map<std::size_t, FileReport> waiting_;  // finished, but an earlier one has not
  ConversionCounts counts_;
  int standardOutputError_ = 0;
  std::atomic<bool> outputLost_{false};
};

}  // namespace quellor
