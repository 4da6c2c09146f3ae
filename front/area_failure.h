// How the failure of one area ends: the run's only area ends the process
// with its notice; one of several areas shows its notice, takes it and its
// status window away again, and lets the run go on with the next area.
#pragma once

#include <cstdint>

#include <textwin/window.h>

enum area_company {
    AREA_ALONE,         // the one area of the run
    AREA_AMONG_OTHERS,  // one of several areas named
};

// Shows the notice of the kind with the text. Alone, the process ends with
// the status (kind 3 from within its notice); among others, the status
// window (when given) goes too and the status is returned.
int fail_area(area_company company, text_window* status_window, std::int16_t kind, const char* text,
              int status);
