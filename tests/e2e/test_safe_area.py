"""--safe-area: a notch and a bar on a headless phone screen move the UI inside the rest,
the state document reports the area applied, and bad insets are refused."""
import unittest

import harness

# A 390 x 844 phone at three pixels per point: a 47 point notch, a 34 point bar.
PHONE = ["--screen", "1170x2532"]
NOTCH = ["--safe-area", "0,141,0,102"]


def run(*args):
    _, docs, _ = harness.run("--headless", "--frames", "150", "--seed", "1", "--dump-state",
                             *PHONE, *args, prefs=harness.TUTORIAL_DONE)
    return docs[-1]["safeArea"]


class SafeArea(unittest.TestCase):
    def test_insets_become_the_safe_area_in_the_games_pixels(self):
        plain, notched = run(), run(*NOTCH)
        self.assertEqual(plain["screen"], notched["screen"])
        width, height = plain["screen"]
        self.assertEqual(plain["rect"], [0, 0, width, height])
        self.assertEqual((plain["anchorMin"], plain["anchorMax"]), ([0, 0], [1, 1]))
        # The game draws 720 pixels wide: the insets scale with the screen.
        scale = width / 1170
        x, y, w, h = notched["rect"]
        self.assertEqual((x, w), (0, width))
        self.assertAlmostEqual(y, 102 * scale, delta=0.5)
        self.assertAlmostEqual(height - (y + h), 141 * scale, delta=0.5)
        # The canvas's "SafeArea" is moved up by the bottom inset and 25 pixels more.
        self.assertAlmostEqual(notched["anchorMin"][1], (y + 25) / height, places=4)
        self.assertAlmostEqual(notched["anchorMax"][1], (y + h + 25) / height, places=4)

    def test_bad_insets_are_refused(self):
        for args in (["0,141,0"], ["0,141,0,102,5"], ["a,b,c,d"], ["-1,0,0,0"],
                     ["0,1300,0,1300"], ["600,0,600,0"]):
            code, docs, err = harness.run("--headless", "--frames", "1", *PHONE, "--safe-area",
                                          *args, check=False)
            self.assertEqual(code, 2, args)
            self.assertIn("--safe-area", err)
        code, _, err = harness.run("--safe-area", "0,0,0,0", check=False)
        self.assertEqual(code, 2)
        self.assertIn("--headless", err)


if __name__ == "__main__":
    harness.setup()
    unittest.main()
