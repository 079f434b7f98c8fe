# Two commands for a new user: `make run` builds and opens the game, `make test` builds and
# runs every test. Both install the Debian packages that are missing first.

PRESET  ?= dev
BUILD   := build
PKGS    := cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev \
           nlohmann-json3-dev libcurl4-openssl-dev libgtest-dev libgmock-dev libbenchmark-dev \
           libharfbuzz-dev libfribidi-dev \
           zlib1g-dev gettext libharfbuzz-bin \
           python3 strace xvfb xauth x11-apps x11-utils openbox wmctrl xdotool \
           appstream desktop-file-utils man-db
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build deps bench asan asan-deps tsan format format-check clean soak longplay monkey

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found: run the game headless with 'build/tilvara --headless --frames 600 --screenshot shot.png' (see README)"; \
	  exit 1; \
	fi
	./$(BUILD)/tilvara

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

build: deps
	@[ -f $(BUILD)/build.ninja ] || cmake --preset $(PRESET)
	cmake --build $(BUILD) -j $(JOBS)

# The window figures run the game under Xvfb (a virtual X display): xdotool hides its window.
BENCH_PKGS := xvfb xauth xdotool

bench: deps
	@$(MAKE) --no-print-directory deps PKGS="$(BENCH_PKGS)"
	@[ -f build-release/build.ninja ] || cmake --preset release
	cmake --build build-release -j $(JOBS) --target tilvara_bench tilvara
	python3 tools/bench_table.py build-release/bench/tilvara_bench build-release/tilvara

# Every unit and end-to-end test built with clang, warnings as errors, under AddressSanitizer
# and UndefinedBehaviorSanitizer.
ASAN_PKGS := clang libclang-rt-14-dev

asan: deps asan-deps
	@[ -f build-asan/build.ninja ] || cmake --preset asan
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

asan-deps:
	@$(MAKE) --no-print-directory deps PKGS="$(ASAN_PKGS)"

# Every unit test built with clang, warnings as errors, under ThreadSanitizer (the end-to-end
# tests and the random players stay with the other builds: under it they would take longer
# than CI has).
tsan: deps asan-deps
	@[ -f build-tsan/build.ninja ] || cmake --preset tsan
	cmake --build build-tsan -j $(JOBS) --target tilvara_tests
	cd build-tsan && ctest --output-on-failure -j $(JOBS) -L unit

# Sudden death at full length: the game killed at 1000 random moments, each restart checked.
soak: build
	TILVARA_KILLS=1000 python3 tests/e2e/test_sudden_death.py build/tilvara

# Long play: 10,000 games with the bot in the asan build, spread over one process per core
# (no sanitizer report, no leak), then the peak memory of the optimised build after 100 and
# after 10,000 games in one process (within 5 %).
LONGPLAY_GAMES ?= 10000
longplay: deps asan-deps
	@[ -f build-asan/build.ninja ] || cmake --preset asan
	@[ -f build-release/build.ninja ] || cmake --preset release
	cmake --build build-asan -j $(JOBS) --target tilvara
	cmake --build build-release -j $(JOBS) --target tilvara
	python3 tools/longplay.py build-asan/tilvara $(LONGPLAY_GAMES) --workers $(JOBS) \
	  --memory build-release/tilvara

# The random players: 10,000 short games from random saved positions with random input, the
# game checking what must always hold after every frame; then the window player for
# WINDOW_MINUTES, the game in real windows under Xvfb (with and without a window manager)
# judged by what the display shows. A run that breaks a rule prints its seed and the command
# that replays it, and keeps its files in build/monkey-failures/. Last, two window runs
# without a window manager that once went wrong are played again.
MONKEY_GAMES ?= 10000
WINDOW_MINUTES ?= 30
monkey: build
	python3 tools/monkey.py $(BUILD)/tilvara --games $(MONKEY_GAMES) --workers $(JOBS) \
	  --keep $(BUILD)/monkey-failures; games=$$?; \
	python3 tools/window_monkey.py $(BUILD)/tilvara --minutes $(WINDOW_MINUTES) \
	  --workers $(JOBS) --keep $(BUILD)/monkey-failures; windows=$$?; \
	python3 tools/window_monkey.py $(BUILD)/tilvara --runs 36 46 --wm none \
	  --workers 2 --keep $(BUILD)/monkey-failures; seeds=$$?; \
	exit $$((games | windows | seeds))

SOURCES = find src tests bench fuzz tools -name '*.cpp' -o -name '*.h'

format:
	$(SOURCES) | xargs clang-format -i

# Fails, naming the lines, when a source is not formatted as .clang-format says.
format-check:
	@$(MAKE) --no-print-directory deps PKGS=clang-format
	$(SOURCES) | xargs clang-format --dry-run -Werror

# Every fuzz target at once for FUZZ_SECONDS seconds (FUZZ_WORKERS processes each), from the
# seeds in fuzz/corpus/; prints each target's execution count. Needs clang and libFuzzer.
FUZZ_SECONDS ?= 60
FUZZ_WORKERS ?= 1
FUZZ_PKGS    := clang libclang-rt-14-dev

.PHONY: fuzz fuzz-deps

fuzz: deps fuzz-deps
	@[ -f build-fuzz/build.ninja ] || cmake --preset fuzz
	cmake --build build-fuzz -j $(JOBS)
	fuzz/run.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_WORKERS)

fuzz-deps:
	@$(MAKE) --no-print-directory deps PKGS="$(FUZZ_PKGS)"

# The web build: build-web/tilvara.html, .js and .wasm, made with Debian's emscripten against
# SDL2, SDL2_ttf, SDL2_image and FreeType built from Debian's sources into WEB_DEPS once (kept
# between builds; 'make clean' leaves them), then the site in build-web/site/: index.html,
# hashed names, the app manifest with icons drawn by the desktop build's tilvara_icon, the
# service worker, the software centres' screenshot taken by the desktop build, and .gz/.br
# beside each file. dist-web packs the site as one zip; serve-web serves it (under WEB_BASE,
# e.g. /games/tilvara/); test-web plays it in Debian's Chromium; bench-web prints what the
# first visit downloads.
WEB_DEPS  := build-web-deps-shaping
WEB_ENV   := NODE_PATH=/usr/share/nodejs
WEB_PORT  ?= 8000
WEB_BASE  ?= /

.PHONY: web test-web web-deps serve-web bench-web dist-web

web-deps:
	@JOBS=$(JOBS) tools/web-deps.sh $(WEB_DEPS)

web: web-deps deps
	@[ -f build-web/build.ninja ] || $(WEB_ENV) cmake --preset web
	$(WEB_ENV) cmake --build build-web -j $(JOBS)
	@[ -f $(BUILD)/build.ninja ] || cmake --preset $(PRESET)
	cmake --build $(BUILD) -j $(JOBS) --target tilvara_icon tilvara
	@mkdir -p build-web/icons
	./$(BUILD)/tilvara_icon build-web/icons
	python3 tools/store_screenshot.py $(BUILD)/tilvara build-web/icons/screenshot.png
	python3 tools/web_site.py build-web build-web/icons

dist-web: web
	python3 tools/dist_web.py build-web/site build-web/version.txt build-web

serve-web: web
	node web/serve.mjs build-web/site $(WEB_PORT) $(WEB_BASE)

web/node_modules/.package-lock.json: web/package.json web/package-lock.json
	cd web && npm ci --no-audit --no-fund

test-web: dist-web web/node_modules/.package-lock.json
	cd web && node --test test/

# The first visit's download (gzip and brotli) against its goal, then the page's main-thread
# busy share on a still play screen in Chromium at device pixel ratio 3.
bench-web: web web/node_modules/.package-lock.json
	python3 tools/web_size.py build-web/site
	cd web && node bench.mjs

# Installing: the program, its menu entry, icons, AppStream entry, manual page and README from
# an optimised build (build-release/), into PREFIX under DESTDIR. 'make uninstall' removes what
# the last install put there.
PREFIX  ?= /usr/local
DESTDIR ?=

.PHONY: install uninstall deb test-deb

install: deps
	@[ -f build-release/build.ninja ] || cmake --preset release
	cmake --build build-release -j $(JOBS) --target tilvara tilvara_install_files
	DESTDIR="$(DESTDIR)" cmake --install build-release --prefix "$(PREFIX)" --strip

uninstall:
	@[ -f build-release/install_manifest.txt ] || { echo "Nothing was installed from build-release/"; exit 1; }
	sed 's|^|$(DESTDIR)|' build-release/install_manifest.txt | xargs rm -f
	rmdir "$(DESTDIR)$(PREFIX)/share/doc/tilvara" 2>/dev/null || true

# The Debian package, build-deb/tilvara_VERSION_ARCH.deb, built with Debian's hardening flags;
# its dependencies are read from the program (tools/make_deb.py); lintian must find no error.
# test-deb installs it into a scratch root, runs it and removes it.
DEB_MAINTAINER ?= The Tilvara developers <maintainers@tilvara.invalid>
DEB_PKGS  := dpkg-dev lintian fakeroot
DEB_FLAGS := DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get

deb: deps
	@$(MAKE) --no-print-directory deps PKGS="$(DEB_PKGS)"
	@[ -f build-deb/build.ninja ] || CXXFLAGS="$$($(DEB_FLAGS) CPPFLAGS) $$($(DEB_FLAGS) CXXFLAGS)" \
	  LDFLAGS="$$($(DEB_FLAGS) LDFLAGS)" cmake --preset deb
	cmake --build build-deb -j $(JOBS)
	python3 tools/make_deb.py build-deb build-deb "$(DEB_MAINTAINER)"
	lintian --fail-on error --display-info build-deb/tilvara_*.deb

test-deb: deb
	python3 tests/packaging/test_deb.py build-deb/tilvara_*.deb

clean:
	rm -rf build build-asan build-tsan build-release build-web build-deb

deps:
	@missing=""; \
	for p in $(PKGS); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing missing packages:$$missing"; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=""; \
	  elif command -v sudo >/dev/null 2>&1; then SUDO="sudo"; \
	  else echo "Cannot install packages. Run as root: apt-get install -y$$missing"; exit 1; fi; \
	  ( $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq$$missing ) \
	    || { echo "Package install failed. Run as root: apt-get install -y$$missing"; exit 1; }; \
	fi
