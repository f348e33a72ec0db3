# The two commands a new user runs: `make demo` and `make test`. Both install what is missing first.
BUILD      ?= build
TESTBUILD  ?= build/test
BENCHBUILD ?= build/bench
JOBS       ?= $(shell nproc)

.PHONY: all install build test bench demo fuzz clean

all: build

install:
	@./tools/install-deps.sh

build: install
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRILON_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The test build runs under AddressSanitizer and UndefinedBehaviorSanitizer.
test: install
	@cmake -S . -B $(TESTBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVRILON_SANITIZE=ON \
	  -DCMAKE_RUNTIME_OUTPUT_DIRECTORY=$(abspath $(TESTBUILD))/bin >/dev/null
	@cmake --build $(TESTBUILD) -j $(JOBS)
	@cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600
	@./tools/run-fuzz.sh short

bench: install
	@cmake -S . -B $(BENCHBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRILON_TESTS=OFF -DTAVRILON_BENCH=ON >/dev/null
	@cmake --build $(BENCHBUILD) -j $(JOBS)
	@for b in $(BENCHBUILD)/bin/bench_*; do echo "== $$b"; $$b || exit 1; done

fuzz: install
	@./tools/run-fuzz.sh long

demo: build
	@./tools/demo.sh $(BUILD)

clean:
	rm -rf build
