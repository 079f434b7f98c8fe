"""Runs the benchmarks and an hour of headless autoplay, and prints one table of the game's
speed and size figures against their goals.

  bench_table.py BENCH_BINARY GAME_BINARY

Each benchmark is repeated and its median taken. The hour of autoplay is one run of the game
itself (216,000 frames, headless, no drawing); its CPU time and peak resident memory are read
from the kernel when it ends."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

REPETITIONS = 5


def medians(bench):
    out = subprocess.run([bench, "--benchmark_format=json", "--benchmark_filter=-BM_SceneLoad",
                          f"--benchmark_repetitions={REPETITIONS}",
                          "--benchmark_report_aggregates_only=true"],
                         capture_output=True, text=True, check=True).stdout
    found = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            found[b["run_name"].split("/")[0]] = b
    return found


def scene_load_ms(bench):
    """The in-process start-up is measured once per process: later ones in one process would
    find the designer data and sprites already made."""
    times = []
    for _ in range(REPETITIONS):
        out = subprocess.run([bench, "--benchmark_format=json", "--benchmark_filter=BM_SceneLoad"],
                             capture_output=True, text=True, check=True).stdout
        times.append(json.loads(out)["benchmarks"][0]["first_frame_ms"])
    return sorted(times)[len(times) // 2]


def run_alone(command):
    """Runs a command and answers its own CPU seconds and peak resident MB."""
    p = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, code, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(code)
    if p.returncode != 0:
        sys.exit(f"{command[0]}: exit {p.returncode}")
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def hour_of_autoplay(game):
    folder = tempfile.mkdtemp(prefix="tilvara-bench-")
    try:
        prefs = os.path.join(folder, "prefs.json")
        with open(prefs, "w") as f:
            json.dump({"int": {"prefs_shown_tutorial": 1}}, f)
        return run_alone([game, "--headless", "--autoplay", "--frames", "216000", "--prefs",
                          prefs, "--data-dir", folder])
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def simulate_seconds(game, games=1000):
    """Wall time of the designers' simulation of `games` games (by the rules alone)."""
    start = time.monotonic()
    subprocess.run([game, "--simulate", str(games), "--seed", "1"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    return time.monotonic() - start


def ms(result):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[result["time_unit"]]
    return result["real_time"] * scale


def status(ok):
    return "met" if ok else "MISSED"


def main():
    bench, game = sys.argv[1], sys.argv[2]
    b = medians(bench)
    cpu, peak_mb = hour_of_autoplay(game)
    steady = b["BM_SteadyPlayFrame"]
    keys = b["BM_KeysPlayFrame"]
    scene_load = scene_load_ms(bench)
    draw_ms = ms(b["BM_DrawFullBoard"])
    walk = b["BM_DrawPassWalk"]
    walk_ms = ms(walk)
    allocs = steady["allocs_per_frame"]
    reader = b["BM_ReaderInSteadyPlay"]
    arabic = b["BM_SteadyPlayFrameArabic"]
    simulate_s = min(simulate_seconds(game) for _ in range(3))
    rows = [
        ("one hour of autoplay (216,000 frames, headless, no drawing)", f"{cpu:.2f} s CPU",
         "under 4 s of CPU", status(cpu < 4.0)),
        ("CPU per frame in steady play (10 min of autoplay), mean / p99",
         f"{steady['mean_us']:.1f} µs / {steady['p99_us']:.1f} µs", "≤ 18 µs mean",
         status(steady["mean_us"] <= 18.0)),
        ("heap allocations per frame after warm-up (10 min of autoplay; every malloc, calloc, "
         "realloc and new of the process)", f"{allocs:.4g}", "0", status(allocs == 0)),
        ("keys playing with the focus ring up (5 min): CPU per frame / heap allocations per "
         "frame", f"{keys['mean_us']:.1f} µs / {keys['allocs_per_frame']:.4g}", "≤ 18 µs / 0",
         status(keys["mean_us"] <= 18.0 and keys["allocs_per_frame"] == 0)),
        ("the same in Arabic (every label shaped right to left, the UI mirrored): CPU mean / "
         "allocations per frame", f"{arabic['mean_us']:.1f} µs / {arabic['allocs_per_frame']:.4g}",
         "≤ 18 µs mean / 0", status(arabic["mean_us"] <= 18.0 and arabic["allocs_per_frame"] == 0)),
        ("headless start-up in process: designer data, sprites, sound lengths and the start-up "
         "scene built, first frame drawn (software renderer; no process launch, no window)", f"{scene_load:.1f} ms", "≤ 50 ms",
         status(scene_load <= 50.0)),
        ("headless peak resident memory (the hour of autoplay)", f"{peak_mb:.1f} MB", "≤ 20 MB",
         status(peak_mb <= 20.0)),
        ("draw of a full board, tray and UI with the software renderer (720 × 1280)",
         f"{draw_ms:.1f} ms", "≤ 16 ms (one frame at 60 Hz)", status(draw_ms <= 16.0)),
        ("draw pass alone on that screen (walk, order, draw calls; no pixels), time / allocations",
         f"{walk_ms:.3f} ms / {walk['allocs_per_draw']:.4g}", "≤ 0.5 ms / 0",
         status(walk_ms <= 0.5 and walk["allocs_per_draw"] == 0)),
        ("the page's reader after every frame of autoplay (10 min): CPU per frame / heap "
         "allocations per frame", f"{reader['reader_us_per_frame']:.1f} µs / "
         f"{reader['allocs_per_frame']:.4g}", "≤ 20 µs / 0",
         status(reader["reader_us_per_frame"] <= 20.0 and reader["allocs_per_frame"] == 0)),
        ("--simulate 1000: designers' report of 1000 bot games (by the rules), best of 3",
         f"{simulate_s:.2f} s", "≤ 5 s", status(simulate_s <= 5.0)),
    ]
    for name, label in (("BM_IconDecodePng", "icon check and decode: 512 px PNG of noise, interlaced (worker thread)"),
                        ("BM_IconDecodeJpeg", "icon check and decode: 512 px progressive JPEG, 63 scans (worker thread)"),
                        ("BM_Frame", "engine frame: 500 behaviours, 200 tweens, 100 sequences"),
                        ("BM_HandleMovingBlock", "board: one drag step of a block"),
                        ("BM_CheckThreeBlocks", "board: can any of three blocks fit")):
        if name in b:
            r = b[name]
            unit = {"ns": "ns", "us": "µs", "ms": "ms"}[r["time_unit"]]
            rows.append((label, f"{r['cpu_time']:.1f} {unit}", "report", ""))
    # The window figures come from their own script (a virtual display, real windows).
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import bench_window
    rows.extend(bench_window.window_rows(game))
    print(f"Medians of {REPETITIONS} runs (each launch in a fresh process); the hour of "
          "autoplay ran once.\n")
    print("| figure | measured | goal | |")
    print("|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")


if __name__ == "__main__":
    main()
