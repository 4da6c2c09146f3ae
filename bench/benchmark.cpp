// The converter's speed against references measured in the same rounds.
//
//   msgveil_benchmark --msgveil PATH --direct-port PATH --make-area PATH
//                     --work DIRECTORY [--sizes N,N,...] [--memory-sizes N,...]
//                     [--rounds N] [--direct-port-rounds N] [--python PATH]
//                     [--script PATH] [--cpu N] [--no-disk]
//
// For every size and workload (W1: every record to change, W2: a second run
// with nothing to change, W3: every seventh record passed over) it makes an
// area on a tmpfs (mounted in the work directory; no disk in the figures) and
// one on the work directory's own file system (the benchmark's disk), and
// runs rounds of commands on each, every one a process of its own pinned to
// one CPU, in an order that turns by one every round:
// - msgveil with its output redirected (the whole run), and in a
//   pseudo-terminal of 80 x 25 (tmpfs only);
// - the direct port (msgveil on file services of one system call a call),
//   in the first --direct-port-rounds rounds only (3 unless told; tmpfs only);
// - the Python mapping script;
// - the bulk pass (read and write back in 1 MiB chunks), on the disk also
//   with an fdatasync at the end, the read-only pass, the mapped pass made
//   ready for stores (the file layer's floor), and the file layer alone.
// Every figure is a ratio of two commands of the same round; the report gives
// the median and the quartiles of those ratios. Then the peak memory at the
// --memory-sizes (10,000,000 unless told; on tmpfs), a 10-record area's run
// against msgveil --version, and, in a pseudo-terminal, the progress line
// against its floor, in rounds of their own; and the cost of a positioned
// one-byte write and of the first store to a mapped page.
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench/measurement.h"
#include "bench/progress_line.h"
#include "bench/reference_passes.h"
#include "bench/timed_runs.h"
#include "front/control_record.h"

#ifndef TMPFS_MAGIC
#define TMPFS_MAGIC 0x01021994
#endif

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
    std::vector<long> memory_sizes{10000000};
    int rounds = 15;
    // The direct port takes some seconds a run at a million records: it
    // runs in the first rounds only.
    int direct_port_rounds = 3;
    int cpu = -1;
    bool disk = true;
};

// ---- Places ---------------------------------------------------------------

bool is_tmpfs(const std::string& directory)
{
    struct statfs status {};
    return statfs(directory.c_str(), &status) == 0 &&
           static_cast<unsigned long>(status.f_type) == TMPFS_MAGIC;
}

// A tmpfs of its own in the work directory, mounted unless one is there
// already; false when none can be had (not root, say).
bool take_tmpfs(const std::string& directory, bool& mounted_here)
{
    mkdir(directory.c_str(), 0755);
    mounted_here = false;
    if (is_tmpfs(directory)) {
        return true;
    }
    if (mount("msgveil-bench", directory.c_str(), "tmpfs", 0, "size=4g,mode=0755") != 0) {
        std::perror(("tmpfs on " + directory).c_str());
        return false;
    }
    mounted_here = true;
    return true;
}

// ---- Areas ----------------------------------------------------------------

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

area make_area(const settings& options, const place& where, long size, const workload& kind,
               int cpu)
{
    area made;
    made.directory = where.directory + "/" + std::to_string(size) + "-" + kind.name;
    made.control_path = made.directory + "/MESSAGE.CTL";
    made.kind = &kind;
    const child_run run =
        run_redirected({options.make_area, "--force", "--privacy", kind.privacy, "--pass-every",
                        kind.pass_every, made.directory, std::to_string(size)},
                       cpu);
    if (run.status != 0) {
        (void)std::fprintf(stderr, "make_area failed for %s\n", made.directory.c_str());
        std::exit(1);
    }
    return made;
}

void remove_area(const area& made)
{
    std::error_code ignored;
    std::filesystem::remove_all(made.directory, ignored);
}

// ---- The commands of a round ------------------------------------------------

constexpr std::array<const char*, COMMAND_COUNT> command_names = {
    "msgveil",   "msgveil in a terminal", "direct port",    "Python script",
    "bulk pass", "bulk pass with sync",   "read-only pass", "mapped pass",
    "file layer"};

// The terminal run, the direct port and the bulk pass without sync are
// measured on tmpfs; on tmpfs a sync does nothing, so the bulk pass with sync
// is measured on the disk only.
bool runs_on(command which, const place& where)
{
    if (where.on_tmpfs) {
        return which != BULK_SYNC_PASS;
    }
    return which != TERMINAL_RUN && which != DIRECT_PORT;
}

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
    case BULK_SYNC_PASS:
        return {options.self, "--pass", "bulk-sync", target.control_path, "-"};
    case READ_PASS:
        return {options.self, "--pass", "read", target.control_path, "-"};
    case MAPPED_PASS:
        return {options.self, "--pass", "mapped", target.control_path, target.next_keyword()};
    default:
        return {options.self, "--pass", "layer", target.control_path, target.next_keyword()};
    }
}

child_run run_checked(const std::vector<std::string>& arguments, bool in_terminal, int cpu,
                      const char* name)
{
    const child_run run =
        in_terminal ? run_in_terminal(arguments, cpu) : run_redirected(arguments, cpu);
    if (run.status != 0) {
        (void)std::fprintf(stderr, "%s ended with status %d: %s\n", name, run.status,
                           arguments.back().c_str());
        std::exit(1);
    }
    return run;
}

measurement measure(const settings& options, const place& where, long size, const workload& kind,
                    const cpu_choice& cpus)
{
    area target = make_area(options, where, size, kind, cpus.timed);
    measurement result;
    result.where = &where;
    result.size = size;
    result.kind = &kind;
    std::vector<command> commands;
    for (int which = 0; which < COMMAND_COUNT; ++which) {
        if (runs_on(static_cast<command>(which), where)) {
            commands.push_back(static_cast<command>(which));
        }
    }
    for (int round = 0; round < options.rounds; ++round) {
        std::array<double, COMMAND_COUNT> seconds{};
        for (std::size_t step = 0; step < commands.size(); ++step) {
            const command which =
                commands[(static_cast<std::size_t>(round) + step) % commands.size()];
            if (which == DIRECT_PORT && round >= options.direct_port_rounds) {
                continue;
            }
            const child_run run =
                run_checked(arguments_of(options, which, target), which == TERMINAL_RUN, cpus.timed,
                            command_names[which]);
            seconds[which] = run.seconds;
            if (which == WHOLE_RUN || which == TERMINAL_RUN) {
                result.peak_kib = std::max(result.peak_kib, run.peak_kib);
            }
            result.terminal_bytes = std::max(result.terminal_bytes, run.terminal_bytes);
        }
        result.rounds.push_back(seconds);
    }
    remove_area(target);
    return result;
}

// Peak memory only, three runs each way (redirected, in a terminal), as a
// size of the rounds has many: the peak of one run varies by some pages. The
// W1 and W3 areas are made private and converted in turn to public and back,
// every run changing every record it converts; then the W1 area, private
// again, is converted to private: W2.
void measure_memory(const settings& options, const place& where, long size, const cpu_choice& cpus,
                    std::vector<memory_figure>& figures)
{
    struct made_and_run {
        const workload* made;
        std::vector<const workload*> runs;
    };
    const std::array<made_and_run, 2> steps{
        {{&workloads[0], {&workloads[0], &workloads[1]}}, {&workloads[2], {&workloads[2]}}}};
    for (const made_and_run& step : steps) {
        area target = make_area(options, where, size, *step.made, cpus.timed);
        for (const workload* run_as : step.runs) {
            memory_figure figure{&where, size, run_as, 0};
            for (const bool in_terminal : {false, true, false, true, false, true}) {
                const char* keyword = run_as->changes ? target.next_keyword() : "/PRIVATE";
                const child_run run = run_checked({options.msgveil, keyword, target.directory},
                                                  in_terminal, cpus.timed, "msgveil");
                figure.peak_kib = std::max(figure.peak_kib, run.peak_kib);
            }
            figures.push_back(figure);
        }
        remove_area(target);
    }
}

// A 10-record area's run against the same program started and ended with no
// area, in rounds that turn which goes first.
start_figures measure_start(const settings& options, const place& where, const cpu_choice& cpus)
{
    area target = make_area(options, where, 10, workloads[0], cpus.timed);
    std::vector<double> terminal;
    std::vector<double> redirected;
    std::vector<double> version_ms;
    std::vector<double> run_ms;
    std::vector<double> version_redirected_ms;
    std::vector<double> run_redirected_ms;
    const int rounds = options.rounds * 4;
    for (int round = 0; round < rounds; ++round) {
        for (const bool in_terminal : {true, false}) {
            std::array<double, 2> seconds{};
            for (int step = 0; step < 2; ++step) {
                const int which = (round + step) % 2;
                const std::vector<std::string> arguments =
                    which == 0 ? std::vector<std::string>{options.msgveil, "--version"}
                               : std::vector<std::string>{options.msgveil, target.next_keyword(),
                                                          target.directory};
                seconds[static_cast<std::size_t>(which)] =
                    run_checked(arguments, in_terminal, cpus.timed, "msgveil").seconds;
            }
            (in_terminal ? terminal : redirected).push_back(seconds[1] / seconds[0]);
            (in_terminal ? version_ms : version_redirected_ms).push_back(seconds[0] * 1e3);
            (in_terminal ? run_ms : run_redirected_ms).push_back(seconds[1] * 1e3);
        }
    }
    remove_area(target);
    return {spread_of(redirected),
            spread_of(terminal),
            spread_of(version_ms),
            spread_of(run_ms),
            spread_of(version_redirected_ms),
            spread_of(run_redirected_ms)};
}

progress_figures measure_progress_line(const settings& options, const cpu_choice& cpus)
{
    const std::string result_path = options.work + "/progress-line.txt";
    const child_run run = run_in_terminal(
        {options.self, "--progress-line", result_path, std::to_string(options.rounds)}, cpus.timed);
    progress_figures figures{read_progress_rounds(result_path.c_str())};
    if (run.status != 0 || figures.rounds.empty()) {
        (void)std::fprintf(stderr, "the progress line could not be timed\n");
        std::exit(1);
    }
    return figures;
}

void measure_store_costs(const settings& options, const place& where, const cpu_choice& cpus,
                         double& write_us, double& store_us)
{
    const area target = make_area(options, where, 100000, workloads[1], cpus.timed);
    (void)pin_to_cpu(cpus.timed);
    std::vector<double> writes;
    std::vector<double> stores;
    for (int run = 0; run < 5; ++run) {
        writes.push_back(positioned_write_microseconds(target.control_path.c_str()));
        stores.push_back(first_store_microseconds(target.control_path.c_str()));
    }
    write_us = spread_of(writes).median;
    store_us = spread_of(stores).median;
    (void)pin_to_cpu(cpus.reader);
    remove_area(target);
}

bool read_sizes(const char* value, std::vector<long>& sizes)
{
    sizes.clear();
    for (const char* number = value; *number != '\0';) {
        char* end = nullptr;
        sizes.push_back(std::strtol(number, &end, 10));
        if (end == number) {
            return false;
        }
        number = *end == ',' ? end + 1 : end;
    }
    return true;
}

bool read_settings(int argc, char** argv, settings& options)
{
    options.self = argv[0];
    int at = 1;
    for (; at < argc; at += 2) {
        const std::string_view option = argv[at];
        if (option == "--no-disk") {
            options.disk = false;
            --at;
            continue;
        }
        if (at + 1 >= argc) {
            return false;
        }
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
            if (!read_sizes(value, options.sizes) || options.sizes.empty()) {
                return false;
            }
        } else if (option == "--memory-sizes") {
            if (!read_sizes(value, options.memory_sizes)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return !options.msgveil.empty() && !options.direct_port.empty() && !options.make_area.empty() &&
           !options.work.empty();
}

unsigned char privacy_of(std::string_view keyword)
{
    return keyword == "/PUBLIC" ? PRIVACY_PUBLIC : PRIVACY_PRIVATE;
}

// The reference passes, each run as a process of its own.
int run_pass(std::string_view kind, const char* path, std::string_view keyword)
{
    if (kind == "bulk") {
        return bulk_pass(path, true, false);
    }
    if (kind == "bulk-sync") {
        return bulk_pass(path, true, true);
    }
    if (kind == "read") {
        return bulk_pass(path, false, false);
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
        (void)std::fprintf(stderr, "usage: msgveil_benchmark --msgveil PATH --direct-port PATH "
                                   "--make-area PATH --work DIRECTORY [--sizes N,N,...] "
                                   "[--memory-sizes N,...] [--rounds N] [--direct-port-rounds N] "
                                   "[--python PATH] [--script PATH] [--cpu N] [--no-disk]\n");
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

    report_input input;
    input.memory_sizes_asked = options.sizes;
    input.memory_sizes_asked.insert(input.memory_sizes_asked.end(), options.memory_sizes.begin(),
                                    options.memory_sizes.end());
    const std::string tmpfs_directory = options.work + "/tmpfs";
    bool mounted_here = false;
    input.tmpfs_available = take_tmpfs(tmpfs_directory, mounted_here);
    const place tmpfs{"tmpfs", tmpfs_directory, true};
    const place disk{"disk", options.work + "/disk", false};
    mkdir(disk.directory.c_str(), 0755);
    std::vector<const place*> places;
    if (input.tmpfs_available) {
        places.push_back(&tmpfs);
    }
    if (options.disk || !input.tmpfs_available) {
        places.push_back(&disk);
    }
    const place& quick = *places.front();

    for (const long size : options.sizes) {
        for (const place* where : places) {
            for (const workload& kind : workloads) {
                (void)std::fprintf(stderr, "measuring %ld records, %s, on %s, %d rounds ...\n",
                                   size, kind.name, where->name, options.rounds);
                input.timed.push_back(measure(options, *where, size, kind, cpus));
            }
        }
    }
    for (const long size : options.memory_sizes) {
        (void)std::fprintf(stderr, "measuring the peak memory at %ld records on %s ...\n", size,
                           quick.name);
        measure_memory(options, quick, size, cpus, input.memory);
    }
    (void)std::fprintf(stderr, "measuring a 10-record run against --version ...\n");
    input.start = measure_start(options, quick, cpus);
    (void)std::fprintf(stderr, "measuring the progress line ...\n");
    input.progress = measure_progress_line(options, cpus);
    measure_store_costs(options, quick, cpus, input.write_us, input.store_us);
    print_report(input);
    if (mounted_here) {
        (void)umount2(tmpfs_directory.c_str(), MNT_DETACH);
    }
    std::printf("\n%d rounds, CPU %d timed, %.0f s in all\n", options.rounds, cpus.timed,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}
