"""The Debian package (make test-deb): its dependencies as read from the program, then
installed with dpkg into a scratch root, the installed game run, and the package removed with
nothing of it left behind.

    tests/packaging/test_deb.py build-deb/tilvara_VERSION_ARCH.deb
"""
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

import installed

DEB = pathlib.Path(sys.argv[1]).resolve()


def field(name):
    return subprocess.run(["dpkg-deb", "-f", str(DEB), name], capture_output=True, text=True,
                          check=True).stdout.strip()


class Package(unittest.TestCase):
    def test_dependencies_come_from_the_program(self):
        depends = field("Depends")
        for package in ("libc6", "libsdl2-2.0-0", "libsdl2-ttf-2.0-0", "libsdl2-image-2.0-0",
                        "libstdc++6"):
            self.assertIn(package + " (>=", depends)
        # The libraries loaded by name are recommended, each at the version the machine has:
        # libcurl on the first request and libX11 on the x11 video driver; the game plays
        # without them, so neither is a dependency.
        recommends = dict(re.fullmatch(r"(\S+) \(>= (\S+)\)", entry).groups()
                          for entry in field("Recommends").split(", "))
        self.assertEqual(sorted(recommends), ["libcurl4", "libx11-6"])
        for package in recommends:
            self.assertNotIn(package, depends)
        self.assertEqual(field("Section"), "games")
        self.assertEqual(DEB.name, f"tilvara_{field('Version')}_{field('Architecture')}.deb")

    def test_installed_run_and_removed(self):
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp, "root")
            for folder in ("var/lib/dpkg/info", "var/lib/dpkg/updates", "var/log"):
                (root / folder).mkdir(parents=True)
            (root / "var/lib/dpkg/status").touch()
            # The scratch root's own package list is empty: its libraries are the machine's.
            dpkg = (["fakeroot"] if os.geteuid() != 0 else []) + [
                "dpkg", f"--root={root}", "--force-not-root", "--force-depends",
                f"--log={tmp}/dpkg.log"]
            subprocess.run(dpkg + ["--install", str(DEB)], check=True, capture_output=True)
            files = subprocess.run(dpkg + ["--listfiles", "tilvara"], check=True,
                                   capture_output=True, text=True).stdout.split()
            self.assertIn("/usr/games/tilvara", files)

            program = installed.check_tree(self, root, "/usr", "games")
            self.assertEqual(installed.check_runs(self, program), field("Version"))

            subprocess.run(dpkg + ["--remove", "tilvara"], check=True, capture_output=True)
            status = subprocess.run(dpkg + ["--status", "tilvara"], capture_output=True,
                                    text=True)
            self.assertNotIn("Status: install ok installed", status.stdout)
            left = [f for f in files if (root / f.lstrip("/")).is_file()]
            self.assertEqual(left, [], "every file of the package is removed")
            self.assertFalse((root / "usr").exists(), "and every folder it made")


if __name__ == "__main__":
    if installed.tool_missing("dpkg-deb", "desktop-file-validate", "appstreamcli", "man"):
        sys.exit(installed.tool_missing("dpkg-deb", "desktop-file-validate", "appstreamcli",
                                        "man"))
    unittest.main(argv=sys.argv[:1])
