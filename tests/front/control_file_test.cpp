/*
 * Drives the control file calls over real files while something else changes, cuts or renames
 * them, then compares the bytes left on disk with the bytes expected. Some tests make the calls by
 * hand in the order a store needs: read, move back, write. Others run the whole conversion and
 * make their change from its progress callback, which fixes the point in the run at which the
 * change comes. Input and expected bytes are built with the same record helpers.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "area_fixture.h"
#include "front/control_file.h"
#include "front/record_conversion.h"

namespace {

// What another process does to the file meanwhile, through its own handle.
void write_elsewhere(const std::string& path, long offset, const file_bytes& bytes)
{
    // Opened without creating or truncating, so the file must exist and the bytes outside the
    // written range stay. A write at the end of the file lengthens it, which is how records are
    // appended below.
    const int descriptor = open(path.c_str(), O_WRONLY);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(pwrite(descriptor, bytes.data(), bytes.size(), offset),
              static_cast<ssize_t>(bytes.size()));
    close(descriptor);
}

// Ties the open file to a scope, so that a failed ASSERT, which returns early from the test, still
// closes it. Copying is deleted because two copies would close the same file twice.
struct opened_file {
    control_file file{};
    explicit opened_file(const std::string& path)
    {
        // EXPECT rather than ASSERT, since gtest's ASSERT returns from its function in a way a
        // constructor does not allow.
        EXPECT_EQ(control_file_open(&file, path.c_str()), 0) << path;
    }
    ~opened_file() { control_file_close(&file); }
    opened_file(const opened_file&) = delete;
    opened_file& operator=(const opened_file&) = delete;
};

long read_record(control_file* file, ctl_record* record)
{
    return control_file_read(file, record);
}

// Converting record `number` of an open file, as the converter does it.
void convert_next(control_file* file, ctl_record* record, long number)
{
    // The number serves the failure messages only; the record converted is the one the file's
    // position has reached.
    ASSERT_EQ(read_record(file, record), 128) << "record " << number;
    record->privacy = PRIVACY_PUBLIC;
    // The read leaves the position after the record, and a write from there is refused, so the
    // step back has to come between the two.
    ASSERT_EQ(control_file_move_back(file), 0);
    ASSERT_EQ(control_file_write(file, record), 128) << "record " << number;
}

void no_progress(void*, std::int16_t) {}

// The context handed to the progress callback: which file to change, when, and how. It must
// outlive the run, which holds only a pointer to it.
struct file_change {
    std::string path;
    long at_progress;  // after this many progress lines
    long progress_lines = 0;
    // A plain function pointer, so a lambda given here can capture nothing and gets the path as
    // its argument.
    void (*change)(const std::string& path);
};

void change_at_progress(void* context, std::int16_t)
{
    auto* change = static_cast<file_change*>(context);
    // The count is compared before it is raised: with at_progress 1 the first call sees 0 and the
    // second sees 1 and makes the change. Counting goes on afterwards, so the change is made once.
    if (change->progress_lines++ == change->at_progress) {
        change->change(change->path);
    }
}

}  // namespace

TEST(control_file, a_write_keeps_what_another_process_changed_in_the_record_meanwhile)
{
    const area_directory area;
    // Far enough in that the stores go through the window already.
    write_file(area.control_path(), record_run(20, 0, PRIVACY_PRIVATE));
    opened_file opened(area.control_path());
    ctl_record record{};
    // Record 0 is read and left alone, which puts the position at record 1 for the conversions
    // that follow.
    ASSERT_EQ(read_record(&opened.file, &record), 128);
    for (long number = 1; number < 10; ++number) {
        convert_next(&opened.file, &record, number);
    }
    for (const long number : {10L, 11L}) {
        ASSERT_EQ(read_record(&opened.file, &record), 128);
        // Made between the read and the write, so the record in memory holds the old bytes 50 and
        // 51. Writing back all 128 bytes would undo this change.
        write_elsewhere(area.control_path(), number * 128 + 50, {0xAB, 0xCD});
        record.privacy = PRIVACY_PUBLIC;
        ASSERT_EQ(control_file_move_back(&opened.file), 0);
        ASSERT_EQ(control_file_write(&opened.file, &record), 128);
    }
    const file_bytes after = read_file(area.control_path());
    for (const long number : {10L, 11L}) {
        EXPECT_EQ(after[static_cast<std::size_t>(number * 128 + 50)], 0xAB);
        EXPECT_EQ(after[static_cast<std::size_t>(number * 128 + 51)], 0xCD);
        EXPECT_EQ(after[static_cast<std::size_t>(number * 128 + 118)], PRIVACY_PUBLIC);
    }
}

TEST(control_file, a_write_lands_only_on_the_record_just_read)
{
    const area_directory area;
    const file_bytes bytes = record_run(4, 0, PRIVACY_PRIVATE);
    write_file(area.control_path(), bytes);
    opened_file opened(area.control_path());
    ctl_record record{};
    record.privacy = PRIVACY_PUBLIC;
    // The record is blank but for its privacy byte, so if this write landed it would wipe out a
    // record, and the comparison at the end would show it.
    EXPECT_EQ(control_file_write(&opened.file, &record), -1) << "nothing read yet";
    ASSERT_EQ(read_record(&opened.file, &record), 128);
    record.privacy = PRIVACY_PUBLIC;
    EXPECT_EQ(control_file_write(&opened.file, &record), -1) << "not moved back";
    ASSERT_EQ(control_file_move_back(&opened.file), 0);
    EXPECT_EQ(control_file_write(&opened.file, &record), 128);
    ASSERT_EQ(control_file_move_back(&opened.file), 0);
    // Moving back again does not allow a second write: each write needs a read of its own before
    // it.
    EXPECT_EQ(control_file_write(&opened.file, &record), -1) << "written once already";
    EXPECT_EQ(opened.file.error, EINVAL);

    file_bytes expected = bytes;
    // Just one byte of the file differs, which shows that the three refused writes left nothing
    // behind.
    expected[118] = PRIVACY_PUBLIC;
    EXPECT_TRUE(read_file(area.control_path()) == expected);
}

TEST(control_file, records_appended_during_the_run_are_converted)
{
    const area_directory area;
    write_file(area.control_path(), record_run(3, 0, PRIVACY_PRIVATE));
    file_change append{area.control_path(), 1, 0, [](const std::string& path) {
                           // Offset 384 is the end of the three-record file. The new records are
                           // numbered from 3, so the result matches a run of five made in one go.
                           write_elsewhere(path, 3L * 128, record_run(2, 0, PRIVACY_PRIVATE, 3));
                       }};
    opened_file opened(area.control_path());
    const conversion_report report = convert_records(system_file_layer, &opened.file,
                                                     PRIVACY_PUBLIC, change_at_progress, &append);
    EXPECT_EQ(report.outcome, CONVERSION_DONE);
    EXPECT_TRUE(read_file(area.control_path()) ==
                converted(record_run(5, 0, PRIVACY_PRIVATE), PRIVACY_PUBLIC));
}

TEST(control_file, a_file_shortened_during_the_run_ends_it_as_the_end_of_the_file_does)
{
    // Records are being converted through the window when the file is cut
    // in the middle of a record.
    for (const long cut_at : {5L, 25000L}) {
        const area_directory area;
        write_file(area.control_path(), record_run(30000, 0, PRIVACY_PRIVATE));
        file_change shorten{area.control_path(), cut_at, 0, [](const std::string& path) {
                                // The new length is 2304064 bytes: 18000 whole records, 0 to
                                // 17999, and the first half of record 18000.
                                ASSERT_EQ(truncate(path.c_str(), 18000 * 128 + 64), 0);
                            }};
        opened_file opened(area.control_path());
        const conversion_report report = convert_records(
            system_file_layer, &opened.file, PRIVACY_PUBLIC, change_at_progress, &shorten);
        EXPECT_EQ(report.outcome, CONVERSION_DONE) << cut_at;
        // What is left is converted whole, and nothing but privacy bytes
        // changed: the piece at the cut was not written to, nor the file
        // lengthened.
        file_bytes expected = record_run(18001, 0, PRIVACY_PRIVATE);
        // The half record ends at its byte 63, short of the privacy byte at 118. Converting it
        // would mean writing past the end and lengthening the file.
        expected.resize(18000 * 128 + 64);
        EXPECT_TRUE(read_file(area.control_path()) == converted(expected, PRIVACY_PUBLIC))
            << cut_at;
    }
}

TEST(control_file, a_full_file_system_fails_the_write_instead_of_the_process)
{
    const area_directory area;
    const full_file_system full(area);
    // The text says why no full file system could be had; an empty one means that the test can
    // run.
    if (!full.unavailable.empty()) {
        GTEST_SKIP() << full.unavailable;
    }
    conversion_report report{};
    {
        // The inner scope closes the file before the report is checked, while the report itself
        // lives on outside it.
        opened_file opened(full.control_path());
        report =
            convert_records(system_file_layer, &opened.file, PRIVACY_PUBLIC, no_progress, nullptr);
    }
    EXPECT_EQ(report.outcome, CONVERSION_FAILED);
    EXPECT_EQ(report.error, ENOSPC);
    // Record 0 is not converted, so the first store, and with it the first failure, falls on
    // record 1.
    EXPECT_EQ(report.record, 1);
}

namespace {

void write_records_elsewhere(const std::string& path, long first, const file_bytes& bytes)
{
    write_elsewhere(path, first * 128, bytes);
}

// One change made ahead of a run, with the whole file before the run and as it must be afterwards.
struct stale_case {
    const char* name;
    file_bytes bytes;
    long at_progress;
    void (*change)(const std::string& path);
    file_bytes expected;
};

// A forecast that expects a store for each record; the test of the ways of storing uses it to get
// the window made ready.
bool every_record_changes(const ctl_record&, const void*)
{
    return true;
}

}  // namespace

TEST(control_file, each_record_is_judged_on_what_the_file_holds_at_its_turn)
{
    // Another program changes records ahead of the run after it has begun:
    // what the run does with them follows the change, however far ahead.
    const file_bytes passed_over_later =
        records({record_run(5000, 0, PRIVACY_PUBLIC), record(0, 5000, PRIVACY_PRIVATE),
                 record_run(5000, 0, PRIVACY_PUBLIC, 5001)});
    file_bytes made_passed_over = passed_over_later;
    // The status is a record's first byte. Record 5000 is the only private one among 10001, and
    // once passed over it must stay private.
    made_passed_over[std::size_t{5000} * 128] = STATUS_PASSED_OVER;
    const stale_case cases[] = {
        {"made private ahead", record_run(20000, 0, PRIVACY_PUBLIC), 100,
         [](const std::string& path) {
             // Records 200 to 19999 turn private after the run has begun. A run that judged them
             // on a copy read earlier would take them for public already and leave them private.
             write_records_elsewhere(path, 200, record_run(19800, 0, PRIVACY_PRIVATE, 200));
         },
         record_run(20000, 0, PRIVACY_PUBLIC)},
        {"passed over ahead", passed_over_later, 10,
         [](const std::string& path) { write_elsewhere(path, 5000L * 128, {STATUS_PASSED_OVER}); },
         made_passed_over},
    };
    for (const stale_case& entry : cases) {
        const area_directory area;
        write_file(area.control_path(), entry.bytes);
        file_change change{area.control_path(), entry.at_progress, 0, entry.change};
        opened_file opened(area.control_path());
        const conversion_report report = convert_records(
            system_file_layer, &opened.file, PRIVACY_PUBLIC, change_at_progress, &change);
        EXPECT_EQ(report.outcome, CONVERSION_DONE) << entry.name;
        EXPECT_TRUE(read_file(area.control_path()) == entry.expected) << entry.name;
    }
}

TEST(control_file, a_store_keeps_the_bytes_beside_it_and_never_lengthens_the_file)
{
    // Record 10 of 20 is read; before it is written back, another program
    // changes the bytes either side of the privacy byte, or cuts the file in
    // the middle of the record. Every way of storing is tried: through a
    // window ready for stores, and with positioned writes.
    struct store_way {
        const char* name;
        store_forecast forecast;
    };
    const store_way ways[] = {{"through the window", every_record_changes},
                              {"positioned", nullptr}};
    for (const store_way& way : ways) {
        for (const bool cut : {false, true}) {
            const area_directory area;
            const file_bytes bytes = record_run(20, 0, PRIVACY_PRIVATE);
            write_file(area.control_path(), bytes);
            opened_file opened(area.control_path());
            // Set before the first read, so that the forecast holds for all the records read
            // below.
            control_file_forecast_stores(&opened.file, way.forecast, nullptr);
            ctl_record record{};
            // Records 0 to 9 are only read, never stored, so the write of record 10 is the first
            // store in this file.
            for (long number = 0; number < 10; ++number) {
                ASSERT_EQ(read_record(&opened.file, &record), 128) << way.name;
            }
            ASSERT_EQ(read_record(&opened.file, &record), 128) << way.name;
            file_bytes expected = bytes;
            if (cut) {
                // The file now ends at byte 1380, after byte 99 of record 10. Its privacy byte
                // would be at 1398, so a store there would lengthen the file.
                ASSERT_EQ(truncate(area.control_path().c_str(), 10 * 128 + 100), 0);
                expected.resize(std::size_t{10} * 128 + 100);
            } else {
                // The neighbours on both sides change after the read, so a store wider than the
                // one privacy byte would put an old value back.
                write_elsewhere(area.control_path(), 10 * 128 + 117, {0x11});
                write_elsewhere(area.control_path(), 10 * 128 + 119, {0x33});
                expected[10 * 128 + 117] = 0x11;
                expected[10 * 128 + 118] = PRIVACY_PUBLIC;
                expected[10 * 128 + 119] = 0x33;
            }
            record.privacy = PRIVACY_PUBLIC;
            ASSERT_EQ(control_file_move_back(&opened.file), 0);
            // Stored or not, the write of a cut record says nothing went wrong:
            // the end of the file ends the run as usual.
            EXPECT_EQ(control_file_write(&opened.file, &record), 128) << way.name;
            EXPECT_TRUE(read_file(area.control_path()) == expected)
                << way.name << (cut ? ", cut" : ", bytes beside");
        }
    }
}

TEST(control_file, a_record_completed_after_a_short_read_is_read_again_whole)
{
    const area_directory area;
    const file_bytes bytes = record_run(3, 0, PRIVACY_PRIVATE);
    // The last 64 bytes are held back, leaving 320: records 0 and 1 whole and half of record 2.
    write_file(area.control_path(), file_bytes(bytes.begin(), bytes.end() - 64));
    opened_file opened(area.control_path());
    ctl_record record{};
    ASSERT_EQ(read_record(&opened.file, &record), 128);
    ASSERT_EQ(read_record(&opened.file, &record), 128);
    // Fills in the missing half at offset 320. A layer that had read ahead could hold only the
    // first half of record 2, yet the next read must return all 128 bytes.
    write_elsewhere(area.control_path(), 2 * 128 + 64, file_bytes(bytes.end() - 64, bytes.end()));
    ASSERT_EQ(read_record(&opened.file, &record), 128);
    EXPECT_EQ(record_msg_number(record), 2);
}

TEST(control_file, the_close_says_whether_the_area_still_names_the_file_converted)
{
    // The area's file is message.ctl (no exact MESSAGE.CTL) in every case.
    struct naming_case {
        const char* name;
        void (*change)(const std::string& path);
        int error;
    };
    const naming_case cases[] = {
        {"named all along", [](const std::string&) {}, 0},
        {"deleted", [](const std::string& path) { ASSERT_EQ(unlink(path.c_str()), 0); },
         CONTROL_FILE_DELETED},
        {"the exact name made meanwhile",
         [](const std::string& path) {
             // The converted file is still there as message.ctl, but the exact name now leads to
             // another file, so the area no longer names the one converted.
             write_file(path.substr(0, path.rfind('/')) + "/MESSAGE.CTL",
                        record_run(5, 0, PRIVACY_PRIVATE));
         },
         CONTROL_FILE_REPLACED},
        // The area's directory moved away and a file put in its place: the
        // stat's own error.
        {"a stat that fails",
         [](const std::string& path) {
             const std::string directory = path.substr(0, path.rfind('/'));
             // With a plain file where the directory was, looking up anything beneath that path
             // fails with ENOTDIR.
             ASSERT_EQ(rename(directory.c_str(), (directory + ".moved").c_str()), 0);
             write_file(directory, {});
         },
         ENOTDIR},
    };
    for (const naming_case& entry : cases) {
        const area_directory area;
        const std::string lower_case = area.path() + "/message.ctl";
        write_file(lower_case, record_run(5, 0, PRIVACY_PRIVATE));
        // The change comes at the third progress call, while the file is open and the run is under
        // way.
        file_change change{lower_case, 2, 0, entry.change};
        control_file file{};
        ASSERT_EQ(control_file_open(&file, area.control_path().c_str()), 0);
        // The conversion is an argument of the close, so it has finished before the close begins.
        // The close may turn a finished run into a failed one, as the cases with an error show.
        const conversion_report report = close_after_run(
            system_file_layer, &file,
            convert_records(system_file_layer, &file, PRIVACY_PUBLIC, change_at_progress, &change));
        EXPECT_EQ(report.outcome, entry.error == 0 ? CONVERSION_DONE : CONVERSION_FAILED)
            << entry.name;
        EXPECT_EQ(report.error, entry.error) << entry.name;
        // Only the last case moves the directory. The plain file has to go first, as a directory
        // cannot be renamed onto it; then the area has its own path back before it goes out of
        // scope.
        if (path_exists(area.path() + ".moved")) {
            ASSERT_EQ(unlink(area.path().c_str()), 0);
            ASSERT_EQ(rename((area.path() + ".moved").c_str(), area.path().c_str()), 0);
        }
    }
    EXPECT_STREQ(control_file_error_text(CONTROL_FILE_DELETED),
                 "Deleted during the run: the path no longer names any file");
}
