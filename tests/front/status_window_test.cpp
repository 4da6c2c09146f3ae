#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "front/status_window.h"
#include "program_screen.h"
#include "screen_fixture.h"

namespace {

constexpr int PROGRESS_Y = STATUS_TOP + 5;

}  // namespace

// Each progress line is the record's number as the file holds it, 0 to
// 65535, centred as the window centres its other lines, with nothing of
// the number before it left at either end and the rest of the row blank in
// white on blue.
TEST(status_window, each_progress_line_shows_one_unsigned_number_centred_and_nothing_else)
{
    reset_console();
    text_window window{};
    create_status_window(&window);
    win_show(&window);
    struct sample {
        std::uint16_t stored;
        const char* shown;
    };
    // Long and short numbers in turn, so that a short one over a long one
    // would show what is left of it.
    const sample samples[] = {{65535, "Message # 65535"}, {7, "Message # 7"},
                              {40000, "Message # 40000"}, {32768, "Message # 32768"},
                              {12, "Message # 12"},       {0, "Message # 0"},
                              {313, "Message # 313"}};
    for (const sample& entry : samples) {
        show_message_number(&window, static_cast<std::int16_t>(entry.stored));
        const std::string shown = entry.shown;
        // The status window's own rule for a centred line of this length.
        const int lead = 14 - (static_cast<int>(shown.size()) - 1) / 2;
        const std::string expected = std::string(static_cast<std::size_t>(lead), ' ') + shown +
                                     std::string(30 - lead - shown.size(), ' ');
        EXPECT_EQ(screen_text(STATUS_LEFT, STATUS_RIGHT, PROGRESS_Y), expected);
        for (int x = STATUS_LEFT; x <= STATUS_RIGHT; ++x) {
            const bool digit = x >= STATUS_LEFT + lead + 10 &&
                               x < STATUS_LEFT + lead + static_cast<int>(shown.size());
            EXPECT_EQ(screen_cell(x, PROGRESS_Y).attribute, digit ? YELLOW_ON_BLUE : WHITE_ON_BLUE)
                << entry.shown << ", column " << x;
        }
    }
    win_destroy(&window);
}
