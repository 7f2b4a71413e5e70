#include "links/final_spelling.h"

#include <algorithm>

namespace quellor {
namespace {

bool Decides(Resolved result) {
  return result == Resolved::kFound || result == Resolved::kCase || result == Resolved::kUnlisted;
}

}  // namespace

std::vector<const BaseOutcome*> DecidingOutcomes(const ResolvedReference& reference) {
  std::vector<const BaseOutcome*> deciding;
  for (const BaseOutcome& outcome : reference.outcomes) {
    if (Decides(outcome.resolution.result)) deciding.push_back(&outcome);
  }
  if (deciding.empty()) {
    for (const BaseOutcome& outcome : reference.outcomes) deciding.push_back(&outcome);
  }
  return deciding;
}

FinalSpelling SpellForFinalNames(const ResolvedReference& reference, const FinalNameOf& finalName) {
  FinalSpelling spelling;
  const std::vector<const BaseOutcome*> deciding = DecidingOutcomes(reference);
  if (deciding.empty()) return spelling;
  if (std::any_of(deciding.begin(), deciding.end(), [](const BaseOutcome* outcome) {
        return outcome->resolution.result == Resolved::kAmbiguous;
      })) {
    spelling.verdict = SpellingVerdict::kAmbiguous;
    return spelling;
  }
  // Each segment as the first deciding outcome would write it, then the others
  // compared with that: a segment an outcome does not reach stays as written.
  const std::vector<PathSegment>& segments = reference.path->segments;
  const auto written = [&segments, &finalName](const BaseOutcome& outcome) {
    std::vector<std::string> names(segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i) names[i] = segments[i].name;
    for (const SegmentStep& step : outcome.resolution.steps) names[step.segment] = finalName(step);
    return names;
  };
  const std::vector<std::string> first = written(*deciding.front());
  for (auto outcome = deciding.begin() + 1; outcome != deciding.end(); ++outcome) {
    if (written(**outcome) != first) {
      spelling.verdict = SpellingVerdict::kPagesDisagree;
      return spelling;
    }
  }
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (first[i] != segments[i].name) spelling.fixes.push_back({i, first[i]});
  }
  return spelling;
}

}  // namespace quellor
