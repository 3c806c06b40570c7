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
	fuzz-book install clean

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
	@echo "make book            rebuilds $(BOOK) from $(BOOK_GAMES), keeping the old book if the new one is short"
	@echo "make speed OLD=dir   this build's speed against an older one (dir holds its zemur, zemur-bench, zemur-perft)"
	@echo "make compare OLD=dir every output of this build against an older one's, on $(COMPARE_GAMES) sessions"
	@echo "make fuzz-book       fuzzes the book reader for $(FUZZ_SECONDS) seconds (needs clang)"
	@echo "make install         installs under $(PREFIX) (PREFIX=/usr for Debian's layout; DESTDIR= to stage)"
	@echo "make clean           removes $(BUILD)/ and $(ASAN_BUILD)/"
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

# Installs what the tests need when it is missing: with apt-get when run as root, otherwise
# it stops with the line to type. Machines without dpkg are left to the tests' own checks.
test-packages:
	@command -v dpkg-query >/dev/null 2>&1 || exit 0; \
	missing=; \
	for p in $(TEST_PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed$$' || missing="$$missing $$p"; \
	done; \
	[ -n "$$missing" ] || exit 0; \
	if [ "$$(id -u)" != 0 ]; then \
	  echo "make test needs Debian packages that are not installed; install them with:" >&2; \
	  echo "    sudo apt-get install -y$$missing" >&2; \
	  exit 1; \
	fi; \
	echo "make test: installing the missing Debian packages:$$missing"; \
	export DEBIAN_FRONTEND=noninteractive; \
	apt-get install -y $$missing || { apt-get update && apt-get install -y $$missing; }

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
	rm -rf $(BUILD) $(ASAN_BUILD)
