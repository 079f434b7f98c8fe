"""Runs the game headless for 900 frames with each hostile picture as both cross-promotion
icons, served from a loopback server, and prints one table: wall time, CPU time and peak
resident memory of each run, and what the game logged of the icons.

  picture_table.py GAME_BINARY [NAME...] [--limit-seconds S] [--limit-mb M]

A run is stopped after S seconds (default 300) and its address space held to M MB (default
4096; 0 for none, as a sanitizer build needs), so a build that cannot bound a picture still
finishes the table. The figures are the
game's own: it is started by /usr/bin/time, and the pictures are served from files, so this
script's memory never counts."""
import argparse
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time

import hostile_pictures

FRAMES = 900


class Server:
    """Serves each file of `folder` at /NAME on a loopback port."""

    def __init__(self, folder):
        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                path = os.path.join(folder, os.path.basename(self.path))
                if not os.path.isfile(path):
                    self.send_error(404)
                    return
                self.send_response(200)
                self.send_header("Content-Length", str(os.path.getsize(path)))
                self.end_headers()
                try:
                    with open(path, "rb") as f:
                        shutil.copyfileobj(f, self.wfile)
                except OSError:
                    pass  # the game gave up on the answer

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.base = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def run_game(game, url, limit_seconds, limit_mb):
    """(wall s, CPU s, peak MB, exit, icon log lines) of one run of FRAMES frames."""
    work = tempfile.mkdtemp(prefix="tilvara-pictures-")
    try:
        prefs = os.path.join(work, "prefs.json")
        with open(prefs, "w") as f:
            json.dump({"int": {"prefs_shown_tutorial": 1}}, f)
        settings = os.path.join(work, "settings.json")
        with open(settings, "w") as f:
            json.dump({"game_ads_icon_url": url} if url else {}, f)
        figures = os.path.join(work, "figures")
        limit = ["prlimit", f"--as={limit_mb << 20}"] if limit_mb else []
        command = ["timeout", "-s", "KILL", str(limit_seconds), *limit, "/usr/bin/time", "-q",
                   "-o", figures, "-f", "%e %U %S %M", game, "--headless",
                   "--frames", str(FRAMES), "--seed", "1", "--prefs", prefs, "--data-dir",
                   os.path.join(work, "data"), "--settings", settings]
        p = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                           env=dict(os.environ, SDL_VIDEODRIVER="offscreen",
                                    SDL_AUDIODRIVER="dummy"))
        lines = [line.strip() for line in p.stderr.splitlines() if "Game Ads" in line]
        try:
            with open(figures) as f:
                wall, user, system, kb = f.read().split()[-4:]
        except (OSError, ValueError):
            return float(limit_seconds), float("nan"), float("nan"), p.returncode, lines
        return float(wall), float(user) + float(system), int(kb) / 1024.0, p.returncode, lines
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("game")
    parser.add_argument("names", nargs="*")
    parser.add_argument("--limit-seconds", type=float, default=300)
    parser.add_argument("--limit-mb", type=int, default=4096)
    args = parser.parse_args()
    names = args.names or list(hostile_pictures.PICTURES)
    folder = tempfile.mkdtemp(prefix="tilvara-hostile-")
    sizes = {}
    for name in names:
        data = hostile_pictures.PICTURES[name][1]()
        sizes[name] = len(data)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        del data
    server = Server(folder)
    try:
        print("| picture | bytes | wall s | CPU s | peak MB | exit | logged |")
        print("|---|---|---|---|---|---|---|")
        rows = [("(no icon address)", None)] + [(n, server.base + n) for n in names]
        for name, url in rows:
            wall, cpu, peak, code, lines = run_game(args.game, url, args.limit_seconds,
                                                    args.limit_mb)
            what = hostile_pictures.PICTURES[name][0] if url else "the game alone"
            shown = "; ".join(lines[:1]) + (f" (+{len(lines) - 1})" if len(lines) > 1 else "")
            if code != 0:
                shown = f"stopped (exit {code}) " + shown
            print(f"| {name}: {what} | {sizes.get(name, 0)} | {wall:.2f} | {cpu:.2f} | "
                  f"{peak:.0f} | {code} | {shown[:160]} |", flush=True)
    finally:
        server.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
