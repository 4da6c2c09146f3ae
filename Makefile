# The front door: every build goes through CMake in its own tree.
BUILD_DIR ?= build
TEST_DIR ?= build-test
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
# More options for every configure, such as -DCMAKE_CXX_COMPILER=clang++.
CMAKE_ARGS ?=
# More options for ctest in make test, such as -R storage for a part.
CTEST_ARGS ?=

.PHONY: all examples test test-under-load demo bench install uninstall lint format format-check fuzz fuzz-build fuzz-smoke fuzz-run clean

# The program and its tools; neither GoogleTest nor tmux is needed.
# BUILD_SHARED_LIBS=ON adds the shared textwin library to the static one.
all:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DMSGVEIL_TESTS=OFF \
		$(if $(BUILD_SHARED_LIBS),-DBUILD_SHARED_LIBS=$(BUILD_SHARED_LIBS)) $(CMAKE_ARGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The window library's example programs, in $(BUILD_DIR)/examples.
examples:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DMSGVEIL_EXAMPLES=ON $(CMAKE_ARGS)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target progress message_box menu

# The tests run on a separate tree built with the sanitizers, which halt on
# their first report. After ctest's own summary, the tests that skipped and
# why (a run without the superuser skips the storage tests); ctest's status
# stays the target's.
test:
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DMSGVEIL_SANITIZE=ON -DMSGVEIL_TESTS=ON -DMSGVEIL_BENCH=ON $(CMAKE_ARGS)
	cmake --build $(TEST_DIR) -j $(JOBS)
	status=0; ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS) $(CTEST_ARGS) || status=$$?; \
		python3 tests/list_skipped.py $(TEST_DIR); exit $$status

# The same with every CPU kept busy beside it, as on a machine where other
# work runs: the tests wait for what they need, so they pass so too.
test-under-load:
	tools/busy_cpus.sh $(MAKE) --no-print-directory test

# The same tests on a tree of their own built with ThreadSanitizer: the
# library's threads, its consumers and msgveil free of data races. A report
# ends the process that made it with status 66, and so fails its test; a
# fault goes to the program's own handlers, as without the sanitizer.
TSAN_DIR ?= build-tsan
tsan-test:
	cmake -S . -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DMSGVEIL_TSAN=ON -DMSGVEIL_TESTS=ON $(CMAKE_ARGS)
	cmake --build $(TSAN_DIR) -j $(JOBS)
	TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 handle_segv=0" \
		ctest --test-dir $(TSAN_DIR) --output-on-failure -j $(JOBS)

# A sample area of mixed messages, every seventh passed over, made public in
# the terminal; then what changed in its control file.
DEMO_AREA = $(BUILD_DIR)/demo-area
DEMO_RECORDS ?= 200000

demo: all
	@rm -rf $(DEMO_AREA) $(BUILD_DIR)/demo-before.ctl
	@$(BUILD_DIR)/tools/msgveil-make-area --privacy mixed --pass-every 7 $(DEMO_AREA) $(DEMO_RECORDS)
	@cp $(DEMO_AREA)/MESSAGE.CTL $(BUILD_DIR)/demo-before.ctl
	$(BUILD_DIR)/msgveil /PUBLIC $(DEMO_AREA)
	@$(BUILD_DIR)/tools/msgveil-compare $(BUILD_DIR)/demo-before.ctl $(DEMO_AREA)/MESSAGE.CTL

# Areas of 10,000 to 10,000,000 records, one at a time, in build/bench-areas on a
# tmpfs it mounts there (root) and on the disk beside it (up to 1.3 GB);
# BENCH_ARGS="--sizes 10000,100000 --memory-sizes '' --rounds 5" for a shorter run.
BENCH_ARGS ?=

bench:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DMSGVEIL_BENCH=ON $(CMAKE_ARGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)
	$(BUILD_DIR)/bench/msgveil_benchmark --msgveil $(BUILD_DIR)/msgveil \
		--direct-port $(BUILD_DIR)/bench/msgveil_direct_port \
		--make-area $(BUILD_DIR)/tools/msgveil-make-area --work $(BUILD_DIR)/bench-areas $(BENCH_ARGS)

# The program and its tools to $(PREFIX)/bin, its manual page to
# $(PREFIX)/share/man/man1, the textwin library with its headers, CMake
# package and pkg-config file under $(PREFIX)/lib and $(PREFIX)/include;
# DESTDIR puts them under a staging root.
install: all
	DESTDIR=$(DESTDIR) cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# Removes every file that the last install from $(BUILD_DIR) wrote, as its
# manifest lists them, and textwin's own folders once empty; give it the
# DESTDIR of that install.
uninstall:
	@test -f $(BUILD_DIR)/install_manifest.txt || \
		{ echo "uninstall: no $(BUILD_DIR)/install_manifest.txt: nothing was installed from $(BUILD_DIR)" >&2; exit 1; }
	sed 's|^|$(DESTDIR)|' $(BUILD_DIR)/install_manifest.txt | xargs -r -d '\n' rm -fv --
	sed 's|^|$(DESTDIR)|' $(BUILD_DIR)/install_manifest.txt | xargs -r -d '\n' dirname | sort -ru | \
		grep -E '/textwin(/compat)?$$' | xargs -r -d '\n' rmdir --ignore-fail-on-non-empty --

# Static analysis over every source that the test tree compiles.
SOURCES = $(shell git ls-files '*.cpp' '*.h' 2>/dev/null)

lint:
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DMSGVEIL_SANITIZE=ON -DMSGVEIL_TESTS=ON -DMSGVEIL_BENCH=ON $(CMAKE_ARGS)
	git ls-files '*.cpp' $(WINDOWS_SOURCES:%=':!:%') | xargs -P $(JOBS) -n 4 clang-tidy -p $(TEST_DIR) --quiet
	cppcheck --project=$(TEST_DIR)/compile_commands.json --enable=warning,performance,portability \
		--inline-suppr --error-exitcode=1 --quiet --suppress=missingIncludeSystem -j $(JOBS)

format:
	clang-format -i $(SOURCES)

format-check:
	clang-format --dry-run --Werror $(SOURCES)

# Fuzzing needs clang's libFuzzer. The smoke run gives each target a short
# time from its saved inputs; `make fuzz FUZZ_SECONDS=3600` runs long.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 600
SMOKE_SECONDS ?= 20
FUZZ_TARGETS = $(notdir $(basename $(wildcard tests/fuzz/corpus/*)))

fuzz-build:
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
		-DMSGVEIL_SANITIZE=ON -DMSGVEIL_FUZZ=ON -DMSGVEIL_TESTS=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS)

fuzz-smoke: fuzz-build
	@for target in $(FUZZ_TARGETS); do \
		$(MAKE) --no-print-directory fuzz-run TARGET=$$target SECONDS=$(SMOKE_SECONDS) || exit 1; \
	done

fuzz: fuzz-build
	@for target in $(FUZZ_TARGETS); do \
		$(MAKE) --no-print-directory fuzz-run TARGET=$$target SECONDS=$(FUZZ_SECONDS) || exit 1; \
	done

# New inputs go to a scratch corpus in the build tree; the saved ones stay as they are.
fuzz-run:
	@mkdir -p $(FUZZ_DIR)/corpus/$(TARGET) $(FUZZ_DIR)/findings
	@echo "fuzzing $(TARGET) for $(SECONDS) s"
	@$(FUZZ_DIR)/tests/fuzz/fuzz_$(TARGET) -max_total_time=$(SECONDS) -print_final_stats=1 \
		-artifact_prefix=$(FUZZ_DIR)/findings/$(TARGET)- \
		$(FUZZ_DIR)/corpus/$(TARGET) tests/fuzz/corpus/$(TARGET) > $(FUZZ_DIR)/$(TARGET).log 2>&1; \
		status=$$?; tail -n 12 $(FUZZ_DIR)/$(TARGET).log; exit $$status

# msgveil.exe, its tools, the textwin library (a DLL with its import library,
# and a static library) and its examples cross-built for 64-bit Windows with
# mingw-w64; `make windows-test` runs them and the tests under wine, and
# `make windows-lint` checks the Windows sources in the cross-built tree.
WINDOWS_DIR ?= build-windows
.PHONY: windows windows-lint windows-test
WINDOWS_SOURCES = */windows/*.cpp tests/windows/*.cpp
MINGW_CXX_INCLUDE = /usr/lib/gcc/x86_64-w64-mingw32/12-posix/include/c++

# `make windows` needs mingw-w64 alone; the tests, on GoogleTest's sources
# built for Windows, come with `make windows-test`, which also needs wine,
# and tmux for the host's side.
WINDOWS_CONFIGURE = cmake -S . -B $(WINDOWS_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DMSGVEIL_EXAMPLES=ON

windows:
	$(WINDOWS_CONFIGURE) -DMSGVEIL_TESTS=OFF
	cmake --build $(WINDOWS_DIR) -j $(JOBS)

# Wine keeps its prefix in the build tree, made once; one wine server serves
# every run and is ended after them.
WINE_ENV = WINEPREFIX=$(abspath $(WINDOWS_DIR))/wine-prefix WINEDEBUG=-all

windows-test:
	$(WINDOWS_CONFIGURE) -DMSGVEIL_TESTS=ON
	cmake --build $(WINDOWS_DIR) -j $(JOBS)
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DMSGVEIL_SANITIZE=ON -DMSGVEIL_TESTS=ON -DMSGVEIL_BENCH=ON $(CMAKE_ARGS)
	cmake --build $(TEST_DIR) -j $(JOBS) --target wine_run_tests msgveil
	@mkdir -p $(WINDOWS_DIR)/wine-prefix
	@$(WINE_ENV) wineserver -k 2>/dev/null || true  # one left over from a run cut short
	$(WINE_ENV) wineserver -p
	@test -d $(WINDOWS_DIR)/wine-prefix/drive_c || \
		{ echo "making the wine prefix"; $(WINE_ENV) wineboot -i >/dev/null 2>&1; }
	$(WINE_ENV) wine $(WINDOWS_DIR)/tests/windows/unit_tests.exe --gtest_shuffle --gtest_brief=1 && \
	$(WINE_ENV) wine $(WINDOWS_DIR)/tests/windows/windows_tests.exe --gtest_shuffle --gtest_brief=1 && \
	$(WINE_ENV) MSGVEIL_EXE=$(abspath $(WINDOWS_DIR))/msgveil.exe \
		$(TEST_DIR)/tests/wine/wine_run_tests --gtest_shuffle --gtest_brief=1 && \
	$(WINE_ENV) tests/wine/check_windows_library.sh $(CURDIR) $(abspath $(WINDOWS_DIR)); \
		status=$$?; $(WINE_ENV) wineserver -k; exit $$status

windows-lint:
	$(WINDOWS_CONFIGURE) -DMSGVEIL_TESTS=ON
	cmake --build $(WINDOWS_DIR) -j $(JOBS)
	@# GCC's flag for hidden inline functions of a DLL, which clang does not know.
	@mkdir -p $(WINDOWS_DIR)/lint
	sed 's/ -fno-keep-inline-dllexport//g' $(WINDOWS_DIR)/compile_commands.json > $(WINDOWS_DIR)/lint/compile_commands.json
	git ls-files $(WINDOWS_SOURCES) | xargs -P $(JOBS) -n 2 clang-tidy -p $(WINDOWS_DIR)/lint --quiet \
		--extra-arg=-isystem$(MINGW_CXX_INCLUDE) \
		--extra-arg=-isystem$(MINGW_CXX_INCLUDE)/x86_64-w64-mingw32

clean:
	rm -rf $(BUILD_DIR) $(TEST_DIR) $(FUZZ_DIR) $(WINDOWS_DIR)
