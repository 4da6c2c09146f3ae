// Lines for the user on standard error while the console may hold the
// terminal: kept until it is given back, so that they neither land in the
// middle of the picture nor get drawn over.
#include <string>

#include "console/console_backend.h"
#include "console/console_state.h"
#include "console/platform.h"
#include <textwin/console_control.h>

namespace textwin {

namespace {

std::string kept_lines;
// The backend that showed the picture, once it has finished.
console_backend* finished_backend = nullptr;
bool stepped_below = false;

void write_after_picture(std::string_view lines)
{
    if (!stepped_below) {
        finished_backend->step_below_picture();
        stepped_below = true;
    }
    write_to_standard_error(lines);
}

}  // namespace

}  // namespace textwin

using namespace textwin;

void console_report_line(const char* text)
{
    if (text == nullptr) {
        return;
    }
    const std::string_view line = text;
    if (!standard_error_is_terminal() || !console_started()) {
        write_to_standard_error(line);
        return;
    }
    if (finished_backend != nullptr) {
        write_after_picture(line);
        return;
    }
    kept_lines += line;
}

namespace textwin {

void note_console_finished(console_backend& backend)
{
    if (finished_backend != nullptr) {
        return;
    }
    finished_backend = &backend;
    if (!kept_lines.empty()) {
        write_after_picture(kept_lines);
        kept_lines.clear();
    }
}

}  // namespace textwin
