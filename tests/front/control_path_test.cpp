/*
 * Checks how an area path becomes the path of its control file, comparing whole strings built
 * through one helper.
 */
#include <gtest/gtest.h>

#include <string>

#include "front/control_path.h"

namespace {

std::string control_path_of(const char* area_path)
{
    control_path_buffer control_path{};
    build_control_path(area_path, control_path);
    return control_path.data();
}

}  // namespace

TEST(control_path, the_file_name_follows_one_separator)
{
    EXPECT_EQ(control_path_of("/bbs/msgs/area1"), "/bbs/msgs/area1/MESSAGE.CTL");
    EXPECT_EQ(control_path_of("/bbs/msgs/area1/"), "/bbs/msgs/area1/MESSAGE.CTL");
    EXPECT_EQ(control_path_of("area1"), "area1/MESSAGE.CTL");
    // An empty area path still gets the separator, so the result is the same as for the root
    // directory.
    EXPECT_EQ(control_path_of(""), "/MESSAGE.CTL");
    EXPECT_EQ(control_path_of("/"), "/MESSAGE.CTL");
}

TEST(control_path, an_area_path_of_the_longest_length_fits_whole)
{
    const std::string area(AREA_PATH_LIMIT, 'a');
    // Comparing the whole string shows a cut at either end.
    EXPECT_EQ(control_path_of(area.c_str()), area + "/MESSAGE.CTL");
}
