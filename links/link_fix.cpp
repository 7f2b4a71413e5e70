#include "links/link_fix.h"

#include "rewrite/ascii_text.h"

namespace quellor {
namespace {

bool IsLowerHexLetter(char c) { return c >= 'a' && c <= 'f'; }

// Writes byte as two hex digits at out, in the letter case the escape used.
void WriteHex(char* out, unsigned char byte, bool lowerLetters) {
  const char* const digits = lowerLetters ? "0123456789abcdef" : "0123456789ABCDEF";
  out[0] = digits[byte >> 4];
  out[1] = digits[byte & 0x0F];
}

// Re-cases the segment fixed.bytes of link (its decoded name differs from
// realName only in the case of ASCII letters, so they run in step).
void RecaseSegment(std::string& link, const ByteRange& bytes, const std::string& realName) {
  std::size_t real = 0;
  for (std::size_t i = bytes.from; i < bytes.to && real < realName.size(); ++i, ++real) {
    const char wanted = realName[real];
    const int high = i + 2 < bytes.to && link[i] == '%' ? HexDigitValue(link[i + 1]) : -1;
    const int low = high >= 0 ? HexDigitValue(link[i + 2]) : -1;
    if (low >= 0) {
      if (static_cast<char>(high * 16 + low) != wanted) {
        const bool lower = IsLowerHexLetter(link[i + 1]) || IsLowerHexLetter(link[i + 2]);
        WriteHex(&link[i + 1], static_cast<unsigned char>(wanted), lower);
      }
      i += 2;
      continue;
    }
    link[i] = wanted;
  }
}

}  // namespace

std::string FixLinkCase(std::string_view value, const LinkPath& path,
                        const std::vector<SegmentFix>& fixes) {
  std::string link(value);
  for (const SegmentFix& fix : fixes) {
    RecaseSegment(link, path.segments[fix.segment].bytes, fix.realName);
  }
  return link;
}

}  // namespace quellor
