# The front door: every build goes through CMake in its own tree.
BUILD_DIR ?= build
TEST_DIR ?= build-test
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all test demo lint format format-check fuzz fuzz-build fuzz-smoke fuzz-run clean

all:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The tests run on a separate tree built with the sanitizers, which halt on
# their first report.
test:
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DMSGVEIL_SANITIZE=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS)

demo:
	@echo "msgveil itself is not built yet: there is no program to run on a sample area."

# Static analysis over every source that the test tree compiles.
SOURCES = $(shell git ls-files '*.cpp' '*.h' 2>/dev/null)

lint:
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DMSGVEIL_SANITIZE=ON
	git ls-files '*.cpp' | xargs -P $(JOBS) -n 4 clang-tidy -p $(TEST_DIR) --quiet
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
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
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
	$(FUZZ_DIR)/tests/fuzz/fuzz_$(TARGET) -max_total_time=$(SECONDS) -print_final_stats=1 \
		-artifact_prefix=$(FUZZ_DIR)/findings/$(TARGET)- \
		$(FUZZ_DIR)/corpus/$(TARGET) tests/fuzz/corpus/$(TARGET) 2>&1 | tail -n 12

clean:
	rm -rf $(BUILD_DIR) $(TEST_DIR)
