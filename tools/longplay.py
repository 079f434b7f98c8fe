"""Plays many games with the bot in one process and reports the peak memory after a few
games and after all of them: memory must not grow with the number of games played."""
import resource
import subprocess
import sys


def peak_kb(binary, games):
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    p = subprocess.run([binary, "--simulate", str(games), "--seed", "1"],
                       capture_output=True, text=True)
    if p.returncode != 0:
        sys.exit(f"{games} games: exit {p.returncode}\n{p.stderr[-3000:]}")
    if "ERROR: AddressSanitizer" in p.stderr or "runtime error" in p.stderr:
        sys.exit(f"{games} games: sanitizer report\n{p.stderr[-3000:]}")
    return resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss, before


def main():
    binary, games = sys.argv[1], int(sys.argv[2])
    small, _ = peak_kb(binary, 100)
    large, _ = peak_kb(binary, games)
    growth = 100.0 * (large - small) / small
    print(f"peak memory: {small} KB after 100 games, {large} KB after {games} games "
          f"({growth:+.1f} %)")
    sys.exit(0 if growth <= 5.0 else 1)


if __name__ == "__main__":
    main()
