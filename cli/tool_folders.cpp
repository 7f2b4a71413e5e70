#include "cli/tool_folders.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "files/wildcard.h"
#include "rewrite/ascii_text.h"

namespace quellor {
namespace {

constexpr std::string_view kToolFolders[] = {"_vti_*", "_notes", "_derived", "_private",
                                             ".git",   ".svn",   ".hg"};

}  // namespace

bool IsToolFolder(const std::string& name) {
  return std::any_of(
      std::begin(kToolFolders), std::end(kToolFolders),
      [&name](std::string_view folders) { return MatchesMask(name, std::string(folders)); });
}

bool MaskNamesToolFolder(const std::string& mask, const std::string& name) {
  return std::any_of(
      std::begin(kToolFolders), std::end(kToolFolders), [&](std::string_view folders) {
        const std::string_view stem = folders.substr(0, folders.find('*'));
        return mask.size() >= stem.size() &&
               EqualsIgnoringAsciiCase(std::string_view(mask).substr(0, stem.size()), stem) &&
               MatchesMask(name, std::string(folders)) && MatchesMask(name, mask);
      });
}

}  // namespace quellor
