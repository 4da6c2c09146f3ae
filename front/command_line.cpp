#include "front/command_line.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "front/control_path.h"
#include "front/convert_area.h"
#include "front/exit_banner.h"
#include "front/failure_line.h"
#include "front/help_and_version.h"
#include "front/mode_keywords.h"
#include "front/notices.h"
#include "front/process_end.h"
#include <textwin/console.h>
#include <textwin/console_control.h>

namespace {

// The characters of a path in UTF-8 (Windows passes it so; on POSIX it is
// the usual encoding): each whole sequence counts one, and each byte that
// is part of none counts one too.
std::size_t character_count(const char* text)
{
    std::size_t count = 0;
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    while (*at != 0) {
        const unsigned lead = *at;
        const std::size_t length = lead < 0xC2   ? 1
                                   : lead < 0xE0 ? 2
                                   : lead < 0xF0 ? 3
                                   : lead < 0xF5 ? 4
                                                 : 1;
        std::size_t taken = 1;
        while (taken < length && (at[taken] & 0xC0U) == 0x80U) {
            ++taken;
        }
        at += taken == length ? length : 1;
        ++count;
    }
    return count;
}

// A stop signal that came as an area ended keeps the next from starting.
void end_if_stopped_before(const char* area)
{
    if (const int signal_number = console_stop_signal(); signal_number != 0) {
        char reason[64];
        (void)std::snprintf(reason, sizeof reason, "stopped by signal %d before this area",
                            signal_number);
        report_failure(area, reason);
        end_process(128 + signal_number);
    }
}

template <typename layer_type>
int convert_named_area(const layer_type& layer, const char* area, std::int16_t mode,
                       area_company company)
{
    const std::size_t area_length = std::strlen(area);
    if (character_count(area) > AREA_PATH_LIMIT) {
        report_failure(area, "Area path longer than 85 characters");
        return fail_area(company, nullptr, NOTICE_OPEN_FAILED, area, 1);
    }
    area_path_buffer area_path{};
    std::memcpy(area_path.data(), area, area_length + 1);
    return convert_area(layer, area_path.data(), mode, company);
}

template <typename layer_type>
int run_command_line_with(const layer_type& layer, int argc, char** argv)
{
    // Answered before the console's first call, which would start it.
    if (const int status = answer_help_or_version(argc, argv); status >= 0) {
        return status;
    }
    // Before the console starts, so that it runs after the console has
    // written its last and given the terminal back.
    (void)std::atexit(report_output_failure);
    // A stop signal must not cut a record in half: the conversion looks for
    // one between records and ends the run itself.
    console_defer_stop_signals();
    // The shell's prompt (and an `echo $?`) below the banner's screen, not
    // in its last row.
    console_end_below_picture();
    _setcursortype(_NOCURSOR);
    clrscr();
    (void)std::atexit(exit_banner);

    if (argc < 3) {
        report_failure(nullptr, "usage: msgveil /PUBLIC|/PRIVATE <message area path>");
        show_notice(NOTICE_USAGE, nullptr);
        end_process(1);
    }
    const std::int16_t mode = mode_of_keyword(argv[1]);
    if (mode == 0) {
        report_failure(argv[1], "not a mode keyword: use /PUBLIC or /PRIVATE");
        show_notice(NOTICE_BAD_MODE, nullptr);
        end_process(1);
    }
    // Every area named, in order; a failure of one among several shows its
    // notice and the run goes on with the next, ending with the highest
    // status of them all.
    const area_company company = argc > 3 ? AREA_AMONG_OTHERS : AREA_ALONE;
    int status = 0;
    for (int at = 2; at < argc; ++at) {
        if (at > 2) {
            end_if_stopped_before(argv[at]);
        }
        status = std::max(status, convert_named_area(layer, argv[at], mode, company));
    }
    return status;
}

}  // namespace

int run_command_line(const system_layer& layer, int argc, char** argv)
{
    return run_command_line_with(layer, argc, argv);
}

int run_command_line(const file_layer& layer, int argc, char** argv)
{
    return run_command_line_with(layer, argc, argv);
}
