#include "front/area_failure.h"

#include "front/notices.h"
#include "front/process_end.h"

int fail_area(area_company company, text_window* status_window, std::int16_t kind, const char* text,
              int status)
{
    if (company == AREA_ALONE) {
        // The status window stays on screen, under the closing banner.
        show_notice(kind, text);
        end_process(status);
    }
    show_passing_notice(kind, text);
    if (status_window != nullptr) {
        win_destroy(status_window);
    }
    return status;
}
