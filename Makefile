# The two set-up commands of the README: `make run` and `make test`.
# Everything else here is a step they take.

JOBS      ?= $(shell nproc)
PREFIX    ?= /usr/local
BUILD     ?= build
ASAN      ?= build-asan
FUZZ      ?= build-fuzz
GENERATOR := -G Ninja
CMAKE_ARGS ?=

.PHONY: all run test deps configure build install unit-test sanitize-test fuzz-test bench clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

# The program, the kit, the demo disc and the desktop files under PREFIX; DESTDIR (when set)
# is put before every path, for packaging.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

run: build
	$(BUILD)/orvell --disc $(BUILD)/disc

# Every test: the whole suite, then the unit tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, then each fuzz target for a short while.
test: unit-test sanitize-test fuzz-test

unit-test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE fuzz

sanitize-test: deps
	cmake -S . -B $(ASAN) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DORVELL_SANITIZE=ON -DORVELL_UNIT_ONLY=ON $(CMAKE_ARGS)
	cmake --build $(ASAN) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS) -L unit

fuzz-test: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVELL_FUZZ=ON $(CMAKE_ARGS)
	cmake --build $(FUZZ) -j $(JOBS) --target fuzzers
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ctest --test-dir $(FUZZ) --output-on-failure -j $(JOBS) -L fuzz

bench: build
	@for b in $(BUILD)/bench/*/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b"; done
	@echo "== bench/media/mpegdec-vs-mpg123.sh" && bench/media/mpegdec-vs-mpg123.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZ)
