#pragma once
// How a reference is spelled once the entries it names have their final names:
// what a rename asks of every reference of the site. A reference that reaches
// its entries (exactly or ignoring case) is written with each name on its way
// as that entry will be named, so that it reaches them exactly afterwards.
//
// An external script's value may start from several folders (one per folder of
// the pages that run it). The outcomes that reach their target (or pass into a
// folder that could not be listed, behind which nothing is renamed) decide, and
// all of them must ask for the same spelling; an outcome asks for every segment
// it does not reach to stay as written. Where none reaches anything, every
// outcome decides (they can only respell the names they passed). No spelling is
// given where a deciding outcome stopped at a name that matches several entries
// ignoring case (which one was meant cannot be told) or where two of them ask
// for different spellings: the entries it names must then keep their names, or
// the reference would break for some of its pages.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "links/reference_resolution.h"

namespace quellor {

// The name the entry a step reaches will have (its own when it keeps it).
using FinalNameOf = std::function<std::string(const SegmentStep& step)>;

enum class SpellingVerdict {
  kSpelled,        // fixes hold what changes (maybe nothing)
  kAmbiguous,      // a deciding outcome stopped at several entries that match ignoring case
  kPagesDisagree,  // the pages that run the script would need different spellings
};

struct FinalSpelling {
  SpellingVerdict verdict = SpellingVerdict::kSpelled;
  std::vector<SegmentFix> fixes;  // for kSpelled; for RespellReference
};

// reference.path must be set when it has outcomes.
FinalSpelling SpellForFinalNames(const ResolvedReference& reference, const FinalNameOf& finalName);

// Every outcome of reference whose steps decide its spelling (see above).
std::vector<const BaseOutcome*> DecidingOutcomes(const ResolvedReference& reference);

}  // namespace quellor
