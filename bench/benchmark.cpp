// The converter's speed against references measured in the same run.
//
//   msgveil_benchmark --msgveil PATH --direct-port PATH --make-area PATH
//                     --work DIRECTORY [--sizes N,N,...] [--runs N]
//
// For every size and workload (W1: every record to change, W2: a second run
// with nothing to change, W3: every seventh record passed over) it makes an
// area, then times, each at least --runs times and as a median:
// - the file layer alone, driven by the converter's loop without a window,
//   against a bulk pass over the same file in 1 MiB chunks (read and write
//   back for W1 and W3, read alone for W2);
// - msgveil with its output redirected, against the same program built on a
//   direct port of the file services (one system call per file call);
// - msgveil in a pseudo-terminal of 80 x 25, against the redirected run, and
//   the bytes it wrote to the terminal;
// and the peak resident memory of every msgveil run. Last, in a
// pseudo-terminal too, one progress line written with win_printf on the
// shown status window against a bare vsnprintf of the same text.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_control.h"
#include "front/control_file.h"
#include "front/record_conversion.h"
#include "front/status_window.h"
#include "winlib/window.h"

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start)
{
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct settings {
    std::string msgveil;
    std::string direct_port;
    std::string make_area;
    std::string work;
    std::vector<long> sizes{10000, 100000, 1000000};
    int runs = 5;
};

// ---- Running programs -----------------------------------------------------

struct child_run {
    double seconds = 0;
    long peak_kib = 0;
    int status = -1;
    long terminal_bytes = 0;
};

std::vector<char*> argument_vector(std::vector<std::string>& arguments)
{
    std::vector<char*> vector;
    vector.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) {
        vector.push_back(argument.data());
    }
    vector.push_back(nullptr);
    return vector;
}

void finish_child(pid_t child, child_run* run)
{
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run->status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run->peak_kib = usage.ru_maxrss;
}

child_run run_redirected(std::vector<std::string> arguments)
{
    std::vector<char*> vector = argument_vector(arguments);
    child_run run;
    const auto start = clock_type::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null_device = open("/dev/null", O_RDWR);
        dup2(null_device, STDIN_FILENO);
        dup2(null_device, STDOUT_FILENO);
        dup2(null_device, STDERR_FILENO);
        execv(vector[0], vector.data());
        _exit(127);
    }
    finish_child(child, &run);
    run.seconds = seconds_since(start);
    return run;
}

child_run run_in_terminal(std::vector<std::string> arguments)
{
    std::vector<char*> vector = argument_vector(arguments);
    child_run run;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("pseudo-terminal");
        std::exit(1);
    }
    const std::string slave_name = ptsname(master);
    const auto start = clock_type::now();
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        const int slave = open(slave_name.c_str(), O_RDWR);
        ioctl(slave, TIOCSCTTY, 0);
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        ioctl(slave, TIOCSWINSZ, &size);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        close(slave);
        close(master);
        setenv("TERM", "xterm-256color", 1);
        execv(vector[0], vector.data());
        _exit(127);
    }
    // Everything the program writes to its terminal is read here and counted;
    // the read fails once the last holder of the terminal has closed it.
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t got = read(master, buffer.data(), buffer.size());
        if (got > 0) {
            run.terminal_bytes += got;
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    finish_child(child, &run);
    run.seconds = seconds_since(start);
    close(master);
    return run;
}

// ---- Areas and workloads --------------------------------------------------

struct workload {
    const char* name;
    const char* privacy;     // of the records as made
    const char* pass_every;  // "0" for none
    bool changes;            // every run changes every record it converts
};

constexpr std::array<workload, 3> workloads{{
    {"W1", "private", "0", true},
    {"W2", "public", "0", false},
    {"W3", "private", "7", true},
}};

// A workload that changes records runs its modes in turn, so that every run
// finds every record to change again; one without changes stays public.
struct area {
    std::string directory;
    std::string control_path;
    const workload* kind;
    long runs_done = 0;

    const char* next_keyword()
    {
        const bool make_public = !kind->changes || runs_done % 2 == 0;
        ++runs_done;
        return make_public ? "/PUBLIC" : "/PRIVATE";
    }
};

area make_area(const settings& options, long size, const workload& kind)
{
    area made;
    made.directory = options.work + "/" + std::to_string(size) + "-" + kind.name;
    made.control_path = made.directory + "/MESSAGE.CTL";
    made.kind = &kind;
    const child_run run =
        run_redirected({options.make_area, "--privacy", kind.privacy, "--pass-every",
                        kind.pass_every, made.directory, std::to_string(size)});
    if (run.status != 0) {
        (void)std::fprintf(stderr, "make_area failed for %s\n", made.directory.c_str());
        std::exit(1);
    }
    return made;
}

// ---- The file layer and its reference -------------------------------------

void no_progress(void*, std::int16_t) {}

double time_file_layer(area& target)
{
    const unsigned char privacy =
        std::string_view(target.next_keyword()) == "/PUBLIC" ? PRIVACY_PUBLIC : PRIVACY_PRIVATE;
    static control_file file;
    const auto start = clock_type::now();
    if (control_file_open(&file, target.control_path.c_str()) != 0) {
        std::perror(target.control_path.c_str());
        std::exit(1);
    }
    const conversion_report report = convert_records(&file, privacy, no_progress, nullptr);
    control_file_close(&file);
    const double seconds = seconds_since(start);
    if (report.outcome != CONVERSION_DONE) {
        (void)std::fprintf(stderr, "conversion failed on %s\n", target.control_path.c_str());
        std::exit(1);
    }
    return seconds;
}

double time_bulk_pass(const area& target, bool write_back)
{
    static std::array<unsigned char, std::size_t{1024} * 1024> chunk;
    const auto start = clock_type::now();
    const int descriptor = open(target.control_path.c_str(), O_RDWR);
    off_t offset = 0;
    for (;;) {
        const ssize_t got = pread(descriptor, chunk.data(), chunk.size(), offset);
        if (got <= 0) {
            break;
        }
        if (write_back &&
            pwrite(descriptor, chunk.data(), static_cast<std::size_t>(got), offset) != got) {
            std::perror("reference write");
            std::exit(1);
        }
        offset += got;
    }
    close(descriptor);
    return seconds_since(start);
}

// ---- One size and workload ------------------------------------------------

struct measurement {
    long size;
    const workload* kind;
    double file_layer_ratio;
    double msgveil_seconds;
    double direct_port_ratio;
    double terminal_ratio;
    long peak_kib;
    long terminal_bytes;
};

child_run run_program(const std::string& program, area& target, bool in_terminal)
{
    std::vector<std::string> arguments{program, target.next_keyword(), target.directory};
    child_run run = in_terminal ? run_in_terminal(arguments) : run_redirected(arguments);
    if (run.status != 0) {
        (void)std::fprintf(stderr, "%s ended with status %d on %s\n", program.c_str(), run.status,
                           target.directory.c_str());
        std::exit(1);
    }
    return run;
}

measurement measure(const settings& options, long size, const workload& kind)
{
    area target = make_area(options, size, kind);
    measurement result{size, &kind, 0, 0, 0, 0, 0, 0};

    // These passes are short and in-process: more of them steady the medians
    // on a busy machine.
    std::vector<double> layer;
    std::vector<double> bulk;
    for (int run = 0; run < std::max(options.runs, 11); ++run) {
        bulk.push_back(time_bulk_pass(target, kind.changes));
        layer.push_back(time_file_layer(target));
    }
    result.file_layer_ratio = median(layer) / median(bulk);

    std::vector<double> redirected;
    std::vector<double> terminal;
    std::vector<double> direct;
    for (int run = 0; run < options.runs; ++run) {
        const child_run plain = run_program(options.msgveil, target, false);
        const child_run shown = run_program(options.msgveil, target, true);
        redirected.push_back(plain.seconds);
        terminal.push_back(shown.seconds);
        result.peak_kib = std::max({result.peak_kib, plain.peak_kib, shown.peak_kib});
        result.terminal_bytes = std::max(result.terminal_bytes, shown.terminal_bytes);
        direct.push_back(run_program(options.direct_port, target, false).seconds);
    }
    result.msgveil_seconds = median(redirected);
    result.direct_port_ratio = median(direct) / result.msgveil_seconds;
    result.terminal_ratio = median(terminal) / result.msgveil_seconds;
    return result;
}

// ---- The progress line ----------------------------------------------------

constexpr char PROGRESS_FORMAT[] = "Message # //Y%d";
constexpr long PROGRESS_LINES = 1000000;

volatile char format_sink;

__attribute__((format(printf, 1, 2))) void format_bare(const char* format, ...)
{
    std::array<char, 100> text;
    va_list arguments;
    va_start(arguments, format);
    (void)std::vsnprintf(text.data(), text.size(), format, arguments);
    va_end(arguments);
    format_sink = text[10];
}

// Runs in the pseudo-terminal, on the console's own terminal output.
int time_progress_line(const char* result_path)
{
    console_start(CONSOLE_AUTO);
    text_window status_window{};
    create_status_window(&status_window);
    win_show(&status_window);
    std::vector<double> written;
    std::vector<double> formatted;
    for (int run = 0; run < 5; ++run) {
        auto start = clock_type::now();
        for (long line = 0; line < PROGRESS_LINES; ++line) {
            win_printf(&status_window, WIN_CENTER, 5, STATUS_BACKGROUND, STATUS_FOREGROUND,
                       PROGRESS_FORMAT, static_cast<std::int16_t>(line));
        }
        written.push_back(seconds_since(start));
        start = clock_type::now();
        for (long line = 0; line < PROGRESS_LINES; ++line) {
            format_bare(PROGRESS_FORMAT, static_cast<std::int16_t>(line));
        }
        formatted.push_back(seconds_since(start));
    }
    std::FILE* result = std::fopen(result_path, "w");
    if (result == nullptr) {
        return 1;
    }
    (void)std::fprintf(result, "%.9f %.9f\n", median(written) / PROGRESS_LINES,
                       median(formatted) / PROGRESS_LINES);
    (void)std::fclose(result);
    win_destroy(&status_window);
    return 0;
}

struct progress_figures {
    double win_printf_seconds = 0;
    double vsnprintf_seconds = 0;
};

progress_figures measure_progress_line(const settings& options, const char* self)
{
    const std::string result_path = options.work + "/progress-line.txt";
    const child_run run = run_in_terminal({self, "--progress-line", result_path});
    std::array<char, 128> text{};
    std::FILE* result = std::fopen(result_path.c_str(), "r");
    const bool read = result != nullptr && std::fgets(text.data(), text.size(), result) != nullptr;
    if (result != nullptr) {
        (void)std::fclose(result);
    }
    char* end = nullptr;
    progress_figures figures;
    figures.win_printf_seconds = std::strtod(text.data(), &end);
    figures.vsnprintf_seconds = std::strtod(end, nullptr);
    if (run.status != 0 || !read || figures.vsnprintf_seconds <= 0) {
        (void)std::fprintf(stderr, "the progress line could not be timed\n");
        std::exit(1);
    }
    return figures;
}

// ---- Report ---------------------------------------------------------------

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

void print_report(const std::vector<measurement>& results, const progress_figures& progress)
{
    std::printf("| records | workload | msgveil records/s | file layer / bulk pass | "
                "direct port / msgveil | terminal / redirected | peak RSS | "
                "bytes to the terminal |\n");
    std::printf("|---:|---|---:|---:|---:|---:|---:|---:|\n");
    bool layer_met = true;
    bool whole_met = true;
    bool terminal_met = true;
    bool bytes_met = true;
    bool memory_met = true;
    for (const measurement& result : results) {
        std::printf("| %ld | %s | %.0f | %.2f | %.1f | %.2f | %.2f MiB | %ld |\n", result.size,
                    result.kind->name, static_cast<double>(result.size) / result.msgveil_seconds,
                    result.file_layer_ratio, result.direct_port_ratio, result.terminal_ratio,
                    static_cast<double>(result.peak_kib) / 1024.0, result.terminal_bytes);
        // The goals are set at a million records; smaller runs are shown
        // for the trend, and their fixed costs weigh more.
        if (result.size >= 1000000) {
            layer_met = layer_met && result.file_layer_ratio <= 2.0;
            whole_met = whole_met && result.direct_port_ratio >= 15.0;
            terminal_met = terminal_met && result.terminal_ratio <= 1.1;
            bytes_met = bytes_met && result.terminal_bytes <= 256L * 1024;
        }
        memory_met = memory_met && result.peak_kib <= 8L * 1024;
        for (const measurement& smallest : results) {
            if (smallest.kind == result.kind && smallest.size == results.front().size) {
                memory_met = memory_met && result.peak_kib - smallest.peak_kib <= 1024;
            }
        }
    }
    const double progress_ratio = progress.win_printf_seconds / progress.vsnprintf_seconds;
    std::printf("\nprogress line: win_printf %.0f ns, vsnprintf %.0f ns, ratio %.2f\n",
                progress.win_printf_seconds * 1e9, progress.vsnprintf_seconds * 1e9,
                progress_ratio);
    std::printf("\ngoals at 1,000,000 records:\n");
    std::printf("  file layer at most 2 x the bulk pass:           %s\n", verdict(layer_met));
    std::printf("  whole run at least 15 x faster than direct port: %s\n", verdict(whole_met));
    std::printf("  terminal run at most 1.1 x the redirected run:   %s\n", verdict(terminal_met));
    std::printf("  at most 256 KiB written to the terminal:         %s\n", verdict(bytes_met));
    std::printf("  peak RSS at most 8 MiB, within 1 MiB of 10,000:  %s\n", verdict(memory_met));
    std::printf("  progress line at most 2 x vsnprintf:             %s\n",
                verdict(progress_ratio <= 2.0));
}

bool read_settings(int argc, char** argv, settings* options)
{
    for (int at = 1; at + 1 < argc; at += 2) {
        const std::string_view option = argv[at];
        const char* value = argv[at + 1];
        if (option == "--msgveil") {
            options->msgveil = value;
        } else if (option == "--direct-port") {
            options->direct_port = value;
        } else if (option == "--make-area") {
            options->make_area = value;
        } else if (option == "--work") {
            options->work = value;
        } else if (option == "--runs") {
            options->runs = std::max(1, static_cast<int>(std::strtol(value, nullptr, 10)));
        } else if (option == "--sizes") {
            options->sizes.clear();
            for (const char* number = value; *number != '\0';) {
                char* end = nullptr;
                options->sizes.push_back(std::strtol(number, &end, 10));
                number = *end == ',' ? end + 1 : end;
                if (end == number && *end != '\0') {
                    return false;
                }
            }
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !options->msgveil.empty() && !options->direct_port.empty() &&
           !options->make_area.empty() && !options->work.empty() && !options->sizes.empty();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string_view(argv[1]) == "--progress-line") {
        return time_progress_line(argv[2]);
    }
    console_start(CONSOLE_MEMORY);
    settings options;
    if (!read_settings(argc, argv, &options)) {
        (void)std::fprintf(stderr,
                           "usage: msgveil_benchmark --msgveil PATH --direct-port PATH "
                           "--make-area PATH --work DIRECTORY [--sizes N,N,...] [--runs N]\n");
        return 2;
    }
    mkdir(options.work.c_str(), 0755);
    std::vector<measurement> results;
    for (const long size : options.sizes) {
        for (const workload& kind : workloads) {
            (void)std::fprintf(stderr, "measuring %ld records, %s ...\n", size, kind.name);
            results.push_back(measure(options, size, kind));
        }
    }
    const progress_figures progress = measure_progress_line(options, argv[0]);
    print_report(results, progress);
    return 0;
}
