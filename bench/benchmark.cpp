// The converter's speed against references measured in the same rounds.
//
//   msgveil_benchmark --msgveil PATH --direct-port PATH --make-area PATH
//                     --work DIRECTORY [--sizes N,N,...] [--rounds N]
//                     [--direct-port-rounds N] [--python PATH] [--script PATH]
//                     [--cpu N]
//
// For every size and workload (W1: every record to change, W2: a second run
// with nothing to change, W3: every seventh record passed over) it makes an
// area and runs rounds of eight commands, each a process of its own pinned
// to one CPU, in an order that turns by one every round:
// - msgveil with its output redirected (the whole run), and in a
//   pseudo-terminal of 80 x 25;
// - the direct port (msgveil on file services of one system call a call),
//   in the first --direct-port-rounds rounds only (3 unless told);
// - the Python mapping script;
// - the bulk pass (read and write back in 1 MiB chunks), the read-only pass,
//   the mapped pass made ready for stores, and the file layer alone.
// Every figure is a ratio of two commands of the same round; the report gives
// the median and the quartiles of those ratios. Then, in a pseudo-terminal,
// the progress line written with win_printf against a bare vsnprintf, in
// rounds of their own; and the cost of a positioned one-byte write and of the
// first store to a mapped page.
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/progress_line.h"
#include "bench/reference_passes.h"
#include "bench/timed_runs.h"
#include "front/control_record.h"

namespace {

struct settings {
    std::string msgveil;
    std::string direct_port;
    std::string make_area;
    std::string work;
    std::string python = "python3";
    std::string script = MAPPING_SCRIPT;
    std::string self;
    std::vector<long> sizes{10000, 100000, 1000000};
    int rounds = 15;
    // The direct port takes some seconds a run at a million records: it
    // runs in the first rounds only.
    int direct_port_rounds = 3;
    int cpu = -1;
};

// ---- Figures ----------------------------------------------------------------

struct spread {
    double median = 0;
    double low = 0;   // first quartile
    double high = 0;  // third quartile
};

double quantile(const std::vector<double>& sorted, double q)
{
    const double at = q * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(at);
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (at - static_cast<double>(below));
}

spread spread_of(std::vector<double> values)
{
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    return {quantile(values, 0.5), quantile(values, 0.25), quantile(values, 0.75)};
}

// ---- Areas and workloads --------------------------------------------------

struct workload {
    const char* name;
    const char* privacy;     // of the records as made
    const char* pass_every;  // "0" for none
    bool changes;            // every converting run changes every record it converts
};

constexpr std::array<workload, 3> workloads{{
    {"W1", "private", "0", true},
    {"W2", "public", "0", false},
    {"W3", "private", "7", true},
}};

// A workload that changes records has its converting commands make every
// record public and private in turn, so that each finds all to change; one
// without changes stays public.
struct area {
    std::string directory;
    std::string control_path;
    const workload* kind = nullptr;
    long conversions = 0;

    const char* next_keyword()
    {
        const bool make_public = !kind->changes || conversions % 2 == 0;
        ++conversions;
        return make_public ? "/PUBLIC" : "/PRIVATE";
    }
};

area make_area(const settings& options, long size, const workload& kind, int cpu)
{
    area made;
    made.directory = options.work + "/" + std::to_string(size) + "-" + kind.name;
    made.control_path = made.directory + "/MESSAGE.CTL";
    made.kind = &kind;
    const child_run run =
        run_redirected({options.make_area, "--privacy", kind.privacy, "--pass-every",
                        kind.pass_every, made.directory, std::to_string(size)},
                       cpu);
    if (run.status != 0) {
        (void)std::fprintf(stderr, "make_area failed for %s\n", made.directory.c_str());
        std::exit(1);
    }
    return made;
}

// ---- The commands of a round ------------------------------------------------

enum command {
    WHOLE_RUN,
    TERMINAL_RUN,
    DIRECT_PORT,
    PYTHON_SCRIPT,
    BULK_PASS,
    READ_PASS,
    MAPPED_PASS,
    FILE_LAYER,
    COMMAND_COUNT
};

constexpr std::array<const char*, COMMAND_COUNT> command_names = {
    "msgveil",   "msgveil in a terminal", "direct port", "Python script",
    "bulk pass", "read-only pass",        "mapped pass", "file layer"};

std::vector<std::string> arguments_of(const settings& options, command which, area& target)
{
    switch (which) {
    case WHOLE_RUN:
    case TERMINAL_RUN:
        return {options.msgveil, target.next_keyword(), target.directory};
    case DIRECT_PORT:
        return {options.direct_port, target.next_keyword(), target.directory};
    case PYTHON_SCRIPT:
        return {options.python, options.script, target.control_path, target.next_keyword()};
    case BULK_PASS:
        return {options.self, "--pass", "bulk", target.control_path, "-"};
    case READ_PASS:
        return {options.self, "--pass", "read", target.control_path, "-"};
    case MAPPED_PASS:
        return {options.self, "--pass", "mapped", target.control_path, target.next_keyword()};
    default:
        return {options.self, "--pass", "layer", target.control_path, target.next_keyword()};
    }
}

struct measurement {
    long size = 0;
    const workload* kind = nullptr;
    std::vector<std::array<double, COMMAND_COUNT>> rounds;
    long peak_kib = 0;
    long terminal_bytes = 0;

    spread ratio(command above, command below) const
    {
        std::vector<double> ratios;
        for (const auto& seconds : rounds) {
            // A command left out of a round has no time in it.
            if (seconds[above] > 0 && seconds[below] > 0) {
                ratios.push_back(seconds[above] / seconds[below]);
            }
        }
        return spread_of(ratios);
    }
    double whole_seconds() const
    {
        std::vector<double> seconds;
        for (const auto& round : rounds) {
            seconds.push_back(round[WHOLE_RUN]);
        }
        return spread_of(seconds).median;
    }
};

measurement measure(const settings& options, long size, const workload& kind,
                    const cpu_choice& cpus)
{
    area target = make_area(options, size, kind, cpus.timed);
    measurement result;
    result.size = size;
    result.kind = &kind;
    for (int round = 0; round < options.rounds; ++round) {
        std::array<double, COMMAND_COUNT> seconds{};
        for (int step = 0; step < COMMAND_COUNT; ++step) {
            const auto which = static_cast<command>((round + step) % COMMAND_COUNT);
            if (which == DIRECT_PORT && round >= options.direct_port_rounds) {
                continue;
            }
            const std::vector<std::string> arguments = arguments_of(options, which, target);
            const child_run run = which == TERMINAL_RUN ? run_in_terminal(arguments, cpus.timed)
                                                        : run_redirected(arguments, cpus.timed);
            if (run.status != 0) {
                (void)std::fprintf(stderr, "%s ended with status %d on %s\n", command_names[which],
                                   run.status, target.directory.c_str());
                std::exit(1);
            }
            seconds[which] = run.seconds;
            if (which == WHOLE_RUN || which == TERMINAL_RUN) {
                result.peak_kib = std::max(result.peak_kib, run.peak_kib);
            }
            result.terminal_bytes = std::max(result.terminal_bytes, run.terminal_bytes);
        }
        result.rounds.push_back(seconds);
    }
    return result;
}

// ---- Report ---------------------------------------------------------------

std::string figure(const spread& value)
{
    // A command that ran in no round (the direct port with
    // --direct-port-rounds 0) has no figure.
    if (value.median == 0 && value.low == 0 && value.high == 0) {
        return "-";
    }
    std::array<char, 64> text{};
    (void)std::snprintf(text.data(), text.size(), "%.2f (%.2f-%.2f)", value.median, value.low,
                        value.high);
    return text.data();
}

// A goal is decided when the whole interquartile range lies on one side.
const char* verdict(const spread& value, double goal, bool at_most)
{
    const bool met = at_most ? value.median <= goal : value.median >= goal;
    const bool certain = at_most ? (value.high <= goal || value.low > goal)
                                 : (value.low >= goal || value.high < goal);
    if (!certain) {
        return met ? "met, narrowly" : "MISSED, narrowly";
    }
    return met ? "met" : "MISSED";
}

void print_machine()
{
    utsname system{};
    (void)uname(&system);
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    std::string model = "unknown processor";
    while (std::getline(cpuinfo, line)) {
        if (line.starts_with("model name")) {
            model = line.substr(line.find(':') + 2);
            break;
        }
    }
    std::printf("machine: %s, %ld CPUs, %s %s\n\n", model.c_str(), sysconf(_SC_NPROCESSORS_ONLN),
                system.sysname, system.release);
}

struct goal_line {
    std::string text;
    std::string result;
};

void print_goal(const goal_line& line)
{
    std::printf("  %-58s %s\n", line.text.c_str(), line.result.c_str());
}

void print_report(const std::vector<measurement>& results, const spread& progress,
                  const spread& progress_ns, double write_us, double store_us)
{
    print_machine();
    std::printf("Ratios: median (first-third quartile) of the per-round ratios.\n\n");
    std::printf("| records | workload | msgveil records/s | whole run / bulk pass | "
                "whole run / read-only pass | Python / whole run | file layer / bulk pass | "
                "mapped floor / bulk pass | terminal / redirected | direct port / whole run | "
                "peak RSS | bytes to the terminal |\n");
    std::printf("|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const measurement& result : results) {
        std::printf("| %ld | %s | %.0f | %s | %s | %s | %s | %s | %s | %s | %.2f MiB | %ld |\n",
                    result.size, result.kind->name,
                    static_cast<double>(result.size) / result.whole_seconds(),
                    figure(result.ratio(WHOLE_RUN, BULK_PASS)).c_str(),
                    figure(result.ratio(WHOLE_RUN, READ_PASS)).c_str(),
                    figure(result.ratio(PYTHON_SCRIPT, WHOLE_RUN)).c_str(),
                    figure(result.ratio(FILE_LAYER, BULK_PASS)).c_str(),
                    figure(result.ratio(MAPPED_PASS, BULK_PASS)).c_str(),
                    figure(result.ratio(TERMINAL_RUN, WHOLE_RUN)).c_str(),
                    figure(result.ratio(DIRECT_PORT, WHOLE_RUN)).c_str(),
                    static_cast<double>(result.peak_kib) / 1024.0, result.terminal_bytes);
    }
    std::printf("\nprogress line: win_printf / vsnprintf %s; win_printf %.1f ns, vsnprintf %.1f "
                "ns a line\n",
                figure(progress).c_str(), progress_ns.low, progress_ns.high);
    std::printf("positioned one-byte write: %.2f us; first store to a mapped page: %.2f us\n",
                write_us, store_us);

    std::printf("\ngoals at 1,000,000 records:\n");
    long smallest = 0;
    for (const measurement& result : results) {
        smallest = smallest == 0 ? result.size : std::min(smallest, result.size);
    }
    bool memory_met = true;
    long peak = 0;
    for (const measurement& result : results) {
        peak = std::max(peak, result.peak_kib);
        memory_met = memory_met && result.peak_kib <= 8L * 1024;
        for (const measurement& small : results) {
            if (small.kind == result.kind && small.size == smallest) {
                memory_met = memory_met && result.peak_kib - small.peak_kib <= 1024;
            }
        }
        if (result.size != 1000000) {
            continue;
        }
        const char* name = result.kind->name;
        if (result.kind->changes) {
            const spread whole = result.ratio(WHOLE_RUN, BULK_PASS);
            print_goal({std::string("whole run / bulk pass <= 3, ") + name,
                        figure(whole) + ": " + verdict(whole, 3, true)});
            const spread layer = result.ratio(FILE_LAYER, BULK_PASS);
            print_goal({std::string("file layer / bulk pass <= 1.5, ") + name,
                        figure(layer) + ": " + verdict(layer, 1.5, true)});
        } else {
            const spread whole = result.ratio(WHOLE_RUN, READ_PASS);
            print_goal({std::string("whole run / read-only pass <= 5, ") + name,
                        figure(whole) + ": " + verdict(whole, 5, true)});
        }
        const spread python = result.ratio(PYTHON_SCRIPT, WHOLE_RUN);
        print_goal({std::string("Python script / whole run >= 3, ") + name,
                    figure(python) + ": " + verdict(python, 3, false)});
        const spread terminal = result.ratio(TERMINAL_RUN, WHOLE_RUN);
        print_goal({std::string("terminal / redirected <= 1.05, ") + name,
                    figure(terminal) + ": " + verdict(terminal, 1.05, true)});
        print_goal({std::string("at most 256 KiB to the terminal, ") + name,
                    std::to_string(result.terminal_bytes) +
                        " bytes: " + (result.terminal_bytes <= 256L * 1024 ? "met" : "MISSED")});
    }
    print_goal(
        {"win_printf / vsnprintf <= 0.6", figure(progress) + ": " + verdict(progress, 0.6, true)});
    std::array<char, 64> memory{};
    (void)std::snprintf(memory.data(), memory.size(), "%.2f MiB at most: %s",
                        static_cast<double>(peak) / 1024.0, memory_met ? "met" : "MISSED");
    print_goal({"peak RSS <= 8 MiB, within 1 MiB of the smallest size", memory.data()});
}

// ---- The rest ---------------------------------------------------------------

void measure_progress_line(const settings& options, const cpu_choice& cpus, spread& ratio,
                           spread& nanoseconds)
{
    const std::string result_path = options.work + "/progress-line.txt";
    const child_run run = run_in_terminal(
        {options.self, "--progress-line", result_path, std::to_string(options.rounds)}, cpus.timed);
    const std::vector<progress_round> rounds = read_progress_rounds(result_path.c_str());
    if (run.status != 0 || rounds.empty()) {
        (void)std::fprintf(stderr, "the progress line could not be timed\n");
        std::exit(1);
    }
    std::vector<double> ratios;
    std::vector<double> written;
    std::vector<double> formatted;
    for (const progress_round& round : rounds) {
        ratios.push_back(round.win_printf_seconds / round.vsnprintf_seconds);
        written.push_back(round.win_printf_seconds * 1e9);
        formatted.push_back(round.vsnprintf_seconds * 1e9);
    }
    ratio = spread_of(ratios);
    nanoseconds = {0, spread_of(written).median, spread_of(formatted).median};
}

void measure_store_costs(const std::string& path, double& write_us, double& store_us)
{
    std::vector<double> writes;
    std::vector<double> stores;
    for (int run = 0; run < 5; ++run) {
        writes.push_back(positioned_write_microseconds(path.c_str()));
        stores.push_back(first_store_microseconds(path.c_str()));
    }
    write_us = spread_of(writes).median;
    store_us = spread_of(stores).median;
}

bool read_settings(int argc, char** argv, settings& options)
{
    options.self = argv[0];
    for (int at = 1; at + 1 < argc; at += 2) {
        const std::string_view option = argv[at];
        const char* value = argv[at + 1];
        if (option == "--msgveil") {
            options.msgveil = value;
        } else if (option == "--direct-port") {
            options.direct_port = value;
        } else if (option == "--make-area") {
            options.make_area = value;
        } else if (option == "--work") {
            options.work = value;
        } else if (option == "--python") {
            options.python = value;
        } else if (option == "--script") {
            options.script = value;
        } else if (option == "--rounds") {
            options.rounds = std::max(1, static_cast<int>(std::strtol(value, nullptr, 10)));
        } else if (option == "--direct-port-rounds") {
            options.direct_port_rounds = static_cast<int>(std::strtol(value, nullptr, 10));
        } else if (option == "--cpu") {
            options.cpu = static_cast<int>(std::strtol(value, nullptr, 10));
        } else if (option == "--sizes") {
            options.sizes.clear();
            for (const char* number = value; *number != '\0';) {
                char* end = nullptr;
                options.sizes.push_back(std::strtol(number, &end, 10));
                if (end == number) {
                    return false;
                }
                number = *end == ',' ? end + 1 : end;
            }
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !options.msgveil.empty() && !options.direct_port.empty() &&
           !options.make_area.empty() && !options.work.empty() && !options.sizes.empty();
}

unsigned char privacy_of(std::string_view keyword)
{
    return keyword == "/PUBLIC" ? PRIVACY_PUBLIC : PRIVACY_PRIVATE;
}

// The reference passes, each run as a process of its own.
int run_pass(std::string_view kind, const char* path, std::string_view keyword)
{
    if (kind == "bulk") {
        return bulk_pass(path, true);
    }
    if (kind == "read") {
        return bulk_pass(path, false);
    }
    if (kind == "mapped") {
        return mapped_pass(path, privacy_of(keyword));
    }
    if (kind == "layer") {
        return file_layer_pass(path, privacy_of(keyword));
    }
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string_view(argv[1]) == "--pass") {
        return run_pass(argv[2], argv[3], argv[4]);
    }
    if (argc == 4 && std::string_view(argv[1]) == "--progress-line") {
        return time_progress_line(argv[2],
                                  std::max(1, static_cast<int>(std::strtol(argv[3], nullptr, 10))));
    }
    settings options;
    if (!read_settings(argc, argv, options)) {
        (void)std::fprintf(stderr,
                           "usage: msgveil_benchmark --msgveil PATH --direct-port PATH "
                           "--make-area PATH --work DIRECTORY [--sizes N,N,...] [--rounds N] "
                           "[--direct-port-rounds N] [--python PATH] [--script PATH] [--cpu N]\n");
        return 2;
    }
    cpu_choice cpus = choose_cpus();
    if (options.cpu >= 0) {
        cpus.timed = options.cpu;
    }
    if (cpus.reader == cpus.timed) {
        (void)std::fprintf(stderr, "warning: one CPU only; the benchmark shares it\n");
    }
    (void)pin_to_cpu(cpus.reader);
    mkdir(options.work.c_str(), 0755);
    const auto start = std::chrono::steady_clock::now();
    std::vector<measurement> results;
    for (const long size : options.sizes) {
        for (const workload& kind : workloads) {
            (void)std::fprintf(stderr, "measuring %ld records, %s, %d rounds ...\n", size,
                               kind.name, options.rounds);
            results.push_back(measure(options, size, kind, cpus));
        }
    }
    (void)std::fprintf(stderr, "measuring the progress line ...\n");
    spread progress;
    spread progress_ns;
    measure_progress_line(options, cpus, progress, progress_ns);
    double write_us = 0;
    double store_us = 0;
    (void)pin_to_cpu(cpus.timed);
    measure_store_costs(options.work + "/" + std::to_string(options.sizes.back()) +
                            "-W2/MESSAGE.CTL",
                        write_us, store_us);
    print_report(results, progress, progress_ns, write_us, store_us);
    std::printf("\n%d rounds, CPU %d timed, %.0f s in all\n", options.rounds, cpus.timed,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}
