# The two commands a newcomer needs: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)
DEMO  ?= demo

.PHONY: all deps build programs run test format bench fuzz clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

programs: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target quarv3 quarvadm

run: programs
	@scripts/demo-dir $(BUILD) $(DEMO)
	cd $(DEMO) && QUARV_CONFIG=$(CURDIR)/$(DEMO)/quarvin.conf $(CURDIR)/$(BUILD)/quarv3

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Formats every C++ file by .clang-format; `make test` checks that none differs.
format: deps
	@scripts/format

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks

# libFuzzer targets in build-fuzz/fuzz/ (clang, address and UB sanitizers).
fuzz: deps
	@command -v clang++ >/dev/null || { echo "make fuzz needs clang and libclang-rt-14-dev" >&2; exit 1; }
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUARV_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target fuzzers

clean:
	rm -rf $(BUILD)
