# A thin wrapper around CMake. The engine ends up in build/zemur.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all configure run test test-asan bench pgo speed fuzz-book install clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

run: all
	./$(BUILD)/zemur

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan:
	@test -f $(ASAN_BUILD)/CMakeCache.txt || cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEMUR_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -LE harness

bench: all
	./$(BUILD)/zemur-bench

# Speed against an older build: make speed OLD=folder-with-its-zemur-zemur-bench-zemur-perft
speed: all
	@test -n "$(OLD)" || { echo "usage: make speed OLD=folder of an older build"; exit 2; }
	tools/speed.sh $(OLD) $(BUILD)

# Profile-guided build in $(PGO_BUILD): instrumented binaries play the bench and a perft,
# then everything is compiled again with the profile they left.
PGO_BUILD ?= build-pgo
PGO_PROGRAMS = --target zemur --target zemur-bench --target zemur-perft
pgo:
	cmake -S . -B $(PGO_BUILD) -DCMAKE_BUILD_TYPE=Release -DZEMUR_TESTS=OFF -DZEMUR_PGO=GENERATE
	find $(PGO_BUILD) -name '*.gcda' -delete
	cmake --build $(PGO_BUILD) -j $(JOBS) --clean-first $(PGO_PROGRAMS)
	./$(PGO_BUILD)/zemur-bench > /dev/null
	./$(PGO_BUILD)/zemur-perft 5 > /dev/null
	cmake -S . -B $(PGO_BUILD) -DZEMUR_PGO=USE
	cmake --build $(PGO_BUILD) -j $(JOBS) --clean-first $(PGO_PROGRAMS)

# Coverage-guided fuzzing of the book reader with libFuzzer (needs clang); FUZZ_SECONDS long.
FUZZ_SECONDS ?= 60
fuzz-book:
	@test -f build-fuzz/CMakeCache.txt || cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DZEMUR_LIBFUZZER=ON -DZEMUR_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS) --target zemur_book_fuzzer
	mkdir -p build-fuzz/book-corpus && cp -n tests/fuzz/book_corpus/* build-fuzz/book-corpus/
	./build-fuzz/tests/zemur_book_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=2048 build-fuzz/book-corpus

install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(PGO_BUILD)
