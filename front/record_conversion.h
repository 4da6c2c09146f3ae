// The conversion proper: one pass over the records of an open control file,
// in the order of a one-record-at-a-time rewrite. Record 0 is read first and
// never changed; every later record that is not passed over gets the stored
// privacy value and is written back over itself.
#pragma once

#include <cstdint>

#include "front/control_file.h"

enum conversion_outcome {
    CONVERSION_DONE,     // the end of the file was reached
    CONVERSION_FAILED,   // a read, move back or write failed
    CONVERSION_STOPPED,  // a stop signal came; every record before is finished
};

// Failures beside the file layer's own errors.
constexpr int CONVERSION_SHORT_READ = -2;
constexpr int CONVERSION_SHORT_WRITE = -3;

struct conversion_report {
    conversion_outcome outcome;
    int error;        // for CONVERSION_FAILED
    long record;      // the record being worked on when the run ended
    int stop_signal;  // for CONVERSION_STOPPED
};

// Shows the message number of the record read last, before the next is read.
using progress_writer = void (*)(void* context, std::int16_t msg_number);

conversion_report convert_records(control_file* file, unsigned char privacy,
                                  progress_writer write_progress, void* context);

// A line's worth of reason for the error of a failed conversion.
const char* conversion_error_text(int error);
