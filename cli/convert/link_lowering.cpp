#include "cli/convert/link_lowering.h"

#include <optional>
#include <utility>

#include "links/reference_scan.h"
#include "links/value_decoding.h"
#include "rewrite/ascii_text.h"
#include "rewrite/link_target.h"

namespace quellor {
namespace {

bool Selected(ValueSlot slot, PassSelection passes) {
  switch (slot) {
    case ValueSlot::kHref:
      return passes.href;
    case ValueSlot::kSrc:
    case ValueSlot::kLowsrc:
    case ValueSlot::kDynsrc:
      return passes.src;
    case ValueSlot::kAddItemUrl:
      return passes.addItem;
    case ValueSlot::kOther:
      return false;
  }
  return false;
}

// The new bytes of a value whose path part holds capitals; nullopt when it keeps
// its bytes.
std::optional<std::string> LoweredValue(std::string_view raw, const Encoding& encoding) {
  std::string url = DecodeUrl(raw, encoding);
  // A quote is no part of a file name on a site made by hand; it is script code
  // that a page or a script string holds in place of a value.
  if (url.find_first_of("'\"") != std::string::npos) return std::nullopt;
  const std::optional<ByteRange> path = SitePathPart(url);
  if (!path) return std::nullopt;
  bool changed = false;
  for (std::size_t i = path->from; i < path->to; ++i) {
    const char lowered = LowerAsciiChar(url[i]);
    changed = changed || lowered != url[i];
    url[i] = lowered;
  }
  if (!changed) return std::nullopt;
  std::string value = RespellValue(raw, encoding, url);
  // A letter lowered may complete an escape that stood for itself ("&Amp;" is
  // no character reference, "&amp;" is): such a value would ask for another URL.
  if (DecodeUrl(value, encoding) != url) return std::nullopt;
  return value;
}

}  // namespace

std::string LowerLocalLinks(std::string text, FileKind kind, PassSelection passes) {
  const std::string_view read = std::string_view(text).substr(0, text.find('\0'));
  const ScannedFile scanned = ScanReferences(read, kind);
  std::string converted;
  bool changed = false;
  std::size_t copied = 0;
  for (const Reference& reference : scanned.references) {
    const ByteRange value = reference.value;
    // References never overlap; should one ever, the first one keeps it whole.
    if (!Selected(reference.slot, passes) || value.from < copied) continue;
    std::optional<std::string> lowered =
        LoweredValue(read.substr(value.from, value.to - value.from), reference.encoding);
    if (!lowered) continue;
    if (!changed) converted.reserve(text.size());
    changed = true;
    converted.append(read.substr(copied, value.from - copied));
    converted += *lowered;
    copied = value.to;
  }
  if (!changed) return text;
  converted.append(std::string_view(text).substr(copied));
  return converted;
}

std::string LowerLinks(std::string text, std::string_view fileName, PassSelection passes,
                       LinkScope links) {
  if (links == LinkScope::kAll) return ApplyPasses(std::move(text), passes);
  return LowerLocalLinks(std::move(text), FileKindOf(fileName), passes);
}

}  // namespace quellor
