"""Long play: many games with the bot, played through the whole game frame by frame
(--simulate --animated), to show that they leave no sanitizer report, no leak and no growth
of memory.

  longplay.py ASAN_BINARY GAMES [--workers N] [--memory BINARY]

The games are split over N processes of the sanitizer build (one per core by default), each
with its own seed; any exit code other than 0 or any sanitizer line fails the run (the leak
check runs as each process exits). With --memory, BINARY (an optimised build) plays 100 games
and then GAMES games in one process each, and the peak resident memory of the two must be
within 5 % of each other. A sanitizer build plays a game about 20 times slower, which is why
the memory check runs on the optimised build."""
import argparse
import os
import subprocess
import sys
import tempfile
import time

REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")


def simulate(binary, games, seed, folder):
    """Starts a worker; its report and its log go to files, so no worker waits on a pipe."""
    out = open(os.path.join(folder, f"worker{seed}.out"), "w+")
    err = open(os.path.join(folder, f"worker{seed}.err"), "w+")
    p = subprocess.Popen([binary, "--simulate", str(games), "--animated", "--seed", str(seed)],
                         stdout=out, stderr=err, text=True)
    return p, out, err


def check(worker, label):
    p, out, err = worker
    p.wait()
    out.seek(0)
    err.seek(0)
    report, log = out.read(), err.read()
    if p.returncode != 0 or any(r in log for r in REPORTS):
        lines = [line for line in log.splitlines() if not line.startswith("D ")]
        sys.exit(f"{label}: exit {p.returncode}\n" + "\n".join(lines[-60:]))
    return report


def played(report):
    for line in report.splitlines():
        if line.startswith("games: "):
            return int(line.split()[1])
    return 0


def peak_kb(binary, games):
    """Peak resident memory of one process playing `games` games, read with wait4."""
    p = subprocess.Popen([binary, "--simulate", str(games), "--animated", "--seed", "1"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    out = p.stdout.read()
    _, code, usage = os.wait4(p.pid, 0)
    if os.waitstatus_to_exitcode(code) != 0:
        sys.exit(f"{games} games: exit {os.waitstatus_to_exitcode(code)}")
    return usage.ru_maxrss, played(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("games", type=int)
    parser.add_argument("--workers", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--memory")
    args = parser.parse_args()

    start = time.time()
    workers = max(1, min(args.workers, args.games))
    share = [args.games // workers + (1 if i < args.games % workers else 0)
             for i in range(workers)]
    with tempfile.TemporaryDirectory(prefix="tilvara-longplay-") as folder:
        workers_run = [simulate(args.binary, n, seed + 1, folder) for seed, n in enumerate(share)]
        total = sum(played(check(w, f"worker {i + 1}")) for i, w in enumerate(workers_run))
    print(f"{total} games in {workers} sanitizer processes, {time.time() - start:.0f} s: "
          "no sanitizer report, no leak")
    if total < args.games:
        sys.exit(f"only {total} of {args.games} games finished")

    if args.memory:
        small, _ = peak_kb(args.memory, 100)
        large, n = peak_kb(args.memory, args.games)
        growth = 100.0 * (large - small) / small
        print(f"peak memory: {small} KB after 100 games, {large} KB after {n} games "
              f"({growth:+.1f} %)")
        sys.exit(0 if growth <= 5.0 else 1)


if __name__ == "__main__":
    main()
