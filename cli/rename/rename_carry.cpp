#include "cli/rename/rename_carry.h"

#include "links/final_spelling.h"
#include "links/value_decoding.h"

namespace quellor {
namespace {

FinalSpelling Spell(const ResolvedReference& reference, const TreeLookup& tree) {
  return SpellForFinalNames(reference, [&tree](const SegmentStep& step) {
    const TreeEntry* entry = tree.EntryAt(step);
    return entry == nullptr ? step.name : FinalName(*entry);
  });
}

std::optional<HoldReason> ProblemOf(SpellingVerdict verdict) {
  switch (verdict) {
    case SpellingVerdict::kSpelled:
      return std::nullopt;
    case SpellingVerdict::kAmbiguous:
      return HoldReason::kAmbiguous;
    case SpellingVerdict::kPagesDisagree:
      return HoldReason::kPagesDisagree;
  }
  return std::nullopt;
}

}  // namespace

std::optional<HoldReason> SpellingProblem(const ResolvedReference& reference,
                                          const TreeLookup& tree) {
  return ProblemOf(Spell(reference, tree).verdict);
}

std::vector<TreeEntry*> DecidingEntries(const ResolvedReference& reference,
                                        const TreeLookup& tree) {
  std::vector<TreeEntry*> entries;
  for (const BaseOutcome* outcome : DecidingOutcomes(reference)) {
    for (const SegmentStep& step : outcome->resolution.steps) {
      if (TreeEntry* entry = tree.EntryAt(step)) entries.push_back(entry);
    }
  }
  return entries;
}

FileReading ReadReferences(std::string_view text, const FilePlace& place, const TreeLookup& tree,
                           Respell respell) {
  FileReferences references = ResolveFileReferences(text, place, tree.Lookup());
  FileReading reading;
  reading.documentBase = std::move(references.documentBase);
  reading.includedScripts = std::move(references.includedScripts);
  std::vector<TextEdit> edits;
  for (ResolvedReference& reference : references.references) {
    // A Java class must keep its name, and so must its package's folders.
    const bool isClass = reference.reference.form == ReferenceForm::kAppletCode;
    for (const BaseOutcome& outcome : reference.outcomes) {
      for (const SegmentStep& step : outcome.resolution.steps) {
        TreeEntry* entry = tree.EntryAt(step);
        if (entry == nullptr) continue;
        if (entry->what == Disposition::kRename) reading.named.push_back(entry);
        if (!step.exact || entry->what == Disposition::kRename) reading.mayChange = true;
        if (isClass) reading.holds.push_back({entry, HoldReason::kJavaClass});
      }
    }
    if (reference.outcomes.empty()) continue;
    const FinalSpelling spelling = Spell(reference, tree);
    if (const std::optional<HoldReason> problem = ProblemOf(spelling.verdict)) {
      for (TreeEntry* entry : DecidingEntries(reference, tree)) {
        reading.holds.push_back({entry, *problem});
      }
      continue;
    }
    const ByteRange& value = reference.reference.value;
    if (!spelling.fixes.empty() && !edits.empty() && value.from < edits.back().range.to) {
      // The scanner gives none such (a value that holds others, as a javascript:
      // URL does, names nothing itself), but should it: what the inner one names stays.
      for (TreeEntry* entry : DecidingEntries(reference, tree)) {
        reading.holds.push_back({entry, HoldReason::kNested});
      }
      continue;
    }
    if (!spelling.fixes.empty()) {
      std::string bytes = RespellReference(text, reference, spelling.fixes);
      if (bytes != text.substr(value.from, value.to - value.from)) {
        edits.push_back({value, std::move(bytes)});
      }
    }
    if (reference.outcomes.size() > 1) reading.shared.push_back(std::move(reference));
  }
  // Only a name spelled as the entry has it now is one that code builds on a
  // server that tells case apart; another spelling may work once it is renamed.
  for (const ComputedName& computed : references.computed) {
    for (const SegmentStep& step : computed.entries) {
      if (!step.exact) continue;
      if (TreeEntry* entry = tree.EntryAt(step))
        reading.holds.push_back({entry, HoldReason::kComputed});
    }
  }
  if (respell == Respell::kYes) {
    reading.respelled = edits.size();
    reading.text = ApplyEdits(text, edits);
  }
  return reading;
}

}  // namespace quellor
