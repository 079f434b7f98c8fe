"""Release notes from CHANGES.md (tools/release_notes.py): which releases a build lists, the
mistakes in CHANGES.md it refuses, and a changelog that Debian's own parser reads back."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))
import release_notes  # noqa: E402

CHANGES = """# Changes

## 0.2.0 (unreleased)

- Keyboard play.
- A `--lang` option that is
  written over two lines.

## 0.1.0 (2026-03-01)

- The first release.
"""


class ReleaseNotes(unittest.TestCase):
    def test_the_releases_a_build_lists(self):
        cases = [
            # (build version, [(version, type, notes)])
            ("0.1.0+4.g1a2b3c4", [("0.1.0+4.g1a2b3c4", "development",
                                   ["Keyboard play.", "A `--lang` option that is written over two lines."]),
                                  ("0.1.0", "stable", ["The first release."])]),
            ("0.1.0", [("0.1.0", "stable", ["The first release."])]),
            ("0.0.9~12.gabcdef0", [("0.0.9~12.gabcdef0", "development",
                                    ["Keyboard play.", "A `--lang` option that is written over two lines."]),
                                   ("0.1.0", "stable", ["The first release."])]),
        ]
        for version, expected in cases:
            got = [(v, kind, notes) for v, _, kind, notes
                   in release_notes.releases(CHANGES, version, "2026-04-02")]
            self.assertEqual(got, expected, version)

    def test_mistakes_in_the_file_are_refused(self):
        cases = [
            ("0.2.0", CHANGES, "not dated"),
            ("0.2.0+1.gabc", CHANGES.replace("(unreleased)", "(soon)"), "expected"),
            ("0.3.0", "## 0.2.0 (2026-01-01)\n\n## 0.1.0 (unreleased)\n", "only the top"),
            ("0.3.0", "## 0.2.0 (2026-01-01)\n\n## 0.1.0 (2026-02-01)\n", "dated after"),
        ]
        for version, text, message in cases:
            with self.assertRaises(release_notes.NotesError, msg=version) as raised:
                release_notes.releases(text, version, "2026-04-02")
            self.assertIn(message, str(raised.exception))

    @unittest.skipUnless(shutil.which("dpkg-parsechangelog"), "dpkg-dev is not installed")
    def test_the_changelog_reads_back(self):
        text = release_notes.changelog(CHANGES, "0.1.0+4.g1a2b3c4", "2026-04-02",
                                       "A Maintainer <a@example.org>")
        with tempfile.NamedTemporaryFile("w", suffix=".changelog") as f:
            f.write(text)
            f.flush()
            parsed = subprocess.run(["dpkg-parsechangelog", "-l", f.name, "--all",
                                     "--format", "rfc822"], capture_output=True, text=True,
                                    check=True)
            date = subprocess.run(["dpkg-parsechangelog", "-l", f.name, "-S", "Date"],
                                  capture_output=True, text=True, check=True)
        versions = [line.split()[1] for line in parsed.stdout.splitlines()
                    if line.startswith("Version:")]
        self.assertEqual(versions, ["0.1.0+4.g1a2b3c4", "0.1.0"])
        self.assertEqual(parsed.stderr, "", "dpkg reads it without a warning")
        self.assertEqual(date.stdout.strip(), "Thu, 02 Apr 2026 00:00:00 +0000")
        self.assertTrue(all(len(line) <= 80 for line in text.splitlines()))


if __name__ == "__main__":
    unittest.main()
