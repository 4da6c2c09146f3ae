# The front door: every build goes through CMake in its own tree.
BUILD_DIR ?= build
TEST_DIR ?= build-test
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all test demo clean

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

clean:
	rm -rf $(BUILD_DIR) $(TEST_DIR)
