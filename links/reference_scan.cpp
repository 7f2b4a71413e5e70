#include "links/reference_scan.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "links/scan_context.h"

namespace quellor {
namespace scan {
namespace {

char EscapeByte(Layer layer) { return layer == Layer::kHtml ? '&' : '\\'; }

}  // namespace

DecodedContext::DecodedContext(const Context& outer, std::size_t from, std::size_t to,
                               Layer layer) {
  context_ = outer.Part(from, to);
  context_.encoding = outer.encoding.With(layer);
  context_.depth = outer.depth + 1;
  // Most values hold no escape: then the text is the enclosing one's own bytes.
  if (context_.text.find(EscapeByte(layer)) == std::string_view::npos) return;
  decoded_ = DecodeLayer(context_.text, layer);
  for (ByteRange& source : decoded_.source) source = context_.Raw(source.from, source.to);
  context_.text = decoded_.text;
  context_.toRaw = decoded_.source.data();
  context_.rawOffset = 0;
}

std::uint32_t Scanner::Add(const Context& context, std::size_t from, std::size_t to,
                           Reference reference) {
  reference.value = context.Raw(from, to);
  out_.references.push_back(reference);
  return static_cast<std::uint32_t>(out_.references.size() - 1);
}

void Scanner::AddComputed(const Context& context, std::size_t from, std::size_t to,
                          ComputedPart part) {
  part.value = context.Raw(from, to);
  out_.computed.push_back(part);
}

bool IsHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool StartsWithWord(std::string_view text, std::size_t at, std::string_view word) {
  if (at > text.size() || text.size() - at < word.size()) return false;
  return EqualsIgnoringAsciiCase(text.substr(at, word.size()), word);
}

}  // namespace scan

namespace {

// In the order of their values; an applet's code keeps pointing at its codebase.
void SortByPosition(ScannedFile& file) {
  std::vector<std::uint32_t> order(file.references.size());
  std::iota(order.begin(), order.end(), 0U);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return file.references[a].value.from < file.references[b].value.from;
  });
  std::vector<std::uint32_t> newIndex(order.size());
  std::vector<Reference> sorted;
  sorted.reserve(order.size());
  for (const std::uint32_t old : order) {
    newIndex[old] = static_cast<std::uint32_t>(sorted.size());
    sorted.push_back(file.references[old]);
  }
  for (Reference& reference : sorted) {
    if (reference.codebase != kNoReference) reference.codebase = newIndex[reference.codebase];
  }
  file.references = std::move(sorted);
  std::stable_sort(
      file.computed.begin(), file.computed.end(),
      [](const ComputedPart& a, const ComputedPart& b) { return a.value.from < b.value.from; });
}

}  // namespace

ScannedFile ScanReferences(std::string_view text, FileKind kind) {
  ScannedFile file;
  scan::Scanner scanner(file);
  scan::Context context;
  context.text = text;
  switch (kind) {
    case FileKind::kStyleSheet:
      scanner.Css(context);
      break;
    case FileKind::kScript:
      scanner.Script(context);
      break;
    case FileKind::kPage:
    case FileKind::kOther:
      scanner.Html(context);
      break;
  }
  SortByPosition(file);
  return file;
}

}  // namespace quellor
