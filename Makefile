# Every target installs what it needs first, so a fresh Debian 12 machine
# needs nothing but this repository.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
BENCH_BUILD ?= build-bench
WINDOWS_BUILD ?= build-windows
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 1
JOBS ?= $(shell nproc)
# Many tests wait on other programs (zbarimg, Ghostscript, an X server), so
# ctest keeps a few more of them going than there are processors.
TEST_JOBS ?= $(shell echo $$(( $$(nproc) + 2 )))

.PHONY: all deps build check test test-plain test-sanitize run-sanitized-tests sanitize-build fuzz-build fuzz test-fuzz run bench package clean \
  windows-deps windows-build test-windows run-windows-tests package-windows

all: build

deps:
	@scripts/install-deps.sh

# (Re)configures folder $(1) with Ninja and the cache entries $(2). A folder
# left by another generator is started afresh, since CMake cannot switch.
define configure
	@if [ -f $(1)/CMakeCache.txt ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' $(1)/CMakeCache.txt; then \
	  echo "$(1) was made by another generator: starting it afresh"; rm -rf $(1); fi
	cmake -S . -B $(1) -G Ninja $(2)
endef

# The plain build is what ships: GCC, optimised, with debugging information.
# `make build` makes it with every test (the sanitizers' ones too), for
# `make check`.
build: deps
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMISTRAND_TESTS=all)
	cmake --build $(BUILD) -j $(JOBS)

# The quick loop while editing: every test, in the plain build, without the
# sanitizers. `make test` stays the gate.
check: build
	cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS)

# Every test source is compiled once: the sanitizer build runs every test
# that can run there; the plain build makes the programs and runs only what
# the sanitizers would falsify and the package. The Windows programs are
# cross-built too. The three builds go side by side, each filling the
# others' pauses (configuring, linking, waiting on a precompiled header,
# fetching and configuring the Windows libraries' sources); the sanitizer
# build's tests and the Windows tests under Wine wait for all three, since
# one of the latter compares the Windows program's images with the Linux
# program's.
test:
	$(MAKE) --no-print-directory -j3 test-plain sanitize-build windows-build
	$(MAKE) --no-print-directory -j2 run-sanitized-tests run-windows-tests

test-plain: deps
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMISTRAND_TESTS=plain)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS)

# Clang with AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's
# coverage in every object: the tests and the fuzz targets share one build,
# and each fuzz target runs briefly there and replays its regression inputs.
# The engine is optimised a little (-O1), so the tests run far faster than
# unoptimised and the sanitizers' reports stay exact; the tests' own code is
# not (see lumistrand_compile_as_test_code). Tests that measure a program's
# memory from outside run the plain build's (LUMISTRAND_PLAIN_BUILD), so
# test-plain comes first.
sanitize-build: deps
	$(call configure,$(SANITIZE_BUILD),-DCMAKE_BUILD_TYPE=Sanitize -DLUMISTRAND_TESTS=sanitized \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DLUMISTRAND_BUILD_FUZZ=ON \
	  -DLUMISTRAND_PLAIN_BUILD=$(abspath $(BUILD)))
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)

test-sanitize: sanitize-build
	$(MAKE) --no-print-directory run-sanitized-tests

run-sanitized-tests:
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=1 LUMISTRAND_FUZZ_SECONDS=$(FUZZ_SMOKE_SECONDS) \
	  ctest --output-on-failure -j $(TEST_JOBS)

# The Windows programs, cross-built with MinGW-w64 against libraries built
# from Debian's sources (once per build folder), and their tests under Wine.
# The tests that compare with the Linux programs use the plain build's.
windows-deps:
	@scripts/install-windows-deps.sh

windows-build: deps windows-deps
	scripts/build-windows-deps.sh $(WINDOWS_BUILD)
	$(call configure,$(WINDOWS_BUILD),-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DLUMISTRAND_LINUX_BUILD=$(abspath $(BUILD)))
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

run-windows-tests:
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(TEST_JOBS)

test-windows: windows-build
	$(MAKE) --no-print-directory run-windows-tests

# lumistrand-<version>-windows-x64.zip in the Windows build folder: both
# programs, the licences of what they are built with, and a read-me.
package-windows: windows-build
	cmake --build $(WINDOWS_BUILD) --target package-windows
	@ls $(WINDOWS_BUILD)/lumistrand-*-windows-x64.zip

# The fuzz targets alone, briefly (part of test-sanitize).
fuzz-build: sanitize-build
test-fuzz: sanitize-build
	cd $(SANITIZE_BUILD) && LUMISTRAND_FUZZ_SECONDS=$(FUZZ_SMOKE_SECONDS) ctest -L fuzz --output-on-failure -j $(JOBS)

# Each target for FUZZ_SECONDS from its seeds; any finding fails.
fuzz: sanitize-build
	cd $(SANITIZE_BUILD) && LUMISTRAND_FUZZ_SECONDS=$(FUZZ_SECONDS) \
	  ctest -L fuzz --output-on-failure --timeout $$(( $(FUZZ_SECONDS) + 600 )) -j $(JOBS)

# The desktop app, and the command-line tool it falls back to without a
# display.
run: deps
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo)
	cmake --build $(BUILD) -j $(JOBS) --target lumistrand lumistrand-cli
	scripts/run.sh $(BUILD)

bench: deps
	$(call configure,$(BENCH_BUILD),-DCMAKE_BUILD_TYPE=Release -DLUMISTRAND_BUILD_TESTS=OFF -DLUMISTRAND_BUILD_BENCH=ON)
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	$(BENCH_BUILD)/bench/lumistrand-bench

# The Debian package lumistrand_<version>_amd64.deb in the build folder.
package: deps
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo)
	cmake --build $(BUILD) -j $(JOBS)
	cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD) $(WINDOWS_BUILD) build-asan build-fuzz
