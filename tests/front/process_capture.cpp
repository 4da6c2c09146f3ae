/*
 * Forks a child to run the code under test, with its standard error sent to a temporary file and
 * its process ending replaced by one that reports. Whether the code returns or ends the process,
 * the child writes the console's state down a pipe as raw bytes, which the parent reads to the end
 * and unpacks in the same order. The remaining functions look up characters, colours and text in
 * the captured screen by columns and rows counted from 1.
 */
#include "process_capture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "front/process_end.h"
#include "screen_reading.h"

namespace {

// Set only in the child, after the fork; the test process keeps -1.
int report_pipe = -1;

// Repeats the write because a pipe may take fewer bytes than it is offered. On a failure the child
// leaves with 99, which the parent's check of the wait status turns into a test failure.
void send(const void* bytes, std::size_t length)
{
    const auto* at = static_cast<const char*>(bytes);
    while (length > 0) {
        const ssize_t written = write(report_pipe, at, length);
        if (written <= 0) {
            _exit(99);
        }
        at += written;
        length -= static_cast<std::size_t>(written);
    }
}

// Sends the picture of the moment and leaves without exit handlers.
[[noreturn]] void report_and_leave(bool returned, int status)
{
    (void)std::fflush(stderr);
    const std::string screen = whole_screen();
    const std::size_t screen_length = screen.size();
    text_info info{};
    gettextinfo(&info);
    std::size_t event_count = 0;
    const console_event* events = console_recorded_events(&event_count);
    // The order and types here must match the take calls in run_to_end, as nothing in the stream
    // marks one field from the next. Raw bytes will do, since both ends are the same program.
    send(&returned, sizeof returned);
    send(&status, sizeof status);
    send(&screen_length, sizeof screen_length);
    send(screen.data(), screen_length);
    send(&info, sizeof info);
    send(&event_count, sizeof event_count);
    send(events, event_count * sizeof(console_event));
    // This 0 says that the report was sent whole; the status the code asked for travels inside it.
    _exit(0);
}

std::string read_all(int descriptor)
{
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got <= 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

// Reads one value and moves the offset on even when too few bytes are left, in which case the
// value is zero. A short report thus ends with the offset past its size, which run_to_end checks
// for.
template <typename value> value take(const std::string& bytes, std::size_t* at)
{
    value taken{};
    if (*at + sizeof taken <= bytes.size()) {
        std::memcpy(&taken, bytes.data() + *at, sizeof taken);
    }
    *at += sizeof taken;
    return taken;
}

// In a child of run_to_end the code's end sends back the picture of the
// moment instead of ending with exit.
[[noreturn]] void capture_end(int status)
{
    report_and_leave(false, status);
}

}  // namespace

process_ending run_to_end(const std::function<void()>& code)
{
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    char error_path[] = "/tmp/msgveil-stderr-XXXXXX";
    const int error_file = mkstemp(error_path);
    // The name goes at once, while the open descriptor keeps the file until it is closed.
    unlink(error_path);
    (void)std::fflush(nullptr);
    // Output still buffered was flushed just before, as the child would otherwise inherit a copy
    // that could be printed twice.
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        report_pipe = pipe_ends[1];
        set_process_ending(capture_end);
        dup2(error_file, STDERR_FILENO);
        code();
        report_and_leave(true, 0);
    }
    // While the parent held a write end, read_all would never see the end of the pipe.
    close(pipe_ends[1]);
    // Read before waiting: a report larger than the pipe holds would block the child, and a parent
    // already in waitpid would wait for ever.
    const std::string bytes = read_all(pipe_ends[0]);
    close(pipe_ends[0]);
    int wait_status = 0;
    waitpid(child, &wait_status, 0);

    process_ending ending{};
    std::size_t at = 0;
    ending.returned = take<bool>(bytes, &at);
    ending.status = take<int>(bytes, &at);
    const auto screen_length = take<std::size_t>(bytes, &at);
    if (at + screen_length <= bytes.size()) {
        ending.screen = bytes.substr(at, screen_length);
    }
    at += screen_length;
    ending.info = take<text_info>(bytes, &at);
    const auto event_count = take<std::size_t>(bytes, &at);
    for (std::size_t event = 0; event < event_count; ++event) {
        ending.events.push_back(take<console_event>(bytes, &at));
    }
    EXPECT_TRUE(WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0 && at == bytes.size())
        << "the code under test did not come back whole";

    // The child's standard error shares this descriptor's offset, which its writes have moved to
    // the end.
    lseek(error_file, 0, SEEK_SET);
    ending.error_output = read_all(error_file);
    close(error_file);
    return ending;
}

namespace {

// The offset of a cell's character, or past the end when the screen was not
// captured whole or the place lies off it.
std::size_t captured_offset(const process_ending& ending, int x, int y)
{
    // A row below the screen is not caught here, but its offset falls past the end, where the
    // callers answer 0. With 80 columns, x 5 and y 2 give (80 + 4) * 2 = 168.
    if (x < 1 || y < 1 || x > ending.info.screenwidth) {
        return ending.screen.size();
    }
    return (static_cast<std::size_t>(y - 1) * ending.info.screenwidth +
            static_cast<std::size_t>(x - 1)) *
           2;
}

}  // namespace

unsigned char captured_character(const process_ending& ending, int x, int y)
{
    const std::size_t at = captured_offset(ending, x, y);
    return at + 1 < ending.screen.size() ? static_cast<unsigned char>(ending.screen[at]) : 0;
}

unsigned char captured_attribute(const process_ending& ending, int x, int y)
{
    const std::size_t at = captured_offset(ending, x, y);
    return at + 1 < ending.screen.size() ? static_cast<unsigned char>(ending.screen[at + 1]) : 0;
}

std::string captured_text(const process_ending& ending, int left, int right, int y)
{
    std::string text;
    for (int x = left; x <= right; ++x) {
        text += static_cast<char>(captured_character(ending, x, y));
    }
    return text;
}

std::string captured_line(const process_ending& ending, int left, int right, int y)
{
    const std::string text = captured_text(ending, left, right, y);
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

int attribute_of_text(const process_ending& ending, int left, int right, int y,
                      const std::string& text)
{
    const std::size_t found = captured_text(ending, left, right, y).find(text);
    if (found == std::string::npos) {
        return -1;
    }
    // The text holds one character for each column, so the place found in it is the distance from
    // the left column.
    return captured_attribute(ending, left + static_cast<int>(found), y);
}
