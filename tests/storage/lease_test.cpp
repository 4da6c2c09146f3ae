// Another program holds a lease on the control file (as Samba's kernel
// oplocks or an NFS server do) and lets go a while after the kernel tells it
// that someone opens the file: the run waits for that, and converts.
#include <fcntl.h>

#include <gtest/gtest.h>

#include "front/control_record.h"
#include "lease_holder.h"
#include "storage_support.h"

TEST(lease, a_run_waits_for_a_lease_to_be_broken_and_then_converts)
{
    for (const int lease : {F_RDLCK, F_WRLCK}) {
        SCOPED_TRACE(lease == F_RDLCK ? "read lease" : "write lease");
        const area_directory area;
        const file_bytes before = record_run(50, 0, PRIVACY_PRIVATE);
        write_file(area.control_path(), before);
        lease_holder holder(area.control_path(), lease, true);
        if (!holder.unavailable.empty()) {
            GTEST_SKIP() << holder.unavailable;
        }

        const program_run run = run_program({msgveil_program(), "/PUBLIC", area.path()});
        EXPECT_EQ(run.status, 0) << run.error_output;
        EXPECT_EQ(run.error_output, "");
        EXPECT_TRUE(read_file(area.control_path()) == converted(before, PRIVACY_PUBLIC));
        EXPECT_TRUE(holder.let_go_when_asked()) << "the lease holder was not asked to let go";
    }
}
