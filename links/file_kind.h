#pragma once
// What a site's file is to a browser, decided by its name's extension (ignoring
// case), since that is what the server's content type follows.

#include <string>
#include <string_view>
#include <vector>

namespace quellor {

enum class FileKind {
  kPage,        // .htm .html .shtml .shtm .stm .xhtml .asp .aspx .php .jsp .hta .dwt
  kStyleSheet,  // .css
  kScript,      // .js
  kOther,       // anything else; a command given such a file reads it as a page
};

FileKind FileKindOf(std::string_view fileName);

// A mask for each extension above ("*.htm", ...): a search that takes a site's files.
const std::vector<std::string>& SiteFileMasks();

}  // namespace quellor
