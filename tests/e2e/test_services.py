"""The outside services' stand-ins: readiness, and events reaching only the services ready."""
import unittest

import harness


class Services(unittest.TestCase):
    def run_game(self, settings, frames=700):
        _, docs, _ = harness.run("--headless", "--frames", str(frames), "--dump-state",
                                 prefs=harness.TUTORIAL_DONE, settings=settings)
        return docs[-1]

    def test_open_app_reaches_only_the_services_ready_at_that_moment(self):
        slow = self.run_game({"facebook_ready_seconds": 0.5})
        self.assertNotIn("Open_app", slow["analytics"]["facebook"])
        self.assertNotIn("Open_app", slow["analytics"]["firebase"])
        quick = self.run_game({"facebook_ready_seconds": 0})
        self.assertIn("Open_app", quick["analytics"]["facebook"])
        self.assertNotIn("Open_app", quick["analytics"]["firebase"],
                         "Firebase starts only after the start-up's ad wait")
        self.assertTrue(quick["firebaseInitialized"])

    def test_a_failed_readiness_check_is_logged_and_keeps_firebase_off(self):
        doc = self.run_game({"firebase_status": "UnavailableOther"})
        self.assertFalse(doc["firebaseInitialized"])
        self.assertIn("Could not resolve all Firebase dependencies: UnavailableOther", doc["log"])
        self.assertEqual(doc["state"], "Playing", "play is not affected")

    def test_an_unknown_status_name_is_a_settings_error(self):
        code, _, err = harness.run("--headless", "--frames", "1",
                                   settings={"firebase_status": "Sideways"}, check=False)
        self.assertEqual(code, 2)
        self.assertIn("firebase_status", err)


if __name__ == "__main__":
    harness.setup()
    unittest.main()
