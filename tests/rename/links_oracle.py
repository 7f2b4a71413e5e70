#!/usr/bin/env python3
"""Every reference a browser would request from a site's pages, style sheets
and scripts, and whether it resolves case-exactly on disk. Shares no code with
quellor: html.parser for attributes, a regular expression for CSS url() and
@import and for menu scripts' addItem( arguments.

Usage: links_oracle.py SITE   prints "FILE: VALUE: exact|broken" per reference
and exits 1 when any is broken. With --marked it also lists, and fails on, the
symbolic links whose time carries rename's mark (aliases left behind).
Temporary files of a killed run (.NAME.quellor-PID-N.tmp) are passed over, but
not a marked link under such a name."""
import html.parser
import os
import re
import sys
import urllib.parse

PAGES = ('.htm', '.html', '.shtml', '.php', '.asp')
ATTRIBUTES = {'href', 'src', 'background', 'lowsrc'}
CSS_URL = re.compile(rb'''url\(\s*(['"]?)([^'")]*)\1\s*\)|@import\s+(['"])([^'"]*)\3''')
ADD_ITEM = re.compile(rb'''addItem\(\s*(['"])[^'"]*\1\s*,\s*(['"])([^'"]*)\2''')
ALIAS_MARK = 271828182
# What a killed process of quellor's may leave: no page of the site.
TEMPORARY = re.compile(r'\.quellor-\d+-\d+\.tmp$')


class Attributes(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.values = []

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name in ATTRIBUTES and value is not None:
                self.values.append(value)


def references(path, data):
    found = [m.group(2) or m.group(4) for m in CSS_URL.finditer(data)]
    found += [m.group(3) for m in ADD_ITEM.finditer(data)]
    if path.lower().endswith(PAGES):
        parser = Attributes()
        parser.feed(data.decode('latin-1'))
        found += [v.encode('latin-1') for v in parser.values]
    return found


def local_path(value):
    text = value.strip()
    if not text or text.startswith((b'#', b'//')) or re.match(rb'^[a-zA-Z][a-zA-Z0-9+.-]*:', text):
        return None
    text = re.split(rb'[?#]', text, maxsplit=1)[0]
    return urllib.parse.unquote_to_bytes(text)


def resolves_exactly(root, folder, path):
    """Each name must be listed exactly by its folder; links are followed the
    way a web server with FollowSymLinks does."""
    current = root if path.startswith(b'/') else folder
    for name in path.split(b'/'):
        if name in (b'', b'.'):
            continue
        if name == b'..':
            if os.path.samefile(current, root):
                return False
            current = os.path.dirname(current)
            continue
        if not os.path.isdir(current) or name not in os.listdir(current):
            return False
        current = os.path.join(current, name)
    return os.path.exists(current)


def main():
    args = sys.argv[1:]
    marked = '--marked' in args
    root = os.fsencode([a for a in args if a != '--marked'][0])
    broken = 0
    for folder, dirs, files in os.walk(root):
        for name in sorted(files):
            path = os.path.join(folder, name)
            if marked and os.path.islink(path) and os.lstat(path).st_mtime_ns == ALIAS_MARK:
                print(f'{os.fsdecode(path)}: alias left behind')
                broken += 1
            if TEMPORARY.search(os.fsdecode(name)):
                continue
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            with open(path, 'rb') as f:
                data = f.read()
            for value in references(os.fsdecode(path), data):
                target = local_path(value)
                if target is None:
                    continue
                ok = resolves_exactly(root, folder, target)
                broken += not ok
                print(f'{os.fsdecode(path)}: {os.fsdecode(value)}: {"exact" if ok else "broken"}')
        if marked:
            for name in dirs:
                path = os.path.join(folder, name)
                if os.path.islink(path) and os.lstat(path).st_mtime_ns == ALIAS_MARK:
                    print(f'{os.fsdecode(path)}: alias left behind')
                    broken += 1
    return 1 if broken else 0


if __name__ == '__main__':
    sys.exit(main())
