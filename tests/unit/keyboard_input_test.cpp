// The keyboard over a standard input that is no terminal: every byte is a
// key as it is, and the end of the input ends the reading.
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "screen_fixture.h"

namespace {

// Standard input is a pipe holding the bytes, then its end, for the test.
class keyboard_test : public screen_test {
protected:
    void TearDown() override
    {
        // Drains keys put back or read ahead as well as the pipe, so none reaches the next test.
        // This has to come before the old input is restored.
        while (getch() != EOF) {
        }
        if (saved_input_ >= 0) {
            (void)::dup2(saved_input_, STDIN_FILENO);
            (void)::close(saved_input_);
        }
    }

    void type(const std::string& bytes)
    {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        // Nobody reads yet, so the bytes must fit in the pipe's buffer or the write would block.
        // Closing the write end afterwards is what lets the reader see the end of the input.
        ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        (void)::close(ends[1]);
        // The copy must be taken before dup2 replaces descriptor 0, or the original input would be
        // lost.
        saved_input_ = ::dup(STDIN_FILENO);
        ASSERT_EQ(::dup2(ends[0], STDIN_FILENO), STDIN_FILENO);
        (void)::close(ends[0]);
    }

private:
    // Stays -1 until type has run, so a test that types nothing keeps its standard input.
    int saved_input_ = -1;
};

// EOF is negative, so a zero byte counts as a key and does not end the loop.
std::vector<int> read_all_keys()
{
    std::vector<int> keys;
    for (int key = getch(); key != EOF; key = getch()) {
        keys.push_back(key);
    }
    return keys;
}

}  // namespace

TEST_F(keyboard_test, bytes_of_a_pipe_are_keys_as_they_are)
{
    // The length is spelled out because the text holds a null byte, at which the plain constructor
    // would stop.
    type(std::string("a\x1b[A\x7f\n\0z", 8));
    EXPECT_EQ(read_all_keys(), (std::vector<int>{'a', 27, '[', 'A', 127, '\n', 0, 'z'}));
    EXPECT_EQ(getch(), EOF);
    EXPECT_EQ(kbhit(), 0);
}

TEST_F(keyboard_test, kbhit_sees_a_waiting_key_and_ungetch_puts_one_back)
{
    type("xy");
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(getch(), 'x');
    EXPECT_EQ(ungetch('q'), 'q');
    // The refused key does not disturb the first one: the next getch still gives 'q', then the
    // pipe's 'y'.
    EXPECT_EQ(ungetch('r'), EOF) << "only one key goes back";
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(getch(), 'q');
    EXPECT_EQ(getch(), 'y');
    EXPECT_EQ(kbhit(), 0);
    EXPECT_EQ(ungetch(EOF), EOF);
}

// A key that kbhit has already taken in waits behind the one put back.
TEST_F(keyboard_test, a_key_put_back_comes_before_one_that_kbhit_has_seen)
{
    type("y");
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(ungetch('q'), 'q');
    EXPECT_EQ(getch(), 'q');
    EXPECT_EQ(getch(), 'y');
}

TEST_F(keyboard_test, getche_echoes_at_the_cursor)
{
    type("hi");
    gotoxy(5, 3);
    EXPECT_EQ(getche(), 'h');
    EXPECT_EQ(getche(), 'i');
    EXPECT_EQ(screen_text(5, 7, 3), "hi ");
    // Two echoes move the cursor from column 5 to 7.
    EXPECT_EQ(console_info().curx, 7);
}

TEST_F(keyboard_test, cgets_reads_a_line_within_its_room)
{
    struct line_case {
        const char* what;
        std::string typed;
        int room;
        std::string text;
        std::string rest;  // the keys that follow
    };
    // With a room of 4, three letters and the null byte fit, and the surplus "def" is swallowed up
    // to Enter. In the Backspace case "abc" shrinks to "a", grows to "ad", then four Backspaces
    // empty it, the last two finding nothing to take.
    const std::vector<line_case> cases = {
        {"ended by Enter", "abc\rd", 10, "abc", "d"},
        {"ended by a line feed", "abc\nd", 10, "abc", "d"},
        {"cut at the room less one", "abcdef\r", 4, "abc", ""},
        {"Backspace takes one back", "abc\b\bd\b\b\b\bx\r", 10, "x", ""},
        {"extended keys passed over", std::string("a\0Hb\r", 5), 10, "ab", ""},
        {"ended by the end of the input", "xyz", 10, "xyz", ""},
        {"room for the null byte alone", "abc\rd", 1, "", "d"},
    };
    for (const line_case& c : cases) {
        reset_console();
        type(c.typed);
        // The first byte carries the room in, the second the length out, and the text starts at
        // the third, hence two bytes more than the room.
        std::vector<char> buffer(static_cast<std::size_t>(c.room) + 2, '#');
        buffer[0] = static_cast<char>(c.room);
        const char* text = cgets(buffer.data());
        EXPECT_EQ(text, buffer.data() + 2) << c.what;
        EXPECT_EQ(std::string(text), c.text) << c.what;
        EXPECT_EQ(buffer[1], static_cast<char>(c.text.size())) << c.what;
        // The blank after the text shows that a character taken back is also wiped from the
        // screen.
        EXPECT_EQ(screen_text(1, static_cast<int>(c.text.size()) + 1, 1), c.text + " ") << c.what;
        std::string rest;
        for (const int key : read_all_keys()) {
            rest += static_cast<char>(key);
        }
        EXPECT_EQ(rest, c.rest) << c.what;
        TearDown();
    }
    // Without room even for the null byte, cgets gives null and leaves the length byte as it was.
    std::array<char, 3> no_room{0, 7, 7};
    EXPECT_EQ(cgets(no_room.data()), nullptr);
    EXPECT_EQ(no_room[1], 7);
}
