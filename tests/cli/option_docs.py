#!/usr/bin/env python3
"""The man page and the bash completion against the option table.

Every option of the table must appear in the man page where its command is
described, with its value name, and the page may name no option the table
lacks. The completion, sourced into a real bash, must offer each command
exactly the table's options.
Usage: option_docs.py OPTION_LISTS_TOOL MAN_PAGE COMPLETION
"""
import re
import subprocess
import sys

tool, man_path, completion_path = sys.argv[1:4]
failures = []

rows = [line.split("\t") for line in
        subprocess.run([tool, "table"], check=True, capture_output=True, text=True).stdout.splitlines()]
table = [dict(zip(("command", "name", "flag", "value", "value_name"), row)) for row in rows]


def roff_to_text(source):
    """The page's words without fonts and macro quoting: .BR \\-j ", " \\-\\-jobs =\\fIN\\fR -> -j, --jobs=N."""
    lines = []
    for line in source.splitlines():
        macro = re.match(r"\.(BI|BR|IB|IR|RB|RI) (.*)", line)
        if macro:  # its arguments joined, each quoted one as written
            line = "".join(quoted or bare
                           for quoted, bare in re.findall(r'"([^"]*)"|(\S+)', macro.group(2)))
        elif re.match(r"\.(B|I) ", line):
            line = line[3:]
        line = re.sub(r"\\f[BIRP]", "", line)
        lines.append(line.replace("\\-", "-").replace("\\(aq", "'"))
    return "\n".join(lines)


page = open(man_path, encoding="utf-8").read()
sections = {}
for match in re.finditer(r'^\.SH "?([^"\n]+)"?\n(.*?)(?=^\.SH |\Z)', page, re.M | re.S):
    sections[match.group(1)] = match.group(2)
synopsis = sections["SYNOPSIS"].split(".br")
# Where each command is described: the conversion in OPTIONS, check and rename in
# their synopsis line and their section.
regions = {
    "convert": roff_to_text(sections["OPTIONS"]),
    "check": roff_to_text(next(s for s in synopsis if "quellor-cli check" in s) +
                          sections["CHECK AND RENAME"]),
    "rename": roff_to_text(next(s for s in synopsis if "quellor-cli rename" in s) +
                           sections["CHECK AND RENAME"]),
}


def named(text, spelling):
    return re.search(r"(?<![\w-])" + re.escape(spelling) + r"(?![\w-])", text) is not None


for row in table:
    region = regions[row["command"]]
    if row["value"] == "required":
        shown = [row["name"] + "=" + row["value_name"]]
    elif row["value"] == "optional":
        shown = [row["name"] + "[=" + row["value_name"] + "]"]
    else:
        shown = [row["name"]] + ([row["flag"]] if row["flag"] else [])
    if not any(named(region, spelling) for spelling in shown):
        failures.append(f"man page, {row['command']}: none of {shown}")

# Every option the page names; after a pipe into another program, that
# program's options follow (| xargs -0 ls -l).
known = {row["name"] for row in table} | {row["flag"] for row in table if row["flag"]}
for line in roff_to_text(page).splitlines():
    if line.startswith(".\\\""):
        continue
    line = re.split(r" \| (?!-)", line)[0]
    for option in re.findall(r"(?<![\w-])(--[a-z][a-z0-9-]*|-[A-Za-z0-9])(?![\w-])", line):
        if option not in known:
            failures.append(f"man page names {option}, which no command takes: {line.strip()}")

# The completion as bash runs it.
for command, words in (("convert", []), ("check", ["check"]), ("rename", ["rename"])):
    line = ["quellor-cli"] + words + ["-"]
    script = (f"source {completion_path}\n"
              f"COMP_WORDS=({' '.join(line)}); COMP_CWORD={len(line) - 1}\n"
              "_quellor_cli; printf '%s\\n' \"${COMPREPLY[@]}\"\n")
    offered = set(subprocess.run(["bash", "-c", script], check=True, capture_output=True,
                                 text=True).stdout.split())
    expected = {"--"}
    for row in table:
        if row["command"] != command or row["name"] == "--":
            continue
        if row["value"] != "required":
            expected.add(row["name"])
        if row["value"] != "none":
            expected.add(row["name"] + "=")
        if row["flag"]:
            expected.add(row["flag"])
    if offered != expected:
        failures.append(f"completion, {command}: offers {sorted(offered - expected)} beyond the "
                        f"table and lacks {sorted(expected - offered)}")

for failure in failures:
    print("FAILED:", failure)
print("all passed" if not failures else f"{len(failures)} failed")
sys.exit(1 if failures else 0)
