/*
 * Fills the table form of the layer with the same control_file_ operations that system_layer calls
 * directly, for code that takes a file_layer.
 */
#include "front/file_layer.h"

const file_layer system_file_layer = {
    .open_waiting = control_file_open_waiting,
    .forecast_stores = control_file_forecast_stores,
    .read = control_file_read,
    .at_end = control_file_at_end,
    .move_back = control_file_move_back,
    .write = control_file_write,
    .close = control_file_close,
    .settle = control_file_settle,
    .first_unkept_record = control_file_first_unkept_record,
    .stopped_waiting = control_file_stopped_waiting,
    .error_text = control_file_error_text,
};
