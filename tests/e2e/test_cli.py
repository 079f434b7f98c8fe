"""The command line: help, version, errors with exit code 2, and the state document."""
import unittest

import harness


class CommandLine(unittest.TestCase):
    def test_help_and_version(self):
        code, _, _ = harness.run("--help")
        self.assertEqual(code, 0)
        code, _, _ = harness.run("--version")
        self.assertEqual(code, 0)

    def test_bad_command_lines_exit_2_with_one_line(self):
        for args in (["--bogus"], ["--headless"], ["--headless", "--frames", "x"],
                     ["--headless", "--frames", "-3"], ["--headless", "--frames", "1",
                                                        "--screen", "12"],
                     ["--headless", "--frames", "1", "--scene", "Nowhere"],
                     ["--headless", "--frames", "1", "--animated"]):
            code, docs, err = harness.run(*args, check=False)
            self.assertEqual(code, 2, args)
            self.assertEqual(docs, [])
            self.assertEqual(len(err.strip().splitlines()), 1, (args, err))

    def test_settings_file_errors_and_unknown_keys(self):
        code, _, err = harness.run("--headless", "--frames", "1", settings="[1]", check=False)
        self.assertEqual(code, 2)
        code, _, err = harness.run("--headless", "--frames", "1",
                                   settings={"firebase_ready_seconds": "soon"}, check=False)
        self.assertEqual(code, 2)
        self.assertIn("firebase_ready_seconds", err)
        code, _, err = harness.run("--headless", "--frames", "1",
                                   settings={"from_a_newer_build": 1})
        self.assertIn("from_a_newer_build", err)

    def test_script_errors_name_the_line(self):
        for bad in ('{"frame": 1, "touch": "began"}', 'not json',
                    '{"frame": 1, "key": "menu"}', '{"frame": -1, "dump": true}',
                    '{"frame": 1, "drag": {"slot": 3, "cell": [0, 0]}}'):
            code, docs, err = harness.run("--headless", "--frames", "5",
                                          script=['{"frame": 0, "dump": true}', bad],
                                          check=False)
            self.assertEqual(code, 2, bad)
            self.assertEqual(docs, [], "nothing runs before a bad script is refused")
            self.assertIn("line 2", err)

    def test_state_document_and_frames(self):
        _, docs, _ = harness.run("--headless", "--frames", "5", "--dump-state",
                                 script=['{"frame": 2, "dump": true}'])
        self.assertEqual([d["frame"] for d in docs], [3, 5])
        last = docs[-1]
        for key in ("time", "scene", "prefs", "log", "analytics"):
            self.assertIn(key, last)
        self.assertEqual(set(last["prefs"]), {"int", "float", "string"})
        self.assertEqual(set(last["analytics"]), {"firebase", "facebook"})


if __name__ == "__main__":
    harness.setup()
    unittest.main()
