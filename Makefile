# make test            deps, configure, build, run every test (build/); a failed test runs once more
# make test SANITIZE=1 the same under AddressSanitizer and UndefinedBehaviorSanitizer (build-san/)
# make play            build and play the sample show
# make edit            build and open the script editor on a sample script
JOBS ?= $(shell nproc)
ifeq ($(SANITIZE),1)
BUILD ?= build-san
CMAKE_FLAGS += -DTOVIK_SANITIZE=ON -DTOVIK_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
else
BUILD ?= build
endif

.PHONY: deps configure build test bench play edit clean

deps:
	@tools/deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --repeat until-pass:2

# Full screen through SDL on the desktop's display; Esc stops the show.
play: build
	@PLATFORM_BACKEND=sdl $(BUILD)/bin/player $(BUILD)/samples/SAMPLE.SHW

# In a window on the desktop, with a home of its own in the build folder (edit/).
edit: build
	@cd $(BUILD)/edit/scripts && PLATFORM_BACKEND=sdl PLATFORM_REGISTRY="$(abspath $(BUILD))/edit/registry.txt" \
		../../bin/Lavrin hello.qvb

# Every benchmark, then one table of the ratios against their targets (bench/targets.txt), also
# written to $(BUILD)/bench/results.json.
bench: build
	@tools/bench-table $(BUILD)

clean:
	rm -rf build build-san
