// The console's writers and transfers with any window, coordinates and bytes:
// output stays inside the text window, a transfer inside its rectangle, and
// the cursor never leaves the window.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "fuzz_screen.h"
#include <textwin/console.h>
#include <textwin/console_control.h>

namespace {

text_info info_now()
{
    text_info info{};
    gettextinfo(&info);
    return info;
}

// The window's edges are screen coordinates counted from 1, and both ends belong to the window.
bool inside_window(const text_info& info, int x, int y)
{
    return x >= info.winleft && x <= info.winright && y >= info.wintop && y <= info.winbottom;
}

struct rectangle {
    int left, top, right, bottom;
};

// Each edge is drawn on its own, from -1 to two past the screen (82 for 80 columns), so the result
// may be reversed, partly outside or valid.
rectangle any_rectangle(fuzz_input& in, const text_info& info)
{
    rectangle r{};
    r.left = in.in_range(-1, info.screenwidth + 2);
    r.top = in.in_range(-1, info.screenheight + 2);
    r.right = in.in_range(-1, info.screenwidth + 2);
    r.bottom = in.in_range(-1, info.screenheight + 2);
    return r;
}

bool on_screen(const rectangle& r, const text_info& info)
{
    return r.left >= 1 && r.left <= r.right && r.right <= info.screenwidth && r.top >= 1 &&
           r.top <= r.bottom && r.bottom <= info.screenheight;
}

// Only for a rectangle that passed on_screen, since a reversed one would give a huge unsigned
// count. Columns 3 to 5 and rows 2 to 4 make 3 * 3 = 9 cells, or 18 bytes of character and
// attribute.
std::size_t cells_of(const rectangle& r)
{
    return static_cast<std::size_t>(r.right - r.left + 1) *
           static_cast<std::size_t>(r.bottom - r.top + 1);
}

void run_one(fuzz_input& in)
{
    // Taken before the action, because the limits on what may change are those of the window in
    // force when it starts.
    const text_info info = info_now();
    const std::string before = whole_screen();
    const auto within_window = [&](int x, int y) { return inside_window(info, x, y); };
    switch (in.in_range(0, 10)) {
    case 0: {
        const rectangle r = any_rectangle(in, info);
        window(r.left, r.top, r.right, r.bottom);
        // Setting a window moves the limits for later output but must not touch a cell.
        require(whole_screen() == before);
        break;
    }
    case 1:
        gotoxy(in.in_range(-1, 82), in.in_range(-1, 52));
        break;
    case 2:
        cputs(in.text(300).c_str());
        check_changes(before, whole_screen(), within_window);
        break;
    case 3:
        cprintf("%s", in.text(300).c_str());
        check_changes(before, whole_screen(), within_window);
        break;
    case 4: {
        // The cursor's row is relative to the window: with wintop 5 and cury 3 it is screen row 7.
        const int cursor_row = info.wintop + info.cury - 1;
        clreol();
        check_changes(before, whole_screen(),
                      [&](int x, int y) { return within_window(x, y) && y == cursor_row; });
        break;
    }
    case 5:
        clrscr();
        check_changes(before, whole_screen(), within_window);
        break;
    case 6: {
        const rectangle r = any_rectangle(in, info);
        const bool valid = on_screen(r, info);
        std::string cells(valid ? cells_of(r) * 2 : 0, '\0');
        for (char& byte : cells) {
            byte = static_cast<char>(in.byte());
        }
        // A rectangle that is not on the screen must be refused with 0 before any cell is read, so
        // an empty text is enough as its source.
        require(puttext(r.left, r.top, r.right, r.bottom, valid ? cells.data() : "") ==
                (valid ? 1 : 0));
        check_changes(before, whole_screen(), [&](int x, int y) {
            return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
        });
        break;
    }
    case 7: {
        const rectangle r = any_rectangle(in, info);
        const bool valid = on_screen(r, info);
        const std::size_t guard = 16;
        // The guard bytes follow the exact size of the transfer. For a refused rectangle they are
        // the whole buffer, so a write into it shows as well.
        std::string cells((valid ? cells_of(r) * 2 : 0) + guard, '\x5A');
        require(gettext(r.left, r.top, r.right, r.bottom, cells.data()) == (valid ? 1 : 0));
        require(cells.substr(cells.size() - guard) == std::string(guard, '\x5A'));
        require(whole_screen() == before);
        break;
    }
    case 8:
        textcolor(in.in_range(-300, 300));
        textbackground(in.in_range(-300, 300));
        break;
    case 9:
        _wscroll = in.in_range(0, 2);
        break;
    default:
        any_text_mode(in);
        break;
    }
    // Read again, as the action may have set another window or text mode. The cursor is relative
    // to the window, so its limits are the new width and height.
    const text_info after = info_now();
    require(after.curx >= 1 && after.curx <= after.winright - after.winleft + 1);
    require(after.cury >= 1 && after.cury <= after.winbottom - after.wintop + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_input in(data, size);
    start_screen(in);
    while (!in.empty()) {
        run_one(in);
    }
    // Bells are recorded; keep the record from growing across runs.
    console_clear_recorded_events();
    return 0;
}
