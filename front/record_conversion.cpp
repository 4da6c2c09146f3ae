#include "front/record_conversion.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "front/byte_lanes.h"
#include <textwin/console_control.h>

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

constexpr std::array<unsigned char, 256> byte_values()
{
    std::array<unsigned char, 256> bytes{};
    for (std::size_t value = 0; value < bytes.size(); ++value) {
        bytes[value] = static_cast<unsigned char>(value);
    }
    return bytes;
}

// Each byte value at its own index: a context that outlives the run.
constexpr std::array<unsigned char, 256> every_byte = byte_values();

bool passed_over(const ctl_record& record)
{
    return record.status == STATUS_PASSED_OVER;
}

// A record not passed over gets the privacy value; it takes a store when
// that is not what it holds already.
bool takes_a_store(const ctl_record& record, const void* context)
{
    return !passed_over(record) && record.privacy != *static_cast<const unsigned char*>(context);
}

// The first record whose store may not be kept, when a store fails or a sync
// fails: the failing one, or an earlier one not yet synced.
template <typename layer_type>
long first_unkept(const layer_type& layer, const control_file* file, long record)
{
    const long unkept = layer.first_unkept_record(file);
    return unkept < 0 ? record : std::min(record, unkept);
}

template <typename layer_type>
conversion_report failed(const layer_type& layer, control_file* file, long record, int error,
                         bool storing = false)
{
    layer.settle(file);
    return {CONVERSION_FAILED, error, first_unkept(layer, file, record), 0, storing};
}

// A piece shorter than a record is no record: it is a trailing piece, one
// being appended, or what is left after another process shortened the file,
// and it ends the run as the end of the file does.
template <typename layer_type>
conversion_report after_short_read(const layer_type& layer, control_file* file, long record,
                                   long got)
{
    if (got < 0) {
        return failed(layer, file, record, file->error);
    }
    return {CONVERSION_DONE, 0, record, 0};
}

template <typename layer_type>
conversion_report convert_records_with(const layer_type& layer, control_file* file,
                                       unsigned char privacy, progress_writer write_progress,
                                       void* context)
{
    ctl_record record{};
    long record_number = 0;
    layer.forecast_stores(file, takes_a_store, &every_byte[privacy]);
    long got = layer.read(file, &record);
    if (got != RECORD_SIZE) {
        return after_short_read(layer, file, record_number, got);
    }
    for (;;) {
        if (const int signal_number = console_stop_signal(); signal_number != 0) {
            // A stop may have ended a wait for another program while the
            // next window was mapped.
            const bool waiting = layer.stopped_waiting(file);
            return {CONVERSION_STOPPED, 0, record_number, signal_number, false, waiting};
        }
        if (layer.at_end(file) != 0) {
            return {CONVERSION_DONE, 0, record_number, 0};
        }
        // The record shown is the one read last: the last record's number is
        // never shown.
        write_progress(context, record_msg_number(record));
        ++record_number;
        got = layer.read(file, &record);
        if (got != RECORD_SIZE) {
            return after_short_read(layer, file, record_number, got);
        }
        if (passed_over(record)) {
            continue;
        }
        set_privacy(&record, privacy);
        if (layer.move_back(file) == -1) {
            return failed(layer, file, record_number, file->error);
        }
        got = layer.write(file, &record);
        if (got != RECORD_SIZE) {
            // A stop that ended a wait for another program's lease or lock:
            // this record was not stored, every one before it is finished.
            if (const int signal_number = console_stop_signal();
                got < 0 && file->error == EINTR && signal_number != 0) {
                return {CONVERSION_STOPPED, 0, record_number - 1, signal_number, false, true};
            }
            return failed(layer, file, record_number,
                          got < 0 ? file->error : CONVERSION_SHORT_WRITE, true);
        }
    }
}

template <typename layer_type>
conversion_report close_after_run_with(const layer_type& layer, control_file* file,
                                       const conversion_report& report)
{
    const int error = layer.close(file);
    if (error == 0 && report.outcome == CONVERSION_DONE) {
        // A stop that came while the close synced (which takes a while on a
        // disk) was sent to a run still going: it is told as a stop, after
        // the last record.
        if (const int signal_number = console_stop_signal(); signal_number != 0) {
            return {CONVERSION_STOPPED, 0, report.record, signal_number};
        }
    }
    if (error == 0 || report.outcome == CONVERSION_FAILED) {
        return report;
    }
    return failed(layer, file, report.record, error,
                  error != CONTROL_FILE_REPLACED && error != CONTROL_FILE_DELETED);
}

template <typename layer_type>
const char* conversion_error_text_with(const layer_type& layer, int error)
{
    switch (error) {
    case CONVERSION_SHORT_WRITE:
        return "Record written short";
    default:
        return layer.error_text(error);
    }
}

}  // namespace

// The loop above, once for the system's own layer, whose calls are direct and
// inline, and once for a table of another layer's.
conversion_report convert_records(const system_layer& layer, control_file* file,
                                  unsigned char privacy, progress_writer write_progress,
                                  void* context)
{
    return convert_records_with(layer, file, privacy, write_progress, context);
}

conversion_report convert_records(const file_layer& layer, control_file* file,
                                  unsigned char privacy, progress_writer write_progress,
                                  void* context)
{
    return convert_records_with(layer, file, privacy, write_progress, context);
}

conversion_report close_after_run(const system_layer& layer, control_file* file,
                                  const conversion_report& report)
{
    return close_after_run_with(layer, file, report);
}

conversion_report close_after_run(const file_layer& layer, control_file* file,
                                  const conversion_report& report)
{
    return close_after_run_with(layer, file, report);
}

const char* conversion_error_text(const system_layer& layer, int error)
{
    return conversion_error_text_with(layer, error);
}

const char* conversion_error_text(const file_layer& layer, int error)
{
    return conversion_error_text_with(layer, error);
}
