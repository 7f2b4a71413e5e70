#pragma once
// What the conversion makes of a file's text. --links=all runs the window's
// passes, which lower whole values wherever their keywords stand. --links=local
// lowers only what a browser requests from the site itself: the references of
// the link model (links/reference_scan.h) that the passes are named after, and
// of each only the path before its '?' or '#'.

#include <string>
#include <string_view>

#include "links/file_kind.h"
#include "rewrite/link_case.h"

namespace quellor {

enum class LinkScope { kAll, kLocal };

// The path part of each href= (pass href), src=, lowsrc= and dynsrc= (pass src)
// attribute, and of each addItem( call's second argument that is one quoted
// string alone (pass addItem), lowered in the value's own form (an entity or an
// escape stays one); a value that is no path of the site (a URL with a scheme,
// "//host", "#", a template or server code, a quote) keeps its bytes, and so does
// everything outside the values. A file of kind kOther is read as a page. Only
// the text before its first NUL byte is read, as the passes do, so that a
// binary file taken by a mask keeps its bytes.
std::string LowerLocalLinks(std::string text, FileKind kind, PassSelection passes);

// text converted for a file named fileName ("" for standard input).
std::string LowerLinks(std::string text, std::string_view fileName, PassSelection passes,
                       LinkScope links);

}  // namespace quellor
