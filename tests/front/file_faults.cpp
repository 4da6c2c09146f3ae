/*
 * Lays faults and a hook over the real control file functions. The read, move back and write
 * wrappers count their calls in `armed` and either fail on the chosen one or pass it on. That
 * state is shared by the whole process, so a test arms it before the run and one fault is held at
 * a time.
 */
#include "file_faults.h"

namespace {

struct armed_fault {
    bool armed;
    control_file_fault fault;
    long call;
    int error;
    long reads;
    long moves_back;
    long writes;
};

armed_fault armed{};
after_read_hook read_hook = nullptr;
void* read_hook_context = nullptr;

// Counts the call even when nothing is armed, and matches one number exactly: with `call` 2 the
// first call passes, the second fails and the third passes again.
bool due(control_file_fault fault, long* calls, control_file* file)
{
    ++*calls;
    if (!armed.armed || armed.fault != fault || armed.call != *calls) {
        return false;
    }
    file->error = armed.error;
    return true;
}

long faulty_read(control_file* file, ctl_record* record)
{
    // A failed read returns before the real one, so the file does not move on and the hook is not
    // called.
    if (due(FAULT_READ_FAILS, &armed.reads, file)) {
        return -1;
    }
    const long got = control_file_read(file, record);
    if (read_hook != nullptr) {
        read_hook(got, read_hook_context);
    }
    return got;
}

int faulty_move_back(control_file* file)
{
    return due(FAULT_MOVE_BACK_FAILS, &armed.moves_back, file) ? -1 : control_file_move_back(file);
}

long faulty_write(control_file* file, const ctl_record* record)
{
    // Counted here and not through due(), because two kinds of fault share this count and asking
    // due() for each would count every write twice.
    ++armed.writes;
    if (armed.armed && armed.call == armed.writes) {
        if (armed.fault == FAULT_WRITE_FAILS) {
            file->error = armed.error;
            return -1;
        }
        if (armed.fault == FAULT_WRITE_SHORT) {
            return static_cast<long>(CTL_RECORD_SIZE / 2);
        }
    }
    return control_file_write(file, record);
}

}  // namespace

// The real layer's functions where no fault is laid over them, named
// directly so that the table is a constant (set before any code runs).
const file_layer faulty_file_layer = {
    .open_waiting = control_file_open_waiting,
    .forecast_stores = control_file_forecast_stores,
    .read = faulty_read,
    .at_end = control_file_at_end,
    .move_back = faulty_move_back,
    .write = faulty_write,
    .close = control_file_close,
    .settle = control_file_settle,
    .first_unkept_record = control_file_first_unkept_record,
    .stopped_waiting = control_file_stopped_waiting,
    .error_text = control_file_error_text,
};

void control_file_inject_fault(control_file_fault fault, long call, int error)
{
    // The zeros restart all three counts; the hook is left as it is.
    armed = {true, fault, call, error, 0, 0, 0};
}

void control_file_after_read(after_read_hook hook, void* context)
{
    read_hook = hook;
    read_hook_context = context;
}

void control_file_clear_faults()
{
    armed = {};
    read_hook = nullptr;
    read_hook_context = nullptr;
}
