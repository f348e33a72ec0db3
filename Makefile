# The two commands a new user runs: `make demo` and `make test`. Each installs what is missing
# of the Debian packages it needs first (tools/install-deps.sh, in groups).
BUILD      ?= build
TESTBUILD  ?= build/test
BENCHBUILD ?= build/bench
DEBBUILD   ?= build/deb
WINBUILD   ?= build/windows
WINTESTBUILD ?= build/windows-test
WINBENCHBUILD ?= build/windows-bench
WINTOOLCHAIN = -DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/mingw-w64-x86_64.cmake)
# The test build's configuration (test-build, check-valgrind).
TESTCONFIGURE = cmake -S . -B $(TESTBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVRILON_SANITIZE=ON \
  -DCMAKE_RUNTIME_OUTPUT_DIRECTORY=$(abspath $(TESTBUILD))/bin
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
DESTDIR    ?=
PROGRAM    ?= listcheck

.PHONY: all deps build install uninstall deb test-package test-build check test check-valgrind bench demo fuzz windows msi windows-programs clean

all: build

# Everything any target needs.
deps:
	@./tools/install-deps.sh test

build:
	@./tools/install-deps.sh build
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRILON_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The four programs (stripped), mikconv and their man pages under $(DESTDIR)$(PREFIX);
# uninstall removes what the last install put there.
install: build
	@DESTDIR="$(DESTDIR)" PREFIX="$(PREFIX)" ./tools/install.sh install $(BUILD)

uninstall:
	@DESTDIR="$(DESTDIR)" ./tools/install.sh uninstall $(BUILD)

# The Debian package, built with Debian's hardening flags and checked by lintian.
deb:
	@./tools/install-deps.sh deb
	@DEB_BUILD_MAINT_OPTIONS=hardening=+all; export DEB_BUILD_MAINT_OPTIONS; \
	  cmake -S . -B $(DEBBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRILON_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" >/dev/null
	@cmake --build $(DEBBUILD) -j $(JOBS)
	@./tools/make-deb.sh $(DEBBUILD)

# Installs the package in a fresh Debian 12 root, runs it there and removes it (needs root).
test-package: deb
	@./tools/test-package.sh $(DEBBUILD)/tavrilon_*.deb

# The Windows programs, cross-built with mingw-w64 and statically linked, and beside them the
# zip and the installer (tavrilon-VERSION-windows-x86_64.msi) for an office's IT person.
windows: windows-programs
	@./tools/package-windows.sh $(WINBUILD) all

# The installer alone.
msi: windows-programs
	@./tools/package-windows.sh $(WINBUILD) msi

windows-programs:
	@./tools/install-deps.sh windows
	@cmake -S . -B $(WINBUILD) -G Ninja $(WINTOOLCHAIN) -DCMAKE_BUILD_TYPE=Release -DTAVRILON_TESTS=OFF >/dev/null
	@cmake --build $(WINBUILD) -j $(JOBS)

# The test build, under AddressSanitizer and UndefinedBehaviorSanitizer.
test-build: deps
	@$(TESTCONFIGURE) >/dev/null
	@cmake --build $(TESTBUILD) -j $(JOBS)

# The quick loop while working: the test build, then its tests but the end-to-end, Windows and
# package ones. One group alone: ctest --test-dir $(TESTBUILD) -R Viewer
check: test-build
	@cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600 -LE 'e2e|wine|package'

# Everything: the test build and all its tests. Then the unit tests
# are cross-built for Windows and run under wine64, and so are the Windows programs end to end
# and the zip of `make windows` (by a test program of the Linux build, in its pseudo-terminal).
# Then the package is built and checked by lintian; the package test needs root, without it it
# is skipped with a message.
test: test-build
	@cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600
	@./tools/run-fuzz.sh short
	@$(MAKE) --no-print-directory windows >/dev/null
	@cmake -S . -B $(WINTESTBUILD) -G Ninja $(WINTOOLCHAIN) -DCMAKE_BUILD_TYPE=Debug \
	  -DTAVRILON_HOST_TEST_BIN=$(abspath $(TESTBUILD))/bin -DTAVRILON_WINDOWS_RELEASE=$(abspath $(WINBUILD)) >/dev/null
	@cmake --build $(WINTESTBUILD) -j $(JOBS)
	@./tools/test-windows.sh $(WINTESTBUILD) $(JOBS)
	@$(MAKE) --no-print-directory check-valgrind
	@$(MAKE) --no-print-directory deb
	@if [ "$$(id -u)" -eq 0 ]; then ./tools/test-package.sh $(DEBBUILD)/tavrilon_*.deb; \
	  else echo "test-package skipped: it needs root (run 'sudo make test-package')"; fi

# One listcheck run from its prompts to the viewer under valgrind (memcheck), on the programs
# of `make build` (the sanitizers' build cannot run under it), driven in a pseudo-terminal by
# the end-to-end tests of the test build: any error valgrind reports fails it.
check-valgrind: deps build
	@$(TESTCONFIGURE) >/dev/null
	@cmake --build $(TESTBUILD) -j $(JOBS) --target test_e2e
	@TAVRILON_VALGRIND_BIN_DIR=$(abspath $(BUILD))/bin $(TESTBUILD)/bin/test_e2e --gtest_filter='ValgrindE2E.*'

# The benchmarks, then the Windows build's search under wine over the 1,000,000-record register
# the Linux ones made (wine reaches the host's / as drive Z:).
bench: deps
	@cmake -S . -B $(BENCHBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRILON_TESTS=OFF -DTAVRILON_BENCH=ON >/dev/null
	@cmake --build $(BENCHBUILD) -j $(JOBS)
	@export TAVRILON_BENCH_REGISTERS=$(abspath $(BENCHBUILD))/registers; \
	  for b in $(BENCHBUILD)/bin/bench_*; do echo "== $$b"; $$b || exit 1; done
	@cmake -S . -B $(WINBENCHBUILD) -G Ninja $(WINTOOLCHAIN) -DCMAKE_BUILD_TYPE=Release -DTAVRILON_TESTS=OFF \
	  -DTAVRILON_BENCH=ON >/dev/null
	@cmake --build $(WINBENCHBUILD) -j $(JOBS) --target win_bench_search
	@echo "== $(WINBENCHBUILD)/bin/win_bench_search.exe (under wine)"
	@./tools/wine-run.sh $(abspath $(WINBENCHBUILD))/wineprefix $(WINBENCHBUILD)/bin/win_bench_search.exe \
	  "Z:$(subst /,\\,$(abspath $(BENCHBUILD))/registers/tavrilon-bench-register-1000000-1)"

fuzz: deps
	@./tools/run-fuzz.sh long

# PROGRAM=namecheck or egncheck tries the interactive programs on the same register.
demo: build
	@./tools/demo.sh $(BUILD) $(PROGRAM)

clean:
	rm -rf build
