// Area paths as a Windows user types them, run under wine: names in any
// script, whatever the system's code page; a quoted path that ends in a
// backslash, as tab completion gives it; the 85-character limit counted in
// characters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "area_fixture.h"
#include "front/control_record.h"
#include "program_run.h"
#include "wine_program.h"

TEST(wine_paths, an_area_named_in_any_script_is_converted_and_named_whole_in_the_line)
{
    SKIP_WITHOUT_WINDOWS_PROGRAM();
    const area_directory area;
    const file_bytes content = record_run(5, 0, PRIVACY_PRIVATE);
    const char* const names[] = {
        "\xC3\x81rea \xC3\x91",                      // Área Ñ
        "\xD0\x9F\xD0\xBE\xD1\x87\xD1\x82\xD0\xB0",  // Почта, Cyrillic
        "\xE4\xBC\x9A\xE8\xAD\xB0\xE5\xAE\xA4",      // 会議室, CJK
        "\xE3\x83\x80\xE3\x83\xA1\xE3\x82\xBD",      // ダメソ: ソ ends in 0x5C in code page 932
    };
    for (const char* name : names) {
        const std::string directory = area.path() + "/" + name;
        std::filesystem::create_directories(directory);
        write_file(directory + "/MESSAGE.CTL", content);
        const program_run run = run_program(under_wine({"/PUBLIC", windows_form(directory)}));
        EXPECT_EQ(run.status, 0) << name << ": " << run.error_output;
        EXPECT_TRUE(read_file(directory + "/MESSAGE.CTL") == converted(content, PRIVACY_PUBLIC))
            << name;

        // To a file the line is UTF-8, whatever the console's code page.
        const program_run missing =
            run_program(under_wine({"/PUBLIC", windows_form(directory) + "\\gone"}));
        EXPECT_EQ(missing.status, 1) << name;
        const std::string start = "msgveil: " + windows_form(directory) + "\\gone\\MESSAGE.CTL: ";
        EXPECT_TRUE(missing.error_output.starts_with(start)) << missing.error_output;
    }
}

// What cmd.exe hands over, run from a batch file: the quote after the
// closing backslash is taken by the C runtime as a character.
TEST(wine_paths, a_quoted_path_that_ends_in_a_backslash_names_the_area)
{
    SKIP_WITHOUT_WINDOWS_PROGRAM();
    const area_directory area;
    const std::string directory = area.path() + "/My Areas/A 1";
    std::filesystem::create_directories(directory);
    const file_bytes content = record_run(5, 0, PRIVACY_PRIVATE);
    write_file(directory + "/MESSAGE.CTL", content);
    const std::string batch = area.path() + "/run.bat";
    std::ofstream(batch) << "@" << windows_form(windows_program()) << " /PUBLIC \""
                         << windows_form(directory) << "\\\"\r\n";
    const program_run run = run_program({"wine", "cmd", "/c", windows_form(batch)});
    EXPECT_EQ(run.error_output, "");
    EXPECT_TRUE(read_file(directory + "/MESSAGE.CTL") == converted(content, PRIVACY_PUBLIC));
}

// 85 characters pass, in whatever script and however many bytes they take;
// the 86th is refused.
TEST(wine_paths, the_area_path_limit_counts_characters_not_bytes)
{
    SKIP_WITHOUT_WINDOWS_PROGRAM();
    const area_directory area;
    const std::string base = windows_form(area.path()) + "\\";
    ASSERT_LT(base.size(), 80U);
    std::string at_limit = area.path() + "/";
    for (std::size_t characters = base.size(); characters < 85; ++characters) {
        at_limit += "\xD0\x96";  // Ж, two bytes in UTF-8
    }
    std::filesystem::create_directories(at_limit);
    const file_bytes content = record_run(3, 0, PRIVACY_PRIVATE);
    write_file(at_limit + "/MESSAGE.CTL", content);
    const program_run run = run_program(under_wine({"/PUBLIC", windows_form(at_limit)}));
    EXPECT_EQ(run.status, 0) << run.error_output;
    EXPECT_TRUE(read_file(at_limit + "/MESSAGE.CTL") == converted(content, PRIVACY_PUBLIC));

    const std::string over = windows_form(at_limit) + "\xD0\x96";
    const program_run refused = run_program(under_wine({"/PUBLIC", over}));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.error_output,
              "msgveil: " + over + ": Area path longer than 85 characters\r\n");
}
