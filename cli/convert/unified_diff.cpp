// The passes never add or remove a line break except at the very end, where a
// closing quote or comma may start a last line of its own. So the lines of the
// two versions pair up one to one, and the pairing is the whole diff: no search
// for a longest common subsequence, and linear time however many lines change.
// Whatever lines are left over after the pairing are removed or added at the end,
// which is still a correct patch for any two texts, only not the shortest one.

#include "cli/convert/unified_diff.h"

#include <algorithm>
#include <vector>

namespace quellor {
namespace {

constexpr std::size_t kContextLines = 3;

constexpr std::string_view kHeaderColour = "\x1b[1m";
constexpr std::string_view kHunkColour = "\x1b[36m";
constexpr std::string_view kRemovedColour = "\x1b[31m";
constexpr std::string_view kAddedColour = "\x1b[32m";
constexpr std::string_view kResetColour = "\x1b[m";

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return lines;
}

// One line of the edit script: in both versions, only in the old, only in the new.
enum class LineKind { kKept, kRemoved, kAdded };

struct EditLine {
  LineKind kind;
  std::string_view text;
};

std::vector<EditLine> PairLines(const std::vector<std::string_view>& before,
                                const std::vector<std::string_view>& after) {
  std::vector<EditLine> script;
  const std::size_t paired = std::min(before.size(), after.size());
  for (std::size_t i = 0; i < paired; ++i) {
    if (before[i] == after[i]) {
      script.push_back({LineKind::kKept, before[i]});
    } else {
      // Kept in runs of removals then additions, as diff shows a changed block.
      std::size_t end = i;
      while (end < paired && before[end] != after[end]) ++end;
      for (std::size_t j = i; j < end; ++j) script.push_back({LineKind::kRemoved, before[j]});
      for (std::size_t j = i; j < end; ++j) script.push_back({LineKind::kAdded, after[j]});
      i = end - 1;
    }
  }
  for (std::size_t j = paired; j < before.size(); ++j) {
    script.push_back({LineKind::kRemoved, before[j]});
  }
  for (std::size_t j = paired; j < after.size(); ++j) {
    script.push_back({LineKind::kAdded, after[j]});
  }
  return script;
}

class DiffWriter {
 public:
  explicit DiffWriter(DiffColours colours) : colours_(colours) {}

  void Header(std::string_view path) {
    Coloured(kHeaderColour, "--- a/" + std::string(path) + "\n");
    Coloured(kHeaderColour, "+++ b/" + std::string(path) + "\n");
  }

  // A range of the edit script, with the line numbers where it starts (from 1).
  void Hunk(const EditLine* begin, const EditLine* end, std::size_t oldStart,
            std::size_t newStart) {
    std::size_t oldCount = 0;
    std::size_t newCount = 0;
    for (const EditLine* line = begin; line != end; ++line) {
      oldCount += line->kind != LineKind::kAdded ? 1 : 0;
      newCount += line->kind != LineKind::kRemoved ? 1 : 0;
    }
    Coloured(kHunkColour,
             "@@ -" + Range(oldStart, oldCount) + " +" + Range(newStart, newCount) + " @@\n");
    for (const EditLine* line = begin; line != end; ++line) {
      Line(*line);
    }
  }

  std::string Take() { return std::move(out_); }

 private:
  // As diff writes a range: an empty one is named by the line before it, and a
  // single line goes without its count.
  static std::string Range(std::size_t start, std::size_t count) {
    if (count == 1) return std::to_string(start);
    return std::to_string(count == 0 ? start - 1 : start) + "," + std::to_string(count);
  }

  void Line(const EditLine& line) {
    static constexpr char kMarks[] = {' ', '-', '+'};
    static constexpr std::string_view kColours[] = {{}, kRemovedColour, kAddedColour};
    const auto kind = static_cast<std::size_t>(line.kind);
    const bool hasBreak = !line.text.empty() && line.text.back() == '\n';
    const std::string_view body = hasBreak ? line.text.substr(0, line.text.size() - 1) : line.text;
    const bool coloured = colours_.enabled && !kColours[kind].empty();
    if (coloured) out_ += kColours[kind];
    out_ += kMarks[kind];
    out_ += body;
    if (coloured) out_ += kResetColour;
    out_ += '\n';
    if (!hasBreak) out_ += "\\ No newline at end of file\n";
  }

  void Coloured(std::string_view colour, const std::string& line) {
    if (colours_.enabled) {
      out_ += colour;
      out_.append(line, 0, line.size() - 1);
      out_ += kResetColour;
      out_ += '\n';
    } else {
      out_ += line;
    }
  }

  DiffColours colours_;
  std::string out_;
};

}  // namespace

std::string UnifiedDiff(std::string_view path, std::string_view before, std::string_view after,
                        DiffColours colours) {
  if (before == after) return std::string();
  const std::vector<EditLine> script = PairLines(SplitLines(before), SplitLines(after));
  DiffWriter writer(colours);
  writer.Header(path);
  // Changes closer than twice the context share one hunk, as in diff -u.
  std::size_t oldLine = 1;
  std::size_t newLine = 1;
  std::size_t i = 0;
  while (i < script.size()) {
    if (script[i].kind == LineKind::kKept) {
      ++oldLine;
      ++newLine;
      ++i;
      continue;
    }
    const std::size_t lead = std::min(kContextLines, static_cast<std::size_t>(i));
    std::size_t end = i;
    std::size_t keptRun = 0;
    while (end < script.size() && keptRun <= 2 * kContextLines) {
      keptRun = script[end].kind == LineKind::kKept ? keptRun + 1 : 0;
      ++end;
    }
    // end is past the last change plus up to 2 * context + 1 kept lines; keep the context only.
    const std::size_t trail = std::min(keptRun, kContextLines);
    const std::size_t hunkEnd = end - keptRun + trail;
    writer.Hunk(&script[i - lead], script.data() + hunkEnd, oldLine - lead, newLine - lead);
    for (std::size_t j = i; j < hunkEnd; ++j) {
      oldLine += script[j].kind != LineKind::kAdded ? 1 : 0;
      newLine += script[j].kind != LineKind::kRemoved ? 1 : 0;
    }
    i = hunkEnd;
  }
  return writer.Take();
}

}  // namespace quellor
