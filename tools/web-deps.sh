#!/usr/bin/env bash
# Builds the libraries of the web build once and keeps them: SDL2, SDL2_ttf, SDL2_image (its
# own PNG/JPEG decoder, no libpng) and FreeType, from Debian 12's source packages, compiled
# with emscripten into DIR/prefix, optimised for size (MinSizeRel: they are most of what a
# first visit downloads). Installs the Debian packages it needs first (through sudo when not
# root). A library whose stamp file exists is not built again, so a change to how they are
# built goes with a new DIR (the Makefile's WEB_DEPS).
#
# Usage: tools/web-deps.sh DIR
set -euo pipefail
trap 'echo "web-deps.sh: failed at line $LINENO" >&2' ERR

DIR="$(mkdir -p "${1:?usage: web-deps.sh DIR}" && cd "$1" && pwd)"
PREFIX="$DIR/prefix"
SRC="$DIR/src"
JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
PKGS="emscripten binaryen brotli node-acorn chromium dpkg-dev cmake ninja-build nlohmann-json3-dev python3"

SUDO=""
if [ "$(id -u)" != 0 ]; then
    if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else SUDO="none"; fi
fi

# Another package manager at work (an unattended upgrade, a second build) holds apt's locks:
# the command is tried again every 5 s for up to APT_LOCK_WAIT seconds before it fails.
APT_LOCK_WAIT="${APT_LOCK_WAIT:-300}"
apt_wait() {
    local deadline=$((SECONDS + APT_LOCK_WAIT)) log
    log="$(mktemp)"
    until "$@" 2>"$log"; do
        cat "$log" >&2
        if ! grep -qE 'Could not get lock|Unable to lock|Unable to acquire the dpkg frontend lock' \
            "$log" || [ "$SECONDS" -ge "$deadline" ]; then
            rm -f "$log"
            return 1
        fi
        echo "web-deps.sh: the package manager is busy; trying again in 5 s" >&2
        sleep 5
    done
    cat "$log" >&2
    rm -f "$log"
}

missing=""
for p in $PKGS; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed' ||
        missing="$missing $p"
done
# npm comes with some Node.js builds and is a package of its own with others.
command -v npm >/dev/null 2>&1 || missing="$missing npm"
if [ -n "$missing" ]; then
    echo "Installing missing packages:$missing"
    if [ "$SUDO" = none ]; then
        echo "Cannot install packages. Run as root: apt-get install -y$missing"
        exit 1
    fi
    apt_wait $SUDO apt-get -o DPkg::Lock::Timeout="$APT_LOCK_WAIT" update -qq
    apt_wait $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$APT_LOCK_WAIT" \
        install -y -qq --no-install-recommends $missing
fi

# Debian's emscripten finds acorn among Debian's node packages.
export NODE_PATH=/usr/share/nodejs

# Source packages come through source lists of our own: the machine's package sources, each
# as a source-package entry, in a folder of ours, so the machine's apt setup is left as it is.
fetch_sources() {
    local apt="$DIR/apt"
    rm -rf "$apt/sources.list.d"
    mkdir -p "$apt/lists/partial" "$apt/sources.list.d" "$SRC"
    local file
    : >"$apt/sources.list"
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >>"$apt/sources.list"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        sed 's/^Types:.*/Types: deb-src/' "$file" >"$apt/sources.list.d/$(basename "$file")"
    done
    local opts=(-o "Dir::Etc::SourceList=$apt/sources.list"
        -o "Dir::Etc::SourceParts=$apt/sources.list.d" -o "Dir::State::Lists=$apt/lists"
        -o "Dir::Cache=$apt/cache" -o "APT::Sandbox::User=root")
    if [ ! -f "$apt/updated" ]; then
        apt-get "${opts[@]}" update -qq
        touch "$apt/updated"
    fi
    (cd "$SRC" && apt-get "${opts[@]}" source -qq "$@")
}

# The unpacked source folder of a package ("libsdl2-2.26.5+dfsg"), empty when not fetched.
source_dir() {
    ls -d "$SRC/$1"-[0-9]* 2>/dev/null | head -1
}

# Debian 12's versions (SDL2 2.26, SDL2_ttf 2.20, SDL2_image 2.6, FreeType 2.12), with
# whatever fixes the release carries now.
need_sources=""
for package in libsdl2 libsdl2-ttf libsdl2-image freetype; do
    [ -n "$(source_dir "$package")" ] || need_sources="$need_sources $package"
done
[ -z "$need_sources" ] || fetch_sources $need_sources

# build NAME SOURCE_DIR CMAKE_ARGS...: configure, build and install one library.
build() {
    local name="$1" source="$2"
    shift 2
    [ -f "$DIR/$name.stamp" ] && return 0
    echo "Building $name for the web"
    rm -rf "$DIR/build-$name"
    emcmake cmake -S "$source" -B "$DIR/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
        -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" >"$DIR/$name.log" 2>&1 ||
        { tail -30 "$DIR/$name.log"; exit 1; }
    cmake --build "$DIR/build-$name" -j "$JOBS" >>"$DIR/$name.log" 2>&1 &&
        cmake --install "$DIR/build-$name" >>"$DIR/$name.log" 2>&1 ||
        { tail -30 "$DIR/$name.log"; exit 1; }
    touch "$DIR/$name.stamp"
}

build sdl2 "$(source_dir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
build freetype "$(source_dir freetype)" -DFT_DISABLE_ZLIB=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build sdl2_ttf "$(source_dir libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=OFF -DSDL2_DIR="$PREFIX/lib/cmake/SDL2"
build sdl2_image "$(source_dir libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
    -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
    -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_JPG_SAVE=OFF \
    -DSDL2_DIR="$PREFIX/lib/cmake/SDL2"
echo "Web libraries ready in $PREFIX"
