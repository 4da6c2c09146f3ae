// The Windows program's conversions under wine, from the shell's side: the
// bytes each leaves, its status and its line on standard error.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "area_fixture.h"
#include "front/control_record.h"
#include "program_run.h"
#include "wine_program.h"

namespace {

// The tests write a MESSAGE.CTL, run the Windows program on it, then compare the exit status,
// standard error and the bytes left behind. The first is driven by a table whose entries say AREA
// where the real path belongs, filled in once the entry's own directory exists, in the arguments
// and in the expected line alike. The bytes to expect come from converted() or are the input
// itself, as the outcome says. The second keeps one directory for its cases and removes each
// case's file before the next.
enum outcome { CONVERTS, LEAVES_AS_IT_WAS };

struct conversion_case {
    const char* name;
    file_bytes content;                  // of the area's MESSAGE.CTL
    std::vector<std::string> arguments;  // "AREA" stands for the area's path
    int status;
    outcome result;
    unsigned char privacy;     // for CONVERTS
    std::string error_suffix;  // after "msgveil: ", "AREA" for the area's path
};

// The search begins again at the front after each replacement, so the area's path must not contain
// AREA itself, or the loop would never end.
std::string with_area(const std::string& text, const std::string& area)
{
    std::string out = text;
    for (std::size_t at = out.find("AREA"); at != std::string::npos; at = out.find("AREA")) {
        out.replace(at, 4, area);
    }
    return out;
}

// The first record stands in the header's place, before record 1 where converting starts. The
// others mix private, public and passed-over ones; what becomes of each is left to converted().
file_bytes mixed_records()
{
    return records({record(0, 100, PRIVACY_PRIVATE), record(0, 101, PRIVACY_PRIVATE),
                    record(STATUS_PASSED_OVER, 102, PRIVACY_PRIVATE),
                    record(0, 103, PRIVACY_PUBLIC), record(0, 104, PRIVACY_PRIVATE)});
}

// Where Windows' own reason goes: the words are the system's (wine's differ
// from Windows'), the number is known.
std::string windows_reason(int code)
{
    // The 3 used below is Windows' path not found: the folder "gone" itself is missing. A missing
    // file in a folder that exists would give 2.
    return "REASON (Windows error " + std::to_string(code) + ")";
}

// The line, with any words in the place of REASON.
bool same_line(const std::string& line, const std::string& expected)
{
    // Without REASON the match is exact, so an empty expectation accepts only an empty standard
    // error.
    const std::size_t reason = expected.find("REASON");
    if (reason == std::string::npos) {
        return line == expected;
    }
    const std::string before = expected.substr(0, reason);
    // 6 is the length of REASON: for error 3 this part is " (Windows error 3)" and the line's end.
    const std::string after = expected.substr(reason + 6);
    // Strictly longer, so that the reason has at least one character and the two known parts can't
    // overlap. The first newline must also be the last character, which rules out a second line.
    return line.size() > before.size() + after.size() && line.starts_with(before) &&
           line.ends_with(after) && line.find('\n') == line.size() - 1;
}

// 50 bytes are less than one record, so the file ends in the middle of one.
file_bytes with_trailing_piece(file_bytes content)
{
    content.insert(content.end(), 50, 0x5A);
    return content;
}

}  // namespace

TEST(wine_conversion, each_run_leaves_the_bytes_status_and_line_of_the_posix_program)
{
    SKIP_WITHOUT_WINDOWS_PROGRAM();
    // One character over the limit of 85, so the path is refused for its length.
    const std::string long_path(86, 'd');
    const conversion_case cases[] = {
        {"made public", mixed_records(), {"/PUBLIC", "AREA"}, 0, CONVERTS, PRIVACY_PUBLIC, ""},
        {"made private, trailing piece kept",
         with_trailing_piece(mixed_records()),
         {"-private", "AREA"},
         0,
         CONVERTS,
         PRIVACY_PRIVATE,
         ""},
        {"many records",
         record_run(3000, 0, PRIVACY_PRIVATE),
         {"/PUBLIC", "AREA/"},
         0,
         CONVERTS,
         PRIVACY_PUBLIC,
         ""},
        {"empty file", {}, {"/PUBLIC", "AREA"}, 0, CONVERTS, PRIVACY_PUBLIC, ""},
        {"header only",
         record_run(1, 0, PRIVACY_PRIVATE),
         {"/PUBLIC", "AREA"},
         0,
         CONVERTS,
         PRIVACY_PUBLIC,
         ""},
        {"usage",
         mixed_records(),
         {"/PUBLIC"},
         1,
         LEAVES_AS_IT_WAS,
         0,
         "usage: msgveil /PUBLIC|/PRIVATE <message area path>\r\n"},
        {"bad mode",
         mixed_records(),
         {"/PUB", "AREA"},
         1,
         LEAVES_AS_IT_WAS,
         0,
         "/PUB: not a mode keyword: use /PUBLIC or /PRIVATE\r\n"},
        {"missing area",
         mixed_records(),
         {"/PUBLIC", "AREA/gone"},
         1,
         LEAVES_AS_IT_WAS,
         0,
         "AREA/gone/MESSAGE.CTL: " + windows_reason(3) + "\r\n"},
        {"too long",
         mixed_records(),
         {"/PUBLIC", long_path},
         1,
         LEAVES_AS_IT_WAS,
         0,
         long_path + ": Area path longer than 85 characters\r\n"},
    };
    for (const conversion_case& entry : cases) {
        // A new directory for each entry, so that no run sees a file converted by an earlier one.
        const area_directory area;
        write_file(area.control_path(), entry.content);
        std::vector<std::string> arguments;
        for (const std::string& argument : entry.arguments) {
            arguments.push_back(with_area(argument, area.path()));
        }
        const program_run run = run_program(under_wine(arguments));
        EXPECT_EQ(run.status, entry.status) << entry.name;
        // An entry without a suffix expects nothing at all, not even the "msgveil: " before it.
        const std::string line = entry.error_suffix.empty()
                                     ? ""
                                     : "msgveil: " + with_area(entry.error_suffix, area.path());
        EXPECT_TRUE(same_line(run.error_output, line))
            << entry.name << ": " << run.error_output << " not " << line;
        const file_bytes expected =
            entry.result == CONVERTS ? converted(entry.content, entry.privacy) : entry.content;
        EXPECT_TRUE(read_file(area.control_path()) == expected) << entry.name;
        if (entry.status == 0) {
            // Output to a file gets the last screen as text, in Windows'
            // lines.
            EXPECT_NE(run.output.find("Thank You For"), std::string::npos) << entry.name;
            // Looks at each line feed in turn; one at the very start fails too, and at > 0 keeps
            // the index from going below zero.
            for (std::size_t at = run.output.find('\n'); at != std::string::npos;
                 at = run.output.find('\n', at + 1)) {
                ASSERT_TRUE(at > 0 && run.output[at - 1] == '\r') << entry.name << ": " << at;
            }
        }
    }
}

// What Windows adds: either separator and a drive letter in the area path,
// and a name in any case.
TEST(wine_conversion, windows_paths_and_names_in_any_case)
{
    SKIP_WITHOUT_WINDOWS_PROGRAM();
    const area_directory area;
    // Wine's drive Z: is by default the host's root, so /tmp/a becomes Z:\tmp\a.
    std::string windows_path = "Z:" + area.path();
    for (char& c : windows_path) {
        c = c == '/' ? '\\' : c;
    }
    const file_bytes content = mixed_records();
    const struct {
        const char* name;
        const char* file_name;
        std::string area_argument;
    } cases[] = {
        {"backslashes and a drive", "MESSAGE.CTL", windows_path},
        {"a trailing backslash", "MESSAGE.CTL", windows_path + "\\"},
        {"a name in lower case", "message.ctl", area.path()},
    };
    for (const auto& entry : cases) {
        // Written under the host's own form of the path; only the program gets the Windows one.
        // The file of the case before must be gone by now, or message.ctl could stand beside
        // MESSAGE.CTL on a host that tells case apart.
        const std::string path = area.path() + "/" + entry.file_name;
        write_file(path, content);
        const program_run run = run_program(under_wine({"/PUBLIC", entry.area_argument}));
        EXPECT_EQ(run.status, 0) << entry.name;
        EXPECT_EQ(run.error_output, "") << entry.name;
        EXPECT_TRUE(read_file(path) == converted(content, PRIVACY_PUBLIC)) << entry.name;
        (void)std::remove(path.c_str());
    }
    // The error line must repeat the path as it was typed, backslashes and drive included.
    const program_run missing = run_program(under_wine({"/PUBLIC", windows_path + "\\gone"}));
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(same_line(missing.error_output, "msgveil: " + windows_path +
                                                    "\\gone\\MESSAGE.CTL: " + windows_reason(3) +
                                                    "\r\n"))
        << missing.error_output;
}
