// The benchmark's report: its tables in the README's form, and every goal met
// or missed with its figure.
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "bench/measurement.h"

namespace {

// The run goals and the time breakdown take only measurements of exactly this many records; the
// tables print other sizes too.
constexpr long goal_size = 1000000;

// Peaks this close count as the same: the kernel counts a process's resident
// pages in counters of each CPU and takes the peak from an approximate sum
// of them, so that the peaks of runs alike differ by a few hundred KiB.
constexpr long flat_kib = 512;

void print_machine()
{
    utsname system{};
    (void)uname(&system);
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    std::string model = "unknown processor";
    while (std::getline(cpuinfo, line)) {
        if (line.starts_with("model name")) {
            // A colon and a space stand before the model, so the text starts two characters after
            // the colon's position. The first processor's entry stands for all, and without such a
            // line the placeholder is printed.
            model = line.substr(line.find(':') + 2);
            break;
        }
    }
    std::printf("machine: %s, %ld CPUs, %s %s\n\n", model.c_str(), sysconf(_SC_NPROCESSORS_ONLN),
                system.sysname, system.release);
}

// Uses the median whole run: 1,000,000 records in 0.05 s give 20,000,000. A median of 0 gives 0
// instead of a division by zero.
double records_per_second(const measurement& result)
{
    const double seconds = result.seconds(WHOLE_RUN).median;
    return seconds > 0 ? static_cast<double>(result.size) / seconds : 0;
}

// Prints a row for each timed measurement taken on tmpfs and leaves the others to
// print_disk_table, so a measurement appears in just one of the two tables. The arguments have to
// stay in the order of the column titles, and the row of dashes needs an entry for each column.
void print_tmpfs_table(const report_input& input)
{
    std::printf("On tmpfs (no disk in the figures):\n\n");
    std::printf("| records | workload | msgveil records/s | whole run / bulk pass | whole run / "
                "read-only pass | file layer / whole run | file layer / mapped floor | mapped "
                "floor / bulk pass | Python / msgveil | direct port / msgveil | terminal / "
                "redirected | bytes to the terminal |\n");
    std::printf("|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const measurement& result : input.timed) {
        if (!result.where->on_tmpfs) {
            continue;
        }
        std::printf("| %ld | %s | %.0f | %s | %s | %s | %s | %s | %s | %s | %s | %ld |\n",
                    result.size, result.kind->name, records_per_second(result),
                    figure(result.ratio(WHOLE_RUN, BULK_PASS)).c_str(),
                    figure(result.ratio(WHOLE_RUN, READ_PASS)).c_str(),
                    figure(result.ratio(FILE_LAYER, WHOLE_RUN)).c_str(),
                    figure(result.ratio(FILE_LAYER, MAPPED_PASS)).c_str(),
                    figure(result.ratio(MAPPED_PASS, BULK_PASS)).c_str(),
                    figure(result.ratio(PYTHON_SCRIPT, WHOLE_RUN)).c_str(),
                    figure(result.ratio(DIRECT_PORT, WHOLE_RUN)).c_str(),
                    figure(result.ratio(TERMINAL_RUN, WHOLE_RUN)).c_str(), result.terminal_bytes);
    }
}

// The sync column is a difference in milliseconds between the bulk pass with and without the
// fdatasync; the other figures after the record rate are ratios. The whole run is set against both
// passes, so the share of the sync can be told from that of the program.
void print_disk_table(const report_input& input)
{
    std::printf("\nOn the benchmark's disk (every command that stores ends with fdatasync, "
                "but the bulk pass without sync):\n\n");
    std::printf("| records | workload | msgveil records/s | whole run / (bulk pass + sync) | "
                "whole run / bulk pass | (bulk pass + sync) / bulk pass | the sync, ms | file "
                "layer / mapped floor | Python / msgveil |\n");
    std::printf("|---:|---|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const measurement& result : input.timed) {
        if (result.where->on_tmpfs) {
            continue;
        }
        std::printf("| %ld | %s | %.0f | %s | %s | %s | %s | %s | %s |\n", result.size,
                    result.kind->name, records_per_second(result),
                    figure(result.ratio(WHOLE_RUN, BULK_SYNC_PASS)).c_str(),
                    figure(result.ratio(WHOLE_RUN, BULK_PASS)).c_str(),
                    figure(result.ratio(BULK_SYNC_PASS, BULK_PASS)).c_str(),
                    figure(result.difference_ms(BULK_SYNC_PASS, BULK_PASS), 1).c_str(),
                    figure(result.ratio(FILE_LAYER, MAPPED_PASS)).c_str(),
                    figure(result.ratio(PYTHON_SCRIPT, WHOLE_RUN)).c_str());
    }
}

double mib(long kib)
{
    return static_cast<double>(kib) / 1024.0;
}

// Peak resident memory by place, size and workload: the most of every run.
using memory_table = std::map<std::pair<std::string, long>, std::array<long, workloads.size()>>;

// Merges the peaks of the timed runs with the separate memory figures, keeping the larger where
// both cover the same place, size and workload: 3000 and 3200 KiB leave 3200.
memory_table memory_of(const report_input& input)
{
    memory_table table;
    const auto note = [&table](const place* where, long size, const workload* kind, long kib) {
        // Indexing adds a missing row filled with zeros, so a 0 in the table means that no peak
        // was noted for that workload.
        auto& row = table[{where->name, size}];
        // The column is the pointer's distance from the start of workloads, so kind has to point
        // into that array itself; a pointer to a copied entry would give a meaningless index.
        const auto index = static_cast<std::size_t>(kind - workloads.data());
        row[index] = std::max(row[index], kib);
    };
    for (const measurement& result : input.timed) {
        note(result.where, result.size, result.kind, result.peak_kib);
    }
    for (const memory_figure& result : input.memory) {
        note(result.where, result.size, result.kind, result.peak_kib);
    }
    return table;
}

void print_memory_table(const memory_table& table)
{
    std::printf("\nPeak resident memory of msgveil (redirected and in a terminal):\n\n");
    std::printf("| records | on | W1 | W2 | W3 |\n|---:|---|---:|---:|---:|\n");
    // The map yields its rows by place name and then by rising size. The columns follow the order
    // of workloads, and a workload without a peak prints as 0.00 MiB.
    for (const auto& [key, row] : table) {
        std::printf("| %ld | %s | %.2f MiB | %.2f MiB | %.2f MiB |\n", key.second,
                    key.first.c_str(), mib(row[0]), mib(row[1]), mib(row[2]));
    }
}

// The first line gives times, the second how many times the row write each window way costs.
// Writing on every line is also set against vsnprintf, which shows what is spent beyond making the
// text.
void print_progress(const progress_figures& progress)
{
    std::printf(
        "\nProgress line, a line per record in a terminal, ns a line: as msgveil "
        "writes it %s; written in the window on every line %s; the row write (its floor) %s; "
        "vsnprintf %s\n",
        figure(progress.nanoseconds(AS_MSGVEIL), 1).c_str(),
        figure(progress.nanoseconds(EVERY_LINE), 1).c_str(),
        figure(progress.nanoseconds(ROW_WRITE), 1).c_str(),
        figure(progress.nanoseconds(VSNPRINTF), 1).c_str());
    std::printf("  as msgveil / row write %s; every line / row write %s; every line / vsnprintf "
                "%s\n",
                figure(progress.ratio(AS_MSGVEIL, ROW_WRITE)).c_str(),
                figure(progress.ratio(EVERY_LINE, ROW_WRITE)).c_str(),
                figure(progress.ratio(EVERY_LINE, VSNPRINTF)).c_str());
}

// The text is padded to 62 columns so that the results line up; a longer text is printed whole and
// pushes its result to the right.
void print_goal(const std::string& text, const std::string& result)
{
    std::printf("  %-62s %s\n", text.c_str(), result.c_str());
}

// at_most tells which side of the goal is good: true for limits such as <= 1.5, false for gains
// such as >= 15. Callers also spell the limit out in the text, so the two have to be changed
// together.
void print_ratio_goal(const std::string& text, const spread& value, double goal, bool at_most)
{
    print_goal(text, figure(value) + ": " + verdict(value, goal, at_most));
}

// Picks the goals by place and workload. On tmpfs a workload that changes records is held against
// the bulk pass, and one that changes nothing against the read-only pass. On disk only the
// changing workloads get a goal against the synced pass. The Python goal is printed for both
// places.
void print_run_goals(const report_input& input)
{
    bool any = false;
    for (const measurement& result : input.timed) {
        if (result.size != goal_size) {
            continue;
        }
        any = true;
        const std::string of = std::string(", ") + result.kind->name + ", " + result.where->name;
        if (result.where->on_tmpfs) {
            if (result.kind->changes) {
                print_ratio_goal("whole run / bulk pass <= 1.5" + of,
                                 result.ratio(WHOLE_RUN, BULK_PASS), 1.5, true);
            } else {
                print_ratio_goal("whole run / read-only pass <= 2" + of,
                                 result.ratio(WHOLE_RUN, READ_PASS), 2, true);
            }
            print_ratio_goal("direct port / msgveil >= 15" + of,
                             result.ratio(DIRECT_PORT, WHOLE_RUN), 15, false);
            print_ratio_goal("terminal / redirected <= 1.03" + of,
                             result.ratio(TERMINAL_RUN, WHOLE_RUN), 1.03, true);
            // The limit is inclusive: 262,144 bytes still meet it.
            print_goal("at most 256 KiB to the terminal" + of,
                       std::to_string(result.terminal_bytes) +
                           " bytes: " + (result.terminal_bytes <= 256L * 1024 ? "met" : "MISSED"));
        } else if (result.kind->changes) {
            print_ratio_goal("whole run / (bulk pass + fdatasync) <= 1.2" + of,
                             result.ratio(WHOLE_RUN, BULK_SYNC_PASS), 1.2, true);
        }
        print_ratio_goal("Python script / msgveil >= 5" + of,
                         result.ratio(PYTHON_SCRIPT, WHOLE_RUN), 5, false);
    }
    // Without a measurement of the goal size, the section says so instead of staying empty.
    if (!any) {
        print_goal("the run goals, at 1,000,000 records", "not measured");
    }
}

// Checks the highest peak of all against 8 MiB and, for each place and workload, the gap between
// the least and the most from 100,000 records up. Smaller sizes count for the first check only.
// Sizes that were asked for but have no row are listed at the end.
void print_memory_goal(const memory_table& table, const std::vector<long>& sizes_asked)
{
    long highest = 0;
    bool flat = true;
    double widest = 0;
    std::map<std::pair<std::string, std::size_t>, std::pair<long, long>> from_100000;
    for (const auto& [key, row] : table) {
        for (std::size_t kind = 0; kind < row.size(); ++kind) {
            highest = std::max(highest, row[kind]);
            // A workload without a peak is left out: its 0 would pull the least down, and
            // range.first itself uses 0 to mean not yet set.
            if (key.second >= 100000 && row[kind] > 0) {
                auto& range = from_100000[{key.first, kind}];
                range.first = range.first == 0 ? row[kind] : std::min(range.first, row[kind]);
                range.second = std::max(range.second, row[kind]);
            }
        }
    }
    for (const auto& [key, range] : from_100000) {
        widest = std::max(widest, mib(range.second - range.first));
        // Peaks of 3000, 3400 and 3600 KiB give a gap of 600 KiB, shown as 0.59 MiB and above the
        // 512 allowed; one such workload misses the goal for all. A single size gives a gap of 0.
        flat = flat && range.second - range.first <= flat_kib;
    }
    std::array<char, 160> text{};
    (void)std::snprintf(text.data(), text.size(), "%.2f MiB at most: %s", mib(highest),
                        highest <= 8L * 1024 ? "met" : "MISSED");
    std::string unmeasured;
    for (const long size : sizes_asked) {
        bool seen = false;
        for (const auto& entry : table) {
            // One place with this size is enough for it to count as measured.
            seen = seen || entry.first.second == size;
        }
        if (!seen) {
            std::array<char, 24> number{};
            (void)std::snprintf(number.data(), number.size(), " %ld", size);
            unmeasured += number.data();
        }
    }
    // This has to run before text is filled again for the next goal.
    print_goal("peak RSS <= 8 MiB at every size measured", text.data());
    (void)std::snprintf(text.data(), text.size(),
                        "%.2f MiB between the least and the most of a workload: %s", widest,
                        flat ? "met" : "MISSED");
    print_goal("peak RSS the same (within 0.5 MiB) from 100,000 records up", text.data());
    if (!unmeasured.empty()) {
        print_goal("sizes of the memory goal not measured:", unmeasured);
    }
}

}  // namespace

// Prints the measurements first and the verdicts after them. The memory table is built once, so
// the printed peaks and the memory goal rest on the same numbers.
void print_report(const report_input& input)
{
    print_machine();
    std::printf("Ratios: median (first-third quartile) of the per-round ratios.\n\n");
    if (!input.tmpfs_available) {
        std::printf("NO TMPFS: it could not be mounted; the tmpfs figures are missing.\n\n");
    }
    print_tmpfs_table(input);
    print_disk_table(input);
    const memory_table memory = memory_of(input);
    print_memory_table(memory);
    print_progress(input.progress);
    std::printf("\nA run of a 10-record area / msgveil --version: in a terminal %s (%s ms "
                "against %s ms), redirected %s (%s ms against %s ms)\n",
                figure(input.start.terminal).c_str(), figure(input.start.small_run_ms).c_str(),
                figure(input.start.version_ms).c_str(), figure(input.start.redirected).c_str(),
                figure(input.start.small_run_redirected_ms).c_str(),
                figure(input.start.version_redirected_ms).c_str());
    std::printf("  (the pseudo-terminal's own cost, --version in it less --version redirected: "
                "%.2f ms)\n",
                input.start.version_ms.median - input.start.version_redirected_ms.median);
    // These two costs are for information; the list of goals below has none for them.
    std::printf("positioned one-byte write: %.2f us; first store to a mapped page: %.2f us "
                "(tmpfs)\n",
                input.write_us, input.store_us);

    std::printf("\ngoals (at 1,000,000 records unless said):\n");
    print_run_goals(input);
    print_memory_goal(memory, input.memory_sizes_asked);
    print_ratio_goal("10-record run / msgveil --version <= 1.5, in a terminal",
                     input.start.terminal, 1.5, true);

    std::printf("\nwhere the time goes, at 1,000,000 records on tmpfs (the floors):\n");
    for (const measurement& result : input.timed) {
        if (result.size != goal_size || !result.where->on_tmpfs) {
            continue;
        }
        // The medians come from separate runs, so the rest is found by subtraction and not timed:
        // 50 ms for the whole run and 42 ms for the file layer leave 8 ms. Noise can even make it
        // negative.
        const double whole = result.seconds(WHOLE_RUN).median;
        const double layer = result.seconds(FILE_LAYER).median;
        const double floor = result.seconds(MAPPED_PASS).median;
        std::printf("  %s: whole run %.1f ms = file layer %.1f ms (its floor, the mapped pass, "
                    "%.1f ms) + the rest %.1f ms (progress line, console, process)\n",
                    result.kind->name, whole * 1e3, layer * 1e3, floor * 1e3,
                    (whole - layer) * 1e3);
    }
    std::printf("  progress line: as msgveil writes it %s ns a record against its floor, "
                "the row write, %s ns\n",
                figure(input.progress.nanoseconds(AS_MSGVEIL), 1).c_str(),
                figure(input.progress.nanoseconds(ROW_WRITE), 1).c_str());
}
