// What the benchmark measured: the seconds of every command in every round,
// for each place, size and workload, and what the report makes of them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "bench/progress_line.h"

enum command {
    WHOLE_RUN,
    TERMINAL_RUN,
    DIRECT_PORT,
    PYTHON_SCRIPT,
    BULK_PASS,
    BULK_SYNC_PASS,
    READ_PASS,
    MAPPED_PASS,
    FILE_LAYER,
    COMMAND_COUNT
};

struct workload {
    const char* name;
    const char* privacy;     // of the records as made
    const char* pass_every;  // "0" for none
    bool changes;            // every converting run changes every record it converts
};

inline constexpr std::array<workload, 3> workloads{{
    {"W1", "private", "0", true},
    {"W2", "public", "0", false},
    {"W3", "private", "7", true},
}};

// Where the areas are: a tmpfs (no disk in the figures) or the file system
// of the work directory (the benchmark's disk).
struct place {
    const char* name;
    std::string directory;
    bool on_tmpfs;
};

struct measurement {
    const place* where = nullptr;
    long size = 0;
    const workload* kind = nullptr;
    std::vector<std::array<double, COMMAND_COUNT>> rounds;  // 0: not run
    long peak_kib = 0;
    long terminal_bytes = 0;

    spread ratio(command above, command below) const
    {
        std::vector<double> ratios;
        for (const auto& seconds : rounds) {
            if (seconds[above] > 0 && seconds[below] > 0) {
                ratios.push_back(seconds[above] / seconds[below]);
            }
        }
        return spread_of(ratios);
    }
    // Milliseconds that `above` took beyond `below`, round by round.
    spread difference_ms(command above, command below) const
    {
        std::vector<double> differences;
        for (const auto& seconds : rounds) {
            if (seconds[above] > 0 && seconds[below] > 0) {
                differences.push_back((seconds[above] - seconds[below]) * 1e3);
            }
        }
        return spread_of(differences);
    }
    spread seconds(command which) const
    {
        std::vector<double> values;
        for (const auto& round : rounds) {
            if (round[which] > 0) {
                values.push_back(round[which]);
            }
        }
        return spread_of(values);
    }
};

// Peak resident memory of msgveil on one area, redirected and in a terminal.
struct memory_figure {
    const place* where = nullptr;
    long size = 0;
    const workload* kind = nullptr;
    long peak_kib = 0;
};

// A 10-record area's run against msgveil --version, round by round.
struct start_figures {
    spread redirected;    // ratio
    spread terminal;      // ratio
    spread version_ms;    // --version in a terminal
    spread small_run_ms;  // the 10-record run in a terminal
    spread version_redirected_ms;
    spread small_run_redirected_ms;
};

struct progress_figures {
    std::vector<progress_round> rounds;

    spread nanoseconds(progress_way way) const
    {
        std::vector<double> values;
        for (const progress_round& round : rounds) {
            values.push_back(round[way] * 1e9);
        }
        return spread_of(values);
    }
    spread ratio(progress_way above, progress_way below) const
    {
        std::vector<double> values;
        for (const progress_round& round : rounds) {
            values.push_back(round[above] / round[below]);
        }
        return spread_of(values);
    }
};

struct report_input {
    std::vector<measurement> timed;
    std::vector<memory_figure> memory;
    start_figures start;
    progress_figures progress;
    double write_us = 0;
    double store_us = 0;
    std::vector<long> memory_sizes_asked;
    bool tmpfs_available = true;
};

void print_report(const report_input& input);
