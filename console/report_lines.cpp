// Lines for the user on standard error while the console may hold the
// terminal: kept until it is given back, so that they neither land in the
// middle of the picture nor get drawn over.
#include <string>

#include "console/console_backend.h"
#include "console/console_control.h"
#include "console/console_state.h"
#include "console/platform.h"

namespace {

std::string kept_lines;
bool stepped_below = false;

void write_after_picture(console_backend& backend, std::string_view lines)
{
    if (!stepped_below) {
        backend.step_below_picture();
        stepped_below = true;
    }
    write_to_standard_error(lines);
}

}  // namespace

void console_report_line(std::string_view line)
{
    if (!standard_error_is_terminal() || !console_started()) {
        write_to_standard_error(line);
        return;
    }
    if (console_finished()) {
        write_after_picture(*console().backend, line);
        return;
    }
    kept_lines += line;
}

void write_kept_report_lines(console_backend& backend)
{
    if (kept_lines.empty()) {
        return;
    }
    write_after_picture(backend, kept_lines);
    kept_lines.clear();
}
