// An area on overlayfs, its control file in the lower layer (a container's
// image, a live system's read-only medium): a run that changes nothing
// leaves the upper layer empty; one that changes records converts them in a
// copy of its own there.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "front/control_record.h"
#include "storage_support.h"

namespace {

// Builds an overlayfs mount out of four directories made under one root. The order of use is to
// construct it, fill lower(), then call mount_layers(); the destructor undoes the mount.
class overlay_area {
public:
    explicit overlay_area(const area_directory& within) : root(within.path())
    {
        if (geteuid() != 0) {
            unavailable = "mounting overlayfs needs the superuser";
            return;
        }
        for (const char* part : {"/lower", "/upper", "/work", "/merged"}) {
            if (mkdir((root + part).c_str(), 0755) != 0) {
                unavailable = "no directories for overlayfs";
                return;
            }
        }
    }
    ~overlay_area()
    {
        // Only a mount that succeeded is undone. MNT_DETACH takes it out of the tree at once, even
        // if something in it is still open.
        if (mounted) {
            umount2(path().c_str(), MNT_DETACH);
        }
    }
    overlay_area(const overlay_area&) = delete;
    overlay_area& operator=(const overlay_area&) = delete;

    bool mount_layers()
    {
        // overlayfs needs upperdir and workdir on the same file system, which two directories
        // under one root give it.
        const std::string options =
            "lowerdir=" + root + "/lower,upperdir=" + root + "/upper,workdir=" + root + "/work";
        mounted = mount("overlay", path().c_str(), "overlay", 0, options.c_str()) == 0;
        if (!mounted) {
            unavailable = std::string("overlayfs cannot be mounted: ") + std::strerror(errno);
        }
        return mounted;
    }
    std::string lower() const { return root + "/lower"; }
    std::string upper() const { return root + "/upper"; }
    std::string path() const { return root + "/merged"; }
    // Empty as long as no step has failed; otherwise the reason, which the test gives when it
    // skips.
    std::string unavailable;

private:
    std::string root;
    bool mounted = false;
};

}  // namespace

TEST(overlay, a_run_that_changes_nothing_copies_nothing_up_and_one_that_changes_converts)
{
    for (const unsigned char privacy : {PRIVACY_PUBLIC, PRIVACY_PRIVATE}) {
        const bool changes = privacy == PRIVACY_PRIVATE;
        SCOPED_TRACE(changes ? "records to change" : "nothing to change");
        const area_directory area;
        // Declared after `area`, so destroyed before it: the overlay is unmounted while its
        // directories still belong to a live `area`.
        overlay_area overlay(area);
        const file_bytes before = record_run(20000, 0, privacy);
        if (overlay.unavailable.empty()) {
            // Written before the mount, since overlayfs leaves changes to a lower layer beneath a
            // live mount undefined.
            write_file(overlay.lower() + "/MESSAGE.CTL", before);
        }
        // After a failed constructor the mount is not tried, and the first reason is kept.
        if (!overlay.unavailable.empty() || !overlay.mount_layers()) {
            GTEST_SKIP() << overlay.unavailable;
        }

        const program_run run = run_program({msgveil_program(), "/PUBLIC", overlay.path()});
        EXPECT_EQ(run.status, 0) << run.error_output;
        // overlayfs copies a lower file up when it is opened for writing, so even an open that
        // stored nothing would show here.
        EXPECT_EQ(path_exists(overlay.upper() + "/MESSAGE.CTL"), changes)
            << (changes ? "the converted file is not in the upper layer"
                        : "a run that changes nothing copied the file up");
        EXPECT_TRUE(read_file(overlay.path() + "/MESSAGE.CTL") ==
                    converted(before, PRIVACY_PUBLIC));
        EXPECT_TRUE(read_file(overlay.lower() + "/MESSAGE.CTL") == before);
    }
}
