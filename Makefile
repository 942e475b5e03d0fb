# The two commands: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)
# Most tests wait on cameras, windows and timers rather than compute: two per core.
TEST_JOBS ?= $(shell expr 2 \* $(JOBS))

.PHONY: run test build deps configure fuzz fuzz-configure

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./scripts/run-client $(BUILD)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(TEST_JOBS)

# libFuzzer targets under fuzz/, in a clang build of their own; each runs FUZZ_SECONDS.
# The fuzz build configures every folder (building only what the targets link), so no
# list of folders can fall behind the libraries they need.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_CC ?= clang-14
FUZZ_CXX ?= clang++-14
fuzz-configure:
	CC=$(FUZZ_CC) CXX=$(FUZZ_CXX) cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DTQLV_FUZZ=ON -DTQLV_FUZZ_SECONDS=$(FUZZ_SECONDS) -DTQLV_BUILD_BENCH=OFF -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON \
		-DTQLV_ONLY=

fuzz:
	./scripts/install-deps --fuzz
	$(MAKE) fuzz-configure
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz
