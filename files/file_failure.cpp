#include "files/file_failure.h"

#include <cstring>

namespace quellor {
namespace {

const char* ProblemText(FileProblem problem) {
  switch (problem) {
    case FileProblem::kNone:
      return "no problem";
    case FileProblem::kReadOnly:
      return "read-only";
    case FileProblem::kHiddenOrSystem:
      return "hidden or system file";
    case FileProblem::kPermissionDenied:
      return "permission denied";
    case FileProblem::kFolderNotWritable:
      return "permission denied: its folder does not let us write the new text beside it";
    case FileProblem::kLocked:
      return "in use by another program";
    case FileProblem::kChanged:
      return "changed while being converted; left as the other program wrote it";
    case FileProblem::kVanished:
      return "removed while being converted; not recreated";
    case FileProblem::kNotFound:
      return "no such file or folder";
    case FileProblem::kExists:
      return "already exists";
    case FileProblem::kDiskFull:
      return "disk full";
    case FileProblem::kTooLarge:
      return "too large";
    case FileProblem::kOutOfMemory:
      return "out of memory";
    case FileProblem::kNotRegularFile:
      return "not a regular file";
    case FileProblem::kSymbolicLink:
      return "symbolic link, not followed";
    case FileProblem::kHardLinks:
      return "has other hard links; left alone so that they are not split";
    case FileProblem::kOwnerNotKept:
      return "its owner or group cannot be kept; left alone";
    case FileProblem::kModeNotKept:
      return "its permissions cannot be kept; left alone";
    case FileProblem::kAttributesNotKept:
      return "its extended attributes or ACL cannot be kept; left alone";
    case FileProblem::kNotListable:
      return "folder cannot be listed";
    case FileProblem::kNameTooLong:
      return "name too long";
    case FileProblem::kStopped:
      return "not written: the program is ending";
    case FileProblem::kOther:
      break;
  }
  return "failed";
}

}  // namespace

std::string DescribeFailure(const FileFailure& failure) {
  std::string text = ProblemText(failure.problem);
  if (failure.systemError != 0) text += " (" + SystemErrorText(failure.systemError) + ")";
  return text;
}

std::string CRuntimeErrorText(int error) {
#ifdef _WIN32
  return std::strerror(error);
#else
  return SystemErrorText(error);
#endif
}

}  // namespace quellor
