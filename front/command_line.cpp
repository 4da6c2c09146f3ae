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

}  // namespace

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
    if (character_count(argv[2]) > AREA_PATH_LIMIT) {
        report_failure(argv[2], "Area path longer than 85 characters");
        show_notice(NOTICE_OPEN_FAILED, argv[2]);
        end_process(1);
    }
    area_path_buffer area_path{};
    std::memcpy(area_path.data(), argv[2], area_length + 1);

    convert_area(area_path.data(), mode);
    return 0;
}
