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

.PHONY: all configure engine run test test-packages test-asan bench book speed fuzz-book install clean

# A folder counts as configured only when CMake got as far as writing its build system; a
# configure that failed half-way leaves CMakeCache.txt alone, and is simply run again.
configured = test -f $(1)/CMakeCache.txt && { test -f $(1)/Makefile || test -f $(1)/build.ninja; }

all: configure
	cmake --build $(BUILD) -j $(JOBS)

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
	./$(BUILD)/zemur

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

test: test-packages
	@$(MAKE) --no-print-directory all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: test-packages
	@if ! { $(call configured,$(ASAN_BUILD)); }; then \
	  cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEMUR_SANITIZE=ON; \
	fi
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -LE harness

bench: all
	./$(BUILD)/zemur-bench

# Builds the book from its game file with the engine's own -makebook: the engine reads
# ../bookstuff/book.txt and writes mbook.txt in its working folder. A game file the builder
# cannot read stops this with the builder's message, and the shipped book stays as it was.
book: engine
	rm -rf $(BUILD)/book-run
	mkdir -p $(BUILD)/book-run/play $(BUILD)/book-run/bookstuff
	cp $(BOOK_GAMES) $(BUILD)/book-run/bookstuff/book.txt
	cd $(BUILD)/book-run/play && echo quit | ../../zemur -makebook 0 -xbook >../makebook.log
	mv $(BUILD)/book-run/play/mbook.txt $(BOOK)
	@echo "$(BOOK): $$(wc -l <$(BOOK)) lines ($$(sort -u $(BOOK) | wc -l) distinct) from $(BOOK_GAMES)"

# Speed against an older build: make speed OLD=folder-with-its-zemur-zemur-bench-zemur-perft
speed: all
	@test -n "$(OLD)" || { echo "usage: make speed OLD=folder of an older build"; exit 2; }
	tools/speed.sh $(OLD) $(BUILD)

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
