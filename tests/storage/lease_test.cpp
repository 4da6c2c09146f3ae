// Another program holds a lease on the control file (as Samba's kernel
// oplocks or an NFS server do) and lets go when the kernel tells it that
// someone opens the file: the run waits for that, and converts.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>

#include "front/control_record.h"
#include "storage_support.h"

namespace {

// The lease holder, in a child process: 0 when it got the lease and later
// the signal that it is being broken; 2 without the lease, 3 without the
// signal. It tells the parent through `ready` once it holds the lease.
int hold_lease(const std::string& path, int lease, int ready)
{
    sigset_t lease_break;
    sigemptyset(&lease_break);
    sigaddset(&lease_break, SIGIO);
    sigprocmask(SIG_BLOCK, &lease_break, nullptr);
    const int descriptor = open(path.c_str(), (lease == F_RDLCK ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (descriptor < 0 || fcntl(descriptor, F_SETLEASE, lease) != 0) {
        return 2;
    }
    const char byte = 1;
    (void)write(ready, &byte, 1);
    const timespec limit{30, 0};
    const bool broken = sigtimedwait(&lease_break, nullptr, &limit) == SIGIO;
    fcntl(descriptor, F_SETLEASE, F_UNLCK);
    close(descriptor);
    return broken ? 0 : 3;
}

}  // namespace

TEST(lease, a_run_waits_for_a_lease_to_be_broken_and_then_converts)
{
    for (const int lease : {F_RDLCK, F_WRLCK}) {
        SCOPED_TRACE(lease == F_RDLCK ? "read lease" : "write lease");
        const area_directory area;
        const file_bytes before = record_run(50, 0, PRIVACY_PRIVATE);
        write_file(area.control_path(), before);
        int ready[2];
        ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
        const pid_t holder = fork();
        if (holder == 0) {
            _exit(hold_lease(area.control_path(), lease, ready[1]));
        }
        close(ready[1]);
        char byte = 0;
        const bool leased = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        if (!leased) {
            waitpid(holder, nullptr, 0);
            GTEST_SKIP() << "no lease could be taken on " << area.control_path();
        }

        const program_run run = run_program({msgveil_program(), "/PUBLIC", area.path()});
        int holder_status = 0;
        waitpid(holder, &holder_status, 0);
        EXPECT_EQ(run.status, 0) << run.error_output;
        EXPECT_TRUE(read_file(area.control_path()) == converted(before, PRIVACY_PUBLIC));
        EXPECT_TRUE(WIFEXITED(holder_status) && WEXITSTATUS(holder_status) == 0)
            << "the lease holder was not asked to let go";
    }
}
