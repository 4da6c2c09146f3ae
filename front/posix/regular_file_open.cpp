/*
 * Both opens share one helper that checks the file type by path, opens without blocking and checks
 * again on the descriptor, returning 0, an errno value or CONTROL_FILE_NOT_REGULAR; the watch sees
 * opens for reading only.
 */
#include "front/posix/regular_file_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "front/control_file.h"

namespace {

regular_file_open_watch open_watch = nullptr;

int open_with(const char* path, int* descriptor, int access)
{
    struct stat status {};
    if (stat(path, &status) != 0) {
        return errno;
    }
    // Looked at before the open as well as after it, so that no FIFO or
    // device is opened at all.
    if (!S_ISREG(status.st_mode)) {
        return S_ISDIR(status.st_mode) ? EISDIR : CONTROL_FILE_NOT_REGULAR;
    }
    const int opened = open(path, access | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0) {
        return errno;
    }
    // The path may have come to name another file since the stat, so the descriptor itself is
    // asked; on failure it is closed and the caller's *descriptor stays untouched.
    if (fstat(opened, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(opened);
        return CONTROL_FILE_NOT_REGULAR;
    }
    *descriptor = opened;
    return 0;
}

}  // namespace

int open_regular_file(const char* path, int* descriptor)
{
    if (open_watch != nullptr) {
        open_watch(path);
    }
    return open_with(path, descriptor, O_RDONLY);
}

int open_regular_file_for_writing(const char* path, int* descriptor)
{
    return open_with(path, descriptor, O_RDWR);
}

void watch_regular_file_opens(regular_file_open_watch watch)
{
    open_watch = watch;
}

// A setting that is missing, not a number or negative leaves 45 seconds, so 45000 is returned;
// "10" gives 10000, and 0 is accepted as it stands.
long lease_break_milliseconds()
{
    long seconds = 45;  // the kernel's default
    if (FILE* setting = std::fopen("/proc/sys/fs/lease-break-time", "re")) {
        std::array<char, 32> text{};
        if (std::fgets(text.data(), text.size(), setting) != nullptr) {
            char* end = nullptr;
            const long read = std::strtol(text.data(), &end, 10);
            if (end != text.data() && read >= 0) {
                seconds = read;
            }
        }
        (void)std::fclose(setting);
    }
    return seconds * 1000;
}
