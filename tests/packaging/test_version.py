"""The version a build reports, worked out from git by tools/BuildVersion.cmake: a release tag,
the commits since one, a snapshot before the first tag, local changes, and no checkout."""
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "tools" / "BuildVersion.cmake"


def git(repo, *args):
    env = dict(os.environ, GIT_AUTHOR_NAME="t", GIT_AUTHOR_EMAIL="t@t", GIT_COMMITTER_NAME="t",
               GIT_COMMITTER_EMAIL="t@t", GIT_COMMITTER_DATE="2026-05-04T10:00:00Z",
               GIT_AUTHOR_DATE="2026-05-04T10:00:00Z")
    return subprocess.run(["git", "-C", str(repo), *args], check=True, capture_output=True,
                          text=True, env=env).stdout.strip()


def version(source, out):
    subprocess.run(["cmake", f"-DSOURCE_DIR={source}", "-DFALLBACK=0.3.0",
                    f"-DOUT_CPP={out / 'v.cpp'}", f"-DOUT_TXT={out / 'v.txt'}", "-P", str(SCRIPT)],
                   check=True, capture_output=True)
    lines = (out / "v.txt").read_text().splitlines()
    return lines[0], lines[1], (out / "v.cpp").read_text()


class BuildVersion(unittest.TestCase):
    def test_versions_from_tags_and_commits(self):
        with tempfile.TemporaryDirectory() as tmp:
            repo, out = pathlib.Path(tmp, "repo"), pathlib.Path(tmp)
            repo.mkdir()
            git(repo, "init", "-q")
            tracked = repo / "a.txt"

            def commit(text):
                tracked.write_text(text)
                git(repo, "add", "a.txt")
                git(repo, "commit", "-q", "-m", text)

            steps = [
                # (what changes, the version it gives; {h} is the commit's short hash)
                (lambda: commit("one"), "0.3.0~1.g{h}"),
                (lambda: commit("two"), "0.3.0~2.g{h}"),
                (lambda: git(repo, "tag", "v0.3.0"), "0.3.0"),
                (lambda: commit("three"), "0.3.0+1.g{h}"),
                (lambda: git(repo, "tag", "-a", "-m", "rc", "v0.4.0-rc1"), "0.4.0~rc1"),
                (lambda: tracked.write_text("edited"), "0.4.0~rc1.dirty"),
                # A file git does not track is no change to the build's source.
                (lambda: (tracked.write_text("three"), (repo / "new.txt").write_text("x")),
                 "0.4.0~rc1"),
                # Tags that are not versions are passed over.
                (lambda: (commit("four"), git(repo, "tag", "nightly")), "0.4.0~rc1+1.g{h}"),
            ]
            for change, expected in steps:
                change()
                got, date, cpp = version(repo, out)
                self.assertEqual(got, expected.format(h=git(repo, "rev-parse", "--short=7", "HEAD")))
                self.assertEqual(date, "2026-05-04")
                self.assertIn(f'return "{got}";', cpp)

    def test_an_unchanged_version_leaves_the_files_alone(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = pathlib.Path(tmp)
            version(out, out)
            before = (out / "v.cpp").stat().st_mtime_ns
            os.utime(out / "v.cpp", ns=(before - 10**9, before - 10**9))
            version(out, out)
            self.assertEqual((out / "v.cpp").stat().st_mtime_ns, before - 10**9)

    def test_no_checkout_gives_the_fallback_dated_by_source_date_epoch(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = pathlib.Path(tmp)
            os.environ["SOURCE_DATE_EPOCH"] = "1767225600"  # 2026-01-01
            try:
                got, date, _ = version(out, out)
            finally:
                del os.environ["SOURCE_DATE_EPOCH"]
            self.assertEqual((got, date), ("0.3.0", "2026-01-01"))

    def test_the_binary_reports_the_build_version(self):
        binary = pathlib.Path(sys.argv[1]) / "tilvara"
        expected = (binary.parent / "version.txt").read_text().splitlines()[0]
        self.assertRegex(expected, r"^[0-9][0-9A-Za-z.+~]*$")
        out = subprocess.run([str(binary), "--version"], capture_output=True, text=True,
                             check=True).stdout
        self.assertEqual(out, f"tilvara {expected}\n")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
