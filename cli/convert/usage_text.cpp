// The conversion's help: prose around the option list the option table makes.
// The man page (quellor-cli.1) says the same in more words.

#include <string>

#include "cli/convert/conversion_options.h"
#include "cli/option_help.h"

namespace quellor {

const char* UsageText() {
  static const std::string text =
      "Usage: quellor-cli [OPTIONS] [PATH...]\n"
      "       quellor-cli check [OPTIONS] PATH...    (check --help)\n"
      "       quellor-cli rename [OPTIONS] FOLDER... (rename --help)\n"
      "Lowercases link targets in web files. Files are handled as raw bytes\n"
      "(Windows-1251 text passes through untouched); only the ASCII capitals A-Z\n"
      "inside these values change:\n"
      "  href  the value of every href=\"...\" or href='...' (also data-href=...)\n"
      "  src   the value of every src=\"...\" or src='...' (also lowsrc=...)\n"
      "  additem  the second argument of every addItem( call: the text between the\n"
      "        first and the second comma after it\n"
      "The keywords are matched as written, lowercase, with nothing between the\n"
      "name and '=' or '(' (HREF=, href = and AddItem( are left alone); unquoted\n"
      "values are left alone. A value may span lines. Nothing after the file's first\n"
      "NUL byte is searched. When a value has no closing quote, everything after its\n"
      "opening quote is lowered and the quote is added at the end of the file; when\n"
      "an addItem( call has no second comma, the rest of the file is lowered and a\n"
      "comma is added at the end; with no first comma, two commas are added there.\n"
      "\n"
      "With no PATH, or PATH '-', reads standard input and writes the result to\n"
      "standard output. A file PATH is converted in place; a file whose text would\n"
      "not change is left untouched and counted as unchanged. A folder PATH is\n"
      "searched for files matching the masks, which are converted in place. With\n"
      "one job the last file found is converted first, as the window does; with more\n"
      "jobs files are taken in that order but finish in any order. Files and folders\n"
      "can be mixed.\n"
      "\n"
      "Options:\n" +
      OptionsHelp(Command::kConvert) +
      "A file or folder named check or rename is given as ./check or ./rename.\n"
      "\n"
      "A file is replaced only if nobody changed it while it was converted; it keeps\n"
      "its owner, permissions and extended attributes (ACLs), or is left alone and\n"
      "reported. A file with several hard links is left alone and reported.\n"
      "\n"
      "Errors go to standard error, one line per file or folder that failed and why,\n"
      "followed by a summary line \"N converted, N unchanged, N failed\", which also\n"
      "counts the files not reached and the temporary files of ended runs found.\n"
      "When standard output or error cannot be written, the files in hand are\n"
      "finished and no other is started. Exit status: 0 success, 1 when any file or\n"
      "folder failed or the output could not be written, 2 on a usage error, 128+N\n"
      "when ended by signal N, 141 when the reader of the output went away (the\n"
      "files in hand are finished first).\n";
  return text.c_str();
}

}  // namespace quellor
