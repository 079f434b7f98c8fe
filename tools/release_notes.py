#!/usr/bin/env python3
"""Release notes for the packages, from CHANGES.md and the build's version:

    tools/release_notes.py metainfo TEMPLATE CHANGES VERSION_FILE HOMEPAGE OUT
    tools/release_notes.py changelog CHANGES VERSION_FILE MAINTAINER OUT

VERSION_FILE is the build's version.txt (version, commit date). Each `## VERSION (DATE)` of
CHANGES is a release. A build of a release tag lists that release and the ones before it; any
other build (a snapshot) comes first as a development release of its own version and date,
with the notes of a top section marked `(unreleased)`. `metainfo` fills the AppStream
template's @RELEASES@, @HOMEPAGE@ and @SCREENSHOT@ (HOMEPAGE's screenshot.png, which the web
build's site carries); `changelog` writes the same releases as a Debian changelog.
"""
import datetime
import pathlib
import re
import sys
import textwrap
from xml.sax.saxutils import escape

HEADING = re.compile(r"^## +([0-9][0-9A-Za-z.+~]*) +\((unreleased|\d{4}-\d{2}-\d{2})\) *$")


class NotesError(Exception):
    pass


def sections(text):
    """[(version, date or None, [notes])] in the file's order, newest first."""
    found = []
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith("## "):
            match = HEADING.match(line)
            if not match:
                raise NotesError(f"line {number}: expected '## VERSION (YYYY-MM-DD)' or "
                                 f"'## VERSION (unreleased)', found {line!r}")
            date = None if match[2] == "unreleased" else match[2]
            if date and found and found[-1][1] and date > found[-1][1]:
                raise NotesError(f"line {number}: {match[1]} is dated after the release above it")
            found.append((match[1], date, []))
        elif found and line.startswith("- "):
            found[-1][2].append(line[2:].strip())
        elif found and line.startswith("  ") and line.strip() and found[-1][2]:
            found[-1][2][-1] += " " + line.strip()
    for version, date, _ in found[1:]:
        if date is None:
            raise NotesError(f"only the top section may be unreleased, not {version}")
    return found


def releases(changes, version, date):
    """[(version, date, type, [notes])] for a build, newest first."""
    listed = sections(changes)
    for i, (v, d, notes) in enumerate(listed):
        if v == version:
            if d is None:
                raise NotesError(f"{version} is built from its tag but is not dated: give it "
                                 f"its release date in CHANGES.md")
            return [(v, d, "stable", n) for v, d, n in listed[i:]]
    upcoming = listed[0][2] if listed and listed[0][1] is None else []
    return [(version, date, "development", upcoming)] + [
        (v, d, "stable", n) for v, d, n in listed if d is not None]


def plain(note):
    return note.replace("`", "")


def metainfo(template, changes, version, date, homepage):
    out = []
    for v, d, kind, notes in releases(changes, version, date):
        out.append(f'    <release version="{escape(v)}" date="{d}" type="{kind}">')
        if notes:
            out.append("      <description>")
            out.append("        <ul>")
            out += [f"          <li>{escape(plain(n))}</li>" for n in notes]
            out.append("        </ul>")
            out.append("      </description>")
        out.append("    </release>")
    if not homepage.endswith("/"):
        homepage += "/"
    return (template.replace("@RELEASES@", "\n".join(out))
            .replace("@HOMEPAGE@", escape(homepage))
            .replace("@SCREENSHOT@", escape(homepage + "screenshot.png")))


def changelog(changes, version, date, maintainer):
    out = []
    for v, d, kind, notes in releases(changes, version, date):
        day = datetime.datetime.strptime(d, "%Y-%m-%d").replace(tzinfo=datetime.timezone.utc)
        out.append(f"tilvara ({v}) bookworm; urgency=medium")
        out.append("")
        for note in notes or ["A development snapshot."]:
            out += textwrap.wrap(plain(note), 78, initial_indent="  * ",
                                 subsequent_indent="    ")
        out.append("")
        out.append(f" -- {maintainer}  {day.strftime('%a, %d %b %Y %H:%M:%S +0000')}")
        out.append("")
    return "\n".join(out)


def main(args):
    kind = args[0] if args else ""
    if kind == "metainfo" and len(args) == 6:
        template, changes, version_file, homepage, out = args[1:]
    elif kind == "changelog" and len(args) == 5:
        changes, version_file, maintainer, out = args[1:]
    else:
        sys.exit(__doc__)
    version, date = pathlib.Path(version_file).read_text().split()[:2]
    text = pathlib.Path(changes).read_text(encoding="utf-8")
    try:
        if kind == "metainfo":
            result = metainfo(pathlib.Path(template).read_text(encoding="utf-8"), text, version,
                              date, homepage)
        else:
            result = changelog(text, version, date, maintainer)
    except NotesError as error:
        sys.exit(f"release_notes.py: {changes}: {error}")
    pathlib.Path(out).write_text(result, encoding="utf-8")


if __name__ == "__main__":
    main(sys.argv[1:])
