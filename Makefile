# make test            deps, configure, build, run every test (build/); a failed test runs once more
# make test SANITIZE=1 the same under AddressSanitizer and UndefinedBehaviorSanitizer (build-san/)
# make play            build and play the sample show
# make edit            build and open the script editor on a sample script
# make fuzz            the clang libFuzzer build (build-fuzz/), then every fuzz target for
#                      FUZZ_SECONDS (60) from its corpus, in parallel; non-zero when one finds something
JOBS ?= $(shell nproc)
ifeq ($(SANITIZE),1)
BUILD ?= build-san
CMAKE_FLAGS += -DTOVIK_SANITIZE=ON -DTOVIK_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
else
BUILD ?= build
endif

FUZZ_SECONDS ?= 60
FUZZ_BUILD ?= build-fuzz

.PHONY: deps configure build test bench play edit fuzz clean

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

# Findings and logs: $(FUZZ_BUILD)/fuzz-runs/<target>/.
fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTOVIK_FUZZ=ON \
		-DTOVIK_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@tools/fuzz-run $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf build build-san build-fuzz
