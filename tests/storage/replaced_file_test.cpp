// A new control file renamed over MESSAGE.CTL while a run converts the old
// one: the run cannot have converted the file the path now names, and says
// so.
#include <cstdio>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "front/control_record.h"
#include "storage_support.h"

namespace {

// Long enough for the run to be held well before its end.
constexpr long AREA_RECORDS = 1000000;
constexpr long CONVERTED_BEFORE_HOLD = 1001;

}  // namespace

TEST(replaced_file, a_file_renamed_over_the_control_file_mid_run_fails_the_run)
{
    const area_directory area;
    ASSERT_TRUE(make_area(area.path(), AREA_RECORDS));
    const std::string replacement = area.path() + "/MESSAGE.NEW";
    ASSERT_EQ(std::rename(area.control_path().c_str(), replacement.c_str()), 0);
    ASSERT_TRUE(make_area(area.path(), AREA_RECORDS));
    const file_bytes unconverted = read_file(replacement);
    mapped_control_file file(area.control_path());
    ASSERT_TRUE(file.mapped());

    background_program run = start_to_hold({msgveil_program(), "/PUBLIC", area.path()});
    const bool held =
        eventually(
            [&file] { return file.at(CONVERTED_BEFORE_HOLD, PRIVACY_OFFSET) == PRIVACY_PUBLIC; },
            60, std::chrono::milliseconds(1)) &&
        hold_program(run.pid);
    EXPECT_TRUE(held) << "the run could not be held mid-way";
    EXPECT_EQ(std::rename(replacement.c_str(), area.control_path().c_str()), 0);

    const program_run ended = finish_program(&run);
    EXPECT_EQ(ended.status, 2) << ended.error_output;
    EXPECT_NE(ended.error_output.find(area.control_path()), std::string::npos)
        << ended.error_output;
    EXPECT_NE(ended.error_output.find("no longer"), std::string::npos) << ended.error_output;
    EXPECT_TRUE(read_file(area.control_path()) == unconverted) << "the new file was written";
}
