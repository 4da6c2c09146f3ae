#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "area_fixture.h"
#include "front/control_record.h"
#include "program_run.h"

namespace {

const std::string usage_line = "msgveil: usage: msgveil /PUBLIC|/PRIVATE <message area path>\n";

std::string bad_mode_line(const std::string& argument)
{
    return "msgveil: " + argument + ": not a mode keyword: use /PUBLIC or /PRIVATE\n";
}

struct command_case {
    std::vector<std::string> arguments;  // after the program's name
    int status;
    std::string error_line;
};

}  // namespace

TEST(command_line, the_count_is_tested_before_the_keyword_and_the_keyword_before_the_path)
{
    const area_directory area;
    const file_bytes bytes = record_run(3, 0, PRIVACY_PRIVATE);
    write_file(area.control_path(), bytes);
    const command_case cases[] = {
        {{}, 1, usage_line},
        {{"/PUBLIC"}, 1, usage_line},
        {{area.path()}, 1, usage_line},
        {{"/PUB", area.path()}, 1, bad_mode_line("/PUB")},
        {{area.path(), "/PUBLIC"}, 1, bad_mode_line(area.path())},
        {{"\\PUBLIC", area.path()}, 1, bad_mode_line("\\PUBLIC")},
    };
    for (const command_case& entry : cases) {
        std::vector<std::string> arguments{msgveil_program()};
        arguments.insert(arguments.end(), entry.arguments.begin(), entry.arguments.end());
        const program_run run = run_program(arguments);
        EXPECT_EQ(run.status, entry.status) << entry.error_line;
        EXPECT_EQ(run.error_output, entry.error_line);
    }
    EXPECT_TRUE(read_file(area.control_path()) == bytes);
}

TEST(command_line, a_run_converts_the_area_and_ends_with_status_0_whatever_follows_the_path)
{
    const area_directory area;
    const file_bytes bytes = record_run(4, 0, PRIVACY_PUBLIC);
    write_file(area.control_path(), bytes);
    const program_run run =
        run_program({msgveil_program(), "-private", area.path() + "/", "ignored", "too"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.error_output, "");
    // Output to a file gets the last screen as text: the closing banner.
    EXPECT_NE(run.output.find("Thank You For"), std::string::npos) << run.output;
    EXPECT_TRUE(read_file(area.control_path()) == converted(bytes, PRIVACY_PRIVATE));
}

TEST(command_line, an_area_path_longer_than_85_characters_is_refused_before_anything_is_opened)
{
    const area_directory area;
    std::string path = area.path();
    const std::size_t filler = 85 - path.size();
    // Appended piece by piece: GCC 12 warns wrongly of overlap on "/" + string.
    path.append("/").append(filler, 'd');
    ASSERT_EQ(path.size(), 86U);
    // Such an area does exist, and keeps its file as it was.
    std::filesystem::create_directories(path);
    const file_bytes bytes = record_run(3, 0, PRIVACY_PRIVATE);
    write_file(path + "/MESSAGE.CTL", bytes);
    const program_run run = run_program({msgveil_program(), "/PUBLIC", path});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.error_output, "msgveil: " + path + ": Area path longer than 85 characters\n");
    EXPECT_TRUE(read_file(path + "/MESSAGE.CTL") == bytes);
}

// The limit counts characters: 85 of them pass however many bytes each
// takes in UTF-8.
TEST(command_line, an_area_path_of_85_characters_in_utf8_is_taken)
{
    const area_directory area;
    std::string path = area.path() + "/";
    for (std::size_t characters = path.size(); characters < 85; ++characters) {
        path += "\xD0\x96";  // Ж, two bytes
    }
    std::filesystem::create_directories(path);
    const file_bytes bytes = record_run(3, 0, PRIVACY_PRIVATE);
    write_file(path + "/MESSAGE.CTL", bytes);
    const program_run run = run_program({msgveil_program(), "/PUBLIC", path});
    EXPECT_EQ(run.status, 0) << run.error_output;
    EXPECT_TRUE(read_file(path + "/MESSAGE.CTL") == converted(bytes, PRIVACY_PUBLIC));
}
