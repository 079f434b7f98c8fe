#!/usr/bin/env python3
"""Writes the game's manual page (section 6) from the README, so the two never disagree:

    tools/man_page.py README.md VERSION_FILE OUT

The description is the README's first paragraph, OPTIONS its command-line table, FILES its
table of the data folder; VERSION_FILE (the build's version.txt: version, date) dates it.
A README whose tables cannot be found is an error, not a page with a hole in it.
"""
import pathlib
import re
import sys

# Characters the README uses that roff spells otherwise; any other non-ASCII character is
# written as its Unicode escape, which groff and mandoc both read.
SPECIAL = {"\u2212": r"\-", "\u2026": r"\&...", "\u00d7": r"\(mu", "\u2019": "'"}


def escape(text):
    out = []
    for ch in text.replace("\\", r"\e"):
        if ch in SPECIAL:
            out.append(SPECIAL[ch])
        elif ord(ch) > 127:
            out.append(rf"\[u{ord(ch):04X}]")
        else:
            out.append(ch)
    return "".join(out)


def line_safe(text):
    """A line of running text: one starting with a dot or quote would be read as a request."""
    return r"\&" + text if text[:1] in (".", "'") else text


def inline(text):
    """Markdown inline text as roff: code spans in bold (options with their dashes as roff
    minus signs, so they can be searched and pasted), the rest as it is."""
    parts = re.split(r"(`[^`]*`)", text)
    out = []
    for part in parts:
        if part.startswith("`") and part.endswith("`") and len(part) > 1:
            out.append(r"\fB" + escape(part[1:-1]).replace("-", r"\-") + r"\fR")
        else:
            out.append(escape(part))
    return "".join(out)


def from_readme(text):
    """A README cell as the manual says it: the README's sections it points to are not here."""
    return re.sub(r"\((table )?below\)", "(see the README)", text)


def option_term(cell):
    """The first cell of an option row ("`--frames N`", "`--help`, `--version`"): each option
    in bold and its value's name in italics."""
    terms = []
    for span in re.findall(r"`([^`]*)`", cell):
        name, _, value = span.partition(" ")
        term = r"\fB" + escape(name).replace("-", r"\-") + r"\fR"
        if value:
            term += r" \fI" + escape(value) + r"\fR"
        terms.append(term)
    if not terms:
        raise ValueError(f"no option in {cell!r}")
    return ", ".join(terms)


def cells(row):
    """The cells of a Markdown table row; a | inside a code span belongs to the cell."""
    found, current, in_code = [], "", False
    for ch in row.strip().strip("|"):
        if ch == "`":
            in_code = not in_code
        if ch == "|" and not in_code:
            found.append(current.strip())
            current = ""
        else:
            current += ch
    found.append(current.strip())
    return found


def table_after(lines, heading):
    """The rows of the first table in the section under `heading`, without its header."""
    try:
        start = next(i for i, line in enumerate(lines) if line.strip() == heading)
    except StopIteration:
        raise ValueError(f"no section {heading!r}")
    rows = []
    for line in lines[start + 1:]:
        if line.startswith("#"):
            break
        if line.startswith("|"):
            rows.append(cells(line))
        elif rows:
            break
    if len(rows) < 3 or not set(rows[1][0]) <= set("-: "):
        raise ValueError(f"no table under {heading!r}")
    return rows[2:]


def first_paragraph(lines):
    text = []
    for line in lines:
        if line.startswith("#"):
            continue
        if not line.strip():
            if text:
                break
            continue
        text.append(line.strip())
    return " ".join(text)


def page(readme, version, date):
    lines = readme.splitlines()
    options = table_after(lines, "## Command line")
    files = table_after(lines, "## Where the game keeps its files")
    out = [
        f'.TH TILVARA 6 "{date}" "tilvara {escape(version)}" "Games"',
        # Paths and options read better unbroken and unstretched.
        ".nh",
        ".ad l",
        ".SH NAME",
        r"tilvara \- a portrait block puzzle",
        ".SH SYNOPSIS",
        r"\fBtilvara\fR [\fB\-\-fullscreen\fR] [\fIoptions\fR]",
        ".br",
        r"\fBtilvara \-\-headless \-\-frames\fR \fIN\fR [\fIoptions\fR]",
        ".SH DESCRIPTION",
        line_safe(inline(first_paragraph(lines))),
        ".PP",
        r"\fBtilvara\fR opens the game window. The same program runs headless, frame by "
        "frame and the same on every machine, for tests, bug reports and tools.",
        ".SH OPTIONS",
    ]
    for row in options:
        out += [".TP", option_term(row[0]), line_safe(inline(from_readme(row[1])))]
    out += [
        ".SH EXIT STATUS",
        r"0 when the game ends normally; 1 when a \fB\-\-screenshot\fR cannot be written; "
        r"2 for a bad command line, settings file or script; 3 when another copy of the game "
        r"holds the preference file; 4 when \fB\-\-check\fR finds a broken rule.",
        ".SH FILES",
        r"In the data folder, \fI$XDG_DATA_HOME/tilvara\fR (\fI~/.local/share/tilvara\fR) "
        r"unless \fB\-\-data\-dir\fR names another:",
    ]
    for row in files:
        out += [".TP", r"\fI" + escape(row[0].strip("`")) + r"\fR", line_safe(inline(row[1]))]
    out += [
        ".SH SEE ALSO",
        "The README in the game's documentation folder: the script actions, the build "
        "settings and the state document.",
        "",
    ]
    return "\n".join(out)


def main(readme_path, version_path, out_path):
    version, date = pathlib.Path(version_path).read_text().split()[:2]
    try:
        text = page(pathlib.Path(readme_path).read_text(encoding="utf-8"), version, date)
    except ValueError as error:
        sys.exit(f"man_page.py: {readme_path}: {error}")
    pathlib.Path(out_path).write_text(text, encoding="ascii")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
