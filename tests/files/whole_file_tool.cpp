// Drives the whole-file routines from shell tests that set up faults around a
// single process (a full disk, injected errors, another user). It reports through
// its exit code only, so that an injected write error cannot hide the answer:
//   whole_file_tool write TARGET SOURCE   0 written, 1 refused (read-only, hidden,
//                                         system, no permission), 2 locked,
//                                         3 failed, 4 SOURCE unreadable
//   whole_file_tool read PATH             0 read, 5 unreadable
#include <cstring>

#include "files/whole_file.h"

namespace {

int ExitCodeOf(const quellor::FileFailure& failure) {
  using quellor::FileProblem;
  switch (failure.problem) {
    case FileProblem::kNone:
      return 0;
    case FileProblem::kReadOnly:
    case FileProblem::kHiddenOrSystem:
    case FileProblem::kPermissionDenied:
    case FileProblem::kFolderNotWritable:
      return 1;
    case FileProblem::kLocked:
      return 2;
    default:
      return 3;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "write") == 0) {
    const quellor::FileText source = quellor::ReadWholeFile(argv[3]);
    if (source.failure) return 4;
    return ExitCodeOf(quellor::TryWriteWholeFile(argv[2], source.text));
  }
  if (argc == 3 && std::strcmp(argv[1], "read") == 0) {
    return quellor::ReadWholeFile(argv[2]).failure ? 5 : 0;
  }
  return 9;
}
