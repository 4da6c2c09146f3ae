// The file layer as the converter calls it: a table of its operations, so
// that a test can hand the converter one that fails on cue and the benchmark
// one of plain system calls, each as ordinary code (no linker trick stands
// one in for another). Each operation is the control_file_ one of the same
// name in front/control_file.h, with the guarantees written there; a table
// of another kind keeps the same calling rules (results, file->error). But
// for file->error, the layer's out-value, the converter reads nothing of the
// file's state but through these.
#pragma once

#include "front/control_file.h"

struct file_layer {
    int (*open_waiting)(control_file* file, const char* path, int (*stopped)());
    void (*forecast_stores)(control_file* file, store_forecast forecast, const void* context);
    long (*read)(control_file* file, ctl_record* record);
    int (*at_end)(control_file* file);
    int (*move_back)(control_file* file);
    long (*write)(control_file* file, const ctl_record* record);
    int (*close)(control_file* file);
    void (*settle)(control_file* file);
    long (*first_unkept_record)(const control_file* file);
    bool (*stopped_waiting)(const control_file* file);
    const char* (*error_text)(int error);
};

// The layer of front/control_file.h, on whichever system this is built for.
extern const file_layer system_file_layer;
