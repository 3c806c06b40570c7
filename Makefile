# A thin wrapper around CMake. The engine ends up in build/zemur, compiled with a profile of
# its own bench and perft runs where the compiler allows (CMakeLists.txt, ZEMUR_PGO).
BUILD ?= build
# PGO=0 configures $(BUILD) without the profile: a development build, in which an edit
# recompiles only the files it touches (with the profile, every edit to the engine trains it
# again and recompiles all of it). LTO=0 leaves out link-time optimisation too, so that the
# programs link in a moment. PGO=1 and LTO=1 put them back; without them a configured folder
# keeps what it has, and a new one gets both.
PGO ?=
LTO ?=
on_off = $(if $(filter 0 off OFF no,$(1)),OFF,$(if $(filter 1 on ON yes,$(1)),ON,))
pgo_value = $(call on_off,$(PGO))
lto_value = $(call on_off,$(LTO))
ifneq ($(PGO),)
ifeq ($(pgo_value),)
$(error PGO=$(PGO): use PGO=0 (no profile) or PGO=1 (the profile))
endif
endif
ifneq ($(LTO),)
ifeq ($(lto_value),)
$(error LTO=$(LTO): use LTO=0 or LTO=1)
endif
endif
build_options = $(if $(pgo_value),-DZEMUR_PGO=$(pgo_value)) $(if $(lto_value),-DZEMUR_LTO=$(lto_value))
# True when PGO= or LTO= asks for something else than the folder has.
options_differ = { { test -n "$(pgo_value)" && ! grep -q '^ZEMUR_PGO:BOOL=$(pgo_value)$$' $(1)/CMakeCache.txt; } || \
	{ test -n "$(lto_value)" && ! grep -q '^ZEMUR_LTO:BOOL=$(lto_value)$$' $(1)/CMakeCache.txt; }; }
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

# Debian packages the tests need beyond the compiler tool chain: GoogleTest, xboard on a
# virtual X display with fairymax as its opponent and polyglot as its UCI adapter, groff to
# read the manual page, pgn-extract for the book-building recipe, and stockfish as the referee
# of perft by the rules of chess.
TEST_PACKAGES ?= libgtest-dev xboard xvfb fairymax polyglot groff-base pgn-extract stockfish

# The games the shipped book is built from, and the book itself.
BOOK_GAMES ?= data/book-games.pgn
BOOK ?= zemurbook.txt

.PHONY: all help configure engine run test test-quick test-packages test-asan bench book speed \
	speed-packages compare fuzz-book install clean windows windows-packages test-windows test-windows-packages \
	deb deb-packages dist check-dist

# A folder counts as configured only when CMake got as far as writing its build system; a
# configure that failed half-way leaves CMakeCache.txt alone, and is simply run again.
configure_log = $(BUILD)/configure.log
configured = test -f $(1)/CMakeCache.txt && { test -f $(1)/Makefile || test -f $(1)/build.ninja; }

# Plain `make` builds everything, the tests too, when GoogleTest is installed; without it, the
# engine and its tools alone, and one line says how to get the tests.
all:
	@mkdir -p $(BUILD)
	@if $(MAKE) --no-print-directory -s configure >$(configure_log) 2>&1; then \
	  cat $(configure_log); \
	  cmake --build $(BUILD) -j $(JOBS); \
	elif grep -q 'Could NOT find GTest' $(configure_log); then \
	  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZEMUR_TESTS=OFF $(build_options) >$(configure_log) 2>&1 && \
	  grep -E '^-- (Profile-guided build|Link-time optimisation)' $(configure_log) && \
	  cmake --build $(BUILD) -j $(JOBS) && \
	  echo "make: built the engine, but not the tests (GoogleTest is missing): 'make test' installs what they need and runs them"; \
	else \
	  cat $(configure_log); exit 1; \
	fi

help:
	@echo "make                 the engine and its tools in $(BUILD)/, and the tests when GoogleTest is installed"
	@echo "make engine          just the engine, $(BUILD)/zemur"
	@echo "make run             builds the engine and starts it here, with the shipped book"
	@echo "make install         installs under $(PREFIX) (PREFIX=/usr for Debian's layout; DESTDIR= to stage)"
	@echo "make configure       configures $(BUILD)/ with the tests (the other targets do it when needed)"
	@echo "make test            installs the Debian packages the tests need, builds and runs every test"
	@echo "make test-quick      the unit and process tests in $(QUICK_BUILD)/, a development build: the quick loop"
	@echo "make test-asan       the tests again in $(ASAN_BUILD)/, with the address and undefined-behaviour sanitizers"
	@echo "make bench           builds only the bench and runs it: node counts of fixed searches (signature 12743463)"
	@echo "make book            rebuilds $(BOOK) from $(BOOK_GAMES), keeping the old book if the new one is short"
	@echo "make speed OLD=dir   this build's speed against an older one (dir holds its zemur, zemur-bench, zemur-perft)"
	@echo "make compare OLD=dir every output of this build against an older one's, on $(COMPARE_GAMES) sessions"
	@echo "make fuzz-book       fuzzes the book reader for $(FUZZ_SECONDS) seconds in $(FUZZ_BUILD)/ (needs clang)"
	@echo "make deb             the Debian package in $(DEB_BUILD)/ with dpkg-buildpackage, checked by lintian"
	@echo "make windows         zemur.exe for 64-bit Windows (mingw-w64) and its release zip in $(WINDOWS_BUILD)/"
	@echo "make test-windows    the Windows build's tests under Wine, with transcripts compared to this build's"
	@echo "make dist            the source tarball, the .deb and the zip in $(DIST)/ with SHA256SUMS"
	@echo "make check-dist      make dist, then checks the three files as a user would find them"
	@echo "make web             the engine as WebAssembly and its page in $(WEB_BUILD)/ (emscripten, npm)"
	@echo "make serve-web       builds the page and serves it on 127.0.0.1:$(WEB_PORT)"
	@echo "make test-web        the WebAssembly engine against the native one, and games on the page in Chromium"
	@echo "make EXE=path        just the engine, at path, as a testing framework's worker builds it (in $(EXE_BUILD)/)"
	@echo "make exe EXE=path    the same, named"
	@echo "make clean           removes $(BUILD)/, $(QUICK_BUILD)/, $(ASAN_BUILD)/, $(FUZZ_BUILD)/, $(WINDOWS_BUILD)/, $(DEB_BUILD)/, $(DIST)/, $(WEB_BUILD)/ and $(EXE_BUILD)/"
	@echo "make clean-exe       removes only $(EXE_BUILD)/ and its log"
	@echo "make help            this list"
	@echo "Each of these only installs the Debian packages its target needs (or prints the line to type):"
	@echo "  make test-packages, speed-packages, deb-packages, windows-packages, test-windows-packages,"
	@echo "  web-packages, test-web-packages"
	@echo "BUILD=dir (absolute or relative) builds in another folder; JOBS=n sets the parallel jobs."
	@echo "PGO=0 builds without the profile (a development build: an edit recompiles only what it touches),"
	@echo "LTO=0 without link-time optimisation (the programs link at once); PGO=1, LTO=1 put them back."
	@echo "Configure prints whether the profile is on, and if not, why."

configure:
	@if ! { $(call configured,$(BUILD)); } || ! grep -q '^ZEMUR_TESTS:BOOL=ON$$' $(BUILD)/CMakeCache.txt || \
	    $(call options_differ,$(BUILD)); then \
	  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZEMUR_TESTS=ON $(build_options); \
	fi

# For the targets that build one program: a folder that is not configured yet is configured
# without the tests, so nothing but the compiler tool chain is needed; one configured already
# keeps its tests, and is configured again only when PGO= or LTO= asks for something else.
define configure_programs
@if ! { $(call configured,$(BUILD)); }; then \
  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZEMUR_TESTS=OFF $(build_options); \
elif $(call options_differ,$(BUILD)); then \
  cmake -S . -B $(BUILD) $(build_options); \
fi
endef

# Just the engine.
engine:
	$(configure_programs)
	cmake --build $(BUILD) -j $(JOBS) --target zemur

run: engine
	$(BUILD)/zemur

# Installs the Debian packages a target needs when they are missing: with apt-get when run
# as root, otherwise it stops with the line to type. Machines without dpkg are left to the
# targets' own checks. $(call need_packages,make test,libgtest-dev xboard)
define need_packages
@command -v dpkg-query >/dev/null 2>&1 || exit 0; \
missing=; \
for p in $(2); do \
  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed$$' || missing="$$missing $$p"; \
done; \
[ -n "$$missing" ] || exit 0; \
if [ "$$(id -u)" != 0 ]; then \
  echo "$(1) needs Debian packages that are not installed; install them with:" >&2; \
  echo "    sudo apt-get install -y$$missing" >&2; \
  exit 1; \
fi; \
echo "$(1): installing the missing Debian packages:$$missing"; \
export DEBIAN_FRONTEND=noninteractive; \
apt-get install -y $$missing || { apt-get update && apt-get install -y $$missing; }
endef

test-packages:
	$(call need_packages,make test,$(TEST_PACKAGES))

# Unlike plain `make`, the tests' build stops when GoogleTest cannot be found.
test: test-packages
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The quick loop while editing: the unit tests and the process tests (the engine driven
# through its standard input); no games, fuzz streams or harness checks, so nothing but
# GoogleTest is needed. They run in a development build of their own, $(QUICK_BUILD), without
# the profile and without link-time optimisation, so that an edit recompiles only the files it
# touches and the programs link at once; only the programs these tests run are built.
QUICK_BUILD ?= $(BUILD)-quick
QUICK_TARGETS = zemur_unit_tests zemur_process_tests
test-quick:
	$(call need_packages,make test-quick,libgtest-dev)
	@if ! { $(call configured,$(QUICK_BUILD)); }; then \
	  cmake -S . -B $(QUICK_BUILD) -DCMAKE_BUILD_TYPE=Release -DZEMUR_TESTS=ON -DZEMUR_PGO=OFF -DZEMUR_LTO=OFF; \
	fi
	cmake --build $(QUICK_BUILD) -j $(JOBS) --target $(QUICK_TARGETS)
	cd $(QUICK_BUILD) && ctest --output-on-failure -j $(JOBS) -L '^(unit|process)$$'

test-asan: test-packages
	@if ! { $(call configured,$(ASAN_BUILD)); }; then \
	  cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEMUR_SANITIZE=ON; \
	fi
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -LE harness

# The bench alone: only zemur-bench is built.
bench:
	$(configure_programs)
	cmake --build $(BUILD) -j $(JOBS) --target zemur-bench
	$(BUILD)/zemur-bench

# Builds the book from its game file with the engine's own -makebook: the engine reads
# ../bookstuff/book.txt and writes mbook.txt in its working folder. The new book replaces the
# old one only when it has at least BOOK_MIN_LINES lines (by default as many as the old book,
# and at least one), so a game file that is empty, cut short or unreadable keeps the book as
# it was; a builder that stops on the game file stops this with its message.
BOOK_MIN_LINES ?= $(shell n=$$(cat $(BOOK) 2>/dev/null | wc -l); [ "$$n" -gt 0 ] && echo $$n || echo 1)
book: engine
	rm -rf $(BUILD)/book-run
	mkdir -p $(BUILD)/book-run/play $(BUILD)/book-run/bookstuff
	cp $(BOOK_GAMES) $(BUILD)/book-run/bookstuff/book.txt
	cd $(BUILD)/book-run/play && echo quit | ../../zemur -makebook 0 -xbook >../makebook.log
	@lines=$$(cat $(BUILD)/book-run/play/mbook.txt 2>/dev/null | wc -l); \
	if [ "$$lines" -lt $(BOOK_MIN_LINES) ]; then \
	  echo "make book: kept $(BOOK) as it was: the new book from $(BOOK_GAMES) has $$lines lines, fewer than $(BOOK_MIN_LINES) (set BOOK_MIN_LINES to accept a smaller one)" >&2; \
	  exit 1; \
	fi
	mv $(BUILD)/book-run/play/mbook.txt $(BOOK)
	@echo "$(BOOK): $$(wc -l <$(BOOK)) lines ($$(sort -u $(BOOK) | wc -l) distinct) from $(BOOK_GAMES)"

# Speed against an older build: make speed OLD=folder-with-its-zemur-zemur-bench-zemur-perft
# The ratios are worked out with bc and the memory read with GNU time.
SPEED_PACKAGES ?= bc time
speed-packages:
	$(call need_packages,make speed,$(SPEED_PACKAGES))

speed: speed-packages all
	@test -n "$(OLD)" || { echo "usage: make speed OLD=folder of an older build"; exit 2; }
	tools/speed.sh $(OLD) $(BUILD)

# Every output of this build against an older one's: tools/compare_builds.py plays the same
# sessions (console, xboard, debug, random, book, book building, and half as many again in
# UCI) through both under a virtual clock and lists each that differs:
# make compare OLD=folder-with-its-zemur
COMPARE_GAMES ?= 1000
# More flags for it, such as COMPARE_FLAGS="--ignore-line '^option name X '" for a difference
# a change means to make.
COMPARE_FLAGS ?=
compare: all
	@test -n "$(OLD)" || { echo "usage: make compare OLD=folder of an older build"; exit 2; }
	tools/compare_builds.py $(OLD)/zemur $(BUILD)/zemur --games $(COMPARE_GAMES) $(COMPARE_FLAGS)

# The Windows release, cross-built with Debian's mingw-w64 (posix threads) in
# $(WINDOWS_BUILD): a statically linked zemur.exe for any x86-64 Windows, packed with its
# book, a README for WinBoard and Arena, and the licence into
# $(WINDOWS_BUILD)/zemur-<version>-windows-x86_64.zip. Generic x86-64 code, no -march=native.
WINDOWS_BUILD ?= build-windows
WINDOWS_PACKAGES ?= g++-mingw-w64-x86-64-posix zip
# The Windows tests also need GoogleTest's source (built with the cross compiler) and Wine.
WINDOWS_TEST_PACKAGES ?= $(WINDOWS_PACKAGES) googletest wine64
WINDOWS_CONFIGURE = cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	-DCMAKE_BUILD_TYPE=Release -DZEMUR_PORTABLE=ON

windows-packages:
	$(call need_packages,make windows,$(WINDOWS_PACKAGES))

windows: windows-packages
	@if { $(call configured,$(WINDOWS_BUILD)); }; then cmake -S . -B $(WINDOWS_BUILD) >/dev/null; \
	else $(WINDOWS_CONFIGURE) -DZEMUR_TESTS=OFF; fi
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target windows-zip

test-windows-packages:
	$(call need_packages,make test-windows,$(WINDOWS_TEST_PACKAGES))

# The unit and process tests, perft and the transcript table against this machine's
# engine, built for Windows and run under Wine with one Wine server for the whole run.
test-windows: test-windows-packages engine
	$(WINDOWS_CONFIGURE) -DZEMUR_TESTS=ON -DZEMUR_LINUX_ENGINE=$(abspath $(BUILD))/zemur
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	tests/windows/run_under_wine.sh $(WINDOWS_BUILD) -j $(JOBS)

# The release's version: the one in CMakeLists.txt's project() line.
VERSION := $(shell grep '^project' CMakeLists.txt | grep -o 'VERSION [0-9.]*' | cut -d' ' -f2)

# The Debian package, built with dpkg-buildpackage and debhelper from debian/ in a copy of
# the sources in $(DEB_BUILD), which gets the .deb and lintian's report: the engine in
# /usr/games, its manual page, its book in /usr/share/games/zemur and xboard's plug-in entry.
DEB_BUILD ?= build-deb
DEB_PACKAGES ?= debhelper dpkg-dev cmake g++ lintian
DEB = $(DEB_BUILD)/zemur_$(VERSION)_amd64.deb

deb-packages:
	$(call need_packages,make deb,$(DEB_PACKAGES))

deb: deb-packages
	@test "$$(dpkg-parsechangelog -S Version)" = "$(VERSION)" || \
	  { echo "debian/changelog names $$(dpkg-parsechangelog -S Version), CMakeLists.txt $(VERSION): add a changelog entry (dch -v $(VERSION))" >&2; exit 1; }
	rm -rf $(DEB_BUILD)
	mkdir -p $(DEB_BUILD)/zemur-$(VERSION)
	@# The files under version control when this is a git checkout, else the whole tree.
	if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then \
	  git ls-files -z | tar --null -T - -cf - | tar -xf - -C $(DEB_BUILD)/zemur-$(VERSION); \
	else \
	  tar --exclude='./build*' --exclude=./dist -cf - . | tar -xf - -C $(DEB_BUILD)/zemur-$(VERSION); \
	fi
	cd $(DEB_BUILD)/zemur-$(VERSION) && dpkg-buildpackage -b -us -uc -j$(JOBS)
	@lintian --fail-on error,warning $(DEB) > $(DEB_BUILD)/lintian.txt 2>/dev/null; status=$$?; \
	  cat $(DEB_BUILD)/lintian.txt; \
	  echo "$(DEB): lintian: $$(grep -c '^E:' $(DEB_BUILD)/lintian.txt) errors, $$(grep -c '^W:' $(DEB_BUILD)/lintian.txt) warnings"; \
	  exit $$status

# The release: the source tarball, the Debian package and the Windows zip in dist/, with
# their SHA-256 sums in dist/SHA256SUMS. The same commit gives the same three files: every
# date in them is the last commit's (SOURCE_DATE_EPOCH, which Debian's tools and the zip's
# script read too), the tarball's entries are sorted with fixed owners and permissions, and
# gzip stores neither a name nor a time.
DIST ?= dist
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)
ifneq ($(SOURCE_DATE_EPOCH),)
dist deb windows: export SOURCE_DATE_EPOCH := $(SOURCE_DATE_EPOCH)
endif
TAR_FIXED = --sort=name --owner=0 --group=0 --numeric-owner --mode='u+rw,go+r,go-w' \
	$(if $(SOURCE_DATE_EPOCH),--mtime=@$(SOURCE_DATE_EPOCH))
dist: deb windows
	rm -rf $(DIST)
	mkdir -p $(DIST)
	if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then \
	  git ls-files -z | tar --null -T - $(TAR_FIXED) \
	    --transform 's,^,zemur-$(VERSION)/,' -cf - | gzip -n -9 > $(DIST)/zemur-$(VERSION).tar.gz; \
	else \
	  tar --exclude='./build*' --exclude=./$(DIST) $(TAR_FIXED) \
	    --transform 's,^\.,zemur-$(VERSION),' -cf - . | gzip -n -9 > $(DIST)/zemur-$(VERSION).tar.gz; \
	fi
	cp $(DEB) $(WINDOWS_BUILD)/zemur-$(VERSION)-windows-x86_64.zip $(DIST)/
	cd $(DIST) && sha256sum zemur-$(VERSION).tar.gz zemur_$(VERSION)_amd64.deb \
	  zemur-$(VERSION)-windows-x86_64.zip > SHA256SUMS && cat SHA256SUMS

# The release files checked as a user would find them (tests/release/check_dist.sh): the sums,
# the tarball's folder and version, the package's version and files, the zip's contents and
# its README's version and file names.
check-dist: dist
	$(call need_packages,make check-dist,unzip)
	tests/release/check_dist.sh $(DIST) $(VERSION)

# Coverage-guided fuzzing of the book reader with libFuzzer, FUZZ_SECONDS long, in
# $(FUZZ_BUILD): clang and its runtime libraries (libFuzzer, the sanitizers) are installed
# when missing, as the tests' packages are. A folder whose configure stopped half-way (say,
# clang was missing) is configured again.
FUZZ_SECONDS ?= 60
FUZZ_BUILD ?= build-fuzz
FUZZ_PACKAGES ?= clang libclang-rt-14-dev
fuzz-book:
	$(call need_packages,make fuzz-book,$(FUZZ_PACKAGES))
	@command -v clang++ >/dev/null 2>&1 || \
	  { echo "make fuzz-book needs clang++ with libFuzzer (Debian: apt-get install $(FUZZ_PACKAGES))" >&2; exit 1; }
	@if ! { $(call configured,$(FUZZ_BUILD)); }; then \
	  cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DZEMUR_LIBFUZZER=ON -DZEMUR_SANITIZE=ON \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo; \
	fi
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target zemur_book_fuzzer
	mkdir -p $(FUZZ_BUILD)/book-corpus && cp -n tests/fuzz/book_corpus/* $(FUZZ_BUILD)/book-corpus/
	./$(FUZZ_BUILD)/tests/zemur_book_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=2048 $(FUZZ_BUILD)/book-corpus

install: engine
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(QUICK_BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD) $(DEB_BUILD) $(DIST) $(WEB_BUILD)

# Zemur in a web browser. `make web` compiles the engine to WebAssembly with Debian's
# emscripten (zemur.js and zemur.wasm, with the book built in) and bundles the page's scripts
# and styles with their npm dependencies, pinned by web/package-lock.json, into $(WEB_BUILD)/:
# a static folder for any file server. `make serve-web` serves it on 127.0.0.1:$(WEB_PORT)
# (cross-origin isolated, so "Move now" stops a search at once). `make test-web` runs the
# WebAssembly engine under Node.js against this build's native engine and the page's own rules
# (its FEN check against the native engine's), then plays games on the page in Debian's
# headless Chromium and checks it with axe-core; its screenshots land in
# $(WEB_BUILD)/test-artefacts/.
WEB_BUILD ?= build-web
WEB_PORT ?= 8026
# Debian's npm only where no npm came with Node.js; the emscripten package brings Node.js.
WEB_PACKAGES ?= emscripten $(if $(shell command -v npm 2>/dev/null),,npm)
WEB_TEST_PACKAGES ?= $(WEB_PACKAGES) chromium
# Emscripten's tools load Debian's JavaScript modules, which a Node.js from elsewhere does not
# look for by itself.
WEB_ENV = NODE_PATH=/usr/share/nodejs$${NODE_PATH:+:$$NODE_PATH}

.PHONY: web serve-web test-web web-packages test-web-packages

web-packages:
	$(call need_packages,make web,$(WEB_PACKAGES))

web: web-packages
	@if ! { $(call configured,$(WEB_BUILD)/cmake-build); }; then \
	  $(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD)/cmake-build -DCMAKE_BUILD_TYPE=Release \
	    -DZEMUR_TESTS=OFF -DZEMUR_PORTABLE=ON -DZEMUR_LTO=OFF -DZEMUR_PGO=OFF; \
	fi
	$(WEB_ENV) cmake --build $(WEB_BUILD)/cmake-build -j $(JOBS) --target zemur
	cp $(WEB_BUILD)/cmake-build/zemur.js $(WEB_BUILD)/cmake-build/zemur.wasm $(WEB_BUILD)/
	@# The npm packages are installed again only when the lockfile has changed since.
	@if ! cmp -s web/package-lock.json web/node_modules/.zemur-lock 2>/dev/null; then \
	  (cd web && npm ci --no-audit --no-fund) && cp web/package-lock.json web/node_modules/.zemur-lock; \
	fi
	node web/build.mjs $(WEB_BUILD)
	@echo "$(WEB_BUILD)/: the page; 'make serve-web' serves it, 'node $(WEB_BUILD)/zemur.js -uci' is the engine"

serve-web: web
	node web/serve.mjs $(WEB_BUILD) --port $(WEB_PORT)

test-web-packages:
	$(call need_packages,make test-web,$(WEB_TEST_PACKAGES))

test-web: test-web-packages web engine
	ZEMUR_WEB_BUILD=$(abspath $(WEB_BUILD)) ZEMUR_NATIVE_ENGINE=$(abspath $(BUILD))/zemur \
	  sh -c "node --test web/tests/node_engine.test.mjs web/tests/page_logic.test.mjs && node --test web/tests/browser.test.mjs"

# The build a testing framework's worker runs (OpenBench: `make -j EXE=<name> CXX=<compiler>`
# in a fresh copy of the sources, with nothing else installed): the engine alone, configured
# without the tests and compiled as the default build is (with its profile where the compiler
# allows), in a folder of its own, and copied to EXE, a path relative to this folder or
# absolute. CXX and CC reach CMake when given on the command line or in the environment.
ifdef EXE
.DEFAULT_GOAL := exe
endif
EXE_BUILD ?= build-exe
exe_compilers = $(if $(filter-out default,$(origin CXX)),-DCMAKE_CXX_COMPILER=$(CXX)) \
	$(if $(filter-out default,$(origin CC)),-DCMAKE_C_COMPILER=$(CC))
# On Windows the engine, and the file the worker looks for, end in .exe.
exe_suffix = $(if $(filter Windows_NT,$(OS)),.exe)
.PHONY: exe clean-exe
exe:
	@test -n "$(EXE)" || { echo "usage: make EXE=path (the engine, built as a testing framework's worker builds it)" >&2; exit 2; }
	cmake -S . -B $(EXE_BUILD) -DCMAKE_BUILD_TYPE=Release -DZEMUR_TESTS=OFF $(exe_compilers) >$(EXE_BUILD).log 2>&1 || { cat $(EXE_BUILD).log; exit 1; }
	cmake --build $(EXE_BUILD) -j $(JOBS) --target zemur
	@mkdir -p $(dir $(abspath $(EXE)))
	cp $(EXE_BUILD)/zemur$(exe_suffix) $(abspath $(EXE))$(exe_suffix)

clean: clean-exe
clean-exe:
	rm -rf $(EXE_BUILD) $(EXE_BUILD).log
