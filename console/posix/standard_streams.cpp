#include "console/posix/standard_streams.h"

#include <ext/stdio_sync_filebuf.h>
#include <sys/types.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "console/console_state.h"
#include "console/teletype_output.h"
#include <textwin/console.h>

namespace textwin {

namespace {

// The longest line standard input takes, as DOS took at most so many bytes.
constexpr std::size_t line_room = 1024;

struct standard_streams {
    bool taken = false;
    bool input_taken = false;
    FILE* original_output = nullptr;
    FILE* original_input = nullptr;
    FILE* output = nullptr;
    FILE* input = nullptr;
    std::streambuf* original_cout = nullptr;
    std::streambuf* original_cin = nullptr;
    std::optional<__gnu_cxx::stdio_sync_filebuf<char>> cout_buffer;
    std::optional<__gnu_cxx::stdio_sync_filebuf<char>> cin_buffer;
    // The line read and not yet taken by the program.
    std::string line;
    std::size_t line_taken = 0;
};

// Never destroyed: the streams outlive every exit handler and static
// destructor (the standard streams are flushed last of all, through them).
standard_streams& streams_state()
{
    static standard_streams* const state = new standard_streams;
    return *state;
}

ssize_t write_output(void*, const char* bytes, std::size_t size)
{
    standard_streams& streams = streams_state();
    if (!streams.taken) {
        return static_cast<ssize_t>(std::fwrite(bytes, 1, size, streams.original_output));
    }
    write_as_teletype(console(), bytes, size);
    return static_cast<ssize_t>(size);
}

void echo(const char* text)
{
    write_as_teletype(console(), text, std::strlen(text));
}

// Reads a line as DOS's line input did: the keys echoed at the cursor,
// Backspace taking one back, Escape and Ctrl-U the whole line, Enter ending
// it (the line then ends in a line feed). Ctrl-D or Ctrl-Z at the start of
// a line, or the end of the keyboard's input, ends the input. False at the
// end of the input.
bool read_line()
{
    standard_streams& streams = streams_state();
    std::string& line = streams.line;
    line.clear();
    streams.line_taken = 0;
    for (;;) {
        const int code = getch();
        if (code == EOF || ((code == 4 || code == 26) && line.empty())) {
            return !line.empty();
        }
        if (code == 0) {
            (void)getch();  // the scan code of an extended key
            continue;
        }
        if (code == '\r' || code == '\n') {
            echo("\n");
            line += '\n';
            return true;
        }
        if (code == '\b' || code == 27 || code == 21) {
            const std::size_t erase =
                code == '\b' ? std::min<std::size_t>(line.size(), 1) : line.size();
            for (std::size_t i = 0; i < erase; ++i) {
                echo("\b \b");
            }
            line.resize(line.size() - erase);
            continue;
        }
        if ((code < ' ' && code != '\t') || line.size() == line_room) {
            continue;
        }
        const std::array<char, 2> typed{static_cast<char>(code), '\0'};
        echo(code == '\t' ? " " : typed.data());
        line += code == '\t' ? ' ' : static_cast<char>(code);
    }
}

ssize_t read_input(void*, char* bytes, std::size_t size)
{
    standard_streams& streams = streams_state();
    if (!streams.taken) {
        std::size_t got = 0;
        while (got < size) {
            const int c = std::getc(streams.original_input);
            if (c == EOF) {
                break;
            }
            bytes[got++] = static_cast<char>(c);
            if (c == '\n') {
                break;
            }
        }
        return static_cast<ssize_t>(got);
    }
    if (streams.line_taken == streams.line.size() && !read_line()) {
        return 0;
    }
    const std::size_t count = std::min(size, streams.line.size() - streams.line_taken);
    std::copy_n(streams.line.data() + streams.line_taken, count, bytes);
    streams.line_taken += count;
    return static_cast<ssize_t>(count);
}

FILE* open_stream(const char* mode, cookie_io_functions_t functions)
{
    FILE* const stream = ::fopencookie(nullptr, mode, functions);
    if (stream != nullptr) {
        // Unbuffered, so that each write lands at once, in order with the
        // console calls around it.
        (void)std::setvbuf(stream, nullptr, _IONBF, 0);
    }
    return stream;
}

}  // namespace

void take_standard_streams(bool with_input)
{
    standard_streams& streams = streams_state();
    if (streams.taken) {
        return;
    }
    // Made once: a stream the program kept from an earlier take is this one.
    if (streams.output == nullptr) {
        streams.output = open_stream("w", {nullptr, write_output, nullptr, nullptr});
    }
    if (with_input && streams.input == nullptr) {
        streams.input = open_stream("r", {read_input, nullptr, nullptr, nullptr});
    }
    if (streams.output == nullptr) {
        return;
    }
    (void)std::fflush(stdout);
    streams.original_output = stdout;
    stdout = streams.output;
    streams.cout_buffer.emplace(streams.output);
    streams.original_cout = std::cout.rdbuf(&*streams.cout_buffer);
    streams.input_taken = with_input && streams.input != nullptr;
    if (streams.input_taken) {
        streams.original_input = stdin;
        stdin = streams.input;
        streams.cin_buffer.emplace(streams.input);
        streams.original_cin = std::cin.rdbuf(&*streams.cin_buffer);
    }
    streams.taken = true;
}

void give_back_standard_streams()
{
    standard_streams& streams = streams_state();
    if (!streams.taken) {
        return;
    }
    std::cout.flush();
    leave_standard_streams_in_child();
    std::cout.rdbuf(streams.original_cout);
    if (streams.input_taken) {
        std::cin.rdbuf(streams.original_cin);
    }
}

void leave_standard_streams_in_child()
{
    standard_streams& streams = streams_state();
    if (!streams.taken) {
        return;
    }
    streams.taken = false;
    stdout = streams.original_output;
    if (streams.input_taken) {
        stdin = streams.original_input;
    }
}

}  // namespace textwin
