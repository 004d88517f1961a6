# The README's commands. Each installs what is missing, then builds.
JOBS    ?= $(shell nproc)
RELEASE := build/release
ASAN    := build/asan
FUZZ    := build/fuzz
GEN     := $(shell command -v ninja >/dev/null 2>&1 && echo -G Ninja)

.PHONY: play test bench fuzz soak deps clean

deps:
	@scripts/install-deps

play: deps
	@cmake -S . -B $(RELEASE) $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS)
	@scripts/start-game $(RELEASE)

# The test build is clang's, with warnings as errors, and the sources must be
# as the formatter would write them.
test: deps
	@scripts/check-format
	@cmake -S . -B $(ASAN) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DKESTREL_SANITIZE=ON -DKESTREL_WERROR=ON \
	    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" >/dev/null
	@cmake --build $(ASAN) -j $(JOBS)
	@cd $(ASAN) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The random-input soak of the test suite, for longer: SOAK_MINUTES of game
# time (default 30) on the normal build, with a seed of its own each run
# unless SOAK_SEED is given.
SOAK_MINUTES ?= 30
SOAK_SEED    ?= $(shell date +%s)
soak: deps
	@cmake -S . -B $(RELEASE) $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS) --target test_game_logic_Game_Soak_e2e_test data
	@cd $(RELEASE) && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
	    KESTREL_SOURCE_DIR=$(CURDIR) VORLANE_SOAK_SECONDS=$$(( $(SOAK_MINUTES) * 60 )) VORLANE_SOAK_SEED=$(SOAK_SEED) \
	    bin/test_game_logic_Game_Soak_e2e_test

bench: deps
	@cmake -S . -B $(RELEASE) $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTREL_BENCH=ON >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS)
	@scripts/run-benchmarks $(RELEASE)

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DKESTREL_FUZZ=ON \
	    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" >/dev/null
	@cmake --build $(FUZZ) -j $(JOBS)
	@scripts/run-fuzzers $(FUZZ) $(FUZZ_SECONDS)

clean:
	rm -rf build
