#include "front/command_line.h"

#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/console_control.h"
#include "front/control_path.h"
#include "front/convert_area.h"
#include "front/exit_banner.h"
#include "front/failure_line.h"
#include "front/help_and_version.h"
#include "front/mode_keywords.h"
#include "front/notices.h"
#include "front/process_end.h"

int run_command_line(int argc, char** argv)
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
    const std::size_t area_length = std::strlen(argv[2]);
    if (area_length > AREA_PATH_LIMIT) {
        report_failure(argv[2], "Area path longer than 85 characters");
        show_notice(NOTICE_OPEN_FAILED, argv[2]);
        end_process(1);
    }
    area_path_buffer area_path{};
    std::memcpy(area_path.data(), argv[2], area_length + 1);

    convert_area(area_path.data(), mode);
    return 0;
}
