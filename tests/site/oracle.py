#!/usr/bin/env python3
"""An independent judge of moving a site to a case-sensitive server.

It shares nothing with Quellor's own code: it reads a site the way browsers and
web servers do (Python's standard library only) and says which references a
case-sensitive server would serve, so that what `check --fix`, `rename` and the
lowering conversion do to a site can be judged from outside. The fixture beside
it (tests/site/fixture/) holds every form of reference it knows in twenty small
files, for moves.sh to move and this script to judge; scripts/audit-site does
the same to real sites.

    oracle.py list SITE
        Every reference of the site as JSON Lines, one object a line:
          file    the file holding it, relative to SITE ('/'-separated)
          offset, length   where the value stands in the file, in bytes
          line    1 + the line feeds before it
          form    attribute, srcset, param, meta-refresh, applet-code, css-url,
                  css-import, include or script-string
          value   the value as written (character references undecoded)
          path    the path it asks for, from the site root, decoded (null when
                  it climbs outside)
          target  the path it reaches, as the names on disk spell it, or null
          status  exact, case (found only ignoring ASCII case, unambiguously),
                  ambiguous, missing, outside or backslash
          windows whether it worked on Windows (case ignored, \\ a separator)
          via     for a string of an external script, the page that includes
                  it (the string is resolved against that page); else null
        Texts are the file's bytes read as UTF-8, any other byte as \\udcXX (so
        Python gets the bytes back with .encode('utf-8', 'surrogateescape')).
        Doubts (markup html.parser reads otherwise, a page that is not text)
        go to standard error.

    oracle.py judge [--renamed] [--list BEFORE.jsonl] SITE_BEFORE SITE_AFTER
        SITE_BEFORE is a copy of the site kept from before the move, SITE_AFTER
        the site after it; BEFORE.jsonl a list taken of SITE_BEFORE (by default
        it is taken now). Violations, each on a line, then a summary line:
          (a) broken: a reference that worked (exact or case) does not reach
              the same file exactly afterwards (the same file: after a rename,
              the one found again ignoring case);
          (b) case after, ambiguous after: a reference is left so (one that was
              ambiguous before is only noted: nobody can know which file was
              meant);
          (c) changed outside values: a byte changed outside the values of the
              references listed before;
          (d) lost, added, changed: an entry lost or added, one that changed
              kind or permissions, a link that no longer leads to its entry;
              unreadable: a folder or file the judge could not read. With
              --renamed an entry may have changed the case of its name.
        A backslash reference that worked on Windows and still fails is noted,
        not counted as a violation. Exit status 0 when there is no violation,
        1 when there is any, 2 on a usage error. The last line reads
        "summary: references=N worked-on-windows=N broken-after=N ...".

Where browsers and servers are followed: attribute values are read with
html.parser (character references decoded by it); white space around a value
and tabs and line feeds inside it are dropped; the path ends at ? or #; %XX
escapes are decoded per name; a path starting with / starts at the site root;
<base href> moves the base of a page's relative references (not of server-side
includes); a string of an external script resolves against each page that
includes it, and markup in a script string is read as the page would read it
once written; folders of authoring tools and version control are not looked
into; symbolic links are followed (FollowSymLinks), but a linked file is read
once, under its own name. A script string counts as a reference only when it
names an existing file or folder (case ignored) and is not joined to code with
+. Values holding < or > are the server's code, not paths. Not followed:
non-ASCII characters in a path are compared as the bytes written (a browser
would send UTF-8), javascript: URLs are not percent-decoded, conditional
comments are comments, and a backslash is no separator on the server (modern
browsers turn it into / in http URLs; old ones and servers do not).
"""

import argparse
import bisect
import difflib
import html
import json
import os
import re
import sys
from html.parser import HTMLParser

PAGE_EXTENSIONS = {
    ".htm", ".html", ".shtml", ".shtm", ".stm", ".xhtml", ".asp", ".aspx",
    ".php", ".jsp", ".hta", ".dwt", ".lbi",
}
STYLE_EXTENSIONS = {".css"}
SCRIPT_EXTENSIONS = {".js"}
SKIPPED_FOLDERS = {"_notes", "_derived", "_private", ".git", ".svn", ".hg", ".bzr", "cvs", "_darcs"}
URL_ATTRIBUTES = {
    "href", "src", "lowsrc", "dynsrc", "background", "action", "data", "codebase",
    "archive", "longdesc", "poster", "formaction", "cite", "srcset",
}
PARAM_NAMES = {"movie", "src", "url", "filename"}
WORKED = ("exact", "case")

ASCII_LOWER = str.maketrans("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz")


def ascii_lower(text):
    return text.translate(ASCII_LOWER)


def for_json(text):
    """Our texts hold one character per byte; JSON gets them as UTF-8."""
    return None if text is None else text.encode("latin-1").decode("utf-8", "surrogateescape")


def from_json(text):
    return None if text is None else text.encode("utf-8", "surrogateescape").decode("latin-1")


def as_bytes_text(text):
    """A decoded character reference can name any code point: a browser sends it as UTF-8."""
    if all(ord(c) < 256 for c in text):
        return text
    return "".join(c if ord(c) < 256 else c.encode("utf-8").decode("latin-1") for c in text)


def skipped_folder(name):
    lowered = ascii_lower(name)
    return lowered.startswith("_vti_") or lowered in SKIPPED_FOLDERS


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


class Lines:
    """Line numbers of offsets of one text, found by bisection."""

    def __init__(self, text):
        self._feeds = [m.start() for m in re.finditer("\n", text)]

    def of(self, offset):
        return bisect.bisect_left(self._feeds, offset) + 1


# --- the file system, as a server sees it -------------------------------------


class Site:
    """Folder listings of one site, read once, names compared as bytes."""

    def __init__(self, root):
        self.root = os.fsencode(root)
        self._listings = {}

    def _path(self, segments):
        return os.path.join(self.root, *[s.encode("latin-1") for s in segments])

    def listing(self, segments):
        """{name: is_folder} of a folder, following links; None if not a folder."""
        key = tuple(segments)
        if key not in self._listings:
            entries = None
            try:
                with os.scandir(self._path(key)) as found:
                    entries = {}
                    for entry in found:
                        try:
                            is_dir = entry.is_dir()
                            if is_dir or entry.is_file():
                                entries[entry.name.decode("latin-1")] = is_dir
                        except OSError:
                            pass
            except OSError:
                entries = None
            by_lower = None
            if entries is not None:
                by_lower = {}
                for name in entries:
                    by_lower.setdefault(ascii_lower(name), []).append(name)
            self._listings[key] = (entries, by_lower)
        return self._listings[key]

    def walk(self, segments, wants_folder):
        """(status, target segments) of a path of names from the root."""
        here = ()
        is_dir = True
        by_case = False
        for index, name in enumerate(segments):
            entries, by_lower = self.listing(here)
            if entries is None or not is_dir:
                return "missing", None
            if name in entries:
                found = name
            else:
                candidates = by_lower.get(ascii_lower(name), [])
                if not candidates:
                    return "missing", None
                if len(candidates) > 1:
                    return "ambiguous", None
                found = candidates[0]
                by_case = True
            is_dir = entries[found]
            here += (found,)
        if wants_folder and not is_dir:
            return "missing", None
        return ("case" if by_case else "exact"), here

    def read(self, relative):
        with open(os.path.join(self.root, relative.encode("latin-1")), "rb") as f:
            return f.read()


# --- URLs and paths -------------------------------------------------------------

C0_OR_SPACE = "".join(chr(c) for c in range(0x21))
SCHEME = re.compile(r"[A-Za-z][A-Za-z0-9+.\-]*:")
PERCENT = re.compile(r"%([0-9A-Fa-f]{2})")


def path_of_url(value):
    """The path part of a value that names something of the site, else None."""
    value = value.strip(C0_OR_SPACE)
    value = value.replace("\t", "").replace("\n", "").replace("\r", "")
    if not value or value.startswith("#") or SCHEME.match(value):
        return None
    if value[:2] in ("//", "\\\\", "/\\", "\\/"):
        return None
    path = re.split(r"[?#]", value, maxsplit=1)[0]
    return path or None


def normalize(base, path, separators):
    """(segments, wants_folder) of path from the folder base; None when it climbs out."""
    parts = re.split("[" + re.escape(separators) + "]", path)
    segments = [] if path[0] in separators else list(base)
    names = [PERCENT.sub(lambda m: chr(int(m.group(1), 16)), part) for part in parts]
    for name in names:
        if name in ("", "."):
            continue
        if name == "..":
            if not segments:
                return None
            segments.pop()
            continue
        segments.append(name)
    return segments, names[-1] in ("", ".", "..")


class Resolution:
    def __init__(self, status, path, target, windows):
        self.status = status
        self.path = path
        self.target = target
        self.windows = windows


def resolve(site, base, path):
    """How a server (and Windows) answers path, asked from the folder base."""
    server = normalize(base, path, "/")
    if server is None:
        return Resolution("outside", None, None, False)
    segments, wants_folder = server
    status, target = site.walk(segments, wants_folder)
    on_windows = normalize(base, path, "/\\")
    windows, windows_target = False, None
    if on_windows is not None:
        windows_status, windows_target = site.walk(*on_windows)
        windows = windows_status in WORKED
    if "\\" in path:
        status, target = "backslash", windows_target if windows else None
    return Resolution(status, "/".join(segments), "/".join(target) if target is not None else None, windows)


def folder_of(segments, wants_folder):
    return tuple(segments) if wants_folder else tuple(segments[:-1])


# --- character references, with a map back to the bytes -------------------------

CHARREF = re.compile(r"&(?:#[0-9]+;?|#[xX][0-9A-Fa-f]+;?|[A-Za-z][A-Za-z0-9]*;?)")


class Text:
    """Characters read out of a file, each knowing the bytes of the file it came from.

    A file's own text maps one character to one byte; a value with its character
    references or script escapes decoded maps each character to the bytes it was
    written as, through the text it was read from."""

    def __init__(self, text, parent=None, at=0, starts=None, ends=None, written=None):
        self.text = text
        self._parent, self._at = parent, at
        self._starts, self._ends = starts, ends  # None: one character a byte
        self._written = len(text) if written is None else written

    def span(self, start, end):
        """(start, end) in the file of the bytes characters [start, end) came from."""
        if self._starts is None:
            first, last = start, end
        elif start >= end:
            first = last = self._starts[start] if start < len(self._starts) else self._written
        else:
            first, last = self._starts[start], self._ends[end - 1]
        first, last = first + self._at, last + self._at
        return self._parent.span(first, last) if self._parent else (first, last)

    def part(self, start, end):
        return Text(self.text[start:end], self, start)


def decoded_text(pieces, parent, at, written):
    """A Text of (characters, start, end) pieces, positions in what was written."""
    chars, starts, ends = [], [], []
    for piece, first, last in pieces:
        for c in piece:
            chars.append(c)
            starts.append(first)
            ends.append(last)
    return Text("".join(chars), parent, at, starts, ends, written)


def decode_references(raw, parent, at):
    """An attribute value with its character references decoded."""
    if "&" not in raw:
        return Text(raw, parent, at)
    pieces = []
    done = 0
    for m in CHARREF.finditer(raw):
        pieces.extend((raw[k], k, k + 1) for k in range(done, m.start()))
        written = m.group(0)
        replaced = html.unescape(written)
        kept = 0  # a legacy name without ';' decodes only a prefix of the letters
        while kept < len(written) - 1 and kept < len(replaced) and replaced[-1 - kept] == written[-1 - kept]:
            kept += 1
        pieces.append((replaced[: len(replaced) - kept], m.start(), m.end() - kept))
        pieces.extend((raw[k], k, k + 1) for k in range(m.end() - kept, m.end()))
        done = m.end()
    pieces.extend((raw[k], k, k + 1) for k in range(done, len(raw)))
    return decoded_text(pieces, parent, at, len(raw))


# --- CSS ------------------------------------------------------------------------

CSS_SPACE = " \t\n\r\f"
CSS_ESCAPE = re.compile(r"\\(?:[0-9A-Fa-f]{1,6}[ \t\n\r\f]?|[^\n\r\f])")


def css_unescape(text):
    def one(m):
        if m.group(1):
            code = int(m.group(1), 16)
            return chr(code) if 0 < code < 0x110000 else "\ufffd"
        return "" if m.group(2) in "\n\r\f" else m.group(2)

    return re.sub(r"\\(?:([0-9A-Fa-f]{1,6})[ \t\n\r\f]?|(.))", one, text, flags=re.S)


def css_string_end(text, i):
    """End (after the closing quote) of the CSS string opening at i, or None."""
    quote = text[i]
    j = i + 1
    while j < len(text):
        c = text[j]
        if c == "\\":
            j += 2
            continue
        if c == quote:
            return j + 1
        if c == "\n":
            return None
        j += 1
    return None


def css_url_at(text, i):
    """(value start, value end, resume) of url( at i, or None for a bad url."""
    j = i + 4
    while j < len(text) and text[j] in CSS_SPACE:
        j += 1
    if j < len(text) and text[j] in "\"'":
        end = css_string_end(text, j)
        if end is None:
            return None
        close = end
        while close < len(text) and text[close] in CSS_SPACE:
            close += 1
        if close >= len(text) or text[close] != ")":
            return None
        return j + 1, end - 1, close + 1
    start = end = j
    while j < len(text) and text[j] != ")":
        if text[j] in CSS_SPACE:  # only before the closing parenthesis
            j += 1
            continue
        if end < j or text[j] in "\"'(":
            return None
        escape = CSS_ESCAPE.match(text, j) if text[j] == "\\" else None
        if text[j] == "\\" and not escape:
            return None
        j += len(escape.group(0)) if escape else 1
        end = j
    if j >= len(text):
        return None
    return start, end, j + 1


def css_references(text):
    """(form, start, end) of every url() and @import value of a style sheet's text."""
    found = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("/*", i):
            close = text.find("*/", i + 2)
            i = n if close < 0 else close + 2
        elif c in "\"'":
            end = css_string_end(text, i)
            i = end if end is not None else text.find("\n", i) % (n + 1) + 1
        elif c == "\\":
            i += 2
        elif c == "@" and ascii_lower(text[i + 1 : i + 7]) == "import" and not re.match(r"[\w-]", text[i + 7 : i + 8]):
            j = i + 7
            while j < n and text[j] in CSS_SPACE:
                j += 1
            if j < n and text[j] in "\"'":
                end = css_string_end(text, j)
                if end is not None:
                    found.append(("css-import", j + 1, end - 1))
                    i = end
                    continue
            elif ascii_lower(text[j : j + 4]) == "url(":
                url = css_url_at(text, j)
                if url:
                    found.append(("css-import", url[0], url[1]))
                    i = url[2]
                    continue
            i = j
        elif c in "uU" and ascii_lower(text[i : i + 4]) == "url(" and not re.match(r"[\w-]", text[i - 1 : i] or " "):
            url = css_url_at(text, i)
            if url:
                found.append(("css-url", url[0], url[1]))
                i = url[2]
            else:
                i += 4
        else:
            i += 1
    return found


# --- JavaScript string literals ---------------------------------------------------

REGEX_AFTER_WORDS = {
    "return", "typeof", "instanceof", "in", "of", "new", "delete", "void", "throw",
    "case", "do", "else", "yield", "await",
}
JS_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "b": "\b", "f": "\f", "v": "\v", "0": "\0"}
JS_WORD = re.compile(r"[A-Za-z_$\u0080-\uffff][\w$\u0080-\uffff]*")
JS_NUMBER = re.compile(r"(?:0[xX][0-9A-Fa-f]+|\d[\d_]*\.?\d*(?:[eE][+-]?\d+)?|\.\d+(?:[eE][+-]?\d+)?)n?")
JS_PUNCTUATORS = sorted(
    [">>>=", "...", "===", "!==", "**=", "<<=", ">>=", ">>>", "&&=", "||=", "??=",
     "=>", "==", "!=", "<=", ">=", "&&", "||", "??", "?.", "++", "--", "+=", "-=", "*=",
     "/=", "%=", "&=", "|=", "^=", "<<", ">>", "**"],
    key=len, reverse=True,
)


JS_CODE_POINT = re.compile(r"\{[0-9A-Fa-f]{1,6}\}")


def js_unescape_pieces(text):
    """(characters, start, end) of a string literal's content with its escapes decoded."""
    pieces = []
    i = 0
    while i < len(text):
        c = text[i]
        if c != "\\" or i + 1 >= len(text):
            pieces.append((c, i, i + 1))
            i += 1
            continue
        start, e = i, text[i + 1]
        i += 2
        if e in JS_ESCAPES and not (e == "0" and text[i : i + 1].isdigit()):
            piece = JS_ESCAPES[e]
        elif e == "x" and re.fullmatch(r"[0-9A-Fa-f]{2}", text[i : i + 2]):
            piece = chr(int(text[i : i + 2], 16))
            i += 2
        elif e == "u" and JS_CODE_POINT.match(text, i):
            close = text.index("}", i)
            piece = chr(min(int(text[i + 1 : close], 16), 0x10FFFF))
            i = close + 1
        elif e == "u" and re.fullmatch(r"[0-9A-Fa-f]{4}", text[i : i + 4]):
            piece = chr(int(text[i : i + 4], 16))
            i += 4
        elif e in "\n\r\u2028\u2029":
            piece = ""  # a line continuation
            if e == "\r" and text[i : i + 1] == "\n":
                i += 1
        else:
            piece = e
        pieces.append((piece, start, i))
    return pieces


class JsString:
    def __init__(self, start, end):
        self.start, self.end = start, end  # the characters between the quotes
        self.joined = False  # an operand of + (a concatenation)


def js_strings(text):
    """Every string literal of a script (and template without substitutions)."""
    strings = []
    previous = None  # kind of the last token: 'punct', 'word', 'close', 'value', 'string'
    previous_text = ""
    i, n = 0, len(text)
    line_start = True

    def skip_line(k):
        while k < n and text[k] not in "\n\r\u2028\u2029":
            k += 1
        return k

    def skip_template(k):
        """From after the opening backquote to after the closing one; also says if it substitutes."""
        substitutes = False
        while k < n and text[k] != "`":
            if text[k] == "\\":
                k += 2
            elif text.startswith("${", k):
                substitutes = True
                k = skip_braces(k + 2)
            else:
                k += 1
        return k + 1, substitutes

    def skip_braces(k):
        depth = 1
        while k < n and depth:
            c = text[k]
            if c in "\"'":
                k = skip_quoted(k)[0]
                continue
            if c == "`":
                k = skip_template(k + 1)[0]
                continue
            depth += {"{": 1, "}": -1}.get(c, 0)
            k += 1
        return k

    def skip_quoted(k):
        """(end after the closing quote, closed) of the string opening at k."""
        quote = text[k]
        k += 1
        while k < n and text[k] != quote:
            if text[k] == "\\":
                k += 2
                continue
            if text[k] in "\n\r":
                return k, False
            k += 1
        return k + 1, k < n

    while i < n:
        c = text[i]
        if c in "\n\r\u2028\u2029":
            line_start = True
            i += 1
            continue
        if c in " \t\f\v\xa0\ufeff":
            i += 1
            continue
        if text.startswith("<!--", i) or (line_start and text.startswith("-->", i)):
            i = skip_line(i)  # the comments old pages hid their scripts with
            continue
        if text.startswith("//", i):
            i = skip_line(i)
            continue
        if text.startswith("/*", i):
            close = text.find("*/", i + 2)
            close = n if close < 0 else close + 2
            if re.search("[\n\r\u2028\u2029]", text[i:close]):
                line_start = True
            i = close
            continue
        line_start = False
        if c in "\"'`":
            if c == "`":
                end, substitutes = skip_template(i + 1)
                whole = not substitutes and end <= n  # a template that substitutes is code too
            else:
                end, whole = skip_quoted(i)
            if whole:
                string = JsString(i + 1, end - 1)
                string.joined = previous == "punct" and previous_text in ("+", "+=")
                strings.append(string)
                previous, previous_text = "string", ""
            else:
                previous, previous_text = "value", ""
            i = end
            continue
        if c == "/":
            regex_allowed = (
                previous is None
                or (previous == "punct")
                or (previous == "word" and previous_text in REGEX_AFTER_WORDS)
            )
            if regex_allowed:
                j, in_class = i + 1, False
                while j < n and text[j] not in "\n\r":
                    if text[j] == "\\":
                        j += 2
                        continue
                    if in_class:
                        in_class = text[j] != "]"
                    elif text[j] == "[":
                        in_class = True
                    elif text[j] == "/":
                        break
                    j += 1
                j += 1
                while j < n and (text[j].isalnum() or text[j] in "_$"):
                    j += 1
                previous, previous_text = "value", ""
                i = j
                continue
        word = JS_WORD.match(text, i)
        if word:
            previous, previous_text = "word", word.group(0)
            i += len(word.group(0))
            continue
        number = JS_NUMBER.match(text, i)
        if number:
            previous, previous_text = "value", ""
            i += len(number.group(0))
            continue
        if c in ")]":
            previous, previous_text = "close", c
            i += 1
            continue
        token = next((p for p in JS_PUNCTUATORS if text.startswith(p, i)), c)
        if token in ("+", "+=") and previous == "string":
            strings[-1].joined = True
        previous, previous_text = "punct", token
        i += len(token)
    return strings


# --- pages ------------------------------------------------------------------------

ATTRIBUTE = re.compile(
    r"""[\s/]*(?P<name>[^\s/>][^\s/>=]*)(?:\s*=\s*(?:"(?P<dq>[^"]*)"|'(?P<sq>[^']*)'|(?P<uq>[^\s>]*)))?"""
)
TAG_NAME = re.compile(r"<[A-Za-z][^\t\n\r\f />\x00]*")


def raw_attributes(tag_text):
    """[(name, raw value or None, offset of the value in the tag)] of a start tag's text."""
    found = []
    i = TAG_NAME.match(tag_text).end()
    end = len(tag_text) - 1  # the closing '>'
    while i < end:
        m = ATTRIBUTE.match(tag_text, i, end)
        if not m or m.end() == i:
            break
        for group in ("dq", "sq", "uq"):
            if m.group(group) is not None:
                found.append((ascii_lower(m.group("name")), m.group(group), m.start(group)))
                break
        else:
            found.append((ascii_lower(m.group("name")), None, None))
        i = m.end()
    return found


class Tag:
    def __init__(self, name):
        self.name = name
        self.attributes = {}  # name -> (decoded value: Text, (start, end) of the value in the file); the first wins

    def value(self, name):
        found = self.attributes.get(name)
        return found[0].text if found else None


class PageReader(HTMLParser):
    """The tags, script and style blocks, and comments of a page (or of markup a script writes)."""

    def __init__(self, source, warn):
        super().__init__(convert_charrefs=True)
        self.source = source
        self.text = source.text
        self.warn = warn
        self.line_starts = [0] + [m.end() for m in re.finditer("\n", self.text)]
        self.tags = []
        self.blocks = []  # (tag, its content: Text)
        self.comments = []  # (the comment's text: Text)
        self._open = None

    def _offset(self):
        line, column = self.getpos()
        return self.line_starts[line - 1] + column

    def _where(self, offset):
        return "line %d" % line_of(self.text, offset)

    def handle_starttag(self, name, attributes):
        offset = self._offset()
        written = self.get_starttag_text()
        if not self.text.startswith(written, offset):
            self.warn("%s: tag text not where the parser says: %r" % (self._where(offset), written[:40]))
            return
        tag = Tag(name)
        ours = raw_attributes(written)
        if [n for n, _, _ in ours] != [n for n, _ in attributes] or any(
            (raw is None) != (value is None) or (raw is not None and html.unescape(raw) != value)
            for (_, raw, _), (_, value) in zip(ours, attributes)
        ):
            self.warn("%s: attributes read differently from html.parser: %r" % (self._where(offset), written[:80]))
        for (attribute, raw, at), (_, value) in zip(ours, attributes):
            if raw is None or attribute in tag.attributes:
                continue
            decoded = decode_references(raw, self.source, offset + at)
            if decoded.text != value:
                self.warn("%s: %s value decoded differently: %r" % (self._where(offset), attribute, raw[:60]))
                continue
            tag.attributes[attribute] = (decoded, self.source.span(offset + at, offset + at + len(raw)))
        self.tags.append(tag)
        if name in self.CDATA_CONTENT_ELEMENTS:
            self._open = (tag, offset + len(written))

    def handle_endtag(self, name):
        if self._open and self._open[0].name == name:
            self.blocks.append((self._open[0], self.source.part(self._open[1], self._offset())))
            self._open = None

    def handle_comment(self, data):
        offset = self._offset()
        if self.text.startswith("<!--", offset) and self.text.startswith(data, offset + 4):
            self.comments.append(self.source.part(offset + 4, offset + 4 + len(data)))

    def read(self):
        self.feed(self.text)
        self.close()
        if self._open:
            self.blocks.append((self._open[0], self.source.part(self._open[1], len(self.text))))
        return self


def srcset_candidates(text):
    """(start, end) of each candidate URL of a srcset value."""
    found = []
    i, n = 0, len(text)
    while i < n:
        while i < n and (text[i] in " \t\n\r\f,"):
            i += 1
        if i >= n:
            break
        start = i
        while i < n and text[i] not in " \t\n\r\f":
            i += 1
        end = i
        if text[end - 1] == ",":
            while end > start and text[end - 1] == ",":
                end -= 1
        else:
            depth = 0
            while i < n and (text[i] != "," or depth):
                depth += {"(": 1, ")": -1}.get(text[i], 0)
                i += 1
        if end > start:
            found.append((start, end))
    return found


SSI = re.compile(r"""^\s*#include\s+(?P<kind>virtual|file)\s*=\s*(?:"(?P<dq>[^"]*)"|'(?P<sq>[^']*)'|(?P<uq>[^\s"']+))""", re.I)
REFRESH = re.compile(r"""^[\s]*[\d.]*[\s]*[;,]?[\s]*(?:[Uu][Rr][Ll][\s]*=[\s]*)?""")
MARKUP = re.compile(r"<[A-Za-z]")


class Lister:
    """Finds the references of a whole site."""

    def __init__(self, root, warn=None):
        self.site = Site(root)
        self.warn = warn or (lambda message: print("oracle: " + message, file=sys.stderr))
        self.references = []
        self.includers = {}  # script path -> [(page, base folder)]
        self._lines = (None, None)

    # -- the files to read
    def files(self):
        """Every file of the site under its own name: a link is a second name for bytes
        that belong to where it leads, so links are not read (references through them
        still resolve)."""
        found = []

        def visit(folder_bytes, relative):
            try:
                with os.scandir(folder_bytes) as entries:
                    listed = sorted(entries, key=lambda e: e.name)
            except OSError as error:
                self.warn("cannot list %s: %s" % (for_json(os.fsdecode(folder_bytes)), error.strerror))
                return
            for entry in listed:
                name = entry.name.decode("latin-1")
                path = relative + [name]
                if entry.is_dir(follow_symlinks=False):
                    if not skipped_folder(name):
                        visit(entry.path, path)
                elif entry.is_file(follow_symlinks=False):
                    found.append("/".join(path))

        visit(self.site.root, [])
        return found

    # -- one reference
    def add(self, file, text, form, span, path_text, base, via=None, keep=None):
        """Records the value at span of the file when path_text names a path of the site."""
        path = path_of_url(as_bytes_text(path_text))
        if path is None or base is None or re.search("[<>]", path):
            return None  # <% %> and <? ?> are the server's code: the browser never sees them
        resolution = resolve(self.site, base, path)
        if keep and not keep(resolution):
            return None
        start, end = span
        self.references.append({
            "file": file,
            "offset": start,
            "length": end - start,
            "line": self.lines_of(file, text).of(start),
            "form": form,
            "value": text[start:end],
            "path": resolution.path,
            "target": resolution.target,
            "status": resolution.status,
            "windows": resolution.windows,
            "via": via,
        })
        return resolution

    def lines_of(self, file, text):
        if self._lines[0] != file:
            self._lines = (file, Lines(text))
        return self._lines[1]

    def base_of(self, folder, value):
        """The folder a value names (for <base href> and codebase), or None outside the site."""
        path = path_of_url(as_bytes_text(value))
        if path is None:
            return None if path_of_url("x" + value) is None else folder  # '' or '#x' keep the base
        normalized = normalize(folder, path, "/")
        return None if normalized is None else folder_of(*normalized)

    # -- the forms
    def css(self, file, text, source, base):
        """url() and @import of a style sheet, a <style> block or a style attribute."""
        for form, start, end in css_references(source.text):
            self.add(file, text, form, source.span(start, end), css_unescape(source.text[start:end]), base)

    def script(self, file, text, source, base, via=None):
        """The string literals of a script that name a file or folder of the site, and the
        markup a string holds (a browser reads it as such once the script writes it)."""
        for string in js_strings(source.text):
            content = source.part(string.start, string.end)
            value = content
            if "\\" in content.text:
                value = decoded_text(js_unescape_pieces(content.text), content, 0, len(content.text))
            if MARKUP.search(value.text):
                self.markup(file, text, value, base, via)
            if string.joined or not value.text.strip() or re.search(r"[<>\n]", value.text):
                continue
            path = path_of_url(as_bytes_text(value.text))
            if path is None or not re.search(r"[^/\\.]", path):
                continue  # '', '/', '.' and '..' name the page's own folder, never a file
            self.add(
                file, text, "script-string", content.span(0, len(content.text)), value.text, base, via,
                keep=lambda r: r.status in ("exact", "case", "ambiguous") or (r.status == "backslash" and r.windows),
            )

    def markup(self, file, text, source, base, via=None):
        """The references of a piece of HTML: a page, or what a script writes."""
        reader = PageReader(source, lambda message: self.warn("%s: %s" % (for_json(file), message))).read()
        for tag in reader.tags:
            self.tag(file, text, tag, base, via)
        for tag, block in reader.blocks:
            if tag.name == "style":
                self.css(file, text, block, base)
            elif tag.name == "script" and "src" not in tag.attributes and not re.search(
                r"vbscript", (tag.value("type") or "") + (tag.value("language") or ""), re.I
            ):
                self.script(file, text, block, base, via)
        return reader

    def page(self, file, text):
        folder = tuple(file.split("/")[:-1])
        source = Text(text)
        base = folder
        reader = PageReader(source, lambda message: None).read()
        for tag in reader.tags:
            if tag.name == "base" and "href" in tag.attributes:
                decoded, span = tag.attributes["href"]
                base = self.base_of(folder, decoded.text)
                self.add(file, text, "attribute", span, decoded.text, folder)
                break
        reader = self.markup(file, text, source, base)
        for tag in reader.tags:
            if tag.name == "script" and "src" in tag.attributes and base is not None:
                self.include(file, tag.value("src"), base)
        for comment in reader.comments:
            m = SSI.match(comment.text)
            if m:
                group = next(g for g in ("dq", "sq", "uq") if m.group(g) is not None)
                # the server includes from the page's own folder: <base href> is the browser's
                self.add(file, text, "include", comment.span(m.start(group), m.end(group)), m.group(group), folder)

    def include(self, page, src, base):
        """Remembers that page runs the script src, resolved against base."""
        path = path_of_url(as_bytes_text(src))
        if path and resolve(self.site, base, path).windows:
            target = "/".join(self.site.walk(*normalize(base, path, "/\\"))[1])
            self.includers.setdefault(target, []).append((page, base))

    def tag(self, file, text, tag, base, via):
        attributes = tag.attributes
        if tag.name == "base":
            return
        codebase = base
        if tag.name == "applet" and "codebase" in attributes:
            codebase = self.base_of(base, attributes["codebase"][0].text) if base is not None else None
        for name, (decoded, span) in attributes.items():
            value = decoded.text
            if name.startswith("on"):
                self.script(file, text, decoded, base, via)
            elif name == "style":
                self.css(file, text, decoded, base)
            elif name in URL_ATTRIBUTES and re.match(r"\s*javascript:", value, re.I):
                start = ascii_lower(value).index("javascript:") + len("javascript:")
                self.script(file, text, decoded.part(start, len(value)), base, via)
            elif name == "srcset":
                for start, stop in srcset_candidates(value):
                    self.add(file, text, "srcset", decoded.span(start, stop), value[start:stop], base)
            elif name == "archive" and tag.name in ("applet", "object"):
                for m in re.finditer(r"[^,\s]+", value):
                    self.add(file, text, "attribute", decoded.span(m.start(), m.end()), m.group(0), codebase)
            elif name == "code" and tag.name == "applet":
                self.add(file, text, "applet-code", span, applet_class_path(value), codebase)
            elif name in URL_ATTRIBUTES:
                self.add(file, text, "attribute", span, value, base)
        if tag.name == "param" and ascii_lower(tag.value("name") or "") in PARAM_NAMES and "value" in attributes:
            decoded, span = attributes["value"]
            self.add(file, text, "param", span, decoded.text, base)
        if tag.name == "meta" and ascii_lower(tag.value("http-equiv") or "") == "refresh" and "content" in attributes:
            decoded = attributes["content"][0]
            content = decoded.text
            start = REFRESH.match(content).end()
            stop = len(content)
            if content[start : start + 1] in ("'", '"'):
                quote = content[start]
                start += 1
                close = content.find(quote, start)
                stop = close if close >= 0 else stop
            while stop > start and content[stop - 1] in " \t\n\r\f":
                stop -= 1
            if stop > start:
                self.add(file, text, "meta-refresh", decoded.span(start, stop), content[start:stop], base)

    def run(self):
        texts = {}
        for file in self.files():
            extension = os.path.splitext(ascii_lower(file))[1]
            if extension in PAGE_EXTENSIONS | STYLE_EXTENSIONS | SCRIPT_EXTENSIONS:
                try:
                    text = self.site.read(file).decode("latin-1")
                except OSError as error:
                    self.warn("%s: cannot be read: %s" % (for_json(file), error.strerror))
                    continue
                if "\0" in text[:8192]:
                    self.warn("%s: not text (a NUL byte), not read" % for_json(file))
                    continue
                texts[file] = text
        for file, text in texts.items():
            extension = os.path.splitext(ascii_lower(file))[1]
            if extension in PAGE_EXTENSIONS:
                self.page(file, text)
            elif extension in STYLE_EXTENSIONS:
                self.css(file, text, Text(text), tuple(file.split("/")[:-1]))
        for file, text in texts.items():
            if os.path.splitext(ascii_lower(file))[1] in SCRIPT_EXTENSIONS:
                includers = sorted(set(self.includers.get(file, [])))
                if not includers:  # run by no page: as if by a page beside it
                    self.script(file, text, Text(text), tuple(file.split("/")[:-1]))
                for page, base in includers:
                    self.script(file, text, Text(text), base, via=page)
        self.references.sort(key=lambda r: (r["file"], r["offset"], r["via"] or ""))
        return self.references


def applet_class_path(code):
    """An applet's class name as the file the Java plug-in asks for."""
    if ascii_lower(code).endswith(".class"):
        code = code[: -len(".class")]
    if "/" in code or "\\" in code:
        return code + ".class"
    return code.replace(".", "/") + ".class"


def list_site(root, warn=None):
    return Lister(root, warn).run()


# --- the judge ----------------------------------------------------------------------


def entries_of(root, unreadable):
    """{relative path: 'file' | 'folder' | 'link'} of everything under root, links not followed;
    folders that cannot be listed go to unreadable."""
    found = {}

    def visit(folder, relative):
        try:
            with os.scandir(folder) as listed:
                entries = list(listed)
        except OSError as error:
            unreadable.append("%s: %s" % (for_json(os.fsdecode(folder)), error.strerror))
            return
        for entry in entries:
            path = relative + entry.name.decode("latin-1")
            if entry.is_symlink():
                found[path] = "link"
            elif entry.is_dir():
                found[path] = "folder"
                visit(entry.path, path + "/")
            else:
                found[path] = "file"

    visit(os.fsencode(root), "")
    return found


def link_destination(path, target):
    """The entry of the site a relative link at path leads to, or None (absolute, or outside)."""
    target = target.decode("latin-1")
    if target.startswith("/"):
        return None
    destination = os.path.normpath(os.path.join(split_path(path)[0], target))
    return None if destination == ".." or destination.startswith("../") else ("" if destination == "." else destination)


def split_path(path):
    parent, _, name = path.rpartition("/")
    return parent, name


def map_entries(before, after, renamed):
    """Where each entry of before is found in after: the same path, or (renamed) the same ignoring case."""
    children = {}
    for path in after:
        parent, name = split_path(path)
        children.setdefault(parent, set()).add(name)
    mapping = {"": ""}
    for path in sorted(before, key=lambda p: p.count("/")):
        parent, name = split_path(path)
        if parent not in mapping:
            continue
        here = mapping[parent]
        names = children.get(here, set())
        if name in names:
            found = name
        elif renamed:
            candidates = [n for n in names if ascii_lower(n) == ascii_lower(name)]
            if len(candidates) != 1:
                continue
            found = candidates[0]
        else:
            continue
        mapping[path] = here + "/" + found if here else found
    return mapping


def align(before, after, spans):
    """Where each value span of before stands in after, if the bytes around the values are the same.

    Returns (span map, changed bytes outside the values, offset in before of the first
    change outside them or None)."""
    spans = sorted(set(spans))
    if before == after:
        return {s: s for s in spans}, 0, None
    if len(before) == len(after):
        inside = bytearray(len(before))
        for offset, length in spans:
            inside[offset : offset + length] = b"\1" * length
        changed = [i for i in range(len(before)) if before[i] != after[i] and not inside[i]]
        if not changed:
            return {s: s for s in spans}, 0, None
        return {s: s for s in spans}, len(changed), changed[0]
    # Values may have changed length: the bytes between them must still come in order.
    placed = {}
    at = 0
    done = 0
    problem = None
    for index, (offset, length) in enumerate(spans):
        between = before[done:offset]
        if not after.startswith(between, at):
            problem = done
            break
        at += len(between)
        following = before[offset + length : spans[index + 1][0] if index + 1 < len(spans) else len(before)]
        if index + 1 == len(spans):
            end = len(after) - len(following)
        elif following:
            end = after.find(following, at)
        else:
            end = at + length
        if end < at:
            problem = offset + length
            break
        placed[(offset, length)] = (at, end - at)
        at = end
        done = offset + length
    else:
        if after[at:] == before[done:]:
            return placed, 0, None
        problem = done
    # Place the values through a diff instead, and count what changed outside them.
    matcher = difflib.SequenceMatcher(None, before, after, autojunk=False)
    blocks = matcher.get_matching_blocks()

    def moved(position):
        for a, b, size in blocks:
            if a <= position <= a + size:
                return b + position - a
        return None

    placed = {}
    for offset, length in spans:
        start, end = moved(offset), moved(offset + length)
        if start is not None and end is not None and end >= start:
            placed[(offset, length)] = (start, end - start)
    inside = bytearray(len(before) + 1)
    for offset, length in spans:
        inside[offset : offset + length + 1] = b"\1" * (length + 1)
    changed = 0
    for op, a1, a2, b1, b2 in matcher.get_opcodes():
        if op == "equal":
            continue
        outside = sum(1 for i in range(a1, a2) if not inside[i])
        if a1 == a2 and not inside[a1]:
            outside = b2 - b1
        changed += max(outside, (b2 - b1) if op == "replace" and outside else 0)
    return placed, max(changed, 1), problem


def show(text):
    return '"%s"' % for_json(text)


class Judge:
    def __init__(self, before_root, after_root, renamed, before_references):
        self.before_root, self.after_root = before_root, after_root
        self.renamed = renamed
        self.before = before_references
        self.violations = []
        self.notes = []
        self.counts = dict.fromkeys(
            ["references", "worked-on-windows", "broken-after", "backslash-broken", "case-after",
             "ambiguous-after", "files-changed-outside", "bytes-changed-outside", "lost", "added"], 0)

    def violation(self, kind, message):
        self.violations.append("%s: %s" % (kind, message))

    def run(self):
        after_references = list_site(self.after_root, lambda message: None)
        unreadable = []
        before_entries = entries_of(self.before_root, unreadable)
        after_entries = entries_of(self.after_root, unreadable)
        for folder in unreadable:
            self.violation("unreadable", folder)
        mapping = map_entries(before_entries, after_entries, self.renamed)
        self.check_entries(before_entries, after_entries, mapping)
        placed = self.check_bytes(before_entries, after_entries, mapping)
        self.check_references(after_references, mapping, placed)
        return not self.violations

    def check_entries(self, before, after, mapping):
        claimed = {}
        for path, kind in sorted(before.items()):
            if path not in mapping:
                if split_path(path)[0] in mapping or not split_path(path)[0]:
                    self.violation("lost", "%s (a %s)" % (for_json(path), kind))
                self.counts["lost"] += 1
                continue
            claimed.setdefault(mapping[path], []).append(path)
            if after[mapping[path]] != kind:
                self.violation("changed", "%s was a %s and is a %s" % (for_json(path), kind, after[mapping[path]]))
        for there, paths in sorted(claimed.items()):
            if len(paths) > 1:
                self.violation("lost", "%s all end up as %s" % (", ".join(map(for_json, paths)), for_json(there)))
                self.counts["lost"] += len(paths) - 1
        for path in sorted(after):
            if path not in claimed:
                self.violation("added", for_json(path))
                self.counts["added"] += 1

    def check_bytes(self, before_entries, after_entries, mapping):
        spans = {}
        for reference in self.before:
            spans.setdefault(reference["file"], []).append((reference["offset"], reference["length"]))
        placed = {}
        for path, kind in sorted(before_entries.items()):
            there = mapping.get(path)
            if there is None or after_entries.get(there) != kind or kind == "folder":
                continue
            before_path = os.path.join(os.fsencode(self.before_root), path.encode("latin-1"))
            after_path = os.path.join(os.fsencode(self.after_root), there.encode("latin-1"))
            before_mode = os.lstat(before_path).st_mode & 0o7777
            after_mode = os.lstat(after_path).st_mode & 0o7777
            if kind != "link" and before_mode != after_mode:
                self.violation("changed", "%s: permissions %o became %o" % (for_json(path), before_mode, after_mode))
            if kind == "link":
                destination = link_destination(path, os.readlink(before_path))
                expected = mapping.get(destination) if destination is not None else None
                after_destination = link_destination(there, os.readlink(after_path))
                if (after_destination != expected) if expected is not None else (os.readlink(before_path) != os.readlink(after_path)):
                    self.violation("changed", "%s: the link leads to %s after instead of %s" % (
                        for_json(path), for_json(os.readlink(after_path).decode("latin-1")),
                        for_json(expected if expected is not None else os.readlink(before_path).decode("latin-1"))))
                continue
            try:
                with open(before_path, "rb") as f:
                    before = f.read()
                with open(after_path, "rb") as f:
                    after = f.read()
            except OSError as error:
                self.violation("unreadable", "%s: %s" % (for_json(os.fsdecode(error.filename)), error.strerror))
                continue
            spans_here, changed, problem = align(before, after, spans.get(path, []))
            placed[path] = spans_here
            if problem is not None:
                text = before.decode("latin-1")
                line = line_of(text, problem)
                start = text.rfind("\n", 0, problem) + 1
                end = text.find("\n", problem)
                self.violation(
                    "changed outside values",
                    "%s:%d: %d byte(s) outside reference values changed, first in: %s"
                    % (for_json(path), line, changed, show(text[start : end if end >= 0 else len(text)].strip()[:120])),
                )
                self.counts["files-changed-outside"] += 1
                self.counts["bytes-changed-outside"] += changed
        return placed

    def check_references(self, after_references, mapping, placed):
        after_at = {(r["file"], r["offset"], r["via"]): r for r in after_references}
        before_of = {}
        broken_keys = set()
        self.counts["references"] = len(self.before)
        for reference in self.before:
            file = mapping.get(reference["file"])
            span = placed.get(reference["file"], {}).get((reference["offset"], reference["length"]))
            via = mapping.get(reference["via"]) if reference["via"] else None
            key = (file, span[0], via) if file is not None and span is not None else None
            if key:
                before_of[key] = reference
            worked = reference["status"] in WORKED or (reference["status"] == "backslash" and reference["windows"])
            if not worked:
                continue
            self.counts["worked-on-windows"] += 1
            after = after_at.get(key) if key else None
            expected = mapping.get(reference["target"]) if reference["target"] is not None else None
            if after is not None and after["status"] == "exact" and self.same_target(reference["target"], expected, after["target"]):
                continue
            self.counts["broken-after"] += 1
            where = "%s:%d: %s %s (%s before%s)" % (
                for_json(reference["file"]), reference["line"], reference["form"], show(reference["value"]),
                reference["status"], ", via " + for_json(reference["via"]) if reference["via"] else "")
            if file is None:
                problem = "its file is lost"
            elif span is None:
                problem = "its value cannot be found after the change"
            elif after is None:
                problem = "is no reference after: %s" % show(
                    self.after_text(file)[span[0] : span[0] + span[1]])
            elif after["status"] != "exact":
                problem = "is %s after: %s" % (after["status"], show(after["value"]))
            else:
                problem = "reaches %s after instead of %s: %s" % (
                    for_json(after["target"]), for_json(expected), show(after["value"]))
            if key:
                broken_keys.add(key)
            if reference["status"] == "backslash":
                self.counts["backslash-broken"] += 1
                self.notes.append("backslash still broken: %s %s" % (where, problem))
            else:
                self.violation("broken", "%s %s" % (where, problem))
        for after in after_references:
            if after["status"] not in ("case", "ambiguous"):
                continue
            self.counts[after["status"] + "-after"] += 1
            key = (after["file"], after["offset"], after["via"])
            if key in broken_keys:
                continue
            message = "%s:%d: %s %s%s" % (
                for_json(after["file"]), after["line"], after["form"], show(after["value"]),
                ", via " + for_json(after["via"]) if after["via"] else "")
            before = before_of.get(key)
            if after["status"] == "ambiguous" and before is not None and before["status"] == "ambiguous":
                self.notes.append("ambiguous before and after: " + message)
            else:
                self.violation(after["status"] + " after", message)

    def same_target(self, before, expected, after):
        if expected is not None:
            return after == expected
        # a target reached through a link to a folder is not an entry of its own
        return after == before or (self.renamed and ascii_lower(after) == ascii_lower(before))

    def after_text(self, file):
        with open(os.path.join(os.fsencode(self.after_root), file.encode("latin-1")), "rb") as f:
            return f.read().decode("latin-1")

    def report(self, out):
        for line in self.violations:
            print(line, file=out)
        for line in self.notes:
            print("note: " + line, file=out)
        print("summary: " + " ".join("%s=%d" % item for item in self.counts.items()), file=out)


# --- the command line -------------------------------------------------------------


def write_list(references, out):
    for reference in references:
        record = dict(reference)
        for field in ("file", "value", "path", "target", "via"):
            record[field] = for_json(record[field])
        out.write(json.dumps(record) + "\n")


def read_list(path):
    references = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.strip():
                record = json.loads(line)
                for field in ("file", "value", "path", "target", "via"):
                    record[field] = from_json(record[field])
                references.append(record)
    return references


def main(argv):
    parser = argparse.ArgumentParser(prog="oracle.py", description=__doc__.split("\n\n")[0])
    commands = parser.add_subparsers(dest="command", required=True)
    listing = commands.add_parser("list", help="every reference of SITE as JSON Lines")
    listing.add_argument("site")
    judging = commands.add_parser("judge", help="what a move did to a site's references")
    judging.add_argument("--renamed", action="store_true", help="names may have changed case")
    judging.add_argument("--list", dest="before_list", help="the references of SITE_BEFORE, from 'list'")
    judging.add_argument("site_before")
    judging.add_argument("site_after")
    arguments = parser.parse_args(argv)
    # Names and values that are not UTF-8 go out as the bytes they are.
    sys.stdout.reconfigure(errors="surrogateescape")
    if arguments.command == "list":
        if not os.path.isdir(arguments.site):
            parser.error("not a folder: %s" % arguments.site)
        write_list(list_site(arguments.site), sys.stdout)
        return 0
    for folder in (arguments.site_before, arguments.site_after):
        if not os.path.isdir(folder):
            parser.error("not a folder: %s" % folder)
    quiet = lambda message: None  # the list of before already said what it had to
    try:
        before = read_list(arguments.before_list) if arguments.before_list else list_site(arguments.site_before, quiet)
    except (OSError, ValueError, KeyError) as error:
        parser.error("cannot read the list of references %s: %s" % (arguments.before_list, error))
    judge = Judge(arguments.site_before, arguments.site_after, arguments.renamed, before)
    ok = judge.run()
    judge.report(sys.stdout)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
