/*
 * Answers from the state held in the control_file: whether the end is reached, which record is the
 * first not known to be kept, whether a wait was stopped, and what an error number says in words.
 * Offsets are in bytes and the position steps back by one whole record. Of these steps only the
 * end test looks at the size again.
 */
#include "front/control_file_steps.h"

#include <cerrno>
#include <cstring>
#include <string>

#ifdef _WIN32
#include "console/windows/windows_error.h"
#endif

namespace {

constexpr auto RECORD_SIZE = static_cast<std::int64_t>(CTL_RECORD_SIZE);

std::string several_names_text;

}  // namespace

void note_several_names(const std::string& names)
{
    several_names_text = "Several names match without regard to case: " + names;
}

long control_file_first_unkept_record(const control_file* file)
{
    // The byte offset becomes a record number, so 384 / 128 gives record 3; a negative offset
    // means there is none.
    return file->unkept_from < 0 ? -1 : static_cast<long>(file->unkept_from / RECORD_SIZE);
}

bool control_file_stopped_waiting(const control_file* file)
{
    return file->store_error == EINTR;
}

int control_file_at_end(control_file* file)
{
    // The known size may be out of date, so it is refreshed before the end is declared, and a file
    // that has grown is read on.
    if (file->position < file->known_size) {
        return 0;
    }
    refresh_size(file);
    return file->position >= file->known_size ? 1 : 0;
}

int control_file_move_back(control_file* file)
{
    if (file->position < RECORD_SIZE) {
        file->error = EINVAL;
        return -1;
    }
    file->position -= RECORD_SIZE;
    return 0;
}

const char* control_file_error_text(int error)
{
    switch (error) {
    case CONTROL_FILE_NOT_REGULAR:
        return "Not a regular file";
    case CONTROL_FILE_REPLACED:
        return "Replaced during the run: the path no longer names the file converted";
    case CONTROL_FILE_DELETED:
        return "Deleted during the run: the path no longer names any file";
    case CONTROL_FILE_LOCKED:
        return "Locked by another program for longer than the lease-break time";
    case CONTROL_FILE_SEVERAL_NAMES:
        // This pointer is good only until note_several_names next changes the string.
        return several_names_text.empty() ? "Several names match without regard to case"
                                          : several_names_text.c_str();
    default:
#ifdef _WIN32
        if (textwin::is_windows_error(error)) {
            return textwin::windows_error_text(error);
        }
#endif
        return std::strerror(error);
    }
}
