"""`cmake --install` (make install) under another prefix and a DESTDIR: the program, its menu
entry, icons, AppStream entry and manual page, and the installed program playing from an empty
folder with the designer data built in."""
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

import installed

BUILD = pathlib.Path(sys.argv[1]).resolve()


class Install(unittest.TestCase):
    @unittest.skipIf(installed.tool_missing("desktop-file-validate", "appstreamcli", "man"),
                     installed.tool_missing("desktop-file-validate", "appstreamcli", "man"))
    def test_install_under_a_prefix_and_destdir(self):
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp, "root")
            subprocess.run(["cmake", "--install", str(BUILD), "--prefix", "/opt/tilvara"],
                           check=True, capture_output=True, env=dict(os.environ, DESTDIR=str(root)))
            program = installed.check_tree(self, root, "/opt/tilvara", "bin")
            self.assertEqual(installed.check_runs(self, program),
                             (BUILD / "version.txt").read_text().split()[0])
            # Nothing outside the prefix.
            self.assertEqual(os.listdir(root), ["opt"])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
