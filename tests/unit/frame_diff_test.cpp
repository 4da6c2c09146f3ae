// The one diff beneath the terminal's bytes and the Windows console's calls:
// which runs of cells a frame must show.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "console/render/frame_diff.h"
#include "written_cells.h"

using namespace textwin;

namespace {

// Columns first to last of row y, both included and counted from 1.
struct run {
    int y;
    int first;
    int last;
    bool operator==(const run&) const = default;
};

class frame_diff : public testing::Test, protected written_cells {
protected:
    // With nothing known about the outside world, the first diff has to report each written cell
    // that fits.
    void SetUp() override { shown_.fill(unknown_cell); }

    // Not a pure query: the diff records in shown_ what it reports, so a second call without new
    // writes finds nothing.
    std::vector<run> runs(int columns = 80, int rows = 25)
    {
        const screen_view screen{cells_, width_, height_, written_, 1, 1, true};
        std::vector<run> found;
        frame_cells::for_each_changed_run(shown_, screen, columns, rows,
                                          [&](int y, int first, int last) {
                                              found.push_back({y, first, last});
                                          });
        return found;
    }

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
    // The character sits above the attribute byte: 'b' is 98, so the cell is 98 * 256 + 7 = 25095.
    EXPECT_EQ(shown_[shown_index(4, 2)], (std::uint32_t{'b'} << 8U) | 7U);

    // Writing what is shown already changes nothing; a new colour does.
    write(3, 2, "abc");
    write(4, 2, "b", 0x1F);
    EXPECT_EQ(runs(), (std::vector<run>{{2, 4, 4}}));
}

TEST_F(frame_diff, runs_are_clipped_to_the_size_of_the_outside_world)
{
    // The text fills columns 75 to 80. At 78 columns only 75 to 78 count as shown, so the wider
    // call still finds 79 and 80, and row 25 too.
    write(75, 24, "abcdef");
    write(1, 25, "x");
    EXPECT_EQ(runs(78, 24), (std::vector<run>{{24, 75, 78}}));
    EXPECT_EQ(runs(80, 25), (std::vector<run>{{24, 79, 80}, {25, 1, 1}}));
}
