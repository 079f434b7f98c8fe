#!/usr/bin/env python3
"""The texts the player sees and their translations.

    tools/texts.py            write data/locale/tilvara.pot, the English source catalogue, from
                              the texts the code and the designer data name
                              and data/locale/en-XA.po, the pseudo-language: every text with
                              accented letters and 40 % longer, so that a text without room
                              shows before a translation needs it
    tools/texts.py --check    fail when the template is not what the sources give, or when a
                              translation (data/locale/*.po) is broken: a syntax error, a text
                              the sources no longer have, a placeholder lost or added, a line
                              break count that differs where the English breaks its lines

A text is named in C++ by engine::Tr("English"), engine::Tr("context", "English"), TrView(…)
or TrLater(…) (a table's text, looked up where it is used); in the page (web/shell.html) by
tr('English'). A comment block that starts "Translators:" says where the text is shown and how
much room it has; it goes with the texts after it until the next such block or a blank line.
The built-in reminders' titles and messages (data/notification_contents.json) are texts of
the context "reminder".
"""
import argparse
import json
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
LOCALE = ROOT / "data" / "locale"
TEMPLATE = LOCALE / "tilvara.pot"
PSEUDO = LOCALE / "en-XA.po"

HEADER = """\
# The texts Tilvara shows its players, in English: the source of every translation.
# Written by tools/texts.py from the code and the designer data; do not edit it by hand.
# A translation is data/locale/LANGUAGE.po (LANGUAGE as in data/locale/languages.json).
# "{0}" stands for a value the game fills in and must stay in the translation.
msgid ""
msgstr ""
"Project-Id-Version: Tilvara\\n"
"Report-Msgid-Bugs-To: \\n"
"Language: \\n"
"MIME-Version: 1.0\\n"
"Content-Type: text/plain; charset=UTF-8\\n"
"Content-Transfer-Encoding: 8bit\\n"
"""

CPP_CALL = re.compile(r"\b(?:engine::)?(Tr|TrView|TrLater)\s*\(")
JS_CALL = re.compile(r"\btr\s*\(")
COMMENT = re.compile(r"^\s*//\s?(.*)$")
CPP_ESCAPES = {"n": "\n", "t": "\t", "\\": "\\", '"': '"', "'": "'", "0": "\0"}


class Text:
    def __init__(self, context, msgid):
        self.context, self.msgid = context, msgid
        self.comments, self.references = [], []


def read_literal(src, i, quote):
    """The string literal that starts at src[i] (its opening quote) and the index after it."""
    assert src[i] == quote
    out, i = [], i + 1
    while i < len(src) and src[i] != quote:
        if src[i] == "\\":
            out.append(CPP_ESCAPES.get(src[i + 1], src[i + 1]))
            i += 2
        else:
            out.append(src[i])
            i += 1
    return "".join(out), i + 1


def skip_space(src, i):
    while i < len(src) and src[i] in " \t\r\n":
        i += 1
    return i


def read_argument(src, i, quote):
    """Adjacent literals from src[i] joined, or None when the argument is not a literal."""
    i = skip_space(src, i)
    if i >= len(src) or src[i] != quote:
        return None, i
    parts = []
    while i < len(src) and src[i] == quote:
        text, i = read_literal(src, i, quote)
        parts.append(text)
        i = skip_space(src, i)
    return "".join(parts), i


def calls(src, pattern, quote):
    """(offset, context, msgid) of every call with literal arguments."""
    for m in pattern.finditer(src):
        first, i = read_argument(src, m.end(), quote)
        if first is None:
            continue
        if i < len(src) and src[i] == ",":
            second, i = read_argument(src, i + 1, quote)
            if second is None:
                continue
            context, msgid = first, second
        else:
            context, msgid = "", first
        if i < len(src) and src[i] == ")":
            yield m.start(), context, msgid


def comment_spans(src):
    """(start, end, comment) for each Translators comment block: it speaks of the texts of
    the one statement after it (a declaration, an assignment, an if-else chain), which ends at
    its first semicolon outside brackets or at the closing brace of its last block."""
    spans = []
    lines = src.split("\n")
    offset, n = 0, 0
    starts = [0]
    for line in lines:
        starts.append(starts[-1] + len(line) + 1)
    while n < len(lines):
        m = COMMENT.match(lines[n])
        if not (m and m.group(1).strip().startswith("Translators:")):
            n += 1
            continue
        block = [m.group(1).strip()[len("Translators:"):].strip()]
        n += 1
        while n < len(lines) and COMMENT.match(lines[n]):
            block.append(COMMENT.match(lines[n]).group(1).strip())
            n += 1
        begin = starts[min(n, len(lines))]
        end, depth, i = len(src), 0, begin
        while i < len(src):
            c = src[i]
            if c in "\"'":
                i = read_literal(src, i, c)[1]
                continue
            if c in "([{":
                depth += 1
            elif c in ")]}":
                depth -= 1
                if depth == 0 and c == "}" and not re.match(r"\s*(else\b|[,;)])", src[i + 1:]):
                    end = i + 1
                    break
            elif c == ";" and depth == 0:
                end = i + 1
                break
            i += 1
        spans.append((begin, end, " ".join(p for p in block if p)))
    return spans


def collect():
    texts = {}

    def add(context, msgid, comment, reference):
        key = (context, msgid)
        text = texts.setdefault(key, Text(context, msgid))
        if comment and comment not in text.comments:
            text.comments.append(comment)
        if reference not in text.references:
            text.references.append(reference)

    sources = sorted(p for p in (ROOT / "src").rglob("*") if p.suffix in (".cpp", ".h"))
    sources.append(ROOT / "web" / "shell.html")
    for path in sources:
        src = path.read_text(encoding="utf-8")
        if path.suffix == ".html":
            found = list(calls(src, JS_CALL, "'"))
        else:
            found = list(calls(src, CPP_CALL, '"'))
        if not found:
            continue
        spans = comment_spans(src)
        for offset, context, msgid in found:
            comment = next((c for b, e, c in spans if b <= offset < e), None)
            # Files alone, not lines: the template changes when a text does, not when the code
            # around it moves.
            add(context, msgid, comment, str(path.relative_to(ROOT)))

    reminders = json.loads((ROOT / "data" / "notification_contents.json").read_text("utf-8"))
    for entry in reminders.get("contents", []):
        for member, room in (("title", 30), ("message", 60)):
            if entry.get(member):
                add("reminder", entry[member],
                    f"A daily reminder notification's {member}, shown by the system "
                    f"(about {room} characters).",
                    "data/notification_contents.json")
    return list(texts.values())


def po_string(text):
    escaped = (text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t"))
    if "\n" not in text[:-1]:
        return '"' + escaped.replace("\n", "\\n") + '"'
    parts = escaped.split("\n")
    lines = [p + "\\n" for p in parts[:-1]] + ([parts[-1]] if parts[-1] else [])
    return '""\n' + "\n".join(f'"{p}"' for p in lines)


def template_text(texts):
    out = [HEADER]
    for t in texts:
        out.append("")
        out += [f"#. {c[:1].upper()}{c[1:]}" for c in t.comments]
        out.append("#: " + " ".join(t.references))
        if t.context:
            out.append(f"msgctxt {po_string(t.context)}")
        out.append(f"msgid {po_string(t.msgid)}")
        out.append('msgstr ""')
    return "\n".join(out) + "\n"


ACCENTED = dict(zip(
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "åƀçđéƒĝĥîĵķļɱñöþǫŕšţûṽŵẋýžÅƁÇĐÉƑĜĤÎĴĶĻṀÑÖÞǪŔŠŢÛṼŴẊÝŽ"))
PLACEHOLDER_OR_BREAK = re.compile(r"(\{\d+\}|\n)")


def pseudo(text):
    """The text with accented letters, each line 40 % longer and in brackets, its
    placeholders and line breaks kept."""
    lines = []
    for line in text.split("\n"):
        parts = PLACEHOLDER_OR_BREAK.split(line)
        body = "".join(p if PLACEHOLDER_OR_BREAK.fullmatch(p) else
                       "".join(ACCENTED.get(c, c) for c in p) for p in parts)
        extra = round(len(line) * 0.4) - 2
        padding = " " + "".join("~·"[i % 2] for i in range(extra - 1)) if extra > 1 else ""
        lines.append(f"[{body}{padding}]" if line else "")
    return "\n".join(lines)


def pseudo_text(texts):
    header = HEADER.replace(
        "# The texts Tilvara shows its players, in English: the source of every translation.",
        "# The pseudo-language: every text accented and 40 % longer, to find texts without room.")
    header = header.replace('"Language: \\n"', '"Language: en-XA\\n"')
    out = [header]
    for t in texts:
        out.append("")
        if t.context:
            out.append(f"msgctxt {po_string(t.context)}")
        out.append(f"msgid {po_string(t.msgid)}")
        out.append(f"msgstr {po_string(pseudo(t.msgid))}")
    return "\n".join(out) + "\n"


# A small reader of PO files for the checks (the game has its own, platform/text/PoFile).
def parse_po(text, name):
    entries, current, field, errors = [], {}, None, []
    def finish():
        if "msgid" in current:
            entries.append(dict(current))
        current.clear()
    for number, raw in enumerate(text.split("\n"), 1):
        line = raw.strip()
        if not line:
            continue
        if line.startswith("#~"):
            continue
        if line.startswith("#"):
            if "msgid" in current and field in ("msgstr", "msgstr[0]"):
                finish()
            if line.startswith("#,"):
                current["flags"] = line[2:].strip()
            continue
        m = re.match(r'^(msgctxt|msgid|msgid_plural|msgstr(?:\[\d+\])?)\s+(".*")$', line)
        if m:
            keyword = m.group(1)
            if keyword in ("msgctxt", "msgid") and "msgstr" in current:
                finish()
            field = keyword
            current[field] = ""
            line = m.group(2)
        if not (line.startswith('"') and line.endswith('"') and len(line) >= 2) or field is None:
            errors.append(f"{name}:{number}: cannot read {raw!r}")
            continue
        try:
            current[field] += json.loads(line)
        except json.JSONDecodeError:
            errors.append(f"{name}:{number}: a broken string {raw!r}")
    finish()
    return entries, errors


PLACEHOLDER = re.compile(r"\{\d+\}")


def check_translation(path, known):
    entries, errors = parse_po(path.read_text(encoding="utf-8"), path.name)
    for e in entries:
        if e["msgid"] == "":
            continue
        key = (e.get("msgctxt", ""), e["msgid"])
        where = f"{path.name}: {e['msgid']!r}"
        if key not in known:
            errors.append(f"{where}: the sources have no such text")
            continue
        text = e.get("msgstr", "")
        if not text or "fuzzy" in e.get("flags", ""):
            continue
        if sorted(PLACEHOLDER.findall(text)) != sorted(PLACEHOLDER.findall(e["msgid"])):
            errors.append(f"{where}: the placeholders differ in {text!r}")
        if "\n" in e["msgid"] and text.count("\n") != e["msgid"].count("\n"):
            errors.append(f"{where}: the English has {e['msgid'].count(chr(10)) + 1} lines, "
                          f"the translation {text.count(chr(10)) + 1}")
    return errors


def check():
    texts = collect()
    errors = []
    wanted = template_text(texts)
    for path, text in ((TEMPLATE, wanted), (PSEUDO, pseudo_text(texts))):
        if not path.exists() or path.read_text(encoding="utf-8") != text:
            errors.append(f"{path.relative_to(ROOT)} is not what the sources give: "
                          "run tools/texts.py")
    known = {(t.context, t.msgid) for t in texts}
    for path in sorted(LOCALE.glob("*.po")):
        errors += check_translation(path, known)
    if errors:
        print("\n".join(errors))
        return 1
    count = len(list(LOCALE.glob("*.po")))
    print(f"{len(texts)} texts; the template is current and {count} translations are sound")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    if parser.parse_args().check:
        return check()
    texts = collect()
    LOCALE.mkdir(parents=True, exist_ok=True)
    TEMPLATE.write_text(template_text(texts), encoding="utf-8")
    PSEUDO.write_text(pseudo_text(texts), encoding="utf-8")
    print(f"{TEMPLATE.relative_to(ROOT)} and {PSEUDO.relative_to(ROOT)}: {len(texts)} texts")
    return 0


if __name__ == "__main__":
    sys.exit(main())
