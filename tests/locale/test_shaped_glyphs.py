"""Every line of every translation, shaped with HarfBuzz in the fonts the game draws it with,
comes out as real glyphs: none is the missing glyph (glyph 0). As the game does, a line is cut
into runs of one font, each character taking the language's own font when that has it and the
built-in one otherwise. A font that has each character of a text can still lack a glyph the
shaper draws it with (Thai SARA AM is drawn as NIKHAHIT and SARA AA).

    test_shaped_glyphs.py FONT_DIR    FONT_DIR: the language fonts of a build (fonts.json and
                                      CODE-Regular.ttf, CODE-Bold.ttf)

Skipped where HarfBuzz's hb-shape (Debian's libharfbuzz-bin) is missing.
"""
import json
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
LOCALE = ROOT / "data" / "locale"
BUILT_IN = {"Regular": ROOT / "data" / "fonts" / "DejaVuSans.ttf",
            "Bold": ROOT / "data" / "fonts" / "DejaVuSans-Bold.ttf"}
sys.path.insert(0, str(ROOT / "tools"))
import font_subset  # noqa: E402  (its cmap reader, and the characters that draw nothing)
import texts  # noqa: E402  (the project's own PO reader)

FONT_DIR = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "build" / "language-fonts"


def lines_of(po):
    entries, _ = texts.parse_po(po.read_text("utf-8"), po.name)
    return [line for e in entries if e["msgid"] and e.get("msgstr")
            for line in e["msgstr"].split("\n") if line]


def runs(line, own_cmap):
    """(uses the language's own font, text) of each run of one font in the line."""
    out = []
    for ch in line:
        own = ord(ch) in own_cmap
        if out and (ord(ch) in font_subset.INVISIBLE or out[-1][0] == own):
            out[-1][1] += ch
        else:
            out.append([own, ch])
    return [(own, text) for own, text in out]


def missing_glyphs(font, language, lines):
    """The lines that shape to glyph 0 in the font."""
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt") as f:
        f.write("\n".join(lines) + "\n")
        f.flush()
        run = subprocess.run(["hb-shape", "--no-glyph-names", "--no-positions", "--no-clusters",
                              f"--language={language}", f"--text-file={f.name}", str(font)],
                             capture_output=True, text=True, check=True)
    shaped = run.stdout.splitlines()
    if len(shaped) != len(lines):
        raise AssertionError(f"hb-shape gave {len(shaped)} lines for {len(lines)}")
    return [line for line, glyphs in zip(lines, shaped) if "0" in glyphs.strip("[]").split("|")]


class ShapedGlyphs(unittest.TestCase):
    @unittest.skipUnless(shutil.which("hb-shape"), "hb-shape (Debian's libharfbuzz-bin) is missing")
    def test_no_line_of_a_translation_shapes_to_the_missing_glyph(self):
        fonts = json.loads((FONT_DIR / "fonts.json").read_text("utf-8"))
        for po in sorted(LOCALE.glob("*.po")):
            code, lines = po.stem, lines_of(po)
            has_own = fonts.get(code, {}).get("regular", 0) > 0
            for weight in ("Regular", "Bold"):
                own_font = FONT_DIR / f"{code}-{weight}.ttf"
                own_cmap = font_subset.cmap_of(own_font) if has_own else set()
                pieces = [piece for line in lines for piece in runs(line, own_cmap)]
                for font, use_own in ((own_font, True), (BUILT_IN[weight], False)):
                    texts_in_font = [text for own, text in pieces if own == use_own]
                    if not texts_in_font:
                        continue
                    with self.subTest(f"{code} {weight} {font.name}"):
                        self.assertEqual(missing_glyphs(font, code, texts_in_font), [],
                                         f"{font.name} lacks a glyph these runs are drawn with")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
