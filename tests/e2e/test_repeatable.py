"""A headless run repeats exactly, frame for frame, even when a server answers it: answers are
applied at a frame fixed by game time, however late or soon they arrive in real time."""
import http.server
import json
import random
import threading
import unittest

import harness


class Server:
    """A loopback server of remote configuration that answers each request after a random
    delay from `delays`, seeded, so that runs meet different timings."""

    def __init__(self, delays, seed):
        rng = random.Random(seed)
        body = json.dumps({"ads_banner_android": "ca-app-pub-1/remote-banner"}).encode()

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                threading.Event().wait(rng.uniform(*delays))
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = "http://127.0.0.1:%d/config" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def run_with(server):
    return harness.run("--headless", "--frames", "600", "--seed", "7",
                       "--clock", "2026-12-31T20:00:00", "--dump-state",
                       settings={"remote_config_url": server.url},
                       script=['{"frame": 90, "dump": true}'])[1]


class Repeatable(unittest.TestCase):
    def test_slow_and_fast_servers_give_the_same_run_five_times(self):
        runs = []
        for seed, delays in enumerate(((0.0, 0.4), (0.3, 0.6), (0.0, 0.01), (0.0, 0.4),
                                       (0.5, 0.5))):
            server = Server(delays, seed)
            try:
                runs.append(run_with(server))
            finally:
                server.close()
        for docs in runs[1:]:
            self.assertEqual(docs, runs[0])
        last = runs[0][-1]
        self.assertEqual(last["prefs"]["string"].get("prefs_ads_banner_id"),
                         "ca-app-pub-1/remote-banner", "the answer was applied")

    def test_an_answer_is_applied_a_quarter_of_a_second_after_its_request(self):
        """headless_answer_seconds is 0.25 unless a settings file says otherwise: 15 frames
        from the frame that asks to the frame that applies, with a server that answers at
        once."""
        server = Server((0.0, 0.0), 0)
        try:
            _, docs, _ = harness.run("--headless", "--frames", "160", "--seed", "7",
                                     settings={"remote_config_url": server.url},
                                     script=[{"frame": f, "dump": True} for f in range(40, 160)])
        finally:
            server.close()
        asked = [d["frame"] for d in docs if "Remote is fetching data..." in d["log"]]
        applied = [d["frame"] for d in docs if d["prefs"]["string"].get("prefs_ads_banner_id")
                   == "ca-app-pub-1/remote-banner"]
        self.assertTrue(asked and applied, "the fetch was made and answered in the run")
        self.assertEqual(applied[0] - asked[0], 15)

    def test_the_clock_option_is_checked(self):
        for bad in ("2026-02-30T10:00:00", "tomorrow", "2026-12-31 20:00:00"):
            code, _, err = harness.run("--headless", "--frames", "1", "--clock", bad,
                                       check=False)
            self.assertEqual(code, 2, bad)
            self.assertIn("--clock", err)


if __name__ == "__main__":
    harness.setup()
    unittest.main()
