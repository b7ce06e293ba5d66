# make run  - install what is missing, build, and run the host program
# make test - install what is missing, build, and run every test, also under the sanitizers
# make asan / make tsan - the tests under AddressSanitizer+UBSan / ThreadSanitizer
# make bench - the benchmarks in a Release build, ending with the table of figures
# make fuzz - every fuzz target for FUZZ_SECONDS each (clang, build-fuzz)
# make deb  - the Debian package, built from a copy of the tree in build-deb/
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifdef CI
CMAKE_FLAGS += -DKOVE_WERROR=ON
endif

.PHONY: deps deb-deps build test run asan tsan fuzz bench deb clean

deps:
	@tools/install-deps

deb-deps:
	@tools/install-deps deb

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# Every test of the plain build, then all of them under ASan/UBSan and the Qt-free
# ones under TSan (about 13 minutes on two cores).
test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300
	$(MAKE) --no-print-directory asan
	$(MAKE) --no-print-directory tsan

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

FUZZ_SECONDS ?= 30
FUZZERS := rights_file host_config script sign_on_line ini_class menu_events

# New inputs go to build-fuzz/corpus; the committed seeds under fuzz/corpus are read
# only. A crash leaves its input as build-fuzz/crash-TARGET-*, ends that target's
# run and fails the whole once every target has run.
fuzz: deps
	cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS)
	@failed=""; for f in $(FUZZERS); do \
	  mkdir -p build-fuzz/corpus/$$f; \
	  echo "fuzz_$$f: $(FUZZ_SECONDS) s"; \
	  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	    build-fuzz/bin/fuzz_$$f -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -close_fd_mask=1 \
	      -dict=fuzz/dict/$$f.dict -artifact_prefix=build-fuzz/crash-$$f- \
	      build-fuzz/corpus/$$f fuzz/corpus/$$f || failed="$$failed fuzz_$$f"; \
	done; \
	[ -z "$$failed" ] || { echo "crashed:$$failed"; exit 1; }

# Benchmarks run from their own Release build; bench_window runs the memory
# benches itself, prints the table last and writes it, with how to read it, to
# docs/performance.md.
bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS)
	for b in bench_runtime_core bench_menu_tree; do build-bench/bin/$$b || exit 1; done
	build-bench/bin/bench_window --report docs/performance.md

# dpkg-buildpackage writes beside and inside the tree it builds: it builds a copy
# (the work tree as it is, without the build folders and git's), so the package
# and its logs land in build-deb/ and the work tree stays clean. Lintian fails
# it on any error; then the package, unpacked, must run as an installed tree.
deb: deb-deps
	rm -rf build-deb
	mkdir -p build-deb/kove
	tar -c --exclude='./build*' --exclude=./.git . | tar -x -C build-deb/kove
	cd build-deb/kove && DEB_BUILD_OPTIONS="parallel=$(JOBS)" dpkg-buildpackage -us -uc -b
	lintian --fail-on error build-deb/kove_*.changes
	sh tests/install/installed_host.sh deb build-deb/kove_*_$$(dpkg-architecture -qDEB_HOST_ARCH).deb \
	  bin lib/$$(dpkg-architecture -qDEB_HOST_MULTIARCH)/kove share "$(CURDIR)"

clean:
	rm -rf build build-asan build-tsan build-bench build-fuzz build-deb
