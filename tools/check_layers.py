#!/usr/bin/env python3
"""Checks the include rules of the source tree's layers.

  check_layers.py SRC_DIR [NINJA_BUILD_DIR]
  check_layers.py --self-test

- platform/ (the engine) includes no game or program header.
- The game's folders include only platform/ headers, the C++ standard library,
  nlohmann-json and folders of their own layer or below (LAYERS); never SDL, curl,
  emscripten or an OS header.
- With a Ninja build folder, the headers the compiler actually read for every game object
  file are checked too, so an engine header that hands SDL or curl on is caught.

Prints one line per broken rule (file:line: what) and exits 1 if there is any.
"""
import os
import re
import subprocess
import sys
import tempfile

# The game's folders and then the program's, lowest first. A folder may include its own
# layer's folders and every folder of a lower layer.
LAYERS = [
    ["foundation", "content"],
    ["sound", "remoteconfig", "notifications", "screenmgr"],
    ["board", "ads", "leaderboard"],
    ["blocks", "tutorial", "score", "input"],
    ["screens"],
    ["game"],
    ["scenes"],
    ["harness"],
    ["reader"],
    ["app"],
]
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}

# The headers of the C++20 standard library, the C ones it carries included.
STANDARD = set("""
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv
chrono cinttypes climits clocale cmath codecvt compare complex concepts condition_variable
coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar
cwctype deque exception execution filesystem format forward_list fstream functional future
initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map
memory memory_resource mutex new numbers numeric optional ostream queue random ranges ratio
regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
version
""".split())
THIRD_PARTY_FOR_GAME = ("nlohmann/",)

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# What the game must never see, even through an engine header.
FORBIDDEN_READ = re.compile(r"/(SDL2|curl|emscripten)/")


def sources(root):
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if name.endswith((".h", ".hpp", ".cpp")):
                yield os.path.join(folder, name)


def check_includes(src):
    problems = []
    for path in sources(src):
        rel = os.path.relpath(path, src).replace(os.sep, "/")
        top = rel.split("/", 1)[0]
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                quoted, name = m.group(1) == '"', m.group(2)
                where = f"{rel}:{number}"
                if top == "platform":
                    if quoted and not name.startswith("platform/"):
                        problems.append(f"{where}: the engine includes \"{name}\"")
                    continue
                if top not in RANK:
                    problems.append(f"{where}: {top}/ is in no layer")
                    break
                if quoted:
                    folder = name.split("/", 1)[0] if "/" in name else ""
                    if folder == "platform":
                        continue
                    if folder not in RANK:
                        problems.append(f"{where}: the game includes \"{name}\"")
                    elif RANK[folder] > RANK[top]:
                        problems.append(f"{where}: {top}/ reaches up into \"{name}\"")
                elif name not in STANDARD and not name.startswith(THIRD_PARTY_FOR_GAME):
                    problems.append(f"{where}: the game includes <{name}>")
    return problems


def check_compiled(build):
    """Headers read by the compiler for the game library's objects (ninja's deps log)."""
    if not os.path.exists(os.path.join(build, "build.ninja")):
        return []
    out = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True)
    if out.returncode != 0:
        return [f"{build}: ninja -t deps failed: {out.stderr.strip()}"]
    problems, target = [], None
    for line in out.stdout.splitlines():
        if line and not line.startswith(" "):
            target = line.split(":", 1)[0]
        elif target and "tilvara_game.dir" in target and FORBIDDEN_READ.search(line):
            problems.append(f"{target}: the game reads {line.strip()}")
    return problems


def self_test():
    """The rules on a small tree with one fault of each kind, and one clean file."""
    cases = {
        "platform/core/A.cpp": '#include "platform/core/A.h"\n#include <SDL.h>\n',
        "platform/core/B.cpp": '#include "game/GameManager.h"\n',
        "board/Board.cpp": '#include "foundation/Logger.h"\n#include <vector>\n'
        "#include <nlohmann/json.hpp>\n",
        "board/Up.cpp": '#include "game/GameManager.h"\n',
        "board/Os.cpp": "#include <unistd.h>\n",
        "board/Sdl.cpp": "#include <SDL2/SDL.h>\n",
        "board/App.cpp": '#include "scenes/GameData.h"\n',
        "scenes/Scenes.cpp": '#include "harness/Script.h"\n#include "game/GameManager.h"\n',
        "app/main.cpp": "#include <unistd.h>\n",
    }
    with tempfile.TemporaryDirectory() as root:
        for rel, text in cases.items():
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w") as f:
                f.write(text)
        found = sorted(p.split(":")[0] + ":" + p.split(":")[1] for p in check_includes(root))
    expected = sorted(["platform/core/B.cpp:1", "board/Up.cpp:1", "board/Os.cpp:1",
                       "board/Sdl.cpp:1", "board/App.cpp:1", "scenes/Scenes.cpp:1",
                       "app/main.cpp:1"])
    if found != expected:
        print(f"self-test: expected {expected}, found {found}")
        return 1
    print("self-test: every planted fault found, nothing else")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) not in (2, 3):
        print(__doc__.strip())
        return 2
    problems = check_includes(argv[1])
    if len(argv) == 3:
        problems += check_compiled(argv[2])
    for p in problems:
        print(p)
    if not problems:
        print("layers: every include follows the rules")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
