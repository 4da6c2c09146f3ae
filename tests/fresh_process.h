// Checks of what a process sees only once, such as the console as it starts
// or the first stop signal noted, made in a fresh process of the test binary
// so that they hold whatever ran before them in the same process.
#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Runs the body in a new process of this test binary that starts as the
// binary does (its main runs again) and goes straight to the calling test:
// the "threadsafe" style of death test. The body's failed expectations are
// written to the child's standard error, and the check fails with them.
template <typename Body> void expect_in_fresh_process(Body body)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            testing::TestPartResultArray failures;
            {
                const testing::ScopedFakeTestPartResultReporter reporter(
                    testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &failures);
                body();
            }
            for (int i = 0; i < failures.size(); ++i) {
                const testing::TestPartResult& failure = failures.GetTestPartResult(i);
                (void)std::fprintf(stderr, "%s:%d: %s\n", failure.file_name(),
                                   failure.line_number(), failure.message());
            }
            std::exit(failures.size() == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}
