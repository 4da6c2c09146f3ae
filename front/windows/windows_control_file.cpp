// The file services behind the converter on Windows, with the guarantees that
// control_file.h states. The file is opened sharing everything (reading,
// writing, deleting: the board's other programs go on using it), each record
// read with a positioned call at its turn and only its changed bytes written
// with positioned calls. There is no mapping: a mapping lengthens a file to
// its own size, and while it stands no other program can shorten the file.
//
// Windows has no leases; an opportunistic lock another program holds is
// broken by the system inside the open, which waits for it.
//
// The file's handle is kept as a C runtime descriptor of it, so that the
// record of the open file is the same as on POSIX.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "console/windows/windows_error.h"
#include "console/windows/windows_text.h"
#include "front/changed_bytes.h"
#include "front/control_file.h"
#include "front/control_file_steps.h"

namespace {

constexpr auto RECORD_SIZE = static_cast<std::int64_t>(CTL_RECORD_SIZE);

// ---- Errors ---------------------------------------------------------------

// The system's own error, so that the reason is given in its words.
int error_of(DWORD error)
{
    return textwin::windows_error(error);
}

HANDLE handle_of(const control_file* file)
{
    // The C runtime hands the handle over as an integer.
    return reinterpret_cast<HANDLE>(  // NOLINT(performance-no-int-to-ptr)
        _get_osfhandle(file->descriptor));
}

// ---- Reading and writing --------------------------------------------------

}  // namespace

void refresh_size(control_file* file)
{
    LARGE_INTEGER size{};
    if (GetFileSizeEx(handle_of(file), &size) != 0) {
        file->known_size = size.QuadPart;
    }
}

namespace {

OVERLAPPED at_offset(std::int64_t offset)
{
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFU);
    place.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32U);
    return place;
}

// One positioned write: 0, or the error.
int write_at(const control_file* file, std::int64_t offset, const unsigned char* bytes,
             std::size_t length)
{
    OVERLAPPED place = at_offset(offset);
    DWORD written = 0;
    if (WriteFile(handle_of(file), bytes, static_cast<DWORD>(length), &written, &place) == 0) {
        return error_of(GetLastError());
    }
    return written == length ? 0 : EIO;
}

// ---- Opening and closing ----------------------------------------------------

// The path as the system's wide-character calls take it; the program keeps
// it in UTF-8.
std::wstring wide_path(const char* path)
{
    return textwin::wide_of_utf8(path);
}

int open_regular_path(const std::wstring& path, HANDLE* opened)
{
    // Looked at before the open as well as after it, so that no device or
    // pipe is opened at all: either could hang the run or never end.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return error_of(GetLastError());
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return EISDIR;
    }
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
        return CONTROL_FILE_NOT_REGULAR;
    }
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return error_of(GetLastError());
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        (void)CloseHandle(handle);
        return CONTROL_FILE_NOT_REGULAR;
    }
    *opened = handle;
    return 0;
}

// Whether two handles are of one file: the same volume, the same index.
bool same_file(HANDLE one, HANDLE other)
{
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return GetFileInformationByHandle(one, &first) != 0 &&
           GetFileInformationByHandle(other, &second) != 0 &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

// Whether the path opened still names the open file, and not one renamed
// over it or none, and the file is not being deleted; true when the path was
// too long to keep.
bool path_still_names(const control_file* file)
{
    // A file deleted while open stays until its last handle is closed, and
    // then goes with what was stored.
    FILE_STANDARD_INFO standard{};
    if (GetFileInformationByHandleEx(handle_of(file), FileStandardInfo, &standard,
                                     sizeof standard) != 0 &&
        standard.DeletePending != FALSE) {
        return false;
    }
    if (file->path[0] == '\0') {
        return true;
    }
    const HANDLE named = CreateFileW(wide_path(file->path.data()).c_str(), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (named == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool same = same_file(named, handle_of(file));
    (void)CloseHandle(named);
    return same;
}

}  // namespace

int control_file_open(control_file* file, const char* path)
{
    *file = control_file{};
    file->descriptor = -1;
    file->unkept_from = -1;
    const std::wstring wide = wide_path(path);
    // File names are blind to case on Windows already.
    HANDLE handle = INVALID_HANDLE_VALUE;
    int error = wide.empty() ? ENOENT : open_regular_path(wide, &handle);
    if (error == 0) {
        file->descriptor = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_BINARY);
        if (file->descriptor < 0) {
            (void)CloseHandle(handle);
            error = EMFILE;
        }
    }
    if (error != 0) {
        file->error = error;
        return error;
    }
    file->way = WAY_POSITIONED;
    if (const std::size_t length = std::strlen(path); length < file->path.size()) {
        std::memcpy(file->path.data(), path, length + 1);
    }
    refresh_size(file);
    return 0;
}

int control_file_open_waiting(control_file* file, const char* path, int (*)())
{
    return control_file_open(file, path);
}

// Nothing is mapped, so no page is made ready for stores and no forecast is
// asked for.
void control_file_forecast_stores(control_file*, store_forecast, const void*) {}

long control_file_read(control_file* file, ctl_record* record)
{
    file->read_length = 0;
    OVERLAPPED place = at_offset(file->position);
    DWORD got = 0;
    if (ReadFile(handle_of(file), file->as_read.data(), static_cast<DWORD>(CTL_RECORD_SIZE), &got,
                 &place) == 0) {
        const DWORD error = GetLastError();
        if (error != ERROR_HANDLE_EOF) {
            file->error = error_of(error);
            return -1;
        }
        got = 0;
    }
    std::memcpy(record, file->as_read.data(), got);
    file->read_start = file->position;
    file->read_length = got;
    file->position += static_cast<std::int64_t>(got);
    file->known_size = std::max(file->known_size, file->position);
    return static_cast<long>(got);
}

long control_file_write(control_file* file, const ctl_record* record)
{
    const auto* after = reinterpret_cast<const unsigned char*>(record);
    if (!write_goes_back_to_record_read(file)) {
        return -1;
    }
    const changed_bytes changes = find_changed_bytes(file->as_read.data(), after);
    if (any_changed(changes) &&
        !store_changed_runs(
            file, after, changes,
            [&](std::int64_t offset, const unsigned char* bytes, std::size_t length) {
                return write_at(file, offset, bytes, length);
            })) {
        return -1;
    }
    file->read_length = 0;
    file->position += RECORD_SIZE;
    return RECORD_SIZE;
}

// After a failure, before a record is named: a flush that succeeds says
// every store before is on the medium; one that fails leaves every store
// since the last flush that succeeded not known to be kept.
void control_file_settle(control_file* file)
{
    if (file->unkept_from >= 0 && FlushFileBuffers(handle_of(file)) != 0) {
        file->unkept_from = -1;
    }
}

int control_file_close(control_file* file)
{
    if (file->descriptor < 0) {
        return 0;
    }
    int result = 0;
    // Status 0 says the stores are on the medium, as a DOS program's close
    // wrote its buffers to the disk: whatever the system or a network
    // share's redirector still holds is flushed on every file system, and a
    // failed flush is a failed store. A run that stored nothing flushes
    // nothing.
    if (file->unkept_from >= 0) {
        if (FlushFileBuffers(handle_of(file)) == 0) {
            result = error_of(GetLastError());
        } else {
            file->unkept_from = -1;
        }
    }
    if (result == 0 && !path_still_names(file)) {
        result = CONTROL_FILE_REPLACED;
    }
    if (_close(file->descriptor) != 0 && result == 0) {
        result = EIO;
    }
    file->descriptor = -1;
    return result;
}
