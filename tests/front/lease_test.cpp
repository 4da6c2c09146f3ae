// A file lease held by another program (as Samba's kernel oplocks or the NFS
// server take one): the open waits for the holder to let go, and a stop
// signal ends that wait.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <string>

#include "area_fixture.h"
#include "console/console_control.h"
#include "front/control_record.h"
#include "front/convert_area.h"
#include "front/mode_keywords.h"
#include "process_capture.h"
#include "screen_fixture.h"

namespace {

void pause_milliseconds(long milliseconds)
{
    const timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1000 * 1000};
    nanosleep(&pause, nullptr);
}

// A process that holds a read lease on the file. Told that the lease is
// being broken, it lets go after a while, or never.
class lease_holder {
public:
    lease_holder(const std::string& path, bool lets_go)
    {
        if (geteuid() != 0) {
            unavailable = "taking a lease on a file of another user needs the superuser";
            return;
        }
        int ready[2];
        if (pipe(ready) != 0) {
            unavailable = "no pipe";
            return;
        }
        holder = fork();
        if (holder == 0) {
            close(ready[0]);
            sigset_t break_signal;
            sigemptyset(&break_signal);
            sigaddset(&break_signal, SIGIO);
            sigprocmask(SIG_BLOCK, &break_signal, nullptr);
            const int descriptor = open(path.c_str(), O_RDONLY);
            const char held = descriptor >= 0 && fcntl(descriptor, F_SETLEASE, F_RDLCK) == 0;
            (void)write(ready[1], &held, 1);
            siginfo_t info{};
            sigwaitinfo(&break_signal, &info);
            if (lets_go) {
                pause_milliseconds(300);  // long enough that the open has to wait
                fcntl(descriptor, F_SETLEASE, F_UNLCK);
            }
            pause_milliseconds(lets_go ? 0 : 60000);
            _exit(0);
        }
        close(ready[1]);
        char held = 0;
        if (read(ready[0], &held, 1) != 1 || held == 0) {
            unavailable = "the file system takes no lease";
        }
        close(ready[0]);
    }
    ~lease_holder()
    {
        if (holder > 0) {
            kill(holder, SIGKILL);
            waitpid(holder, nullptr, 0);
        }
    }
    lease_holder(const lease_holder&) = delete;
    lease_holder& operator=(const lease_holder&) = delete;

    std::string unavailable;

private:
    pid_t holder = -1;
};

}  // namespace

TEST(lease, the_open_waits_for_another_programs_lease_to_be_given_up_then_converts)
{
    const area_directory area;
    const file_bytes bytes = record_run(5, 0, PRIVACY_PRIVATE);
    write_file(area.control_path(), bytes);
    const lease_holder holder(area.control_path(), true);
    if (!holder.unavailable.empty()) {
        GTEST_SKIP() << holder.unavailable;
    }
    const process_ending ending = run_to_end([&] {
        reset_console();
        convert_area(area.path().c_str(), MODE_PUBLIC);
    });
    EXPECT_TRUE(ending.returned);
    EXPECT_EQ(ending.error_output, "");
    EXPECT_TRUE(read_file(area.control_path()) == converted(bytes, PRIVACY_PUBLIC));
}

TEST(lease, a_stop_signal_ends_the_wait_for_a_lease_that_is_never_given_up)
{
    const area_directory area;
    const file_bytes bytes = record_run(5, 0, PRIVACY_PRIVATE);
    write_file(area.control_path(), bytes);
    const lease_holder holder(area.control_path(), false);
    if (!holder.unavailable.empty()) {
        GTEST_SKIP() << holder.unavailable;
    }
    const std::time_t start = std::time(nullptr);
    const process_ending ending = run_to_end([&] {
        console_defer_stop_signals();
        reset_console();
        const pid_t waiting = getpid();
        if (fork() == 0) {
            pause_milliseconds(300);
            kill(waiting, SIGTERM);
            _exit(0);
        }
        convert_area(area.path().c_str(), MODE_PUBLIC);
    });
    EXPECT_LT(std::time(nullptr) - start, 10) << "well within the lease-break time";
    EXPECT_EQ(ending.status, 128 + SIGTERM);
    EXPECT_EQ(ending.error_output,
              "msgveil: " + area.control_path() +
                  ": stopped by signal 15 while waiting for another program's lease\n");
    EXPECT_TRUE(read_file(area.control_path()) == bytes);
}
