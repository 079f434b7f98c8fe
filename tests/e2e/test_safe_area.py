"""--safe-area: a notch and a bar on a headless phone screen move the UI inside the rest,
the state document reports the area applied, and bad insets are refused. A bottom inset alone
leaves the top of the screen as it is, and the start-up ad's close button is clear of a notch
and closes the ad when a finger presses it there."""
import os
import tempfile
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

    def test_a_bottom_inset_alone_leaves_the_top_of_the_screen_as_it_is(self):
        # A home bar and no notch, in portrait and landscape: the 25 pixels the bar adds must
        # not lift the score, the best score and the pause button past the top edge.
        cases = [("portrait", "720x1280", "0,0,0,100"), ("landscape", "1280x720", "0,0,0,60"),
                 ("phone", "1170x2532", "0,0,0,102")]
        work = tempfile.mkdtemp(prefix="tilvara-safe-")
        for name, screen, insets in cases:
            with self.subTest(name):
                pictures, areas = [], []
                for extra in ([], ["--safe-area", insets]):
                    path = os.path.join(work, f"{name}-{len(pictures)}.png")
                    _, docs, _ = harness.run("--headless", "--frames", "640", "--seed", "1",
                                             "--dump-state", "--screen", screen, *extra,
                                             "--screenshot", path, prefs=harness.TUTORIAL_DONE,
                                             settings={"ad_fill": 0})
                    pictures.append(harness.png_rgb(path))
                    areas.append(docs[-1]["safeArea"])
                area = areas[1]
                _, height = area["screen"]
                self.assertEqual(area["anchorMax"][1], 1)
                self.assertAlmostEqual(area["anchorMin"][1], (area["rect"][1] + 25) / height,
                                       places=4)
                # The top of the picture (the best score, the pause button, the score) is
                # drawn as without the bar, but for a label landing a pixel apart.
                (w, h, plain), (_, _, inset) = pictures
                strip = w * (h * 15 // 100)
                moved = sum(1 for i in range(strip)
                            if max(abs(plain[3 * i + k] - inset[3 * i + k]) for k in range(3)) > 48)
                self.assertLess(moved / strip, 0.002, "the top of the screen moved")

    def test_the_start_up_ads_close_button_is_clear_of_a_notch(self):
        notch, bar = 100, 60
        args = ["--headless", "--seed", "1", "--screen", "720x1280", "--safe-area",
                f"0,{notch},0,{bar}"]
        path = os.path.join(tempfile.mkdtemp(prefix="tilvara-safe-"), "ad.png")
        harness.run(*args, "--frames", "300", "--screenshot", path, prefs=harness.TUTORIAL_DONE)
        w, h, px = harness.png_rgb(path)
        # The close button is the white disc at the top right.
        white = [(x, y) for y in range(h // 4) for x in range(w * 3 // 4, w)
                 if min(px[(y * w + x) * 3:(y * w + x) * 3 + 3]) > 235]
        self.assertTrue(white, "no close button at the top right")
        top, bottom = min(y for _, y in white), max(y for _, y in white)
        left, right = min(x for x, _ in white), max(x for x, _ in white)
        self.assertGreaterEqual(top, notch, "the close button is under the notch")
        # A finger on it, where the player sees it, closes the ad before it would close
        # by itself.
        x, y = (left + right) / 2, h - (top + bottom) / 2
        _, docs, _ = harness.run(*args, "--frames", "336", "--dump-state",
                                 prefs=harness.TUTORIAL_DONE, script=[
                                     {"frame": 299, "dump": True},
                                     {"frame": 300, "touch": "began", "x": x, "y": y},
                                     {"frame": 302, "touch": "ended", "x": x, "y": y}])
        self.assertEqual(docs[0]["ads"]["showing"], "FIRST_ENTER_IN_GAME")
        self.assertIsNone(docs[-1]["ads"]["showing"])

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
