// Another program that updates whole records under POSIX record locks (as
// DOS software under an emulator, or served by Samba, does): it locks a
// record, reads it, and writes it back whole a while later. A store of the
// run made between its read and its write-back would be lost; the run waits
// for the lock instead, as it waits for a lease, and fails when it is held
// past the lease-break time.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>

#include "front/control_record.h"
#include "lease_holder.h"
#include "storage_support.h"

namespace {

constexpr long AREA_RECORDS = 200000;
constexpr long LOCKED_RECORD = 150001;

// The other program, in a child: locks the record, reads it, tells the
// parent, then writes it back as read once the record turns public under
// its lock (a store that did not wait) or after a second, and lets go.
// With `for_ever`, it holds the lock until it is killed.
pid_t start_record_updater(const std::string& path, bool for_ever,
                           long locked_record = LOCKED_RECORD)
{
    const auto record_offset = static_cast<off_t>(locked_record * 128);
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        const int descriptor = open(path.c_str(), O_RDWR | O_CLOEXEC);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = record_offset;
        lock.l_len = 128;
        std::array<unsigned char, 128> record{};
        if (descriptor < 0 || fcntl(descriptor, F_SETLKW, &lock) != 0 ||
            pread(descriptor, record.data(), record.size(), record_offset) != 128) {
            _exit(2);
        }
        (void)write(ready[1], "L", 1);
        if (for_ever) {
            pause();
        }
        std::array<unsigned char, 128> now{};
        for (int look = 0; look < 1000; ++look) {
            if (pread(descriptor, now.data(), now.size(), record_offset) == 128 &&
                now[PRIVACY_OFFSET] == PRIVACY_PUBLIC) {
                break;
            }
            const timespec pause_between{0, 1000L * 1000};
            nanosleep(&pause_between, nullptr);
        }
        (void)pwrite(descriptor, record.data(), record.size(), record_offset);
        close(descriptor);
        _exit(0);
    }
    close(ready[1]);
    char locked = 0;
    const bool told = read(ready[0], &locked, 1) == 1;
    close(ready[0]);
    if (!told && child > 0) {
        waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

}  // namespace

TEST(record_locks, a_run_waits_for_another_programs_record_lock_and_its_store_stays)
{
    // The run waits for the lock up to the lease-break time.
    const lease_break_time_kept kept;
    const area_directory area;
    ASSERT_TRUE(make_area(area.path(), AREA_RECORDS, {"--privacy", "private"}));
    const file_bytes before = read_file(area.control_path());
    const pid_t updater = start_record_updater(area.control_path(), false);
    ASSERT_GT(updater, 0) << "the other program could not lock the record";

    const program_run run = run_program({msgveil_program(), "/PUBLIC", area.path()});
    int updater_status = -1;
    waitpid(updater, &updater_status, 0);
    EXPECT_EQ(updater_status, 0);
    EXPECT_EQ(run.status, 0) << run.error_output;
    const file_bytes after = read_file(area.control_path());
    EXPECT_EQ(record_byte(after, LOCKED_RECORD, PRIVACY_OFFSET), PRIVACY_PUBLIC)
        << "the run stored into the record under the other program's lock, which wrote it back";
    EXPECT_TRUE(after == converted(before, PRIVACY_PUBLIC));
}

TEST(record_locks, a_record_lock_held_past_the_lease_break_time_fails_the_run)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "setting the lease-break time needs the superuser";
    }
    const lease_break_time short_break(1);
    // A record of a later window, met once the file is open for writing, and
    // one of the first window, whose lock is asked for right after that open
    // (the window mapped the descriptor opened for reading).
    for (const long locked_record : {LOCKED_RECORD, 5L}) {
        SCOPED_TRACE(locked_record);
        const area_directory area;
        ASSERT_TRUE(make_area(area.path(), AREA_RECORDS, {"--privacy", "private"}));
        const pid_t holder = start_record_updater(area.control_path(), true, locked_record);
        ASSERT_GT(holder, 0) << "the other program could not lock the record";

        const program_run run = run_program({msgveil_program(), "/PUBLIC", area.path()});
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.error_output.find(
                      ": Locked by another program for longer than the lease-break time\n"),
                  std::string::npos)
            << run.error_output;
        const long named = reported_record(run.error_output);
        EXPECT_GT(named, 0) << run.error_output;
        EXPECT_LE(named, locked_record) << run.error_output;
        const file_bytes after = read_file(area.control_path());
        EXPECT_EQ(record_byte(after, locked_record, PRIVACY_OFFSET), PRIVACY_PRIVATE);
        EXPECT_EQ(first_record_with_privacy(after, PRIVACY_PRIVATE), named);
    }
}
