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
                     ["--headless", "--frames", "1", "--animated"],
                     ["--replay", "session.jsonl"], ["--headless", "--replay", "nowhere.jsonl"]):
            code, docs, err = harness.run(*args, check=False)
            self.assertEqual(code, 2, args)
            self.assertEqual(docs, [])
            self.assertEqual(len(err.strip().splitlines()), 1, (args, err))

    def test_an_option_without_its_value_is_named(self):
        for args, named in ((["--prefs", "--data-dir", "d"], "--prefs"),
                            (["--headless", "--frames"], "--frames"),
                            (["--headless", "--screen", "--frames", "3"], "--screen")):
            code, _, err = harness.run(*args, check=False)
            self.assertEqual(code, 2, args)
            self.assertTrue(err.startswith("tilvara: " + named + ": its value is missing"),
                            (args, err))

    def test_a_screenshot_that_cannot_be_written_fails_the_run(self):
        code, docs, err = harness.run("--headless", "--frames", "2", "--dump-state",
                                      "--screenshot", "/nonexistent-folder/shot.png",
                                      check=False)
        self.assertNotEqual(code, 0)
        self.assertIn("--screenshot", err)
        self.assertEqual(len(docs), 1, "the state document is still printed")

    def test_settings_out_of_their_range_are_refused(self):
        for key, value in (("ad_fill", 5), ("ad_fill", -1), ("ad_latency_seconds", -0.5),
                           ("firebase_ready_seconds", -1), ("facebook_ready_seconds", -2)):
            code, _, err = harness.run("--headless", "--frames", "1",
                                       settings={key: value}, check=False)
            self.assertEqual(code, 2, (key, value))
            self.assertIn('"' + key + '"', err)
        code, _, _ = harness.run("--headless", "--frames", "1",
                                 settings={"ad_fill": 0, "ad_latency_seconds": 0})
        self.assertEqual(code, 0, "the ends of a range are in it")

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
