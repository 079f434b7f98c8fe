"""The translations in data/locale/: each PO file is one gettext itself accepts, says which
language it is, is offered by the game, and every text in it has been checked by translating
it back into English (docs/translations/CODE.tsv holds the English, the translation and the
back-translation of each)."""
import csv
import json
import pathlib
import shutil
import subprocess
import sys
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
LOCALE = ROOT / "data" / "locale"
REVIEW = ROOT / "docs" / "translations"
sys.path.insert(0, str(ROOT / "tools"))
import texts  # noqa: E402  (the project's own PO reader)


def catalogues():
    return sorted(LOCALE.glob("*.po"))


def translations():
    """The catalogues a translator wrote: not the pseudo-language tools/texts.py makes."""
    return [po for po in catalogues() if po != texts.PSEUDO]


def header_fields(entries):
    header = next((e for e in entries if e["msgid"] == "" and "msgctxt" not in e), None)
    if header is None:
        return {}
    fields = {}
    for line in header.get("msgstr", "").split("\n"):
        name, sep, value = line.partition(":")
        if sep:
            fields[name.strip()] = value.strip()
    return fields


def unescape(field):
    # The review files write a line break inside a text as the two characters \n, and a
    # Thai break opportunity (a zero-width space) as |.
    return field.replace("\\n", "\n")


class Translations(unittest.TestCase):
    def test_there_are_translations(self):
        self.assertGreaterEqual(len(translations()), 1, f"no translation in {LOCALE}")

    @unittest.skipUnless(shutil.which("msgfmt"), "msgfmt (Debian's gettext) is not installed")
    def test_gettext_accepts_every_file(self):
        for po in catalogues():
            with self.subTest(po.name):
                run = subprocess.run(["msgfmt", "--check", "-o", "/dev/null", str(po)],
                                     capture_output=True, text=True)
                self.assertEqual(run.returncode, 0, run.stderr)

    def test_each_file_names_a_language_the_game_offers(self):
        listed = {l["code"] for l in
                  json.loads((LOCALE / "languages.json").read_text("utf-8"))["languages"]}
        for po in catalogues():
            with self.subTest(po.name):
                code = po.stem
                self.assertIn(code, listed, "the game offers only the languages of languages.json")
                entries, errors = texts.parse_po(po.read_text("utf-8"), po.name)
                self.assertEqual(errors, [])
                fields = header_fields(entries)
                self.assertEqual(fields.get("Language"), code)
                self.assertIn("charset=UTF-8", fields.get("Content-Type", ""))

    def test_each_translation_says_how_its_language_counts(self):
        for po in translations():
            with self.subTest(po.name):
                entries, _ = texts.parse_po(po.read_text("utf-8"), po.name)
                self.assertRegex(header_fields(entries).get("Plural-Forms", ""),
                                 r"^nplurals=\d+; plural=.+;$")

    def test_every_translated_text_was_translated_back(self):
        for po in translations():
            with self.subTest(po.name):
                entries, _ = texts.parse_po(po.read_text("utf-8"), po.name)
                review = REVIEW / f"{po.stem}.tsv"
                self.assertTrue(review.exists(), f"{review} is missing")
                with open(review, encoding="utf-8", newline="") as f:
                    rows = list(csv.DictReader(f, delimiter="\t"))
                checked = {(r["context"], unescape(r["English"])):
                           (unescape(r["translation"]), r["back-translation"].strip())
                           for r in rows}
                for e in entries:
                    text = e.get("msgstr", "")
                    if e["msgid"] == "" or not text or "fuzzy" in e.get("flags", ""):
                        continue
                    key = (e.get("msgctxt", ""), e["msgid"])
                    shown = text.replace("\u200b", "|")
                    self.assertIn(key, checked, f"{e['msgid']!r} has no back-translation")
                    reviewed, back = checked[key]
                    self.assertEqual(reviewed, shown,
                                     f"{e['msgid']!r} changed since it was translated back")
                    self.assertTrue(back, f"{e['msgid']!r} has an empty back-translation")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
