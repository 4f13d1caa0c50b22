# The two commands a newcomer needs: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)
DEMO  ?= demo

.PHONY: all deps build programs run test format bench fuzz deb clean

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

# The Debian package, built in build-deb/ for /usr, then checked by lintian.
DEB_BUILD ?= build-deb
deb: deps
	cmake -S . -B $(DEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
	  -DCMAKE_CXX_FLAGS="$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS) $$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)"
	cmake --build $(DEB_BUILD) -j $(JOBS) --target quarv3 quarvadm man_pages package_changelog
	cd $(DEB_BUILD) && cpack -G DEB
	lintian --fail-on error $(DEB_BUILD)/quarvin_*.deb
	@ls $(DEB_BUILD)/quarvin_*.deb

clean:
	rm -rf $(BUILD)
