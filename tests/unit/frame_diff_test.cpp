// The one diff beneath the terminal's bytes and the Windows console's calls:
// which runs of cells a frame must show.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "console/frame_diff.h"

namespace {

struct run {
    int y;
    int first;
    int last;
    bool operator==(const run&) const = default;
};

class frame_diff : public testing::Test {
protected:
    void SetUp() override
    {
        cells_.assign(static_cast<std::size_t>(width_ * height_) * 2, 0);
        for (std::size_t i = 0; i < cells_.size(); i += 2) {
            cells_[i] = ' ';
            cells_[i + 1] = 7;
        }
        shown_.fill(unknown_cell);
    }

    void write(int x, int y, const std::string& text, unsigned char attribute = 7)
    {
        for (const char c : text) {
            const auto at = (static_cast<std::size_t>(y - 1) * width_ + (x - 1)) * 2;
            cells_[at] = static_cast<unsigned char>(c);
            cells_[at + 1] = attribute;
            const auto column = static_cast<unsigned>(x - 1);
            written_[static_cast<std::size_t>(y - 1)].bits[column / 64] |= std::uint64_t{1}
                                                                           << (column % 64);
            ++x;
        }
    }

    std::vector<run> runs(int columns = 80, int rows = 25)
    {
        const screen_view screen{cells_, width_, height_, written_, 1, 1, true};
        std::vector<run> found;
        for_each_changed_run(shown_, screen, columns, rows, [&](int y, int first, int last) {
            found.push_back({y, first, last});
        });
        return found;
    }

    int width_ = 80;
    int height_ = 25;
    std::vector<unsigned char> cells_;
    std::array<written_columns, max_screen_height> written_{};
    shown_cells shown_{};
};

}  // namespace

TEST_F(frame_diff, only_written_cells_not_yet_shown_make_runs_and_then_count_as_shown)
{
    write(3, 2, "abc");
    write(10, 2, "d");
    write(1, 25, "e");
    EXPECT_EQ(runs(), (std::vector<run>{{2, 3, 5}, {2, 10, 10}, {25, 1, 1}}));
    EXPECT_TRUE(runs().empty());
    EXPECT_EQ(shown_[shown_index(4, 2)], (std::uint32_t{'b'} << 8U) | 7U);

    // Writing what is shown already changes nothing; a new colour does.
    write(3, 2, "abc");
    write(4, 2, "b", 0x1F);
    EXPECT_EQ(runs(), (std::vector<run>{{2, 4, 4}}));
}

TEST_F(frame_diff, runs_are_clipped_to_the_size_of_the_outside_world)
{
    write(75, 24, "abcdef");
    write(1, 25, "x");
    EXPECT_EQ(runs(78, 24), (std::vector<run>{{24, 75, 78}}));
    EXPECT_EQ(runs(80, 25), (std::vector<run>{{24, 79, 80}, {25, 1, 1}}));
}
