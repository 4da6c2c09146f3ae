/*
 * Runs convert_area on control files built in fresh area directories and checks what it leaves:
 * the file's bytes, the captured screen, the error output and how the run ended. Plain cases go
 * through run_conversion and the real file layer. Cases that need a failure or another program's
 * move at a set read arm it inside the run_to_end body and pass faulty_file_layer instead. A
 * successful run returns, one that cannot open its file ends with status 1, and one that fails
 * partway ends with status 2.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>

#include "area_fixture.h"
#include "file_faults.h"
#include "front/control_file.h"
#include "front/control_record.h"
#include "front/convert_area.h"
#include "front/mode_keywords.h"
#include "process_capture.h"
#include "program_screen.h"
#include "screen_fixture.h"

namespace {

// The console is reset inside the run, so every case starts from the same screen. Tests that arm a
// fault or a hook, or that switch users, call run_to_end themselves, because that setup belongs in
// the same body as the conversion.
process_ending run_conversion(const std::string& area_path, std::int16_t mode)
{
    return run_to_end([&] {
        reset_console();
        convert_area(system_file_layer, area_path.c_str(), mode);
    });
}

// Rows count from STATUS_TOP, which is screen row 5: status_row(ending, 1) reads screen row 6, the
// row that the colour checks further down pass to attribute_of_text as a plain 6.
std::string status_row(const process_ending& ending, int row)
{
    return captured_line(ending, STATUS_LEFT, STATUS_RIGHT, STATUS_TOP + row);
}

struct conversion_case {
    const char* name;
    file_bytes bytes;
    std::int16_t mode;
};

// ASSERT_EQ needs a void function and on failure leaves only this one, so the calling test still
// goes on to its run, with the failure already recorded.
void make_fifo(const std::string& path)
{
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
}

void make_directory(const std::string& path)
{
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
}

// A null `prepare` makes the test aim at a subdirectory that does not exist, while one that does
// nothing leaves an area without a control file. It is a plain function pointer, so the lambdas in
// the table capture nothing and get the area as an argument.
struct open_failure_case {
    const char* name;
    void (*prepare)(const area_directory& area);
    const char* reason;
};

struct fault_case {
    const char* name;
    control_file_fault fault;
    // Counted from 1, and only among calls of the operation that is to fail.
    long call;
    const char* reason;
};

}  // namespace

TEST(convert_area, changes_only_the_privacy_byte_of_records_not_passed_over)
{
    // Record 0 is never changed, whatever its status, so a file of one record comes out as it went
    // in. The trailing piece makes 3 * 128 + 50 = 434 bytes, which is three records and an
    // incomplete fourth. In the last case stores begin at byte 5000 * 128 = 640000, cease from
    // 2560000 to 5120000 and resume for the last 3000 records.
    const conversion_case cases[] = {
        {"empty", {}, MODE_PUBLIC},
        {"one record", record_run(1, 0, PRIVACY_PRIVATE), MODE_PUBLIC},
        {"every status",
         records({record(0, 1, PRIVACY_PRIVATE), record(0, 2, PRIVACY_PRIVATE),
                  record(1, 3, PRIVACY_PRIVATE), record(2, 4, PRIVACY_PRIVATE),
                  record(255, 5, PRIVACY_PRIVATE), record(1, 6, 7)}),
         MODE_PUBLIC},
        {"every status, private",
         records({record(0, 1, PRIVACY_PUBLIC), record(0, 2, PRIVACY_PUBLIC),
                  record(1, 3, PRIVACY_PUBLIC), record(2, 4, 0), record(255, 5, 9)}),
         MODE_PRIVATE},
        {"all passed over", record_run(5, STATUS_PASSED_OVER, PRIVACY_PRIVATE), MODE_PUBLIC},
        {"already converted", record_run(5, 0, PRIVACY_PUBLIC), MODE_PUBLIC},
        {"message number 40000", record_run(3, 0, PRIVACY_PRIVATE, 39999), MODE_PUBLIC},
        {"trailing piece", records({record_run(3, 0, PRIVACY_PRIVATE), file_bytes(50, 0)}),
         MODE_PUBLIC},
        {"a piece only", file_bytes(100, 0), MODE_PRIVATE},
        // More than the file layer's window, so that it moves on; stores
        // that start late in a window, and a window with none after them.
        {"many records", record_run(20000, 0, PRIVACY_PRIVATE), MODE_PUBLIC},
        {"changes here and there",
         records({record_run(5000, STATUS_PASSED_OVER, PRIVACY_PRIVATE),
                  record_run(15000, 0, PRIVACY_PRIVATE),
                  record_run(20000, STATUS_PASSED_OVER, PRIVACY_PRIVATE),
                  record_run(3000, 0, PRIVACY_PRIVATE)}),
         MODE_PUBLIC},
    };
    for (const conversion_case& entry : cases) {
        // A new area for each case, so that the run cannot pick up a control file left by the case
        // before.
        const area_directory area;
        write_file(area.control_path(), entry.bytes);
        const process_ending ending = run_conversion(area.path(), entry.mode);
        EXPECT_TRUE(ending.returned) << entry.name;
        EXPECT_TRUE(read_file(area.control_path()) ==
                    converted(entry.bytes, stored_privacy(entry.mode)))
            << entry.name;
        // The status window is gone again.
        EXPECT_EQ(status_row(ending, 1), "") << entry.name;
    }
}

TEST(convert_area, finds_the_control_file_by_either_spelling_of_the_area_path_and_its_name)
{
    // `separator` is added to the area path given to the run, which is thus tried with and without
    // a closing slash; the test writes the file with a slash of its own in either case.
    struct path_case {
        const char* file_name;
        const char* separator;
    };
    const path_case cases[] = {
        {"MESSAGE.CTL", ""}, {"MESSAGE.CTL", "/"}, {"message.ctl", ""}, {"Message.Ctl", "/"}};
    for (const path_case& entry : cases) {
        const area_directory area;
        const file_bytes bytes = record_run(3, 0, PRIVACY_PRIVATE);
        write_file(area.path() + "/" + entry.file_name, bytes);
        const process_ending ending = run_conversion(area.path() + entry.separator, MODE_PUBLIC);
        EXPECT_TRUE(ending.returned) << entry.file_name << entry.separator;
        EXPECT_TRUE(read_file(area.path() + "/" + entry.file_name) ==
                    converted(bytes, PRIVACY_PUBLIC))
            << entry.file_name << entry.separator;
    }
}

// Two rules of the name lookup: MESSAGE.CTL wins even with message.ctl beside it, and when it is
// absent, two spellings that differ only in case are an error, not a choice.
TEST(convert_area, prefers_the_exact_name_and_refuses_to_guess_between_other_spellings)
{
    const file_bytes bytes = record_run(3, 0, PRIVACY_PRIVATE);
    {
        const area_directory area;
        write_file(area.control_path(), bytes);
        write_file(area.path() + "/message.ctl", bytes);
        EXPECT_TRUE(run_conversion(area.path(), MODE_PUBLIC).returned);
        EXPECT_TRUE(read_file(area.control_path()) == converted(bytes, PRIVACY_PUBLIC));
        EXPECT_TRUE(read_file(area.path() + "/message.ctl") == bytes);
    }
    // Neither file has the exact name and both fit equally well, so the run has to end before it
    // stores anything in either.
    const area_directory area;
    write_file(area.path() + "/message.ctl", bytes);
    write_file(area.path() + "/Message.Ctl", bytes);
    const process_ending ending = run_conversion(area.path(), MODE_PUBLIC);
    EXPECT_EQ(ending.status, 1);
    EXPECT_TRUE(read_file(area.path() + "/message.ctl") == bytes);
    EXPECT_TRUE(read_file(area.path() + "/Message.Ctl") == bytes);
}

TEST(convert_area, an_area_path_of_85_characters_is_converted)
{
    const area_directory area;
    std::string path = area.path();
    while (path.size() < 85) {
        // The 84 keeps one character free for the slash, so the last round lands on 85 exactly.
        // From 30 characters the path grows to 51, then 72, then takes min(20, 12) = 12 letters
        // and a slash to reach 85. An area path already longer than that skips the loop and fails
        // the size check below.
        const std::size_t filler = std::min<std::size_t>(20, 84 - path.size());
        // Appended piece by piece: GCC 12 warns wrongly of overlap on "/" + string.
        path.append("/").append(filler, 'd');
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path;
    }
    ASSERT_EQ(path.size(), 85U);
    const file_bytes bytes = record_run(2, 0, PRIVACY_PRIVATE);
    write_file(path + "/MESSAGE.CTL", bytes);
    EXPECT_TRUE(run_conversion(path, MODE_PUBLIC).returned);
    EXPECT_TRUE(read_file(path + "/MESSAGE.CTL") == converted(bytes, PRIVACY_PUBLIC));
}

TEST(convert_area, a_control_file_that_cannot_be_opened_gets_its_notice_and_status_1)
{
    const open_failure_case cases[] = {
        {"missing directory", nullptr, "No such file or directory"},
        {"missing file", [](const area_directory&) {}, "No such file or directory"},
        {"directory named so",
         [](const area_directory& area) { make_directory(area.control_path()); }, "Is a directory"},
        {"FIFO named so", [](const area_directory& area) { make_fifo(area.control_path()); },
         "Not a regular file"},
        // Longer names that begin with the name are no match, whatever the case.
        {"only decoys",
         [](const area_directory& area) {
             write_file(area.path() + "/message.ctl.bak", record_run(3, 0, PRIVACY_PRIVATE));
             write_file(area.path() + "/MESSAGE.CTLX", record_run(3, 0, PRIVACY_PRIVATE));
         },
         "No such file or directory"},
        {"several names without regard to case",
         [](const area_directory& area) {
             write_file(area.path() + "/message.ctl", record_run(3, 0, PRIVACY_PRIVATE));
             write_file(area.path() + "/Message.Ctl", record_run(3, 0, PRIVACY_PRIVATE));
         },
         "Several names match without regard to case: Message.Ctl, message.ctl"},
    };
    for (const open_failure_case& entry : cases) {
        const area_directory area;
        const std::string area_path =
            entry.prepare != nullptr ? area.path() : area.path() + "/missing";
        if (entry.prepare != nullptr) {
            entry.prepare(area);
        }
        // The notice and the error line name this exact spelling in every case, even where the
        // files present are spelled otherwise.
        const std::string control_path = area_path + "/MESSAGE.CTL";
        // Two cases put a directory or a FIFO at this path, so the later check is that its
        // presence has not changed, not that it is absent.
        const bool existed = path_exists(control_path);
        const process_ending ending = run_conversion(area_path, MODE_PUBLIC);
        EXPECT_FALSE(ending.returned) << entry.name;
        EXPECT_EQ(ending.status, 1) << entry.name;
        EXPECT_EQ(captured_line(ending, NOTICE_TEXT_LEFT, NOTICE_TEXT_RIGHT, 17), "Unable To Open")
            << entry.name;
        EXPECT_EQ(captured_line(ending, NOTICE_TEXT_LEFT, NOTICE_TEXT_RIGHT, 18), control_path)
            << entry.name;
        // The status window stays under the notice.
        EXPECT_EQ(status_row(ending, 3), "Converting All Messages To") << entry.name;
        EXPECT_EQ(ending.error_output, "msgveil: " + control_path + ": " + entry.reason + "\n")
            << entry.name;
        EXPECT_EQ(path_exists(control_path), existed) << entry.name << ": nothing is created";
        // Only the other spellings are read back. Opening control_path itself would wait for a
        // writer in the FIFO case.
        for (const char* other :
             {"message.ctl.bak", "MESSAGE.CTLX", "message.ctl", "Message.Ctl"}) {
            const std::string other_path = area_path + "/" + other;
            if (path_exists(other_path)) {
                EXPECT_TRUE(read_file(other_path) == record_run(3, 0, PRIVACY_PRIVATE))
                    << entry.name << ": " << other << " was changed";
            }
        }
    }
}

TEST(convert_area, a_read_only_control_file_is_left_alone)
{
    const area_directory area;
    const file_bytes bytes = record_run(3, 0, PRIVACY_PRIVATE);
    write_file(area.control_path(), bytes);
    ASSERT_EQ(chmod(area.control_path().c_str(), 0444), 0);
    // The common user must be able to pass through the directory. Otherwise the same "Permission
    // denied" could come from the area and not from the file's own mode.
    ASSERT_EQ(chmod(area.path().c_str(), 0755), 0);
    // The group is given up before the user: once the user is no longer 0, changing to a foreign
    // group is refused.
    const process_ending ending = run_to_end([&] {
        // The superuser may write anything; the test takes a common user's place.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            // If the switch fails nothing is converted and no error line is written, so the check
            // of the message below fails instead of passing untested.
            return;
        }
        reset_console();
        convert_area(system_file_layer, area.path().c_str(), MODE_PUBLIC);
    });
    EXPECT_EQ(ending.status, 1);
    EXPECT_EQ(ending.error_output, "msgveil: " + area.control_path() + ": Permission denied\n");
    EXPECT_TRUE(read_file(area.control_path()) == bytes);
}

// The call numbers differ because record 0 is read but never stored. Record 2 is therefore the
// third read, but only the second move back and the second write, after those of record 1.
TEST(convert_area, a_failing_read_move_or_write_ends_with_the_reading_error_and_status_2)
{
    // Record 2 fails: record 1 is converted, record 2 and after are as they were.
    const fault_case cases[] = {
        {"read fails", FAULT_READ_FAILS, 3, "Input/output error"},
        {"move back fails", FAULT_MOVE_BACK_FAILS, 2, "Input/output error"},
        {"write fails", FAULT_WRITE_FAILS, 2, "Input/output error"},
        {"write short", FAULT_WRITE_SHORT, 2, "Record written short"},
    };
    // Message numbers start at 10, so record 1 is message 11 and record 2 is message 12.
    const file_bytes bytes = record_run(5, 0, PRIVACY_PRIVATE, 10);
    file_bytes expected = bytes;
    // 128 + 118 = 246 is the privacy byte of record 1, the one store that is done before the
    // fault.
    expected[CTL_RECORD_SIZE + 118] = PRIVACY_PUBLIC;
    for (const fault_case& entry : cases) {
        const area_directory area;
        write_file(area.control_path(), bytes);
        const process_ending ending = run_to_end([&] {
            reset_console();
            // Arming also sets the call counts back to zero, so each case counts from the start of
            // its own run.
            control_file_inject_fault(entry.fault, entry.call, EIO);
            convert_area(faulty_file_layer, area.path().c_str(), MODE_PUBLIC);
        });
        EXPECT_FALSE(ending.returned) << entry.name;
        EXPECT_EQ(ending.status, 2) << entry.name;
        // One expected file serves all four faults: the short write reports half a record but
        // stores none of it, so record 2 stays whole.
        EXPECT_TRUE(read_file(area.control_path()) == expected) << entry.name;
        EXPECT_EQ(ending.error_output,
                  "msgveil: " + area.control_path() + ": record 2: " + entry.reason + "\n")
            << entry.name;
        // The notice is gone after its pause; the status window stays with
        // the last number it showed, that of record 1.
        EXPECT_EQ(captured_line(ending, NOTICE_TEXT_LEFT, NOTICE_TEXT_RIGHT, 17), "") << entry.name;
        EXPECT_EQ(status_row(ending, 1), "MSGVEIL 1.1") << entry.name;
        EXPECT_EQ(status_row(ending, 4), "PUBLIC Messages") << entry.name;
        EXPECT_EQ(status_row(ending, 5), "Message # 11") << entry.name;
        EXPECT_EQ(ending.events.back().value, 3500U) << entry.name;
    }
}

// A successful run takes its status window away, so a fault on the third read is used to end the
// run with the window still up, showing the number of record 1.
TEST(convert_area, the_status_window_names_the_mode_and_shows_the_number_in_yellow)
{
    const area_directory area;
    // Record 1 gets number 39999 + 1 = 40000. Held in a signed 16-bit integer that is 40000 -
    // 65536 = -25536, so the window shows the right number only if it is treated as unsigned.
    write_file(area.control_path(), record_run(3, 0, PRIVACY_PUBLIC, 39999));
    const process_ending ending = run_to_end([&] {
        reset_console();
        control_file_inject_fault(FAULT_READ_FAILS, 3, EIO);
        convert_area(faulty_file_layer, area.path().c_str(), MODE_PRIVATE);
    });
    EXPECT_EQ(status_row(ending, 1), "MSGVEIL 1.1");
    EXPECT_EQ(status_row(ending, 2), "");
    EXPECT_EQ(status_row(ending, 3), "Converting All Messages To");
    EXPECT_EQ(status_row(ending, 4), "PRIVATE Messages");
    EXPECT_EQ(status_row(ending, 5), "Message # 40000");
    // In a text attribute the high digit is the background and the low one the foreground: 0x1F is
    // white on blue, 0x1E yellow on blue. The rows are the screen's, so 6, 8 and 10 are status
    // rows 1, 3 and 5.
    EXPECT_EQ(attribute_of_text(ending, STATUS_LEFT, STATUS_RIGHT, 6, "MSGVEIL"), 0x1F);
    EXPECT_EQ(attribute_of_text(ending, STATUS_LEFT, STATUS_RIGHT, 8, "Converting"), 0x1E);
    EXPECT_EQ(attribute_of_text(ending, STATUS_LEFT, STATUS_RIGHT, 10, "Message #"), 0x1F);
    EXPECT_EQ(attribute_of_text(ending, STATUS_LEFT, STATUS_RIGHT, 10, "40000"), 0x1E);
}

namespace {

// Another program appends a record in two writes of 64 bytes; the second
// comes right after the run has read the first half.
struct two_part_append {
    std::string path;
    file_bytes record;
    // Counted by the hook, which gets only a pointer to this struct, so the struct has to outlive
    // the run.
    long reads = 0;
    long first_half_after = 0;  // reads
};

// With first_half_after at 10, the tenth read returns the last whole record and the hook then
// appends 64 bytes. The eleventh read gets just those, `got` is 64, and the hook appends the rest.
// The record is thus whole on disk by the time the run deals with the short read.
void append_in_two_parts(long got, void* context)
{
    auto* append = static_cast<two_part_append*>(context);
    const file_bytes first(append->record.begin(), append->record.begin() + 64);
    const file_bytes second(append->record.begin() + 64, append->record.end());
    if (++append->reads == append->first_half_after) {
        // The stream is a temporary that closes at the end of the statement, so the bytes are in
        // the file before the next read.
        std::ofstream(append->path, std::ios::binary | std::ios::app)
            .write(reinterpret_cast<const char*>(first.data()), 64);
    } else if (got == 64) {
        std::ofstream(append->path, std::ios::binary | std::ios::app)
            .write(reinterpret_cast<const char*>(second.data()), 64);
    }
}

struct replacement {
    std::string path;
    long reads = 0;
    file_bytes new_file;
};

// The run still holds the old file open after the rename, so its later reads and stores go there
// while the path names the new file.
void replace_at_read_5(long, void* context)
{
    auto* replace = static_cast<replacement*>(context);
    if (++replace->reads == 5) {
        // Written under another name first: writing to the path itself would alter the file being
        // converted, not replace it.
        write_file(replace->path + ".new", replace->new_file);
        ASSERT_EQ(rename((replace->path + ".new").c_str(), replace->path.c_str()), 0);
    }
}

}  // namespace

TEST(convert_area, a_record_being_appended_in_two_writes_ends_the_run_and_is_no_failure)
{
    const area_directory area;
    const file_bytes bytes = record_run(10, 0, PRIVACY_PRIVATE);
    write_file(area.control_path(), bytes);
    // The file starts with records 0 to 9, so the tenth read takes the last of them and the
    // appended record is number 10.
    two_part_append append{area.control_path(), record(0, 10, PRIVACY_PRIVATE), 0, 10};
    const process_ending ending = run_to_end([&] {
        reset_console();
        control_file_after_read(append_in_two_parts, &append);
        convert_area(faulty_file_layer, area.path().c_str(), MODE_PUBLIC);
    });
    EXPECT_TRUE(ending.returned);
    EXPECT_EQ(ending.error_output, "");
    // The record that was not whole at its turn is the other program's.
    EXPECT_TRUE(read_file(area.control_path()) ==
                records({converted(bytes, PRIVACY_PUBLIC), record(0, 10, PRIVACY_PRIVATE)}));
}

TEST(convert_area, a_file_renamed_over_the_control_file_during_the_run_fails_it)
{
    const area_directory area;
    const file_bytes bytes = record_run(10, 0, PRIVACY_PRIVATE);
    write_file(area.control_path(), bytes);
    // Seven private records numbered from 100: a store that strayed into the new file would show
    // as a changed byte.
    replacement replace{area.control_path(), 0, record_run(7, 0, PRIVACY_PRIVATE, 100)};
    const process_ending ending = run_to_end([&] {
        reset_console();
        control_file_after_read(replace_at_read_5, &replace);
        convert_area(faulty_file_layer, area.path().c_str(), MODE_PUBLIC);
    });
    EXPECT_EQ(ending.status, 2);
    EXPECT_EQ(ending.error_output,
              "msgveil: " + area.control_path() +
                  ": Replaced during the run: the path no longer names the file converted\n");
    EXPECT_EQ(ending.events.back().value, 3500U) << "the convert-failed notice's siren";
    // The file now in the area is as the other program left it.
    EXPECT_TRUE(read_file(area.control_path()) == replace.new_file);
}
