/*
 * Takes one area from its status window to its exit status. The control file is opened, handed to
 * convert_records with write_progress as the callback, and closed before the outcome is judged,
 * since close_after_run gives the report that counts. A failure puts its reason on the failure
 * line first, then fail_area gets the window and the notice. A stop goes to report_stop, which
 * does not return. The two convert_area overloads differ only in the layer type they pass to the
 * shared template.
 */
#include "front/convert_area.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "front/area_failure.h"
#include "front/control_path.h"
#include "front/failure_line.h"
#include "front/notices.h"
#include "front/process_end.h"
#include "front/record_conversion.h"
#include "front/status_window.h"
#include <textwin/console.h>
#include <textwin/console_control.h>
#include <textwin/window.h>

namespace {

// The context must be the progress_line that convert_area_with passes along with this function, as
// the cast checks nothing.
void write_progress(void* context, std::int16_t msg_number)
{
    show_progress(static_cast<progress_line*>(context), msg_number);
}

void show_status_window(text_window* status_window, std::int16_t mode)
{
    create_status_window(status_window);
    win_puts(status_window, WIN_CENTER, 1, STATUS_BACKGROUND, WHITE, "MSGVEIL 1.1");
    win_puts(status_window, WIN_CENTER, 3, STATUS_BACKGROUND, YELLOW, "Converting All Messages To");
    win_puts(status_window, WIN_CENTER, 4, STATUS_BACKGROUND, YELLOW,
             mode == MODE_PUBLIC ? "PUBLIC Messages" : "PRIVATE Messages");
    win_show(status_window);
}

void report_conversion_failure(const char* control_path, long record, const char* reason)
{
    // The 32 bytes beyond the path hold ": record " (9 characters), a 64-bit number of up to 20
    // with its sign, and the NUL.
    char subject[CONTROL_PATH_SIZE + 32];
    (void)std::snprintf(subject, sizeof subject, "%s: record %ld", control_path, record);
    report_failure(subject, reason);
}

// `record` is negative when the signal came before the file was open.
[[noreturn]] void report_stop(const char* control_path, int signal_number, long record,
                              bool waiting = false)
{
    char reason[120];
    // Waiting is tested before the record number; otherwise a stop during a wait in mid-run would
    // fall to the last branch and lose its cause.
    if (waiting) {
        (void)std::snprintf(reason, sizeof reason,
                            "stopped by signal %d after record %ld while waiting for another "
                            "program's lease or lock",
                            signal_number, record);
    } else if (record < 0) {
        (void)std::snprintf(reason, sizeof reason,
                            "stopped by signal %d while waiting for another program's lease",
                            signal_number);
    } else {
        (void)std::snprintf(reason, sizeof reason, "stopped by signal %d after record %ld",
                            signal_number, record);
    }
    report_failure(control_path, reason);
    // Signal 2, for example, ends the process with status 130.
    end_process(128 + signal_number);
}

// One body serves both layers: `layer.read(...)` and the like compile to a direct call for
// system_layer and to a call through a pointer for file_layer. An operation used here must
// therefore exist in both under the same name.
template <typename layer_type>
int convert_area_with(const layer_type& layer, const char* area_path, std::int16_t mode,
                      area_company company)
{
    text_window status_window{};
    show_status_window(&status_window, mode);

    control_path_buffer control_path{};
    build_control_path(area_path, control_path);

    control_file file;
    if (const int error = layer.open_waiting(&file, control_path.data(), console_stop_signal);
        error != 0) {
        // EINTR counts as a stop only when a signal number is there to report; without one it is
        // handled as an ordinary open failure with status 1.
        if (const int signal_number = console_stop_signal(); error == EINTR && signal_number != 0) {
            report_stop(control_path.data(), signal_number, -1);
        }
        report_failure(control_path.data(), layer.error_text(error));
        return fail_area(company, &status_window, NOTICE_OPEN_FAILED, control_path.data(), 1);
    }

    progress_line progress{};
    start_progress(&progress, &status_window);
    conversion_report report =
        convert_records(layer, &file, stored_privacy(mode), write_progress, &progress);
    settle_progress(&progress);
    // A close that fails may be the first word of a store that never made
    // it; that is no complete conversion.
    report = close_after_run(layer, &file, report);
    if (report.outcome == CONVERSION_STOPPED) {
        report_stop(control_path.data(), report.stop_signal, report.record, report.waiting);
    }
    if (report.outcome == CONVERSION_FAILED) {
        // These two errors concern the path as a whole, so the line names no record.
        if (report.error == CONTROL_FILE_REPLACED || report.error == CONTROL_FILE_DELETED) {
            report_failure(control_path.data(), layer.error_text(report.error));
        } else {
            report_conversion_failure(control_path.data(), report.record,
                                      conversion_error_text(layer, report.error));
        }
        // The storing flag picks the notice only; the status is 2 either way.
        return fail_area(company, &status_window,
                         report.storing ? NOTICE_WRITE_FAILED : NOTICE_CONVERT_FAILED, area_path,
                         2);
    }
    win_destroy(&status_window);
    return 0;
}

}  // namespace

int convert_area(const system_layer& layer, const char* area_path, std::int16_t mode,
                 area_company company)
{
    return convert_area_with(layer, area_path, mode, company);
}

int convert_area(const file_layer& layer, const char* area_path, std::int16_t mode,
                 area_company company)
{
    return convert_area_with(layer, area_path, mode, company);
}
