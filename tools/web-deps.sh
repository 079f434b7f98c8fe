#!/usr/bin/env bash
# Builds the libraries of the web build once and keeps them: SDL2, SDL2_ttf shaping with
# HarfBuzz, SDL2_image (its own PNG/JPEG decoder, no libpng), FreeType and FriBiDi, from
# Debian 12's source packages, compiled with emscripten into DIR/prefix, optimised for size
# (MinSizeRel: they are most of what a first visit downloads). Installs the Debian packages it needs first (through sudo when not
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

# Debian 12's versions (SDL2 2.26, SDL2_ttf 2.20, SDL2_image 2.6, FreeType 2.12, HarfBuzz 6.0,
# FriBiDi 1.0.8), with whatever fixes the release carries now.
need_sources=""
for package in libsdl2 libsdl2-ttf libsdl2-image freetype harfbuzz fribidi; do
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

# SDL without what the page never draws with: YUV textures, run-length-coded and 1-bit or
# 8-bit surfaces, 16-bit RGB565 conversions, haptics, sensors, battery state and the
# offscreen video driver (the page has its canvas).
build sdl2 "$(source_dir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
    -DSDL_OFFSCREEN=OFF \
    -DCMAKE_C_FLAGS="-DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0 -DSDL_HAVE_BLIT_0=0 -DSDL_HAVE_BLIT_1=0 \
-DSDL_HAVE_BLIT_N_RGB565=0"
# FreeType reads the game's own fonts alone: TrueType outlines without hinting instructions
# (the fonts are cut down without them and drawn with the light auto-hinter), no variations,
# colour or bitmap glyphs, compressed or Mac fonts, nor the Adobe glyph list (the fonts map
# their characters themselves). Its options header is the library's with those switched off.
FT_SRC="$(source_dir freetype)"
mkdir -p "$DIR/freetype-options"
sed -E 's@^#define (FT_CONFIG_OPTION_(ENVIRONMENT_PROPERTIES|SUBPIXEL_RENDERING|USE_LZW|USE_ZLIB|MAC_FONTS|GUESSING_EMBEDDED_RFORK|INCREMENTAL|SVG|ADOBE_GLYPH_LIST)|TT_CONFIG_OPTION_(EMBEDDED_BITMAPS|COLOR_LAYERS|BYTECODE_INTERPRETER|SUBPIXEL_HINTING|GX_VAR_SUPPORT|BDF)|TT_CONFIG_CMAP_FORMAT_(0|2|6|8|10|13))\b.*@/* #undef \1 (web-deps.sh) */@' \
    "$FT_SRC/include/freetype/config/ftoption.h" >"$DIR/freetype-options/tilvara-ftoption.h"
# (The libraries built against FreeType read its headers with the same options.)
FT_OPTIONS="-I$DIR/freetype-options -DFT_CONFIG_OPTIONS_H=\\\"tilvara-ftoption.h\\\""
build freetype "$FT_SRC" -DFT_DISABLE_ZLIB=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DCMAKE_C_FLAGS="$FT_OPTIONS"
# HarfBuzz in its smallest configuration (HB_TINY): OpenType shaping of TrueType fonts, with
# FreeType's glyph functions, and nothing the game does not draw with (CFF, colour, variable
# fonts, AAT, subsetting).
# Its traces name every function they pass through, even switched off as here: the names
# (tens of kilobytes of text) give way to an empty one.
sed -i 's/^#define HB_FUNC __PRETTY_FUNCTION__$/#define HB_FUNC ""/' "$(source_dir harfbuzz)/src/hb.hh"
build harfbuzz "$(source_dir harfbuzz)" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF \
    -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF \
    -DCMAKE_CXX_FLAGS="-DHB_TINY -fno-exceptions -fno-rtti $FT_OPTIONS" \
    -DCMAKE_C_FLAGS="-DHB_TINY $FT_OPTIONS"
# HarfBuzz 6.0's own package file names an include folder "/harfbuzz" and a Threads target
# the web build has not: a plain one of the same name takes its place.
cat >"$PREFIX/lib/cmake/harfbuzz/harfbuzzConfig.cmake" <<CONFIG
# Written by tools/web-deps.sh in place of the one HarfBuzz installs.
if(NOT TARGET harfbuzz::harfbuzz)
  add_library(harfbuzz::harfbuzz STATIC IMPORTED)
  set_target_properties(harfbuzz::harfbuzz PROPERTIES
    IMPORTED_LOCATION "$PREFIX/lib/libharfbuzz.a"
    INTERFACE_INCLUDE_DIRECTORIES "$PREFIX/include/harfbuzz"
    INTERFACE_LINK_LIBRARIES "$PREFIX/lib/libfreetype.a")
endif()
set(harfbuzz_FOUND TRUE)
CONFIG
rm -f "$PREFIX"/lib/cmake/harfbuzz/harfbuzzConfig-*.cmake
build sdl2_ttf "$(source_dir libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=ON -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DCMAKE_C_FLAGS="$FT_OPTIONS" \
    -Dharfbuzz_DIR="$PREFIX/lib/cmake/harfbuzz"
# SDL2_image reads the cross-promotion icons, PNG and JPEG alone, with its own decoder.
build sdl2_image "$(source_dir libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
    -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
    -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_JPG_SAVE=OFF \
    -DSDL2_DIR="$PREFIX/lib/cmake/SDL2"

# FriBiDi orders mixed-direction lines. Its library is a few C files with the Unicode tables
# already generated: compiled here directly, with the configuration its build would write.
if [ ! -f "$DIR/fribidi.stamp" ]; then
    echo "Building fribidi for the web"
    fribidi_src="$(source_dir fribidi)"
    fribidi_version="$(basename "$fribidi_src" | sed 's/^fribidi-//')"
    rm -rf "$DIR/build-fribidi"
    mkdir -p "$DIR/build-fribidi" "$PREFIX/include/fribidi" "$PREFIX/lib/pkgconfig"
    sed -e "s/@configure_input@/written by web-deps.sh/" -e "s/@PACKAGE@/fribidi/" \
        -e "s/@PACKAGE_NAME@/GNU FriBidi/" -e "s/@PACKAGE_BUGREPORT@//" \
        -e "s/@FRIBIDI_VERSION@/$fribidi_version/" \
        -e "s/@FRIBIDI_MAJOR_VERSION@/$(echo "$fribidi_version" | cut -d. -f1)/" \
        -e "s/@FRIBIDI_MINOR_VERSION@/$(echo "$fribidi_version" | cut -d. -f2)/" \
        -e "s/@FRIBIDI_MICRO_VERSION@/$(echo "$fribidi_version" | cut -d. -f3)/" \
        -e "s/@FRIBIDI_INTERFACE_VERSION@/4/" -e "s/@SIZEOF_INT@/4/" \
        -e "s/@FRIBIDI_MSVC_BUILD_PLACEHOLDER@/#undef FRIBIDI_BUILT_WITH_MSVC/" \
        "$fribidi_src/lib/fribidi-config.h.in" >"$DIR/build-fribidi/fribidi-config.h"
    (cd "$DIR/build-fribidi" &&
        for c in "$fribidi_src"/lib/*.c; do
            emcc -Oz -DHAVE_STDLIB_H=1 -DHAVE_STRING_H=1 -DHAVE_STRINGIZE=1 -DSTDC_HEADERS=1 \
                -DFRIBIDI_NO_DEPRECATED -I. -I"$fribidi_src/lib" -c "$c" -o "$(basename "$c" .c).o"
        done &&
        emar rcs libfribidi.a ./*.o) >"$DIR/fribidi.log" 2>&1 || { tail -30 "$DIR/fribidi.log"; exit 1; }
    cp "$DIR/build-fribidi/libfribidi.a" "$PREFIX/lib/"
    cp "$DIR/build-fribidi/fribidi-config.h" "$fribidi_src"/lib/fribidi*.h "$PREFIX/include/fribidi/"
    printf 'prefix=%s\nName: fribidi\nDescription: Unicode bidirectional algorithm\nVersion: %s\nLibs: -L${prefix}/lib -lfribidi\nCflags: -I${prefix}/include/fribidi\n' \
        "$PREFIX" "$fribidi_version" >"$PREFIX/lib/pkgconfig/fribidi.pc"
    touch "$DIR/fribidi.stamp"
fi
echo "Web libraries ready in $PREFIX"
