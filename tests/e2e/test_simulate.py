"""The designers' simulation: played by the rules alone or frame by frame through the whole
game, the same seed gives the same games and so the same report."""
import os
import subprocess
import unittest

import harness


def simulate(*args):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    p = subprocess.run([harness.BINARY, "--simulate", *args], capture_output=True, text=True,
                       timeout=harness.scaled(300), env=env)
    if p.returncode != 0:
        raise AssertionError(f"exit {p.returncode}: {p.stderr[-2000:]}")
    return p.stdout


class Simulate(unittest.TestCase):
    def test_rules_and_animated_paths_report_the_same_games(self):
        for seed in ("1", "7", "12345"):
            with self.subTest(seed=seed):
                rules = simulate("3", "--seed", seed)
                self.assertTrue(rules.startswith("games: 3\n"), rules)
                self.assertIn("fresh trays: ", rules)
                self.assertEqual(simulate("3", "--seed", seed, "--animated"), rules)

    def test_seeds_give_their_own_games(self):
        self.assertNotEqual(simulate("5", "--seed", "1"), simulate("5", "--seed", "2"))


if __name__ == "__main__":
    harness.setup()
    unittest.main()
