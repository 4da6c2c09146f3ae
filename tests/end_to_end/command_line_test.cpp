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

TEST(command_line, every_area_named_is_converted_in_order_and_a_failure_does_not_stop_the_next)
{
    const area_directory board;
    std::vector<std::string> areas;
    std::vector<file_bytes> before;
    for (const char* name : {"a1", "a2", "a3"}) {
        areas.push_back(board.path() + "/" + name);
        std::filesystem::create_directories(areas.back());
        before.push_back(record_run(4, 0, PRIVACY_PUBLIC));
        write_file(areas.back() + "/MESSAGE.CTL", before.back());
    }
    const program_run all =
        run_program({msgveil_program(), "-private", areas[0] + "/", areas[1], areas[2]});
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(all.error_output, "");
    // Output to a file gets the last screen as text: the closing banner.
    EXPECT_NE(all.output.find("Thank You For"), std::string::npos) << all.output;
    for (std::size_t at = 0; at < areas.size(); ++at) {
        EXPECT_TRUE(read_file(areas[at] + "/MESSAGE.CTL") == converted(before[at], PRIVACY_PRIVATE))
            << areas[at];
        write_file(areas[at] + "/MESSAGE.CTL", before[at]);
    }

    // A shell glob that also names what is no area, a missing area and one
    // too long between good ones: each failure has its line, naming its
    // area, in the order named; the good areas are converted all the same.
    const std::string readme = board.path() + "/README";
    write_file(readme, {'h', 'i'});
    std::string too_long = board.path() + "/";
    too_long.append(86 - too_long.size(), 'x');
    const program_run mixed = run_program({msgveil_program(), "/PUBLIC", areas[0], readme, areas[1],
                                           board.path() + "/gone", too_long, areas[2]});
    EXPECT_EQ(mixed.status, 1);
    EXPECT_EQ(mixed.error_output,
              "msgveil: " + readme + "/MESSAGE.CTL: Not a directory\n" +
                  "msgveil: " + board.path() + "/gone/MESSAGE.CTL: No such file or directory\n" +
                  "msgveil: " + too_long + ": Area path longer than 85 characters\n");
    for (std::size_t at = 0; at < areas.size(); ++at) {
        EXPECT_TRUE(read_file(areas[at] + "/MESSAGE.CTL") == converted(before[at], PRIVACY_PUBLIC))
            << areas[at];
    }
    // The last screen is the banner alone: every notice went after its
    // area.
    EXPECT_EQ(mixed.output.find("Unable To Open"), std::string::npos) << mixed.output;
    EXPECT_NE(mixed.output.find("Thank You For"), std::string::npos) << mixed.output;
}

// The status of a run of several areas is the highest of theirs, whatever
// the order: a failed store (2) outranks a missing area (1).
TEST(command_line, the_status_of_several_areas_is_the_highest_of_theirs)
{
    const area_directory board;
    const full_file_system full(board);
    if (!full.unavailable.empty()) {
        GTEST_SKIP() << full.unavailable;
    }
    const std::string gone = board.path() + "/gone";
    const std::string good = board.path() + "/good";
    std::filesystem::create_directories(good);
    const file_bytes bytes = record_run(3, 0, PRIVACY_PRIVATE);
    write_file(good + "/MESSAGE.CTL", bytes);
    const std::string store_failed =
        "msgveil: " + full.control_path() + ": record 1: No space left on device\n";
    const std::string missing = "msgveil: " + gone + "/MESSAGE.CTL: No such file or directory\n";
    struct order_case {
        std::vector<std::string> areas;
        std::string error_output;
    };
    const order_case orders[] = {{{full.path(), gone, good}, store_failed + missing},
                                 {{gone, good, full.path()}, missing + store_failed}};
    for (const order_case& order : orders) {
        std::vector<std::string> arguments{msgveil_program(), "/PUBLIC"};
        arguments.insert(arguments.end(), order.areas.begin(), order.areas.end());
        const program_run run = run_program(arguments);
        EXPECT_EQ(run.status, 2) << order.areas.front();
        EXPECT_EQ(run.error_output, order.error_output);
        EXPECT_TRUE(read_file(good + "/MESSAGE.CTL") == converted(bytes, PRIVACY_PUBLIC));
        write_file(good + "/MESSAGE.CTL", bytes);
    }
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
