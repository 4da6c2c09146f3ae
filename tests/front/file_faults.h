// Faults of the control file layer that no real file system makes on cue,
// and other programs' moves at an exact moment: a file layer of its own
// (faulty_file_layer) whose read, move back and write call the real ones
// unless a fault or a hook is armed, so the product carries no test seam.
// Unarmed, every call goes straight through.
#pragma once

#include "front/file_layer.h"

// The real layer with the faults below laid over its read, move back and
// write; every other operation is the real one.
extern const file_layer faulty_file_layer;

enum control_file_fault {
    FAULT_READ_FAILS,
    FAULT_MOVE_BACK_FAILS,
    FAULT_WRITE_FAILS,
    FAULT_WRITE_SHORT,  // comes up half a record short, nothing of it stored
};

// The operation fails on its `call`-th call counted from now, with `error`
// as its reason. One fault at a time; arming another forgets the first.
void control_file_inject_fault(control_file_fault fault, long call, int error);
// What another program does right after a read returns (it may append, or
// rename a file over the path): called with the read's result.
using after_read_hook = void (*)(long got, void* context);
void control_file_after_read(after_read_hook hook, void* context);
// Disarms the fault and the hook.
void control_file_clear_faults();
