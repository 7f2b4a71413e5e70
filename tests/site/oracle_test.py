#!/usr/bin/env python3
"""Tiny hand-made sites with the answer written beside them, so that the judge
the moves are measured by is itself trusted: what a browser would request from
each, and what the judge says of a move done by hand."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ORACLE = os.path.join(HERE, "oracle.py")

GIF = b"GIF89a;"


def make_site(root, files):
    """Names and contents are given one character a byte."""
    for path, content in files.items():
        full = os.path.join(os.fsencode(root), path.encode("latin-1"))
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(content.encode("latin-1") if isinstance(content, str) else content)


def run(*arguments):
    # A strict UTF-8 terminal: bytes that are not UTF-8 must still come out.
    environment = dict(os.environ, PYTHONIOENCODING="utf-8:strict")
    result = subprocess.run([sys.executable, ORACLE, *arguments], capture_output=True, env=environment)
    result.stdout = result.stdout.decode("utf-8", "surrogateescape")
    result.stderr = result.stderr.decode("utf-8", "surrogateescape")
    return result


def listed(root):
    result = run("list", root)
    if result.returncode != 0:
        raise AssertionError(result.stderr)
    return [json.loads(line) for line in result.stdout.splitlines()]


class SiteTestCase(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.site = os.path.join(self.dir, "site")
        os.mkdir(self.site)

    def tearDown(self):
        shutil.rmtree(self.dir)


class ListTest(SiteTestCase):
    # Each case: the site's files, and every reference expected of it as
    # (file, value as written, status[, via]). Pictures are GIF bytes.
    CASES = {
        "character references in a value and in a name": (
            {"p.htm": '<img src="A&amp;B.gif"><img src="a&#38;b.GIF"><img SRC=A&#x26;B.gif>', "A&B.gif": GIF},
            [("p.htm", "A&amp;B.gif", "exact"), ("p.htm", "a&#38;b.GIF", "case"), ("p.htm", "A&#x26;B.gif", "exact")],
        ),
        "a backslash, a climb out of the root, a missing name, an escape": (
            {"Pages/p.htm": '<a href="..\\Pages\\P.htm">x</a> <a href="../../x.htm">y</a> <a href="none.htm">z</a>'
                            ' <a href = "My%20Page.htm">w</a>',
             "Pages/My Page.htm": "", "Pages/P.htm": ""},
            [("Pages/p.htm", "..\\Pages\\P.htm", "backslash"), ("Pages/p.htm", "../../x.htm", "outside"),
             ("Pages/p.htm", "none.htm", "missing"), ("Pages/p.htm", "My%20Page.htm", "exact")],
        ),
        "names differing only in case": (
            {"p.htm": '<a href="Twin.htm">a</a><a href="TWIN.htm">b</a>', "Twin.htm": "", "twin.htm": ""},
            [("p.htm", "Twin.htm", "exact"), ("p.htm", "TWIN.htm", "ambiguous")],
        ),
        "what is not a reference": (
            {"p.htm": '<!-- <a href="A.gif"> --><a href="http://x/A.gif">a</a><a href="#A.gif">b</a>'
                      '<a href="mailto:a@b">c</a><img src="data:image/gif;base64,R0=">'
                      '<a href="//host/A.gif">d</a><a href="<%=page%>">e</a><p data-src="A.gif">',
             "A.gif": GIF, "_vti_cnf/p.htm": '<a href="../A.gif">', "_notes/n.htm": '<a href="../A.gif">'},
            [],
        ),
        "the forms of a page": (
            {"p.shtml": '<base href="Sub/"><link rel=stylesheet HREF = "s.CSS">'
                        '<img srcset="a.gif 1x, A.GIF 2x" src="b.gif">'
                        '<meta http-equiv="refresh" content="5; url=\'a.gif\'">'
                        '<param name="Movie" value="m.swf"><param name="quality" value="a.gif">'
                        '<applet code="pkg.Tick.class" codebase="Cls/" archive="t.jar, u.jar"></applet>'
                        '<div style="background: url(&quot;a.gif&quot;)"></div>'
                        '<style>@import url(s.css); /* url(b.gif) */ p { background: url( A.gif ) }</style>'
                        '<!--#include virtual="/Sub/a.gif" --><!--#include file="inc.txt" -->',
             "Sub/a.gif": GIF, "Sub/b.gif": GIF, "Sub/s.css": "", "Sub/m.swf": b"FWS",
             "Sub/cls/pkg/Tick.class": b"\xca\xfe", "Sub/cls/t.jar": b"PK", "inc.txt": ""},
            [("p.shtml", "Sub/", "exact"), ("p.shtml", "s.CSS", "case"), ("p.shtml", "a.gif", "exact"),
             ("p.shtml", "A.GIF", "case"), ("p.shtml", "b.gif", "exact"), ("p.shtml", "a.gif", "exact"),
             ("p.shtml", "m.swf", "exact"), ("p.shtml", "pkg.Tick.class", "case"), ("p.shtml", "Cls/", "case"),
             ("p.shtml", "t.jar", "case"), ("p.shtml", "u.jar", "missing"), ("p.shtml", "a.gif", "exact"),
             ("p.shtml", "s.css", "exact"), ("p.shtml", "A.gif", "case"), ("p.shtml", "/Sub/a.gif", "exact"),
             ("p.shtml", "inc.txt", "exact")],
        ),
        "strings of scripts": (
            {"p.htm": "<script><!--\n"
                      "var a = ['Pic.gif', 'pic.GIF', 'none.gif', 'Pic' + '.gif', x + 'Pic.gif', 'Dir', '', '/'];\n"
                      "var r = /'Pic.gif'/g, d = 4 / 2, s = 'Pic.gif'; // 'Pic.gif'\n"
                      "var t = `Pic.gif`, u = `${a}'Pic.gif'`; /* \"Pic.gif\" */\n"
                      "document.write('<img src=\"Dir/Pic.gif\">' + '<a href=\"' + a + '\">');\n"
                      "//--></script>"
                      "<a href=\"javascript:go('Pic.gif')\" onclick=\"go(&quot;PIC.gif&quot;)\">x</a>",
             "Pic.gif": GIF, "Dir/Pic.gif": GIF},
            [("p.htm", "Pic.gif", "exact"), ("p.htm", "pic.GIF", "case"), ("p.htm", "Dir", "exact"),
             ("p.htm", "Pic.gif", "exact"), ("p.htm", "Pic.gif", "exact"), ("p.htm", "Dir/Pic.gif", "exact"),
             ("p.htm", "Pic.gif", "exact"), ("p.htm", "PIC.gif", "case")],
        ),
        "an external script run by pages in two folders": (
            {"index.htm": '<script src="js/m.js"></script>', "Sub/p.htm": '<script src="../JS/M.js"></script>',
             "js/m.js": "var a = '/Pic.gif', b = 'Pic.gif', c = 'Sub/p.htm';", "Pic.gif": GIF},
            [("Sub/p.htm", "../JS/M.js", "case"), ("index.htm", "js/m.js", "exact"),
             ("js/m.js", "/Pic.gif", "exact", "Sub/p.htm"), ("js/m.js", "/Pic.gif", "exact", "index.htm"),
             ("js/m.js", "Pic.gif", "exact", "index.htm"), ("js/m.js", "Sub/p.htm", "exact", "index.htm")],
        ),
        "style sheets": (
            {"css/s.css": '@import "t.css";\n@import url(\'T.css\') print;\n/* url(x.gif) */\n'
                          'a { background: url(../Pic.gif) } b { background: URL("../pic.gif") }\n'
                          'c { content: "url(../Pic.gif)" } d { background: url(../P\\69 c.gif) }',
             "css/t.css": "", "Pic.gif": GIF},
            [("css/s.css", "t.css", "exact"), ("css/s.css", "T.css", "case"), ("css/s.css", "../Pic.gif", "exact"),
             ("css/s.css", "../pic.gif", "case"), ("css/s.css", "../P\\69 c.gif", "exact")],
        ),
    }

    def test_cases(self):
        for name, (files, expected) in self.CASES.items():
            with self.subTest(name):
                shutil.rmtree(self.site)
                os.mkdir(self.site)
                make_site(self.site, files)
                found = [(r["file"], r["value"], r["status"]) + ((r["via"],) if r["via"] else ()) for r in listed(self.site)]
                self.assertEqual(sorted(found), sorted(expected))

    def test_offsets_are_the_bytes_of_the_value(self):
        # Windows-1251 text, line ends of both kinds, a value spread over lines.
        page = '\xcd\xee\xe2\xee\xf1\xf2\xe8\r\n<a\r\nhref=\r\n"\xcd.htm">\n<img src=\'&#1053;.htm\'><script>x("\\x41.gif")</script>'
        make_site(self.site, {"p.htm": page, "\xcd.htm": "", "\xd0\x9d.htm": "", "A.gif": GIF})
        with open(os.path.join(self.site, "p.htm"), "rb") as f:
            data = f.read()
        found = listed(self.site)
        self.assertEqual([r["status"] for r in found], ["exact", "exact", "exact"])
        for r in found:
            written = r["value"].encode("utf-8", "surrogateescape")
            self.assertEqual(data[r["offset"] : r["offset"] + r["length"]], written)
            self.assertEqual(data[: r["offset"]].count(b"\n") + 1, r["line"])
        self.assertEqual(found[0]["line"], 4)

    def test_links_are_followed_but_a_linked_page_is_read_once(self):
        make_site(self.site, {"p.htm": '<img src="Alias/Pic.gif"><img src="alias/pic.gif">', "Real/Pic.gif": GIF})
        os.symlink("Real", os.path.join(self.site, "Alias"))
        os.symlink("p.htm", os.path.join(self.site, "Latest.htm"))
        found = listed(self.site)
        self.assertEqual([(r["file"], r["status"], r["target"]) for r in found],
                         [("p.htm", "exact", "Alias/Pic.gif"), ("p.htm", "case", "Alias/Pic.gif")])


class JudgeTest(SiteTestCase):
    SITE = {
        "index.htm": '<a href="Pages/About.htm">a</a> <img src="images/logo.gif"> <!-- Images/Logo.gif -->\n',
        "Pages/About.htm": '<a href="../Index.htm">home</a> <a href="about.htm">twin</a>\n',
        "Pages/about.htm": "",
        "Images/Logo.gif": GIF,
    }

    def setUp(self):
        super().setUp()
        make_site(self.site, self.SITE)
        self.after = os.path.join(self.dir, "after")
        shutil.copytree(self.site, self.after, symlinks=True)

    def write(self, path, content):
        with open(os.path.join(self.after, path), "w", encoding="latin-1") as f:
            f.write(content)

    def judge(self, *options):
        result = run("judge", *options, self.site, self.after)
        summary = dict(item.split("=") for item in result.stdout.splitlines()[-1].split()[1:])
        return result.returncode, result.stdout, {k: int(v) for k, v in summary.items()}

    def test_a_site_left_as_it_was_still_has_its_case_references(self):
        status, out, summary = self.judge()
        self.assertEqual(status, 1)
        self.assertEqual((summary["worked-on-windows"], summary["broken-after"], summary["case-after"]), (4, 2, 2))
        self.assertIn('broken: index.htm:1: attribute "images/logo.gif" (case before) is case after', out)

    def test_references_respelled_to_the_names_pass(self):
        self.write("index.htm", self.SITE["index.htm"].replace("images/logo.gif", "Images/Logo.gif"))
        self.write("Pages/About.htm", self.SITE["Pages/About.htm"].replace("../Index.htm", "../index.htm"))
        status, out, summary = self.judge()
        self.assertEqual((status, summary["broken-after"], summary["case-after"]), (0, 0, 0), out)

    def test_names_lowered_and_references_carried_pass_but_a_twin_must_keep_its_file(self):
        os.rename(os.path.join(self.after, "Images/Logo.gif"), os.path.join(self.after, "Images/logo.gif"))
        os.rename(os.path.join(self.after, "Images"), os.path.join(self.after, "images"))
        self.write("Pages/About.htm", self.SITE["Pages/About.htm"].replace("../Index.htm", "../index.htm"))
        self.write("index.htm", self.SITE["index.htm"].replace("Pages/About.htm", "Pages/about.htm"))
        status, out, _ = self.judge("--renamed")
        self.assertEqual(status, 1)
        self.assertEqual(
            [line for line in out.splitlines() if not line.startswith("summary")],
            ['broken: index.htm:1: attribute "Pages/About.htm" (exact before) reaches Pages/about.htm after'
             ' instead of Pages/About.htm: "Pages/about.htm"'])
        status, out, _ = run("judge", self.site, self.after).returncode, None, None
        self.assertEqual(status, 1)  # without --renamed a renamed name is lost and another added

    def test_bytes_outside_values_files_lost_and_added(self):
        self.write("index.htm", self.SITE["index.htm"].replace("<!-- Images/Logo.gif -->", "<!-- images/logo.gif -->"))
        os.remove(os.path.join(self.after, "Pages/about.htm"))
        self.write("Pages/.About.htm.quellor-1-1.tmp", "")
        status, out, summary = self.judge()
        self.assertEqual(status, 1)
        self.assertIn("changed outside values: index.htm:1: 2 byte(s)", out)
        self.assertIn("lost: Pages/about.htm (a file)", out)
        self.assertIn("added: Pages/.About.htm.quellor-1-1.tmp", out)
        self.assertEqual((summary["lost"], summary["added"], summary["files-changed-outside"]), (1, 1, 1))

    def test_a_link_must_still_lead_to_its_file_and_modes_stay(self):
        for root in (self.site, self.after):
            os.symlink("Logo.gif", os.path.join(root, "Images/Current.gif"))
        os.rename(os.path.join(self.after, "Images/Logo.gif"), os.path.join(self.after, "Images/LOGO.gif"))
        os.chmod(os.path.join(self.after, "index.htm"), 0o600)
        status, out, _ = self.judge("--renamed")
        self.assertIn("changed: Images/Current.gif: the link leads to Logo.gif after instead of Images/LOGO.gif", out)
        self.assertRegex(out, "changed: index.htm: permissions [0-7]+ became 600")
        os.remove(os.path.join(self.after, "Images/Current.gif"))
        os.symlink("LOGO.gif", os.path.join(self.after, "Images/Current.gif"))
        status, out, _ = self.judge("--renamed")
        self.assertNotIn("Current.gif", out)

    def test_names_that_are_not_utf8_are_reported_as_their_bytes(self):
        before, after = os.path.join(self.dir, "b"), os.path.join(self.dir, "a")
        for root in (before, after):
            make_site(root, {"\xcd.htm": '<a href="\xcd.HTM">x</a>'})
        result = run("judge", before, after)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn('broken: \udccd.htm:1: attribute "\udccd.HTM" (case before) is case after', result.stdout)

    def test_a_value_that_changes_length_is_still_found(self):
        self.write("index.htm", self.SITE["index.htm"].replace("images/logo.gif", "Images/Logo.gif?v=2"))
        self.write("Pages/About.htm", self.SITE["Pages/About.htm"].replace("../Index.htm", "../index.htm"))
        status, out, summary = self.judge()
        self.assertEqual((status, summary["bytes-changed-outside"]), (0, 0), out)


if __name__ == "__main__":
    unittest.main()
