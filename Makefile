# A thin wrapper around CMake. The engine ends up in build/zemur, compiled with a profile of
# its own bench and perft runs where the compiler allows (CMakeLists.txt, ZEMUR_PGO).
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

# Debian packages the tests need beyond the compiler tool chain: GoogleTest, xboard on a
# virtual X display with fairymax as its opponent and polyglot as its UCI adapter, groff to
# read the manual page, and pgn-extract for the book-building recipe.
TEST_PACKAGES ?= libgtest-dev xboard xvfb fairymax polyglot groff-base pgn-extract

# The games the shipped book is built from, and the book itself.
BOOK_GAMES ?= data/book-games.pgn
BOOK ?= zemurbook.txt

.PHONY: all help configure engine run test test-packages test-asan bench book speed compare \
	fuzz-book install clean windows windows-packages test-windows test-windows-packages \
	deb deb-packages dist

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
	  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZEMUR_TESTS=OFF >/dev/null && \
	  cmake --build $(BUILD) -j $(JOBS) && \
	  echo "make: built the engine, but not the tests (GoogleTest is missing): 'make test' installs what they need and runs them"; \
	else \
	  cat $(configure_log); exit 1; \
	fi

help:
	@echo "make                 the engine and its tools in $(BUILD)/, and the tests when GoogleTest is installed"
	@echo "make engine          just the engine, $(BUILD)/zemur"
	@echo "make configure       configures $(BUILD)/ with the tests (the other targets do it when needed)"
	@echo "make run             builds the engine and starts it here, with the shipped book"
	@echo "make test            installs the Debian packages the tests need, builds and runs every test"
	@echo "make test-packages   only installs those packages (or prints the line to type)"
	@echo "make test-asan       the tests again in $(ASAN_BUILD)/, with the address and undefined-behaviour sanitizers"
	@echo "make bench           the bench: node counts of fixed searches (signature 12743463)"
	@echo "make EXE=path        just the engine, at path, as a testing framework's worker builds it"
	@echo "make book            rebuilds $(BOOK) from $(BOOK_GAMES), keeping the old book if the new one is short"
	@echo "make speed OLD=dir   this build's speed against an older one (dir holds its zemur, zemur-bench, zemur-perft)"
	@echo "make compare OLD=dir every output of this build against an older one's, on $(COMPARE_GAMES) sessions"
	@echo "make fuzz-book       fuzzes the book reader for $(FUZZ_SECONDS) seconds (needs clang)"
	@echo "make install         installs under $(PREFIX) (PREFIX=/usr for Debian's layout; DESTDIR= to stage)"
	@echo "make deb             the Debian package in $(DEB_BUILD)/ with dpkg-buildpackage, checked by lintian"
	@echo "make windows         zemur.exe for 64-bit Windows (mingw-w64) and its release zip in $(WINDOWS_BUILD)/"
	@echo "make test-windows    the Windows build's tests under Wine, with transcripts compared to this build's"
	@echo "make dist            the source tarball, the .deb and the zip in $(DIST)/ with SHA256SUMS"
	@echo "make clean           removes $(BUILD)/, $(ASAN_BUILD)/, $(WINDOWS_BUILD)/, $(DEB_BUILD)/ and $(DIST)/"
	@echo "make help            this list"
	@echo "BUILD=dir (absolute or relative) builds in another folder; JOBS=n sets the parallel jobs."

configure:
	@if ! { $(call configured,$(BUILD)); } || ! grep -q '^ZEMUR_TESTS:BOOL=ON$$' $(BUILD)/CMakeCache.txt; then \
	  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZEMUR_TESTS=ON; \
	fi

# Just the engine: a folder that is not configured yet is configured without the tests, so
# nothing but the compiler tool chain is needed.
engine:
	@if ! { $(call configured,$(BUILD)); }; then \
	  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZEMUR_TESTS=OFF; \
	fi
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

test-asan: test-packages
	@if ! { $(call configured,$(ASAN_BUILD)); }; then \
	  cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEMUR_SANITIZE=ON; \
	fi
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -LE harness

bench: all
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
speed: all
	@test -n "$(OLD)" || { echo "usage: make speed OLD=folder of an older build"; exit 2; }
	tools/speed.sh $(OLD) $(BUILD)

# Every output of this build against an older one's: tools/compare_builds.py plays the same
# sessions (console, xboard, debug, random, book, book building) through both under a
# virtual clock and lists each that differs: make compare OLD=folder-with-its-zemur
COMPARE_GAMES ?= 1000
compare: all
	@test -n "$(OLD)" || { echo "usage: make compare OLD=folder of an older build"; exit 2; }
	tools/compare_builds.py $(OLD)/zemur $(BUILD)/zemur --games $(COMPARE_GAMES)

# The Windows release, cross-built with Debian's mingw-w64 (posix threads) in
# $(WINDOWS_BUILD): a statically linked zemur.exe for any x86-64 Windows, packed with its
# book, a README for WinBoard and Arena, and the licence into
# $(WINDOWS_BUILD)/zemur-<version>-windows-x86_64.zip. Generic x86-64 code, no -march=native.
WINDOWS_BUILD ?= build-windows
WINDOWS_PACKAGES ?= g++-mingw-w64-x86-64-posix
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
# their SHA-256 sums in dist/SHA256SUMS.
DIST ?= dist
dist: deb windows
	rm -rf $(DIST)
	mkdir -p $(DIST)
	if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then \
	  git ls-files -z | tar --null -T - --sort=name --owner=0 --group=0 --numeric-owner \
	    --transform 's,^,zemur-$(VERSION)/,' -czf $(DIST)/zemur-$(VERSION).tar.gz; \
	else \
	  tar --exclude='./build*' --exclude=./$(DIST) --sort=name --owner=0 --group=0 --numeric-owner \
	    --transform 's,^\.,zemur-$(VERSION),' -czf $(DIST)/zemur-$(VERSION).tar.gz .; \
	fi
	cp $(DEB) $(WINDOWS_BUILD)/zemur-$(VERSION)-windows-x86_64.zip $(DIST)/
	cd $(DIST) && sha256sum zemur-$(VERSION).tar.gz zemur_$(VERSION)_amd64.deb \
	  zemur-$(VERSION)-windows-x86_64.zip > SHA256SUMS && cat SHA256SUMS

# Coverage-guided fuzzing of the book reader with libFuzzer (needs clang); FUZZ_SECONDS long.
FUZZ_SECONDS ?= 60
fuzz-book:
	@test -f build-fuzz/CMakeCache.txt || cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DZEMUR_LIBFUZZER=ON -DZEMUR_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS) --target zemur_book_fuzzer
	mkdir -p build-fuzz/book-corpus && cp -n tests/fuzz/book_corpus/* build-fuzz/book-corpus/
	./build-fuzz/tests/zemur_book_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=2048 build-fuzz/book-corpus

install: engine
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WINDOWS_BUILD) $(DEB_BUILD) $(DIST)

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
