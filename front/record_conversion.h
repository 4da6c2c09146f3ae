// The conversion proper: one pass over the records of an open control file,
// in the order of a one-record-at-a-time rewrite. Record 0 is read first and
// never changed; every later record that is not passed over gets the stored
// privacy value and is written back over itself.
#pragma once

#include <cstdint>

#include "front/file_layer.h"

enum conversion_outcome {
    CONVERSION_DONE,     // the end of the file was reached
    CONVERSION_FAILED,   // a read, move back or write failed
    CONVERSION_STOPPED,  // a stop signal came; every record before is finished
};

// Failures beside the file layer's own errors.
constexpr int CONVERSION_SHORT_WRITE = -3;

// A record counts as converted only once a sync says its store is on the
// medium, on every file system (later changes must not weaken this): on a
// failure the file layer syncs first, so every record before `record` is
// converted and on the medium, and `record` itself is the first not known to
// be (the failing one when that sync succeeds; else the first stored since
// the last sync that succeeded, which may lie well before it). CONVERSION_DONE
// and CONVERSION_STOPPED hold only after close_after_run, whose close syncs.
struct conversion_report {
    conversion_outcome outcome;
    int error;        // for CONVERSION_FAILED
    long record;      // the record being worked on when the run ended
    int stop_signal;  // for CONVERSION_STOPPED
    // For CONVERSION_FAILED: a store failed or was not kept, rather than a
    // read or the move back to the record.
    bool storing = false;
    // For CONVERSION_STOPPED: the stop came while another program's lease or
    // lock was waited for.
    bool waiting = false;
};

// Shows the message number of the record read last, before the next is read.
using progress_writer = void (*)(void* context, std::int16_t msg_number);

// A piece shorter than a record at the end of the file ends the run as the
// end of the file does (another program may be appending it right now).
// `layer` is the file layer that opened `file`; every call on the file goes
// through it.
conversion_report convert_records(const system_layer& layer, control_file* file,
                                  unsigned char privacy, progress_writer write_progress,
                                  void* context);
conversion_report convert_records(const file_layer& layer, control_file* file,
                                  unsigned char privacy, progress_writer write_progress,
                                  void* context);

// Closes the file after a run. A run that ended well (or was stopped) but
// whose file then fails to close becomes a failed one, at the first record
// whose store may not be kept; a failed run keeps its own error. A stop
// signal that came by the end of the close (its sync) makes a run that
// reached the end a stopped one, after its last record.
conversion_report close_after_run(const system_layer& layer, control_file* file,
                                  const conversion_report& report);
conversion_report close_after_run(const file_layer& layer, control_file* file,
                                  const conversion_report& report);

// A line's worth of reason for the error of a failed conversion.
const char* conversion_error_text(const system_layer& layer, int error);
const char* conversion_error_text(const file_layer& layer, int error);
