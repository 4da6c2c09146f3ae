// The formatted row writers against their general path: any format of the
// printf directives, any arguments and any window, called again and again
// with other writes, moves and pokes in between. win_printf and
// win_printf_plain remember what they learnt of a format and may change only
// the cells of a number; after every step the window's buffers, the screen,
// the written-cell marks, the cursor and the changes the console's output
// was told of must be exactly those of formatting with vsnprintf and writing
// the whole row.
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "console/console_backend.h"
#include "console/console_state.h"
#include "fuzz_input.h"
#include "fuzz_screen.h"
#include "fuzz_window.h"
#include "winlib/formatted_row.h"
#include <textwin/console.h>
#include <textwin/window.h>

using namespace textwin;

namespace {

// Counts what the console tells its output, so that both paths can be held
// to the same frames.
struct counting_backend final : console_backend {
    long changes = 0;
    long flushes = 0;
    void screen_changed() override { ++changes; }
    void flush() override { ++flushes; }
    void bell() override {}
    void sound(unsigned) override {}
    void nosound() override {}
    void delay(unsigned) override {}
    void finish() override {}
};

// Set to zero before each pass and read by snapshot, so the counts of both passes start level.
counting_backend counter;

using argument = std::variant<int, unsigned, long, std::string>;

// The alternative held by each argument is the type its directive takes. Later values keep that
// alternative, or the variadic call would pass a type the format does not expect.
struct format_case {
    std::string format;
    std::vector<argument> arguments;  // what its directives take, in order
    bool markup;
};

// Directives and what each takes; the number ones come often, as they
// are what the remembering path knows.
struct directive {
    const char* text;
    int takes;  // 0 int, 1 unsigned, 2 long, 3 string, 4 nothing
};

// The short directives %hd and %hhu are listed with int and unsigned, the types their arguments
// have after promotion. %d stands here twice so that it is chosen more often.
constexpr directive directives[] = {
    {"%d", 0},   {"%i", 0},  {"%u", 1},   {"%d", 0},   {"%5d", 0}, {"%-4d", 0}, {"%+d", 0},
    {"%03i", 0}, {"% d", 0}, {"%.3d", 0}, {"%x", 1},   {"%X", 1},  {"%o", 1},   {"%c", 0},
    {"%ld", 2},  {"%lu", 2}, {"%s", 3},   {"%.2s", 3}, {"%%", 4},  {"%hd", 0},  {"%hhu", 1},
};

// Bytes that matter to the markup and to the reading of a row.
constexpr char literal_bytes[] = {'/', '/',  '/',  'Y',  'k',  'W',  'q',    ' ',    '#',   '-',
                                  '1', '\n', '\r', '\a', '\b', '\t', '\x1b', '\xff', '\xb0'};

// Makes up to 12 pieces. The index one past the table stands for any byte from 1 to 255: NUL is
// left out because it would end the format, and a percent sign is doubled so that it starts no
// directive. When the text serves as a %s argument instead, the doubled sign stays as two
// characters.
std::string any_literal(fuzz_input& in)
{
    std::string text;
    const int length = in.in_range(0, 12);
    for (int i = 0; i < length; ++i) {
        const int choice = in.in_range(0, static_cast<int>(sizeof literal_bytes));
        if (choice == static_cast<int>(sizeof literal_bytes)) {
            const auto byte = static_cast<char>(in.in_range(1, 255));
            text += byte == '%' ? std::string("%%") : std::string(1, byte);
        } else {
            text += literal_bytes[choice];
        }
    }
    return text;
}

// Five of the eight choices step from the previous value by -3 to 12, which makes numbers gain or
// lose a digit or a sign between writes. The sum is unsigned so that it wraps: INT32_MAX plus 5
// becomes -2147483644 with no signed overflow.
int any_int(fuzz_input& in, int previous)
{
    switch (in.in_range(0, 7)) {
    case 0:
        return static_cast<int>(static_cast<std::uint32_t>(in.any_int16()) << 16 |
                                static_cast<std::uint16_t>(in.any_int16()));
    case 1:
        return in.any_int16();
    case 2:
        return in.in_range(0, 1) == 0 ? INT32_MIN : INT32_MAX;
    default:
        // Mostly a step from the last one, as a counter goes.
        return static_cast<int>(static_cast<std::uint32_t>(previous) +
                                static_cast<std::uint32_t>(in.in_range(-3, 12)));
    }
}

// Returns a new value of the same alternative as the previous one. Only int and unsigned continue
// from their last value. A long starts from 0 each time and may be multiplied by 100003, so a step
// of 12 can give 1200036.
argument next_argument(fuzz_input& in, const argument& previous)
{
    const int last = std::holds_alternative<int>(previous) ? std::get<int>(previous)
                     : std::holds_alternative<unsigned>(previous)
                         ? static_cast<int>(std::get<unsigned>(previous))
                         : 0;
    if (std::holds_alternative<int>(previous)) {
        return any_int(in, last);
    }
    if (std::holds_alternative<unsigned>(previous)) {
        return static_cast<unsigned>(any_int(in, last));
    }
    if (std::holds_alternative<long>(previous)) {
        return static_cast<long>(any_int(in, last)) * (in.in_range(0, 1) == 0 ? 1 : 100003);
    }
    return any_literal(in);
}

// Builds the format and its argument list together, so that the nth argument belongs to the nth
// directive that takes one. Three of the four markup choices turn markup on.
format_case any_format(fuzz_input& in)
{
    format_case made;
    made.markup = in.in_range(0, 3) != 0;
    const int pieces = in.in_range(0, 5);
    for (int i = 0; i < pieces; ++i) {
        if (in.in_range(0, 1) == 0) {
            made.format += any_literal(in);
            continue;
        }
        const directive& chosen =
            directives[in.in_range(0, static_cast<int>(std::size(directives)) - 1)];
        // Two directives that take arguments at most: the calls below pass two.
        if (chosen.takes != 4 && made.arguments.size() == 2) {
            continue;
        }
        made.format += chosen.text;
        switch (chosen.takes) {
        case 0:
            // The zero only fixes the type here; the loop at the end puts a real value in its
            // place.
            made.arguments.emplace_back(0);
            break;
        case 1:
            made.arguments.emplace_back(0U);
            break;
        case 2:
            made.arguments.emplace_back(0L);
            break;
        case 3:
            made.arguments.emplace_back(std::string());
            break;
        default:
            break;
        }
    }
    for (argument& value : made.arguments) {
        value = next_argument(in, value);
    }
    return made;
}

void general_printf(text_window* window, std::int16_t alignment, std::int16_t row,
                    std::int16_t background, std::int16_t foreground, bool markup,
                    const char* format, ...) __attribute__((format(printf, 7, 8)));

// The reference path: it hands the format and arguments straight to write_formatted_row, with the
// markup flag choosing the style that win_printf or win_printf_plain stands for.
void general_printf(text_window* window, std::int16_t alignment, std::int16_t row,
                    std::int16_t background, std::int16_t foreground, bool markup,
                    const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    write_formatted_row(window, alignment, row, background, foreground,
                        markup ? text_style::markup : text_style::plain, format, arguments);
    va_end(arguments);
}

// A value for the variadic call: numbers as they are, a text as its bytes.
template <typename value> value passed(const value& number)
{
    return number;
}

// Preferred over the template for a string, which cannot go through the variadic call as an
// object. The pointer is good only while the argument lives, here until the write returns.
const char* passed(const std::string& text)
{
    return text.c_str();
}

struct row_call {
    std::int16_t alignment;
    std::int16_t row;
    std::int16_t background;
    std::int16_t foreground;
};

void write_formatted(text_window& window, const row_call& call, const format_case& format,
                     bool general)
{
    // Two arguments are passed whatever the format takes. This zero fills the missing places, and
    // printf formatting ignores arguments left over.
    const argument none{0};
    const argument& first = format.arguments.empty() ? none : format.arguments[0];
    const argument& second = format.arguments.size() < 2 ? none : format.arguments[1];
    // Visiting both variants gives the call the real type of each argument, so an int, a long or a
    // text is passed just as its directive reads it.
    std::visit(
        [&](const auto& first_value, const auto& second_value) {
            const auto a = passed(first_value);
            const auto b = passed(second_value);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
            if (general) {
                general_printf(&window, call.alignment, call.row, call.background, call.foreground,
                               format.markup, format.format.c_str(), a, b);
            } else if (format.markup) {
                win_printf(&window, call.alignment, call.row, call.background, call.foreground,
                           format.format.c_str(), a, b);
            } else {
                win_printf_plain(&window, call.alignment, call.row, call.background,
                                 call.foreground, format.format.c_str(), a, b);
            }
#pragma GCC diagnostic pop
        },
        first, second);
}

constexpr std::int16_t alignments[] = {WIN_PAD, WIN_LEFT, WIN_CENTER, WIN_RIGHT};

// Choices 0 to 3 take a named alignment, and 4 to 6 a plain number from -2 to 40. Rows and colours
// also reach past their usual ranges, so both paths must treat odd values alike.
row_call any_call(fuzz_input& in)
{
    const int choice = in.in_range(0, 6);
    const std::int16_t alignment =
        choice < 4 ? alignments[choice] : static_cast<std::int16_t>(in.in_range(-2, 40));
    return {alignment, static_cast<std::int16_t>(in.in_range(-1, 12)),
            static_cast<std::int16_t>(in.in_range(-2, 17)),
            static_cast<std::int16_t>(in.in_range(-2, 17))};
}

// One step of a run, read from the input once and done on both paths.
struct step {
    // Kinds 12 to 15 write a text, poke a byte, move the window and show or hide it. Kinds 0 to 11
    // are all formatted writes, where 10 first picks a new row call and 11 the other format.
    int kind;
    row_call call;
    std::vector<argument> arguments;  // for a formatted write
    int format;                       // which of the two formats
    std::string text;
    int x;
    int y;
    unsigned char poked;
};

// Decodes the remaining input into at most 400 steps. The call and the chosen format carry over
// from step to step, so the same row is often written again with slightly changed numbers, as the
// remembering path needs to be put to use. The arguments in `formats` are advanced in place, and
// each step keeps its own copy.
std::vector<step> read_steps(fuzz_input& in, std::vector<format_case>& formats)
{
    std::vector<step> steps;
    row_call call = any_call(in);
    int current = 0;
    while (!in.empty() && steps.size() < 400) {
        step next{};
        next.kind = in.in_range(0, 15);
        switch (next.kind) {
        case 10:
            call = any_call(in);
            break;
        case 11:
            // Switches between index 0 and 1, so the caller must supply exactly two formats.
            current = 1 - current;
            break;
        case 12:
            next.text = in.text(40);
            break;
        case 13:
            next.x = in.in_range(0, 90);
            next.y = in.in_range(0, 14);
            next.poked = in.byte();
            break;
        case 14:
            next.x = in.in_range(-2, 3);
            next.y = in.in_range(-2, 3);
            break;
        default:
            break;
        }
        // Done for each kind of step, so the numbers also move on while a text, poke, move or
        // toggle comes between two formatted writes.
        for (argument& value : formats[static_cast<std::size_t>(current)].arguments) {
            value = next_argument(in, value);
        }
        next.call = call;
        next.format = current;
        next.arguments = formats[static_cast<std::size_t>(current)].arguments;
        steps.push_back(next);
    }
    return steps;
}

void do_step(text_window& window, const step& done, const std::vector<format_case>& formats,
             bool general)
{
    switch (done.kind) {
    case 12:
        win_puts(&window, done.call.alignment, done.call.row, done.call.background,
                 done.call.foreground, done.text.c_str());
        return;
    case 13: {
        // Cells lie row by row: in a window 20 wide, x 5 and y 2 give cell 45, at bytes 90 and 91.
        // An x beyond the width runs on into later rows, and the check below drops what falls past
        // the end of the image.
        const std::size_t cell =
            static_cast<std::size_t>(done.y) * static_cast<std::size_t>(rectangle_width(window)) +
            static_cast<std::size_t>(done.x);
        if (cell * 2 + 1 < rectangle_cells(window) * 2) {
            // Changes the image without any window call, so a row may no longer hold what was last
            // written to it. The low bit picks the byte of the cell: even values go to the first,
            // odd ones to the second.
            window.image[cell * 2 + (done.poked & 1U)] = done.poked;
        }
        return;
    }
    case 14:
        (void)win_move(&window, static_cast<std::int16_t>(window.left + done.x),
                       static_cast<std::int16_t>(window.top + done.y));
        return;
    case 15:
        if (window.shown != 0) {
            win_hide(&window);
        } else {
            win_show(&window);
        }
        return;
    default:
        break;
    }
    // A copy with the step's own arguments, since by now those in `formats` are the ones of the
    // last step read.
    format_case format = formats[static_cast<std::size_t>(done.format)];
    format.arguments = done.arguments;
    write_formatted(window, done.call, format, general);
}

// Everything a step may change.
std::string snapshot(const text_window& window)
{
    const console_state& state = console();
    std::string bytes = image_bytes(window);
    bytes.append(reinterpret_cast<const char*>(window.saved), buffer_cells(window) * 2);
    bytes.append(reinterpret_cast<const char*>(&window), sizeof window);
    bytes.append(reinterpret_cast<const char*>(state.cells.data()), state.cells.size());
    bytes.append(reinterpret_cast<const char*>(state.written.data()),
                 state.written.size() * sizeof(written_columns));
    // With the counts included, a path that leaves the right cells but notifies the output a
    // different number of times still fails.
    const long numbers[] = {state.cursor_x, state.cursor_y, counter.changes, counter.flushes};
    bytes.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_input in(data, size);
    const text_info info = start_screen(in);
    text_window window{};
    // Nothing has been replaced yet at this point, so there is nothing to put back.
    if (create_any_window(in, info, window) != 0) {
        return 0;
    }
    if (in.byte() % 2 == 0) {
        win_show(&window);
    }
    // Braces evaluate their elements from left to right, which keeps the decoding of an input the
    // same on each run.
    std::vector<format_case> formats{any_format(in), any_format(in)};
    // All steps are read before either pass, because reading uses up the input and both passes
    // must replay the same steps.
    const std::vector<step> steps = read_steps(in, formats);

    console_state& state = console();
    console_backend* const own_backend = state.backend;
    // These copies are the common start of both passes, taken after the window may have been
    // shown. The window record holds only pointers to its two buffers, so their contents are saved
    // separately.
    const console_state state_at_start = state;
    const text_window record_at_start = window;
    const std::string image_at_start = image_bytes(window);
    const std::string saved_at_start(reinterpret_cast<const char*>(window.saved),
                                     buffer_cells(window) * 2);

    std::vector<std::string> seen;
    // The remembering path runs first and records a snapshot after each step; the general path
    // then has to match them one by one.
    for (const bool general : {false, true}) {
        state = state_at_start;
        // Must follow the restoring of the state, which brings back the original backend with the
        // rest.
        state.backend = &counter;
        counter.changes = 0;
        counter.flushes = 0;
        window = record_at_start;
        // Comes after the record is restored, so the copies go to the buffers it points to.
        std::memcpy(window.image, image_at_start.data(), image_at_start.size());
        std::memcpy(window.saved, saved_at_start.data(), saved_at_start.size());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            do_step(window, steps[i], formats, general);
            if (!general) {
                seen.push_back(snapshot(window));
            } else {
                // Compared after each step rather than at the end, where a later write could have
                // covered up a difference.
                require(seen[i] == snapshot(window));
            }
        }
    }
    // Put back before the window is destroyed, so that the console no longer refers to the counter
    // for anything that follows.
    state.backend = own_backend;
    win_destroy(&window);
    return 0;
}
