// The command line with any arguments, run in a child process against a
// folder of sample areas: the run ends with status 0, 1 or 2 by the rules,
// and the only file it opens is the area's control file (or its other-case
// spelling in the same folder).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "front/command_line.h"
#include "front/posix/regular_file_open.h"
#include "front/process_end.h"
#include "fuzz_input.h"
#include "fuzz_screen.h"

namespace {

constexpr const char* keywords[] = {"/PUBLIC",  "-PUBLIC",  "PUBLIC",
                                    "/PRIVATE", "-PRIVATE", "PRIVATE"};
constexpr const char* sample_keywords[] = {"/public", "-Private", "/PUBLICATION", "PRIVATELY",
                                           "/PRIV",   "\\PUBLIC", "PUB",          ""};
constexpr const char* sample_paths[] = {"area",    "area/", "lower",        "two", "dir",   "fifo",
                                        "missing", "",      "area/../area", "/",   "area//"};
constexpr std::size_t area_path_limit = 85;

char sandbox[256];
int observed_pipe = -1;

void remove_sandbox()
{
    std::error_code ignored;
    std::filesystem::remove_all(sandbox, ignored);
}

void write_records(const std::filesystem::path& path, int records)
{
    const std::string bytes(static_cast<std::size_t>(records) * 128, '\x02');
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    require(descriptor >= 0 &&
            ::write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
            ::close(descriptor) == 0);
}

// Sample areas: a good one, one with a lower-case name, one with two other
// spellings, a directory and a FIFO where the file should be.
void make_sandbox()
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("msgveil-command-line-" + std::to_string(getpid()));
    const std::string text = root.string();
    require(text.size() < sizeof sandbox);
    text.copy(sandbox, text.size());
    for (const char* folder : {"area", "lower", "two", "dir/MESSAGE.CTL", "fifo", "missing"}) {
        std::filesystem::create_directories(root / folder);
    }
    write_records(root / "area" / "MESSAGE.CTL", 3);
    write_records(root / "lower" / "message.ctl", 2);
    write_records(root / "two" / "Message.Ctl", 2);
    write_records(root / "two" / "message.CTL", 2);
    require(::mkfifo((root / "fifo" / "MESSAGE.CTL").c_str(), 0600) == 0);
    require(std::atexit(remove_sandbox) == 0);
}

bool is_keyword(const std::string& argument)
{
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    for (const char* keyword : keywords) {
        const std::size_t length = std::strlen(keyword);
        if (argument.size() >= length) {
            bool same = true;
            for (std::size_t i = 0; i < length && same; ++i) {
                same = upper(argument[i]) == keyword[i];
            }
            if (same) {
                return true;
            }
        }
    }
    return false;
}

bool asks_for_help(const std::string& argument)
{
    const std::string upper = [&] {
        std::string text = argument;
        for (char& c : text) {
            c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        }
        return text;
    }();
    return argument == "--help" || argument == "-h" || argument == "-?" || argument == "/?" ||
           upper == "/H" || upper == "/HELP";
}

std::string lower_case(std::string name)
{
    for (char& c : name) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    return name;
}

// Every path the file layer is about to open, noted before it is opened.
void note_open(const char* path)
{
    // Paths may hold any byte but NUL, which therefore ends each one.
    const std::string entry = std::string(path) + '\0';
    require(::write(observed_pipe, entry.data(), entry.size()) ==
            static_cast<ssize_t>(entry.size()));
}

[[noreturn]] void leave_child(int status)
{
    // Straight out: the fuzzer's own exit handlers are not the child's.
    ::_exit(status);
}

std::string any_argument(fuzz_input& in, bool keyword_slot)
{
    const int choice = in.in_range(0, 3);
    if (choice == 0) {
        return in.text(120);
    }
    if (choice == 3) {
        return std::string(static_cast<std::size_t>(in.in_range(84, 90)), 'a');
    }
    if (keyword_slot) {
        return choice == 1 ? keywords[in.in_range(0, 5)] : sample_keywords[in.in_range(0, 7)];
    }
    return sample_paths[in.in_range(0, 10)];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (sandbox[0] == '\0') {
        make_sandbox();
    }
    fuzz_input in(data, size);
    const int argument_count = in.in_range(0, 3);
    std::vector<std::string> arguments = {"msgveil"};
    for (int i = 0; i < argument_count; ++i) {
        arguments.push_back(any_argument(in, i == 0));
    }

    std::array<int, 2> pipe_ends{};
    require(::pipe(pipe_ends.data()) == 0);
    const pid_t child = ::fork();
    require(child >= 0);
    if (child == 0) {
        ::close(pipe_ends[0]);
        observed_pipe = pipe_ends[1];
        // The front end's ending: straight out of the child.
        set_process_ending(leave_child);
        watch_regular_file_opens(note_open);
        require(::chdir(sandbox) == 0);
        std::vector<char*> argv;
        argv.reserve(arguments.size() + 1);
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        leave_child(
            run_command_line(system_file_layer, static_cast<int>(arguments.size()), argv.data()));
    }
    ::close(pipe_ends[1]);
    std::string opened;
    std::array<char, 512> chunk{};
    for (ssize_t got = 0; (got = ::read(pipe_ends[0], chunk.data(), chunk.size())) > 0;) {
        opened.append(chunk.data(), static_cast<std::size_t>(got));
    }
    ::close(pipe_ends[0]);
    int wait_status = 0;
    require(::waitpid(child, &wait_status, 0) == child && WIFEXITED(wait_status));
    const int status = WEXITSTATUS(wait_status);

    // --help (or another way of asking for it) and --version alone are
    // answered without a look at any area.
    if (arguments.size() == 2 && (asks_for_help(arguments[1]) || arguments[1] == "--version")) {
        require(status == 0 && opened.empty());
        return 0;
    }
    if (arguments.size() < 3 || !is_keyword(arguments[1])) {
        require(status == 1 && opened.empty());
        return 0;
    }
    // Every area after the keyword, in order: one too long is refused
    // before anything is opened for it; the others open their control file
    // (or its other spellings in the same folder) and nothing else.
    std::vector<std::string> control_paths;
    for (std::size_t at = 2; at < arguments.size(); ++at) {
        const std::string& area = arguments[at];
        if (area.size() <= area_path_limit) {
            control_paths.push_back(area + (!area.empty() && area.back() == '/' ? "" : "/") +
                                    "MESSAGE.CTL");
        }
    }
    if (control_paths.empty()) {
        require(status == 1 && opened.empty());
        return 0;
    }
    require(status == 0 || status == 1 || status == 2);
    require(control_paths.size() == arguments.size() - 2 || status != 0);
    std::size_t next_area = 0;
    std::string folder;
    std::size_t line_start = 0;
    for (; line_start < opened.size();) {
        const std::size_t line_end = opened.find('\0', line_start);
        const std::string path = opened.substr(line_start, line_end - line_start);
        if (next_area < control_paths.size() && path == control_paths[next_area]) {
            folder = path.substr(0, path.size() - 11);
            ++next_area;
        } else {
            // Another spelling of the same name, in the same folder.
            require(next_area > 0 && path.size() == control_paths[next_area - 1].size() &&
                    path.compare(0, folder.size(), folder) == 0 &&
                    lower_case(path.substr(folder.size())) == "message.ctl");
        }
        line_start = line_end + 1;
    }
    require(next_area == control_paths.size());
    return 0;
}
