#include "links/file_kind.h"

#include "rewrite/ascii_text.h"

namespace quellor {
namespace {

// .dwt: Dreamweaver's templates, which pages are made from and which link like them.
constexpr std::string_view kPageExtensions[] = {".htm", ".html",  ".shtml", ".shtm",
                                                ".stm", ".xhtml", ".asp",   ".aspx",
                                                ".php", ".jsp",   ".hta",   ".dwt"};
constexpr std::string_view kStyleSheetExtension = ".css";
constexpr std::string_view kScriptExtension = ".js";

}  // namespace

FileKind FileKindOf(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return FileKind::kOther;
  const std::string_view extension = fileName.substr(dot);
  if (EqualsIgnoringAsciiCase(extension, kStyleSheetExtension)) return FileKind::kStyleSheet;
  if (EqualsIgnoringAsciiCase(extension, kScriptExtension)) return FileKind::kScript;
  for (const std::string_view page : kPageExtensions) {
    if (EqualsIgnoringAsciiCase(extension, page)) return FileKind::kPage;
  }
  return FileKind::kOther;
}

const std::vector<std::string>& SiteFileMasks() {
  static const std::vector<std::string> masks = [] {
    std::vector<std::string> all;
    for (const std::string_view page : kPageExtensions) all.push_back("*" + std::string(page));
    all.push_back("*" + std::string(kStyleSheetExtension));
    all.push_back("*" + std::string(kScriptExtension));
    return all;
  }();
  return masks;
}

}  // namespace quellor
