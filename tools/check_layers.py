#!/usr/bin/env python3
"""Checks the include rules of the source tree's layers (src/layers.txt).

  check_layers.py SRC_DIR [NINJA_BUILD_DIR]
  check_layers.py --doc LAYERS_TXT ARCHITECTURE_MD         the document's table is the file's
  check_layers.py --write-doc LAYERS_TXT ARCHITECTURE_MD   writes that table into the document
  check_layers.py --self-test

- Every folder of src/ and every folder of src/platform/ stands in a layer of LAYERS_TXT; a
  file includes only folders of its own layer and of the layers below.
- platform/ (the engine) includes no game or program header.
- The game's and the program's folders include only platform/ headers, the C++ standard
  library, nlohmann-json and their own folders; never SDL, curl, emscripten or an OS header.
- rules/ (the rules as plain values, the game's lowest layer) includes no engine header either.
- With a Ninja build folder, the headers the compiler actually read for every game and
  program object file are checked too, so an engine header that hands SDL or curl on is caught.

Prints one line per broken rule (file:line: what) and exits 1 if there is any.
"""
import os
import re
import subprocess
import sys
import tempfile

ENGINE = "platform"
# Folders above the engine that know nothing of it: they build without the engine's headers.
ENGINE_FREE = {"rules"}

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
# The object files of the libraries above the engine, in ninja's deps log.
PROGRAM_OBJECTS = re.compile(r"tilvara_(rules|game|scenes|harness|app)\.dir/")

DOC_BEGIN = "<!-- layers: written from src/layers.txt by tools/check_layers.py --write-doc -->"
DOC_END = "<!-- end of layers -->"


def read_layers(path):
    """[(library, [folders])], lowest first."""
    layers = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if words:
                layers.append((words[0], words[1:]))
    return layers


def ranks(layers):
    """Ranks of the engine's folders and of the folders above it, each lowest first."""
    engine, game = {}, {}
    for rank, (library, folders) in enumerate(layers):
        for folder in folders:
            (engine if library == ENGINE else game)[folder] = rank
    return engine, game


def sources(root):
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if name.endswith((".h", ".hpp", ".cpp")):
                yield os.path.join(folder, name)


def check_includes(src, layers):
    engine_rank, game_rank = ranks(layers)
    problems = []
    for path in sources(src):
        rel = os.path.relpath(path, src).replace(os.sep, "/")
        if "/" not in rel:
            continue
        top = rel.split("/", 1)[0]
        if top == ENGINE:
            own, table = rel.split("/")[1] if rel.count("/") > 1 else "", engine_rank
        else:
            own, table = top, game_rank
        if own not in table:
            problems.append(f"{rel}:1: {os.path.dirname(rel)}/ is in no layer")
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                quoted, name = m.group(1) == '"', m.group(2)
                where = f"{rel}:{number}"
                parts = name.split("/")
                if top == ENGINE:
                    if not quoted:
                        continue
                    if parts[0] != ENGINE:
                        problems.append(f"{where}: the engine includes \"{name}\"")
                    elif len(parts) < 3 or parts[1] not in engine_rank:
                        problems.append(f"{where}: \"{name}\" is in no layer of the engine")
                    elif engine_rank[parts[1]] > engine_rank[own]:
                        problems.append(f"{where}: platform/{own}/ reaches up into \"{name}\"")
                    continue
                if quoted:
                    folder = parts[0] if len(parts) > 1 else ""
                    if folder == ENGINE:
                        if own in ENGINE_FREE:
                            problems.append(f"{where}: {own}/ includes the engine's \"{name}\"")
                        continue
                    if folder not in game_rank:
                        problems.append(f"{where}: the game includes \"{name}\"")
                    elif game_rank[folder] > game_rank[own]:
                        problems.append(f"{where}: {own}/ reaches up into \"{name}\"")
                elif name not in STANDARD and not name.startswith(THIRD_PARTY_FOR_GAME):
                    problems.append(f"{where}: the game includes <{name}>")
    return problems


def check_compiled(build):
    """Headers read by the compiler for the game's and the program's objects (ninja's deps)."""
    if not os.path.exists(os.path.join(build, "build.ninja")):
        return []
    out = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True)
    if out.returncode != 0:
        return [f"{build}: ninja -t deps failed: {out.stderr.strip()}"]
    problems, target = [], None
    for line in out.stdout.splitlines():
        if line and not line.startswith(" "):
            target = line.split(":", 1)[0]
        elif target and PROGRAM_OBJECTS.search(target) and FORBIDDEN_READ.search(line):
            problems.append(f"{target}: the game reads {line.strip()}")
    return problems


def doc_table(layers):
    """The layers as the document shows them: the engine's and the rest, each numbered."""
    lines = [DOC_BEGIN, "", "| library | layer | folders |", "|---|---|---|"]
    numbers = {}
    for library, folders in layers:
        side = ENGINE if library == ENGINE else "game"
        numbers[side] = numbers.get(side, 0) + 1
        prefix = "platform/" if library == ENGINE else ""
        names = ", ".join(f"`{prefix}{folder}`" for folder in folders)
        lines.append(f"| `tilvara_{library}` | {numbers[side]} | {names} |")
    return "\n".join(lines + ["", DOC_END])


def split_doc(text):
    begin, end = text.find(DOC_BEGIN), text.find(DOC_END)
    if begin < 0 or end < begin:
        return None
    return text[:begin], text[begin:end + len(DOC_END)], text[end + len(DOC_END):]


def check_doc(layers_path, doc_path, write):
    with open(doc_path, encoding="utf-8") as f:
        text = f.read()
    parts = split_doc(text)
    if parts is None:
        print(f"{doc_path}: no table of layers between {DOC_BEGIN} and {DOC_END}")
        return 1
    table = doc_table(read_layers(layers_path))
    if parts[1] == table:
        print(f"{doc_path}: the table of layers is {layers_path}'s")
        return 0
    if write:
        with open(doc_path, "w", encoding="utf-8") as f:
            f.write(parts[0] + table + parts[2])
        print(f"{doc_path}: table of layers written from {layers_path}")
        return 0
    print(f"{doc_path}: the table of layers differs from {layers_path}; "
          "run tools/check_layers.py --write-doc")
    return 1


def self_test():
    """The rules on a small tree with one fault of each kind, and clean files."""
    layers_text = """# test
platform  seq
platform  core
platform  render
platform  web
rules     rules
game      foundation
game      board
game      game
scenes    scenes
app       app
"""
    cases = {
        # Clean: each includes only its own layer or below.
        "platform/core/A.cpp": '#include "platform/core/A.h"\n#include "platform/seq/S.h"\n'
        "#include <SDL.h>\n",
        "platform/web/W.cpp": '#include "platform/render/R.h"\n#include <emscripten.h>\n',
        "board/Board.cpp": '#include "foundation/Logger.h"\n#include <vector>\n'
        "#include <nlohmann/json.hpp>\n#include \"platform/web/W.h\"\n",
        "app/App.cpp": '#include "scenes/Scenes.h"\n#include "game/GameManager.h"\n',
        # One fault each.
        "platform/core/Game.cpp": '#include "game/GameManager.h"\n',
        "platform/seq/Up.cpp": '#include "platform/core/Log.h"\n',
        "platform/render/Web.cpp": '#include "platform/web/WebPage.h"\n',
        "platform/render/Nowhere.cpp": '#include "platform/gone/Gone.h"\n',
        "platform/extra/E.cpp": '#include "platform/core/A.h"\n',
        "board/Up.cpp": '#include "game/GameManager.h"\n',
        "board/Os.cpp": "#include <unistd.h>\n",
        "board/Sdl.cpp": "#include <SDL2/SDL.h>\n",
        "board/App.cpp": '#include "scenes/GameData.h"\n',
        "scenes/Scenes.cpp": '#include "app/App.h"\n',
        "app/main.cpp": "#include <unistd.h>\n",
        "stray/Stray.cpp": '#include "board/Board.h"\n',
        "rules/Model.cpp": '#include "platform/core/Random.h"\n#include <map>\n',
        "rules/Up.cpp": '#include "board/Board.h"\n',
    }
    expected = sorted([
        "platform/core/Game.cpp:1", "platform/seq/Up.cpp:1", "platform/render/Web.cpp:1",
        "platform/render/Nowhere.cpp:1", "platform/extra/E.cpp:1", "board/Up.cpp:1",
        "board/Os.cpp:1", "board/Sdl.cpp:1", "board/App.cpp:1", "scenes/Scenes.cpp:1",
        "app/main.cpp:1", "stray/Stray.cpp:1", "rules/Model.cpp:1", "rules/Up.cpp:1"])
    with tempfile.TemporaryDirectory() as root:
        for rel, text in cases.items():
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w") as f:
                f.write(text)
        layers_path = os.path.join(root, "layers.txt")
        with open(layers_path, "w") as f:
            f.write(layers_text)
        layers = read_layers(layers_path)
        found = sorted(":".join(p.split(":")[:2]) for p in check_includes(root, layers))
        # The document: a drifted table is found, written, and then found to agree.
        doc = os.path.join(root, "doc.md")
        with open(doc, "w") as f:
            f.write(f"# Doc\n\n{DOC_BEGIN}\n| old |\n{DOC_END}\n\nafter\n")
        quiet = open(os.devnull, "w")
        stdout, sys.stdout = sys.stdout, quiet
        try:
            doc_results = [check_doc(layers_path, doc, False), check_doc(layers_path, doc, True),
                           check_doc(layers_path, doc, False)]
        finally:
            sys.stdout = stdout
            quiet.close()
        with open(doc) as f:
            kept = f.read().endswith("\n\nafter\n")
    if found != expected:
        print(f"self-test: expected {expected}, found {found}")
        return 1
    if doc_results != [1, 0, 0] or not kept:
        print(f"self-test: the document's table check answered {doc_results}, text kept: {kept}")
        return 1
    print("self-test: every planted fault found, nothing else; a drifted table found and mended")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) == 4 and argv[1] in ("--doc", "--write-doc"):
        return check_doc(argv[2], argv[3], argv[1] == "--write-doc")
    if len(argv) not in (2, 3):
        print(__doc__.strip())
        return 2
    layers = read_layers(os.path.join(argv[1], "layers.txt"))
    problems = check_includes(argv[1], layers)
    if len(argv) == 3:
        problems += check_compiled(argv[2])
    for p in problems:
        print(p)
    if not problems:
        print("layers: every include follows the rules")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
