/*
 * Checks how mend_area_arguments repairs a list of program arguments in place: a double quote
 * ending an area path turns into a backslash, and paths without one keep their text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front/windows/windows_arguments.h"

// "C:\BBS\My Areas\A 1\" arrives as C:\BBS\My Areas\A 1": the stray quote
// ends the path, and the backslash it took is given back.
TEST(windows_arguments, a_quote_left_at_the_end_of_the_area_path_is_its_closing_quote)
{
    const struct {
        std::vector<std::string> given;
        std::string area;
    } cases[] = {
        {{"msgveil", "/PUBLIC", "C:\\BBS\\My Areas\\A 1\""}, "C:\\BBS\\My Areas\\A 1\\"},
        {{"msgveil", "/PUBLIC", "C:\\BBS\\AREA1"}, "C:\\BBS\\AREA1"},
        {{"msgveil", "/PUBLIC", "C:\\BBS\\AREA1\\"}, "C:\\BBS\\AREA1\\"},
    };
    for (const auto& entry : cases) {
        // The mending edits the vector it is given, so each constant case is copied first.
        std::vector<std::string> arguments = entry.given;
        mend_area_arguments(arguments);
        EXPECT_EQ(arguments[2], entry.area);
        EXPECT_EQ(arguments[1], "/PUBLIC");
    }
    std::vector<std::string> two_areas{"msgveil", "/PUBLIC", "C:\\A 1\"", "C:\\B 2\""};
    mend_area_arguments(two_areas);
    EXPECT_EQ(two_areas[2], "C:\\A 1\\");
    EXPECT_EQ(two_areas[3], "C:\\B 2\\");
    // The second argument is outside the mending, so its closing quote stays.
    std::vector<std::string> no_area{"msgveil", "/PUBLIC\""};
    mend_area_arguments(no_area);
    EXPECT_EQ(no_area[1], "/PUBLIC\"");
}
