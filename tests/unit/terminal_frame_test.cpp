// The bytes a frame sends, byte for byte: only cells the program wrote and
// the terminal does not show yet, with short moves and colour changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/render/terminal_picture.h"
#include "written_cells.h"

using namespace textwin;

namespace {

class terminal_frame : public testing::Test, protected written_cells {
protected:
    void SetUp() override { start_picture(picture_, 80, 25, true); }

    screen_view view() const
    {
        return {cells_, width_, height_, written_, cursor_x_, cursor_y_, cursor_visible_};
    }

    std::string frame()
    {
        std::string out;
        compose_frame(picture_, view(), out);
        return out;
    }

    int cursor_x_ = 2;
    int cursor_y_ = 2;
    bool cursor_visible_ = true;
    terminal_picture picture_;
};

}  // namespace

TEST_F(terminal_frame, sends_changed_cells_with_short_moves_and_colour_changes)
{
    write(5, 3, "AB", 0x1F);
    write(9, 3, "C", 0x1F);
    write(10, 3, "D", 0x9E);
    write(1, 4, "\x1b", 0x07);
    EXPECT_EQ(frame(), "\x1b[?7l\x1b[?25l"
                       "\x1b[3;5H\x1b[0;97;44mAB\x1b[9GC\x1b[5;93mD"
                       "\x1b[4;1H\x1b[25;37;40m←\x1b[0m"
                       "\x1b[2;2H\x1b[?25h");
    // Written again as they are: nothing to send.
    write(5, 3, "AB", 0x1F);
    EXPECT_EQ(frame(), "");
    cursor_x_ = 7;
    EXPECT_EQ(frame(), "\x1b[7G");
}

TEST_F(terminal_frame, leaves_alone_what_the_program_never_wrote)
{
    // The console's blank start screen is not drawn over the terminal's text.
    cursor_visible_ = false;
    EXPECT_EQ(frame(), "\x1b[?25l");
    EXPECT_EQ(frame(), "");
    write(80, 1, "Z", 0x07);
    forget_terminal_contents(picture_, 80, 25);
    EXPECT_EQ(frame(), "\x1b[?7l\x1b[?25l\x1b[1;80H\x1b[0;37;40mZ\x1b[0m");
}

TEST_F(terminal_frame, shows_what_fits_a_smaller_terminal)
{
    start_picture(picture_, 80, 24, false);
    write(79, 24, "\x1b[", 0x07);
    write(80, 25, "Y", 0x07);
    cursor_x_ = 80;
    cursor_y_ = 25;
    // The cursor stays in the last column after the last cell, so its place
    // is not known and it is moved there in full.
    EXPECT_EQ(frame(), "\x1b[?7l\x1b[?25l\x1b[24;79H\x1b[0;37;40m?[\x1b[0m\x1b[24;80H\x1b[?25h");
}

// In a Latin-1 locale the letters Latin-1 shares with code page 437 are
// sent as its bytes; a frame line stays an ASCII stand-in.
TEST_F(terminal_frame, sends_latin1_letters_to_a_latin1_terminal)
{
    start_picture(picture_, 80, 25, false);
    picture_.latin1 = true;
    write(1, 1, "\x82\x81\xc4", 0x07);
    cursor_x_ = 4;
    cursor_y_ = 1;
    EXPECT_EQ(frame(), "\x1b[?7l\x1b[?25l\x1b[1;1H\x1b[0;37;40m\xe9\xfc-\x1b[0m\x1b[?25h");
}

TEST_F(terminal_frame, blanks_cells_that_a_narrower_text_mode_gave_up)
{
    write(60, 1, "W", 0x1E);
    (void)frame();
    width_ = 40;
    cells_.resize(static_cast<std::size_t>(width_ * height_) * 2);
    EXPECT_EQ(frame(), "\x1b[?25l\x1b[1;60H\x1b[0;37;40m \x1b[0m\x1b[2;2H\x1b[?25h");
}

TEST_F(terminal_frame, farewell_puts_the_cursor_back_and_wrap_on)
{
    const screen_view screen{cells_, width_, height_, written_, 80, 25, true};
    std::string before_drawing;
    compose_farewell(picture_, screen, true, before_drawing);
    EXPECT_EQ(before_drawing, "\x1b[0m\x1b[?25h\x1b[?7h");

    start_picture(picture_, 80, 24, true);
    write(1, 1, "x", 0x07);
    (void)frame();
    std::string after_drawing;
    compose_farewell(picture_, screen, false, after_drawing);
    EXPECT_EQ(after_drawing, "\x1b[0m\x1b[24;80H\x1b[?25l\x1b[?7h");
}

// The first frame after the program has written its whole screen scrolls
// what the terminal shows into its scrollback, once, and then draws every
// cell, those it had drawn before included.
TEST_F(terminal_frame, pushes_the_terminal_into_its_scrollback_before_the_whole_screen)
{
    start_picture(picture_, 80, 3, true);
    height_ = 3;
    cells_.resize(static_cast<std::size_t>(width_ * height_) * 2);
    cursor_visible_ = false;
    write(1, 1, "A", 0x07);
    EXPECT_EQ(frame(), "\x1b[?7l\x1b[?25l\x1b[1;1H\x1b[0;37;40mA\x1b[0m");

    for (int y = 1; y <= height_; ++y) {
        write(1, y, std::string(80, y == 1 ? 'A' : ' '), 0x07);
    }
    const std::string pushed = frame();
    const std::string push = "\x1b[0m\x1b[3;1H\n\n\n";
    ASSERT_EQ(pushed.substr(0, push.size()), push);
    EXPECT_EQ(pushed.substr(push.size(), 19), "\x1b[1;1H\x1b[0;37;40mAAA") << "row 1 drawn again";

    write(1, 2, "B", 0x07);
    EXPECT_EQ(frame(), "\x1b[2;1H\x1b[0;37;40mB\x1b[0m");
}

TEST_F(terminal_frame, steps_below_the_picture_or_scrolls_when_it_fills_the_terminal)
{
    std::string before_drawing;
    compose_step_below(picture_, view(), before_drawing);
    EXPECT_EQ(before_drawing, "");
    write(1, 1, "x", 0x07);
    (void)frame();
    std::string on_a_taller_terminal;
    picture_.rows = 30;
    compose_step_below(picture_, view(), on_a_taller_terminal);
    EXPECT_EQ(on_a_taller_terminal, "\x1b[26;1H");
    std::string on_the_same_height;
    picture_.rows = 25;
    compose_step_below(picture_, view(), on_the_same_height);
    EXPECT_EQ(on_the_same_height, "\x1b[25;1H\n");
}
