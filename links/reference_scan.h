#pragma once
// Every reference a browser (or the server, for an include) requests from a
// site's file, found in its bytes: the scanner of the link model. Pure: it reads
// nothing but the text, and knows no names of the site; which script strings
// name an entry, and where relative values lead, the resolver decides.
//
// Pages are read tag by tag as browsers do: attribute names in any case, values
// quoted or not, blanks around '='; <script> and <style> are raw text, read as
// script and CSS; in a comment only a server-side include counts; <?...?> and
// <%...%> (server code) are passed over. Style sheets are CSS, scripts JavaScript:
// comments, strings with their escapes, regular expressions (told from a division
// by the token before), template literals. Markup written by a script string
// (document.write('<img src="A.gif">')) is read as markup again.

#include <string_view>

#include "links/file_kind.h"
#include "links/reference.h"

namespace quellor {

// kind kOther is read as a page.
ScannedFile ScanReferences(std::string_view text, FileKind kind);

}  // namespace quellor
