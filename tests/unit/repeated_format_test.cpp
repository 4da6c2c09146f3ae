// The formatted row writers called again and again with one format and a
// number changing: each call leaves the window and the screen exactly as
// writing the formatted text with win_puts does, whatever happened to the
// row in between.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "screen_fixture.h"
#include "window_fixture.h"
#include <textwin/window.h>

namespace {

class repeated_format : public screen_test {
protected:
    void SetUp() override
    {
        screen_test::SetUp();
        ASSERT_EQ(win_create(&window, 25, 5, 56, 11, BLUE, WHITE, BORDER_DOUBLE, SHADOW_GREY), 0);
        win_show(&window);
    }
    void TearDown() override { win_destroy(&window); }

    // Writes the number with win_printf, then the same text with win_puts
    // over it: a cell that the first left wrong, the second puts right.
    void expect_as_puts(const char* format, int number, std::int16_t alignment,
                        std::int16_t foreground)
    {
        win_printf(&window, alignment, 5, BLUE, foreground, format, number);
        const std::string image = image_bytes(window);
        const std::string screen = whole_screen();
        char text[100];
        (void)std::snprintf(text, sizeof text, format, number);
        win_puts(&window, alignment, 5, BLUE, foreground, text);
        ASSERT_EQ(image_bytes(window), image) << format << " with " << number;
        ASSERT_EQ(whole_screen(), screen) << format << " with " << number;
    }

    text_window window{};
};

}  // namespace

TEST_F(repeated_format, a_counter_writes_what_its_text_writes)
{
    struct counter_case {
        const char* format;
        std::int16_t alignment;
        std::int16_t foreground;  // -1 keeps the foreground a cell has
        std::vector<int> numbers;
    };
    const std::vector<counter_case> cases = {
        // Across every change of length, centred.
        {"Message # //Y%d", WIN_CENTER, WHITE, {7, 8, 9, 10, 11, 99, 100, 101, 9, 8}},
        {"Message # //Y%d", WIN_CENTER, WHITE, {-1, 0, -10, -9, 32767, -32768, -2147483647 - 1}},
        {"%u of 1000", WIN_PAD, -1, {1, 2, 3, 999, 1000, -1, -2}},
        {"//%d%% //Rdone", WIN_RIGHT, YELLOW, {5, 6, 50, 51, 100}},
        // Cut at the row's end, which goes through the number at two digits.
        {"a text too long for the row: %d", WIN_LEFT, WHITE, {1, 2, 10, 11, 3}},
        {"%i", 28, WHITE, {1, 2, 12, 13, 123, 124, 5}},
    };
    for (const counter_case& c : cases) {
        for (const int number : c.numbers) {
            expect_as_puts(c.format, number, c.alignment, c.foreground);
        }
    }
}

TEST_F(repeated_format, what_changes_the_row_between_calls_is_written_over)
{
    const std::vector<std::function<void()>> changes = {
        [&] { win_puts(&window, WIN_PAD, 5, BLUE, WHITE, "something else"); },
        [&] { win_puts(&window, WIN_CENTER, 5, BLUE, WHITE, "Message # //Y41"); },
        [&] {
            set_image_cell(window, 40, 10, {'x', 0x1E});
        },
        [&] {
            set_image_cell(window, 39, 10, {'4', 0x1F});
        },
        [&] { win_clear_row(&window, 5, RED); },
        [&] { win_recolor(&window, GREEN, -1); },
        [&] { win_hide(&window); },
        [&] { win_show(&window); },
        [&] { (void)win_move(&window, 20, 3); },
        [&] { win_puts_at(20, 8, RED, WHITE, "over the window on the screen"); },
    };
    int number = 40;
    for (const auto& change : changes) {
        expect_as_puts("Message # //Y%d", number++, WIN_CENTER, WHITE);
        expect_as_puts("Message # //Y%d", number++, WIN_CENTER, WHITE);
        change();
        expect_as_puts("Message # //Y%d", number++, WIN_CENTER, WHITE);
    }
}
