// A file lease held by another program (as Samba's kernel oplocks or the NFS
// server take one) that is never given up: a stop signal ends the wait for it
// at the first store, where the file is opened for writing (a read lease
// lets the open for reading through). That the open waits for a holder that lets go, and then
// converts, the storage tests show on the built program.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <string>

#include "area_fixture.h"
#include "front/control_record.h"
#include "front/convert_area.h"
#include "front/mode_keywords.h"
#include "lease_holder.h"
#include "process_capture.h"
#include "screen_fixture.h"
#include <textwin/console_control.h>

TEST(lease, a_stop_signal_ends_the_wait_for_a_lease_that_is_never_given_up)
{
    const area_directory area;
    const file_bytes bytes = record_run(5, 0, PRIVACY_PRIVATE);
    write_file(area.control_path(), bytes);
    const lease_holder holder(area.control_path(), F_RDLCK, false);
    if (!holder.unavailable.empty()) {
        GTEST_SKIP() << holder.unavailable;
    }
    const std::time_t start = std::time(nullptr);
    const process_ending ending = run_to_end([&] {
        console_defer_stop_signals();
        reset_console();
        const pid_t waiting = getpid();
        // The stop comes once the run waits for the lease at its first store.
        if (fork() == 0) {
            if (holder.told_of_break(30)) {
                kill(waiting, SIGTERM);
            }
            _exit(0);
        }
        convert_area(system_file_layer, area.path().c_str(), MODE_PUBLIC);
    });
    EXPECT_LT(std::time(nullptr) - start, 10) << "well within the lease-break time";
    EXPECT_EQ(ending.status, 128 + SIGTERM);
    EXPECT_EQ(ending.error_output, "msgveil: " + area.control_path() +
                                       ": stopped by signal 15 after record 0 while waiting for "
                                       "another program's lease or lock\n");
    EXPECT_TRUE(read_file(area.control_path()) == bytes);
}
