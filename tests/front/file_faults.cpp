#include "file_faults.h"

#include "front/control_file.h"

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

bool due(control_file_fault fault, long* calls, control_file* file)
{
    ++*calls;
    if (!armed.armed || armed.fault != fault || armed.call != *calls) {
        return false;
    }
    file->error = armed.error;
    return true;
}

}  // namespace

// The layer's own functions, and the doubles that the linker puts in their
// place for every caller outside the layer.
long real_read(control_file* file, ctl_record* record) __asm__(
    "__real__Z17control_file_readP12control_fileP10ctl_record");
int real_move_back(control_file* file) __asm__("__real__Z22control_file_move_backP12control_file");
long real_write(control_file* file, const ctl_record* record) __asm__(
    "__real__Z18control_file_writeP12control_filePK10ctl_record");

long faulty_read(control_file* file, ctl_record* record) __asm__(
    "__wrap__Z17control_file_readP12control_fileP10ctl_record");
int faulty_move_back(control_file* file) __asm__(
    "__wrap__Z22control_file_move_backP12control_file");
long faulty_write(control_file* file, const ctl_record* record) __asm__(
    "__wrap__Z18control_file_writeP12control_filePK10ctl_record");

long faulty_read(control_file* file, ctl_record* record)
{
    if (due(FAULT_READ_FAILS, &armed.reads, file)) {
        return -1;
    }
    const long got = real_read(file, record);
    if (read_hook != nullptr) {
        read_hook(got, read_hook_context);
    }
    return got;
}

int faulty_move_back(control_file* file)
{
    return due(FAULT_MOVE_BACK_FAILS, &armed.moves_back, file) ? -1 : real_move_back(file);
}

long faulty_write(control_file* file, const ctl_record* record)
{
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
    return real_write(file, record);
}

void control_file_inject_fault(control_file_fault fault, long call, int error)
{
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
