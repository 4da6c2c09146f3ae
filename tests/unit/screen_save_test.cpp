/*
 * Checks the single slot in which win_screen keeps a copy of the screen. Each test fills or
 * changes the screen, saves or restores through that slot, and compares the cells before and
 * after. A save hands back the held copy, a restore draws it and empties the slot, and a failed
 * save leaves the slot empty. The slot outlives a test, so the fixture clears it.
 */
#include <string>

#include "failing_cell_heap.h"
#include "screen_fixture.h"
#include <textwin/window.h>

namespace {

class screen_save : public screen_test {
protected:
    void TearDown() override
    {
        // Ends a failure set by a test, so that it cannot reach a later one.
        cell_heap_fail_take(-1);
        win_screen(SCREEN_RESTORE);  // empties the slot for the next test
    }
};

void change_screen(char character)
{
    textbackground(RED);
    clrscr();
    cputs(std::string(3, character).c_str());
}

}  // namespace

TEST_F(screen_save, save_change_restore_and_restore_again)
{
    fill_screen_pattern();
    const std::string saved = whole_screen();
    EXPECT_NE(win_screen(SCREEN_SAVE), nullptr);
    EXPECT_EQ(whole_screen(), saved);

    change_screen('x');
    // A restore returns null even when it has drawn the copy, so the comparison of the screen is
    // what proves it worked.
    EXPECT_EQ(win_screen(SCREEN_RESTORE), nullptr);
    EXPECT_EQ(whole_screen(), saved);

    change_screen('y');
    const std::string changed = whole_screen();
    EXPECT_EQ(win_screen(SCREEN_RESTORE), nullptr);
    EXPECT_EQ(whole_screen(), changed) << "the slot was emptied by the first restore";
}

TEST_F(screen_save, a_second_save_replaces_the_first)
{
    fill_screen_pattern();
    unsigned char* first = win_screen(SCREEN_SAVE);
    ASSERT_NE(first, nullptr);
    change_screen('x');
    const std::string second = whole_screen();
    unsigned char* held = win_screen(SCREEN_SAVE);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(win_screen(0), held) << "any other code tells what the slot holds";
    change_screen('y');
    EXPECT_EQ(win_screen(SCREEN_RESTORE), nullptr);
    EXPECT_EQ(whole_screen(), second);
    EXPECT_EQ(win_screen(3), nullptr);
}

TEST_F(screen_save, a_save_without_memory_empties_the_slot)
{
    fill_screen_pattern();
    ASSERT_NE(win_screen(SCREEN_SAVE), nullptr);
    cell_heap_fail_take(0);
    EXPECT_EQ(win_screen(SCREEN_SAVE), nullptr);
    change_screen('x');
    const std::string changed = whole_screen();
    // The earlier good copy is gone too: a restore now changes nothing.
    EXPECT_EQ(win_screen(SCREEN_RESTORE), nullptr);
    EXPECT_EQ(whole_screen(), changed);
}

TEST_F(screen_save, a_copy_goes_back_only_where_it_came_from)
{
    fill_screen_pattern();
    const std::string saved = whole_screen();
    ASSERT_NE(win_screen(SCREEN_SAVE), nullptr);

    // On a larger screen the copy covers its own 25 rows, no more.
    textmode(C4350);
    EXPECT_EQ(win_screen(SCREEN_RESTORE), nullptr);
    // A cell takes two bytes and both modes have 80 columns, so the first 80 * 25 * 2 = 4000 bytes
    // are the old 25 rows.
    const std::string top_rows = whole_screen().substr(0, saved.size());
    EXPECT_EQ(top_rows, saved);
    EXPECT_EQ(screen_text(1, 80, 26), std::string(80, ' '));

    // On a smaller one the console refuses it.
    ASSERT_NE(win_screen(SCREEN_SAVE), nullptr);
    textmode(C80);
    const std::string small = whole_screen();
    EXPECT_EQ(win_screen(SCREEN_RESTORE), nullptr);
    EXPECT_EQ(whole_screen(), small);
}
