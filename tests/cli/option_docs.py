#!/usr/bin/env python3
"""The man page and the bash completion against the option table.

Every option of the table must appear in the man page where its command is
described, with its value name; the page may name no option the table lacks,
nor, where a command is described, an option of another command. The completion, sourced into a real bash, must offer each command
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
# Where each command is described: the conversion in OPTIONS; check and rename in
# their synopsis line and their paragraphs of CHECK AND RENAME, a paragraph that
# names neither being said of both.
paragraphs = {"check": [], "rename": []}
speaker = None
for paragraph in sections["CHECK AND RENAME"].split(".PP"):
    named_command = re.search(r"quellor-cli (check|rename)", paragraph)
    speaker = named_command.group(1) if named_command else None
    for command in paragraphs:
        if speaker in (None, command):
            paragraphs[command].append(paragraph)
regions = {"convert": roff_to_text(sections["OPTIONS"])}
for command in paragraphs:
    regions[command] = roff_to_text(next(s for s in synopsis if "quellor-cli " + command in s) +
                                    "\n".join(paragraphs[command]))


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



def options_named(text):
    """(option, line) for each option spelled in text; after a pipe into another
    program, that program's options follow (| xargs -0 ls -l)."""
    for line in text.splitlines():
        line = re.split(r" \| (?!-)", line)[0]
        for option in re.findall(r"(?<![\w-])(--[a-z][a-z0-9-]*|-[A-Za-z0-9])(?![\w-])", line):
            yield option, line.strip()


def spellings(rows):
    return {row["name"] for row in rows} | {row["flag"] for row in rows if row["flag"]}


# The page names no option the table lacks, nor one of another command where
# a command is described.
for option, line in options_named(roff_to_text(page)):
    if option not in spellings(table):
        failures.append(f"man page names {option}, which no command takes: {line}")
for command, region in regions.items():
    for option, line in options_named(region):
        if option not in spellings([row for row in table if row["command"] == command]):
            failures.append(f"man page, {command}: names {option}, which it does not take: {line}")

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
