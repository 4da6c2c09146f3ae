#include <gtest/gtest.h>

#include <string>

#include "front/control_path.h"

// On Windows either separator may end the area path, the one the path uses
// is the one added, and a bare drive takes the name directly.
TEST(windows_control_path, the_file_name_follows_the_separator_the_path_uses)
{
    const struct {
        const char* area;
        const char* control;
    } cases[] = {
        {"C:\\BBS\\AREA1", "C:\\BBS\\AREA1\\MESSAGE.CTL"},
        {"C:\\BBS\\AREA1\\", "C:\\BBS\\AREA1\\MESSAGE.CTL"},
        {"C:/bbs/area1", "C:/bbs/area1/MESSAGE.CTL"},
        {"C:/bbs/area1/", "C:/bbs/area1/MESSAGE.CTL"},
        {"C:\\bbs/area1", "C:\\bbs/area1/MESSAGE.CTL"},
        {"\\\\server\\share\\area", "\\\\server\\share\\area\\MESSAGE.CTL"},
        {"C:", "C:MESSAGE.CTL"},
        {"C:\\", "C:\\MESSAGE.CTL"},
        {"area1", "area1\\MESSAGE.CTL"},
        {"", "\\MESSAGE.CTL"},
    };
    for (const auto& entry : cases) {
        control_path_buffer control_path{};
        build_control_path(entry.area, control_path);
        EXPECT_STREQ(control_path.data(), entry.control) << entry.area;
    }
}

TEST(windows_control_path, an_area_path_of_the_longest_length_fits_whole)
{
    const std::string area = "C:\\" + std::string(AREA_PATH_LIMIT - 3, 'a');
    control_path_buffer control_path{};
    build_control_path(area.c_str(), control_path);
    EXPECT_EQ(control_path.data(), area + "\\MESSAGE.CTL");
}
