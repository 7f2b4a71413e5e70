#include "cli/convert/stale_temporaries.h"

#include "files/stale_temporary.h"

namespace quellor {
namespace {

constexpr const char* kLeft = "temporary file left by an ended run";

}  // namespace

void StaleTemporaries::Met(const FoundFile& file) {
  if (!met_.emplace(file.folder->identity(), file.name).second) return;
  const std::string path = file.Path();
  TemporaryJudgement judgement;
  if (cleaning_ == TemporaryCleaning::kRemove) {
    if (const FileFailure failure = RemoveStaleTemporary(*file.folder, file.name, judgement)) {
      ++counts_.left;
      report_.Fail(path, std::string(kLeft) + ", cannot be removed: " + DescribeFailure(failure));
      return;
    }
  } else {
    judgement = JudgeTemporary(*file.folder, file.name);
  }
  switch (judgement.state) {
    case TemporaryState::kInUse:
      return;  // another run's, still going: not a word about it
    case TemporaryState::kNotOurs:
      ++counts_.left;
      report_.Note(path,
                   std::string("named as a ") + kLeft + ", but left alone: " + judgement.whyKept);
      return;
    case TemporaryState::kStale:
      break;
  }
  switch (cleaning_) {
    case TemporaryCleaning::kName:
      ++counts_.left;
      report_.Note(path, std::string(kLeft) + "; --clean-temporaries removes it");
      break;
    case TemporaryCleaning::kWouldRemove:
      ++counts_.left;
      report_.Note(path, std::string(kLeft) + "; --clean-temporaries would remove it");
      break;
    case TemporaryCleaning::kRemove:
      ++counts_.removed;
      report_.Note(path, std::string(kLeft) + ": removed");
      break;
  }
}

}  // namespace quellor
