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
    const int descriptor = open(path.c_str(), O_WRONLY);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(pwrite(descriptor, bytes.data(), bytes.size(), offset),
              static_cast<ssize_t>(bytes.size()));
    close(descriptor);
}

struct opened_file {
    control_file file{};
    explicit opened_file(const std::string& path)
    {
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
    ASSERT_EQ(read_record(file, record), 128) << "record " << number;
    record->privacy = PRIVACY_PUBLIC;
    ASSERT_EQ(control_file_move_back(file), 0);
    ASSERT_EQ(control_file_write(file, record), 128) << "record " << number;
}

void no_progress(void*, std::int16_t) {}

struct file_change {
    std::string path;
    long at_progress;  // after this many progress lines
    long progress_lines = 0;
    void (*change)(const std::string& path);
};

void change_at_progress(void* context, std::int16_t)
{
    auto* change = static_cast<file_change*>(context);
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
    ASSERT_EQ(read_record(&opened.file, &record), 128);
    for (long number = 1; number < 10; ++number) {
        convert_next(&opened.file, &record, number);
    }
    for (const long number : {10L, 11L}) {
        ASSERT_EQ(read_record(&opened.file, &record), 128);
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
    EXPECT_EQ(control_file_write(&opened.file, &record), -1) << "nothing read yet";
    ASSERT_EQ(read_record(&opened.file, &record), 128);
    record.privacy = PRIVACY_PUBLIC;
    EXPECT_EQ(control_file_write(&opened.file, &record), -1) << "not moved back";
    ASSERT_EQ(control_file_move_back(&opened.file), 0);
    EXPECT_EQ(control_file_write(&opened.file, &record), 128);
    ASSERT_EQ(control_file_move_back(&opened.file), 0);
    EXPECT_EQ(control_file_write(&opened.file, &record), -1) << "written once already";
    EXPECT_EQ(opened.file.error, EINVAL);

    file_bytes expected = bytes;
    expected[118] = PRIVACY_PUBLIC;
    EXPECT_TRUE(read_file(area.control_path()) == expected);
}

TEST(control_file, records_appended_during_the_run_are_converted)
{
    const area_directory area;
    write_file(area.control_path(), record_run(3, 0, PRIVACY_PRIVATE));
    file_change append{area.control_path(), 1, 0, [](const std::string& path) {
                           write_elsewhere(path, 3L * 128, record_run(2, 0, PRIVACY_PRIVATE, 3));
                       }};
    opened_file opened(area.control_path());
    const conversion_report report =
        convert_records(&opened.file, PRIVACY_PUBLIC, change_at_progress, &append);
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
                                ASSERT_EQ(truncate(path.c_str(), 18000 * 128 + 64), 0);
                            }};
        opened_file opened(area.control_path());
        const conversion_report report =
            convert_records(&opened.file, PRIVACY_PUBLIC, change_at_progress, &shorten);
        EXPECT_EQ(report.outcome, CONVERSION_DONE) << cut_at;
        // What is left is converted whole, and nothing but privacy bytes
        // changed: the piece at the cut was not written to, nor the file
        // lengthened.
        file_bytes expected = record_run(18001, 0, PRIVACY_PRIVATE);
        expected.resize(18000 * 128 + 64);
        EXPECT_TRUE(read_file(area.control_path()) == converted(expected, PRIVACY_PUBLIC))
            << cut_at;
    }
}

TEST(control_file, a_full_file_system_fails_the_write_instead_of_the_process)
{
    const area_directory area;
    const full_file_system full(area);
    if (!full.unavailable.empty()) {
        GTEST_SKIP() << full.unavailable;
    }
    conversion_report report{};
    {
        opened_file opened(full.control_path());
        report = convert_records(&opened.file, PRIVACY_PUBLIC, no_progress, nullptr);
    }
    EXPECT_EQ(report.outcome, CONVERSION_FAILED);
    EXPECT_EQ(report.error, ENOSPC);
    EXPECT_EQ(report.record, 1);
}
