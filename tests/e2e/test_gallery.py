"""The gallery scene: a screenshot of the right size, and a scripted click reaching a button."""
import os
import tempfile
import unittest

import harness


class Gallery(unittest.TestCase):
    def test_screenshot_and_click(self):
        shot = os.path.join(tempfile.mkdtemp(), "gallery.png")
        _, docs, _ = harness.run("--headless", "--scene", "Gallery", "--frames", "3",
                                 "--screenshot", shot, "--dump-state",
                                 script=[{"frame": 1, "click": "GalleryButton"}])
        self.assertEqual(harness.png_size(shot), (720, 1280))
        self.assertEqual(docs[-1]["scene"], "Gallery")
        self.assertIn("Gallery button pressed", docs[-1]["log"])

    def test_play_screenshot_has_the_screen_size_exactly(self):
        # The game renders at its own width; the picture is drawn at the screen's pixels.
        for size in ((1080, 2400), (333, 777), (720, 1280)):
            shot = os.path.join(tempfile.mkdtemp(), "play.png")
            harness.run("--headless", "--screen", f"{size[0]}x{size[1]}", "--frames", "3",
                        "--screenshot", shot)
            self.assertEqual(harness.png_size(shot), size)

    def test_unknown_button_is_a_warning(self):
        _, docs, err = harness.run("--headless", "--scene", "Gallery", "--frames", "3",
                                   script=[{"frame": 1, "click": "NoSuchButton"}])
        self.assertIn("NoSuchButton", err)


if __name__ == "__main__":
    harness.setup()
    unittest.main()
