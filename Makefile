# SPDX-License-Identifier: GPL-3.0-or-later
# The two commands a newcomer needs: `make run` and `make test`.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
# CI turns warnings into errors; a user's build must not break on a new
# compiler's false positive.
WERROR ?= OFF
SANITIZE ?= OFF
# The benchmarks take as long to build as the tests; only `make bench` wants them.
BENCHMARKS ?= OFF
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

# Seconds each fuzzer runs in `make fuzz`.
FUZZ_SECONDS ?= 60
FUZZERS := script replay part journal

.PHONY: all deps configure build test run bench package clean format check-format sanitize-test \
  fuzz

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DKELVORA_WERROR=$(WERROR) \
	  -DKELVORA_SANITIZE=$(SANITIZE) -DKELVORA_BENCHMARKS=$(BENCHMARKS) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure --timeout 300 -j $(JOBS)

# Only the window and what it needs, not the tests and tools.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target kelvora
	@$(BUILD)/window/kelvora

bench:
	@$(MAKE) --no-print-directory build BUILD=build-release BUILD_TYPE=Release BENCHMARKS=ON
	@build-release/bench/kelvora_bench
	@QT_QPA_PLATFORM=offscreen build-release/bench/kelvora_window_bench

# A Debian package of the window and both tools, with their manual pages, completions and
# documents, in $(BUILD).
package: build
	@cd $(BUILD) && cpack -G DEB

# The whole suite with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize-test:
	@$(MAKE) --no-print-directory test BUILD=build-asan BUILD_TYPE=Debug SANITIZE=ON

# libFuzzer on each of FUZZERS (tests/fuzz), FUZZ_SECONDS each, in a
# clang build of their own (build-fuzz). Each starts from its seed corpus in
# tests/fuzz/<name>/; what it finds new goes to build-fuzz/corpus/<name>/.
fuzz: deps
	@cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKELVORA_FUZZ=ON -DKELVORA_WINDOW=OFF -DKELVORA_TESTS=OFF -DKELVORA_BENCHMARKS=OFF \
	  -DKELVORA_WERROR=$(WERROR) >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@for f in $(FUZZERS); do \
	  echo "==> $$f fuzzer, $(FUZZ_SECONDS) s"; \
	  mkdir -p build-fuzz/corpus/$$f && \
	  build-fuzz/tests/fuzz/$${f}_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=30 \
	    -print_final_stats=1 -artifact_prefix=build-fuzz/ build-fuzz/corpus/$$f tests/fuzz/$$f \
	    || exit 1; \
	done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# The formatting, and the licence's one-line header on every source file.
check-format: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
	@missing=$$(git ls-files '*.cpp' '*.h' '*.svg' CMakeLists.txt '*/CMakeLists.txt' Makefile \
	    scripts .ci assets/make-cells | xargs grep -L 'SPDX-License-Identifier: GPL-3.0-or-later'); \
	  if [ -n "$$missing" ]; then echo "No licence header in:"; echo "$$missing"; exit 1; fi

clean:
	@rm -rf $(BUILD) build-release build-asan build-fuzz
