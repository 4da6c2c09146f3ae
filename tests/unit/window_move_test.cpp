/*
 * Checks moving a shown or hidden text window with win_move and win_move_no_hide by comparing the
 * console before and after. The tests snapshot the screen, move a window, and build the expected
 * screen by pasting the window's picture or a saved background onto that snapshot. Both calls
 * share the same limits and return 0 for moved and 1 for refused. They differ in what stays at the
 * old place: win_move restores the background there, win_move_no_hide leaves that place as it is.
 */
#include <string>

#include "window_fixture.h"

namespace {

using window_move = window_test;

using move_operation = int (*)(text_window*, std::int16_t, std::int16_t);

// The defaulted equality compares all five fields in one EXPECT_EQ. The image and the saved
// background are not part of it, so tests compare those bytes separately.
struct record_fields {
    int left, top, right, bottom, shown;
    bool operator==(const record_fields&) const = default;
};

record_fields fields_of(const text_window& w)
{
    return {w.left, w.top, w.right, w.bottom, w.shown};
}

}  // namespace

TEST_F(window_move, shown_window_one_column_right_then_hidden)
{
    const std::string before = whole_screen();
    create_status_window();
    win_show(&window);
    const std::string picture = image_bytes(window);

    ASSERT_EQ(win_move(&window, 26, 5), 0);
    EXPECT_EQ(fields_of(window), (record_fields{26, 5, 59, 12, 1}));
    // Column 25 shows the screen again; the picture stands one column on.
    EXPECT_EQ(whole_screen(), with_rectangle(before, picture, 26, 5, 34));
    // Columns 26 to 58 lay under the window before the move, so this holds only if the old
    // background goes back before the new one is saved. In the other order the picture itself
    // would be saved as background.
    EXPECT_EQ(saved_bytes(window), rectangle_of(before, 26, 5, 59, 12));

    win_hide(&window);
    EXPECT_EQ(whole_screen(), before);
}

TEST_F(window_move, to_its_own_corner_changes_nothing_visible)
{
    const std::string before = whole_screen();
    create_status_window();
    win_show(&window);
    const std::string shown = whole_screen();

    EXPECT_EQ(win_move(&window, 25, 5), 0);
    EXPECT_EQ(whole_screen(), shown);
    EXPECT_EQ(fields_of(window), (record_fields{25, 5, 58, 12, 1}));
    win_hide(&window);
    EXPECT_EQ(whole_screen(), before);
}

TEST_F(window_move, refused_off_the_screen_with_nothing_changed)
{
    struct corner {
        std::int16_t x, y;
    };
    // The rectangle is 34 columns by 8 rows with its shadow: left 47 and top
    // 18 are the farthest it can go on 80 x 25.
    const corner refused[] = {{0, 5},   {25, 0},    {-3, 5},     {48, 5},
                              {25, 19}, {32767, 5}, {25, -32768}};
    for (const move_operation move : {win_move, win_move_no_hide}) {
        for (const bool shown : {true, false}) {
            text_window w{};
            ASSERT_EQ(win_create(&w, 25, 5, 56, 11, BLUE, WHITE, BORDER_DOUBLE, SHADOW_GREY), 0);
            if (shown) {
                win_show(&w);
            }
            const std::string screen = whole_screen();
            const std::string image = image_bytes(w);
            const std::string saved = saved_bytes(w);
            const record_fields fields = fields_of(w);
            // The corners are tried in turn on one window against the same snapshots, so a change
            // left by one refusal fails the later checks too.
            for (const corner& c : refused) {
                EXPECT_EQ(move(&w, c.x, c.y), 1) << c.x << "," << c.y;
                EXPECT_EQ(fields_of(w), fields);
                EXPECT_EQ(image_bytes(w), image);
                EXPECT_EQ(saved_bytes(w), saved);
                EXPECT_EQ(whole_screen(), screen);
            }
            // The limit itself is accepted: 47 + 34 - 1 = 80 and 18 + 8 - 1 = 25. The pass that
            // started hidden expects shown to be 1 as well, so an accepted move shows the window.
            EXPECT_EQ(move(&w, 47, 18), 0);
            EXPECT_EQ(fields_of(w), (record_fields{47, 18, 80, 25, 1}));
            win_destroy(&w);
        }
    }
}

TEST_F(window_move, no_hide_leaves_the_picture_and_the_old_background)
{
    const std::string before = whole_screen();
    create_status_window();
    win_show(&window);
    const std::string picture = image_bytes(window);

    ASSERT_EQ(win_move_no_hide(&window, 26, 5), 0);
    // The second picture covers columns 26 to 59, so only column 25 of the first one stays
    // visible.
    const std::string both_pictures =
        with_rectangle(with_rectangle(before, picture, 25, 5, 34), picture, 26, 5, 34);
    EXPECT_EQ(whole_screen(), both_pictures);
    EXPECT_EQ(screen_cell(25, 5), (cell{201, 31}));
    EXPECT_EQ(screen_cell(25, 8), (cell{186, 31}));

    // The background saved at the old place comes back one column on.
    win_hide(&window);
    EXPECT_EQ(whole_screen(),
              with_rectangle(both_pictures, rectangle_of(before, 25, 5, 58, 12), 26, 5, 34));
    EXPECT_EQ(screen_cell(25, 11), (cell{200, 31}));
}

TEST_F(window_move, hidden_window_never_shown)
{
    struct hidden_case {
        move_operation move;
        bool gives_back_old_place;
    };
    const hidden_case cases[] = {{win_move, true}, {win_move_no_hide, false}};
    for (const hidden_case& c : cases) {
        reset_console();
        fill_screen_pattern();
        const std::string at_create = whole_screen();
        text_window w{};
        ASSERT_EQ(win_create(&w, 25, 5, 56, 11, BLUE, WHITE, BORDER_DOUBLE, SHADOW_GREY), 0);
        // The screen changes under the old place and under the new one.
        puttext(30, 7, 30, 7, "Z\x04");
        puttext(50, 16, 50, 16, "Q\x05");
        const std::string at_move = whole_screen();

        ASSERT_EQ(c.move(&w, 40, 14), 0);
        EXPECT_EQ(w.shown, 1);
        // win_move brings back what was saved at creation, so the Z at (30, 7) disappears;
        // win_move_no_hide leaves it standing.
        const std::string old_place = c.gives_back_old_place ? at_create : at_move;
        EXPECT_EQ(whole_screen(),
                  with_rectangle(
                      with_rectangle(at_move, rectangle_of(old_place, 25, 5, 58, 12), 25, 5, 34),
                      image_bytes(w), 40, 14, 34));
        EXPECT_EQ(saved_bytes(w), rectangle_of(at_move, 40, 14, 73, 21));
        win_destroy(&w);
        // The Q was put there after creation and before the move, so its return shows that the new
        // place was saved at the move.
        EXPECT_EQ(screen_cell(50, 16), (cell{'Q', 5}));
    }
}
