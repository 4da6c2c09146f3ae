#include "front/posix/control_file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "front/posix/control_file_window.h"
#include "front/posix/regular_file_open.h"

namespace {

// Between two tries of a wait for another program.
constexpr long RETRY_MILLISECONDS = 10;

long milliseconds_since(const timespec& start)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

// A signal ends the pause early; the caller then asks whether to stop.
void sleep_milliseconds(long milliseconds)
{
    const timespec pause{0, milliseconds * 1000000};
    (void)nanosleep(&pause, nullptr);
}

int open_for_writing(const control_file* file, int* descriptor)
{
    const std::string path = file->path[0] != '\0'
                                 ? std::string(file->path.data())
                                 : "/proc/self/fd/" + std::to_string(file->descriptor);
    return open_regular_file_for_writing(path.c_str(), descriptor);
}

bool make_writable(control_file* file)
{
    int writing_descriptor = -1;
    int error = wait_for_other_program(
        file, [&] { return open_for_writing(file, &writing_descriptor); }, EWOULDBLOCK);
    struct stat opened {};
    struct stat ours {};
    if (error == 0 &&
        (fstat(writing_descriptor, &opened) != 0 || fstat(file->descriptor, &ours) != 0 ||
         opened.st_dev != ours.st_dev || opened.st_ino != ours.st_ino)) {
        // The path names another file now. Both descriptors are looked at
        // now: overlayfs may give the file new numbers as it copies it up.
        error = CONTROL_FILE_REPLACED;
    }
    if (error != 0) {
        if (writing_descriptor >= 0) {
            close(writing_descriptor);
        }
        file->error = error;
        return false;
    }
    // The window maps the descriptor opened for reading (on overlayfs, the
    // lower file, which the copy up leaves behind).
    window_drop(file);
    close(file->descriptor);
    file->descriptor = writing_descriptor;
    file->device = opened.st_dev;
    file->inode = opened.st_ino;
    file->writable = true;
    return true;
}

int lock_span(const control_file* file, std::int64_t start)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = CONTROL_WINDOW_SIZE;
    if (fcntl(file->descriptor, F_SETLK, &lock) == 0) {
        return 0;
    }
    return errno == EACCES ? EAGAIN : errno;
}

}  // namespace

std::timespec wait_start()
{
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    return start;
}

bool wait_is_over(const std::timespec& start)
{
    return milliseconds_since(start) > lease_break_milliseconds() + 1000;
}

void pause_before_retry()
{
    sleep_milliseconds(RETRY_MILLISECONDS);
}

bool ready_for_stores(control_file* file, std::int64_t offset)
{
    if (file->store_error != 0) {
        file->error = file->store_error;
        return false;
    }
    if (!file->writable && !make_writable(file)) {
        file->store_error = file->error;
        return false;
    }
    if (offset >= file->locked_start && offset < file->locked_end) {
        return true;
    }
    release_lock(file);
    const std::int64_t start = offset - offset % CONTROL_WINDOW_SIZE;
    int error = wait_for_other_program(
        file, [&] { return lock_span(file, start); }, EAGAIN);
    if (error == EAGAIN) {
        error = CONTROL_FILE_LOCKED;
    }
    // A file system without record locks leaves the stores unguarded, as
    // every other program's are there.
    if (error == ENOLCK || error == EOPNOTSUPP || error == EINVAL) {
        error = 0;
    }
    if (error != 0) {
        file->error = error;
        file->store_error = error;
        return false;
    }
    file->locked_start = start;
    file->locked_end = start + CONTROL_WINDOW_SIZE;
    return true;
}

void release_lock(control_file* file)
{
    if (file->locked_end <= file->locked_start) {
        return;
    }
    struct flock lock {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = file->locked_start;
    lock.l_len = file->locked_end - file->locked_start;
    (void)fcntl(file->descriptor, F_SETLK, &lock);
    file->locked_start = 0;
    file->locked_end = 0;
}
