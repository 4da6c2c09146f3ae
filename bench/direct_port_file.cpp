// The file services as a direct port would have them: every call one or two
// system calls, the record read, moved back over and written whole. The
// table that msgveil_direct_port hands the converter in place of the real
// layer's, so that the benchmark has the same program with the plain calls
// to compare with.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "bench/direct_port_file.h"

namespace {

int direct_port_open(control_file* file, const char* path)
{
    *file = control_file{};
    file->descriptor = open(path, O_RDWR);
    file->error = file->descriptor < 0 ? errno : 0;
    return file->error;
}

int direct_port_open_waiting(control_file* file, const char* path, int (*)())
{
    return direct_port_open(file, path);
}

void direct_port_forecast_stores(control_file*, store_forecast, const void*) {}

// A direct port names the record that failed, as the DOS program did.
void direct_port_settle(control_file*) {}

// As the settle: the record that failed is the one named.
long direct_port_first_unkept_record(const control_file*)
{
    return -1;
}

// Nothing waits for another program.
bool direct_port_stopped_waiting(const control_file*)
{
    return false;
}

long direct_port_read(control_file* file, ctl_record* record)
{
    const ssize_t got = read(file->descriptor, record, CTL_RECORD_SIZE);
    file->error = got < 0 ? errno : 0;
    return got;
}

// As the DOS library's eof: where the position is against how long the file is.
int direct_port_at_end(control_file* file)
{
    struct stat status {};
    fstat(file->descriptor, &status);
    return lseek(file->descriptor, 0, SEEK_CUR) >= status.st_size ? 1 : 0;
}

int direct_port_move_back(control_file* file)
{
    if (lseek(file->descriptor, -static_cast<off_t>(CTL_RECORD_SIZE), SEEK_CUR) == -1) {
        file->error = errno;
        return -1;
    }
    return 0;
}

long direct_port_write(control_file* file, const ctl_record* record)
{
    const ssize_t written = write(file->descriptor, record, CTL_RECORD_SIZE);
    file->error = written < 0 ? errno : 0;
    return written;
}

// As msgveil's own close: what was written is on the medium first.
int direct_port_close(control_file* file)
{
    const int synced = fdatasync(file->descriptor) == 0 ? 0 : errno;
    const int closed = close(file->descriptor) == 0 ? 0 : errno;
    return synced != 0 ? synced : closed;
}

const char* direct_port_error_text(int error)
{
    return std::strerror(error);
}

}  // namespace

const file_layer direct_port_file_layer = {
    .open_waiting = direct_port_open_waiting,
    .forecast_stores = direct_port_forecast_stores,
    .read = direct_port_read,
    .at_end = direct_port_at_end,
    .move_back = direct_port_move_back,
    .write = direct_port_write,
    .close = direct_port_close,
    .settle = direct_port_settle,
    .first_unkept_record = direct_port_first_unkept_record,
    .stopped_waiting = direct_port_stopped_waiting,
    .error_text = direct_port_error_text,
};
