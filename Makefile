# make run  - install what is missing, build, and run the host program
# make test - install what is missing, build, and run every test
# make asan / make tsan - the tests under AddressSanitizer+UBSan / ThreadSanitizer
# make bench - the benchmarks in a Release build, ending with the table of figures
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifdef CI
CMAKE_FLAGS += -DKOVE_WERROR=ON
endif

.PHONY: deps build test run asan tsan bench clean

deps:
	@tools/install-deps

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

run: build
	tools/run-host $(BUILD)

asan: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOVE_SANITIZE=address,undefined $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)
	cd build-asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

# Debian's Qt is not instrumented: ThreadSanitizer runs the tests without it.
tsan: deps
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOVE_SANITIZE=thread -DKOVE_WITH_QT=OFF $(CMAKE_FLAGS)
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --output-on-failure -j $(JOBS) --timeout 600

# Benchmarks run from their own Release build; bench_window prints the table last.
bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS)
	for b in build-bench/bin/bench_*; do [ "$$b" = build-bench/bin/bench_window ] || "$$b" || exit 1; done
	build-bench/bin/bench_window

clean:
	rm -rf build build-asan build-tsan build-bench
