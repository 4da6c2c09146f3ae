#include "front/record_conversion.h"

#include <cstddef>
#include <cstring>

#include "console/console_control.h"
#include "front/byte_lanes.h"

namespace {

constexpr auto RECORD_SIZE = static_cast<long>(CTL_RECORD_SIZE);

// The file layer reads the record sixteen bytes at a time right after this,
// and a wide load over a fresh one-byte store stalls the processor for as
// long as the store takes to land; so the byte goes in with its whole lane.
void set_privacy(ctl_record* record, unsigned char privacy)
{
    constexpr std::size_t privacy_offset = offsetof(ctl_record, privacy);
    constexpr std::size_t lane_offset = privacy_offset - privacy_offset % BYTE_LANE_SIZE;
    unsigned char* lane_bytes = reinterpret_cast<unsigned char*>(record) + lane_offset;
    byte_lane place{};
    place[privacy_offset - lane_offset] = 0xFF;
    const byte_lane value = byte_lane{} + privacy;
    const byte_lane lane = (load_lane(lane_bytes) & ~place) | (value & place);
    std::memcpy(lane_bytes, &lane, sizeof lane);
}

conversion_report failed(long record, int error)
{
    return {CONVERSION_FAILED, error, record, 0};
}

// A piece shorter than a record is no record: at the end of the file it is a
// trailing piece (or what is left after another process shortened the file)
// and ends the run as the end of the file does; before the end it is a
// failing read.
conversion_report after_short_read(control_file* file, long record, long got)
{
    if (got < 0) {
        return failed(record, file->error);
    }
    if (control_file_at_end(file) != 0) {
        return {CONVERSION_DONE, 0, record, 0};
    }
    return failed(record, CONVERSION_SHORT_READ);
}

}  // namespace

conversion_report convert_records(control_file* file, unsigned char privacy,
                                  progress_writer write_progress, void* context)
{
    ctl_record record{};
    long record_number = 0;
    long got = control_file_read(file, &record);
    if (got != RECORD_SIZE) {
        return after_short_read(file, record_number, got);
    }
    for (;;) {
        if (const int signal_number = console_stop_signal(); signal_number != 0) {
            return {CONVERSION_STOPPED, 0, record_number, signal_number};
        }
        if (control_file_at_end(file) != 0) {
            return {CONVERSION_DONE, 0, record_number, 0};
        }
        // The record shown is the one read last: the last record's number is
        // never shown.
        write_progress(context, record_msg_number(record));
        ++record_number;
        got = control_file_read(file, &record);
        if (got != RECORD_SIZE) {
            return after_short_read(file, record_number, got);
        }
        if (record.status == STATUS_PASSED_OVER) {
            continue;
        }
        set_privacy(&record, privacy);
        if (control_file_move_back(file) == -1) {
            return failed(record_number, file->error);
        }
        got = control_file_write(file, &record);
        if (got != RECORD_SIZE) {
            return failed(record_number, got < 0 ? file->error : CONVERSION_SHORT_WRITE);
        }
    }
}

const char* conversion_error_text(int error)
{
    switch (error) {
    case CONVERSION_SHORT_READ:
        return "Record read short";
    case CONVERSION_SHORT_WRITE:
        return "Record written short";
    default:
        return control_file_error_text(error);
    }
}
