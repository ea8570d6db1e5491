# Every target installs what it needs first, so a fresh Debian 12 machine
# needs nothing but this repository.
BUILD ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 5
JOBS ?= $(shell nproc)

.PHONY: all deps build test test-plain test-sanitize fuzz-build fuzz test-fuzz run bench package clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

test: test-plain test-sanitize

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)
	$(MAKE) test-fuzz

# libFuzzer needs Clang, while the sanitizer build above is GCC's and keeps
# checking what GCC compiles. So the fuzz targets have a Clang build of their
# own (engine and command line only; ASan and UBSan in every object), and
# the sanitizer tests run each target briefly there and replay its
# regression inputs.
fuzz-build: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DLUMISTRAND_BUILD_FUZZ=ON -DLUMISTRAND_BUILD_TESTS=OFF -DLUMISTRAND_BUILD_APP=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

test-fuzz: fuzz-build
	cd $(FUZZ_BUILD) && LUMISTRAND_FUZZ_SECONDS=$(FUZZ_SMOKE_SECONDS) ctest -L fuzz --output-on-failure -j $(JOBS)

# Each target for FUZZ_SECONDS from its seeds; any finding fails.
fuzz: fuzz-build
	cd $(FUZZ_BUILD) && LUMISTRAND_FUZZ_SECONDS=$(FUZZ_SECONDS) \
	  ctest -L fuzz --output-on-failure --timeout $$(( $(FUZZ_SECONDS) + 600 )) -j $(JOBS)

run: build
	scripts/run.sh $(BUILD)

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DLUMISTRAND_BUILD_TESTS=OFF -DLUMISTRAND_BUILD_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	$(BENCH_BUILD)/bench/lumistrand-bench

# The Debian package lumistrand_<version>_amd64.deb in the build folder.
package: build
	cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
