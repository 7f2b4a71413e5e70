#include "cli/convert/conversion_report.h"

#include <cerrno>
#include <cstdio>

#include "cli/standard_streams.h"

namespace quellor {
namespace {

// Fewer files than this finish too fast for a progress line to help.
constexpr std::size_t kProgressThreshold = 200;
constexpr std::size_t kProgressStep = 50;

}  // namespace

void FileReport::Fail(const std::string& path, std::string_view problem) {
  outcome = Outcome::kFailed;
  errors += "quellor-cli: " + path + ": ";
  errors += problem;
  errors += '\n';
}

void FileReport::Fail(const std::string& path, const FileFailure& failure) {
  outOfMemory = failure.problem == FileProblem::kOutOfMemory;
  Fail(path, DescribeFailure(failure));
}

void ConversionReport::Fail(const std::string& path, const FileFailure& failure) {
  Fail(path, DescribeFailure(failure));
}

void ConversionReport::Fail(const std::string& path, std::string_view problem) {
  FileReport report;
  report.Fail(path, problem);
  const std::lock_guard<std::mutex> hold(lock_);
  PrintNow(report.errors);
  ++counts_.failed;
}

void ConversionReport::Note(const std::string& path, std::string_view what) {
  FileReport report;
  report.Fail(path, what);
  const std::lock_guard<std::mutex> hold(lock_);
  PrintNow(report.errors);
}

void ConversionReport::PrintNow(const std::string& errors) {
  ClearProgressLine();
  Write(stdout, {});  // what was printed before comes first
  Write(stderr, errors);
}

void ConversionReport::Expect(std::size_t total) {
  const std::lock_guard<std::mutex> hold(lock_);
  total_ = total;
  progressShown_ = total > kProgressThreshold && StandardErrorIsTerminal();
}

ConversionReport::~ConversionReport() {
  if (progressOnScreen_) {
    std::fputc('\n', stderr);
  }
}

void ConversionReport::Record(std::size_t index, FileReport report) {
  const std::lock_guard<std::mutex> hold(lock_);
  switch (report.outcome) {
    case FileReport::Outcome::kConverted:
      ++counts_.converted;
      break;
    case FileReport::Outcome::kUnchanged:
      ++counts_.unchanged;
      break;
    case FileReport::Outcome::kFailed:
      ++counts_.failed;
      break;
    case FileReport::Outcome::kNotStarted:
      ++counts_.notStarted;
      break;
  }
  ++finished_;
  waiting_.emplace(index, std::move(report));
  PrintInOrder();
  ShowProgress();
}

ConversionCounts ConversionReport::Counts() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return counts_;
}

void ConversionReport::PrintOutput(std::string_view text) {
  const std::lock_guard<std::mutex> hold(lock_);
  Write(stdout, text);
}

int ConversionReport::StandardOutputError() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return standardOutputError_;
}

// Standard output is buffered: a write that fails may be one of texts printed
// earlier, and an empty text only pushes those out. Either way the stream is
// given up at its first failure.
void ConversionReport::Write(std::FILE* stream, std::string_view text) {
  if (std::ferror(stream)) return;
  const bool written = text.empty()
                           ? std::fflush(stream) == 0
                           : std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  if (written) return;
  if (stream == stdout && standardOutputError_ == 0) standardOutputError_ = errno;
  outputLost_ = true;
}

void ConversionReport::PrintInOrder() {
  for (auto next = waiting_.find(nextToPrint_); next != waiting_.end();
       next = waiting_.find(nextToPrint_)) {
    const FileReport& report = next->second;
    if (!report.output.empty() || !report.errors.empty()) {
      ClearProgressLine();
    }
    if (!report.output.empty()) Write(stdout, report.output);
    if (!report.errors.empty()) {
      Write(stdout, {});  // a terminal shows both: keep them in the order they happened
      Write(stderr, report.errors);
    }
    waiting_.erase(next);
    ++nextToPrint_;
  }
}

void ConversionReport::ClearProgressLine() {
  if (progressOnScreen_) {
    Write(stderr, "\r                                        \r");
    progressOnScreen_ = false;
  }
}

void ConversionReport::ShowProgress() {
  if (progressShown_ && (finished_ % kProgressStep == 0 || finished_ == total_)) {
    Write(stdout, {});
    Write(stderr, "\r converted " + std::to_string(finished_) + "/" + std::to_string(total_));
    Write(stderr, {});
    progressOnScreen_ = true;
  }
}

}  // namespace quellor
