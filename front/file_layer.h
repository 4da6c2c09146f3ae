// The file layer as the converter calls it, handed to the converter as
// ordinary code (no linker trick stands one in for another): the system's own
// layer as a type whose operations are called directly, or a table of the
// operations of another layer, so that a test can hand the converter one that
// fails on cue and the benchmark one of plain system calls. Each operation is
// the control_file_ one of the same name in front/control_file.h, with the
// guarantees written there; a table keeps the same calling rules (results,
// file->error). But for file->error, the layer's out-value, the converter
// reads nothing of the file's state but through these.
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
// Its calls are direct, not through a table: taking their addresses would
// keep the compiler from putting the record's read and write inline in the
// converter's loop, which cost a fifth more instructions a record.
struct system_layer {
    static int open_waiting(control_file* file, const char* path, int (*stopped)())
    {
        return control_file_open_waiting(file, path, stopped);
    }
    static void forecast_stores(control_file* file, store_forecast forecast, const void* context)
    {
        control_file_forecast_stores(file, forecast, context);
    }
    static long read(control_file* file, ctl_record* record)
    {
        return control_file_read(file, record);
    }
    static int at_end(control_file* file) { return control_file_at_end(file); }
    static int move_back(control_file* file) { return control_file_move_back(file); }
    static long write(control_file* file, const ctl_record* record)
    {
        return control_file_write(file, record);
    }
    static int close(control_file* file) { return control_file_close(file); }
    static void settle(control_file* file) { control_file_settle(file); }
    static long first_unkept_record(const control_file* file)
    {
        return control_file_first_unkept_record(file);
    }
    static bool stopped_waiting(const control_file* file)
    {
        return control_file_stopped_waiting(file);
    }
    static const char* error_text(int error) { return control_file_error_text(error); }
};

inline constexpr system_layer system_file_layer{};
