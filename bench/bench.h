// Shared parts of cjd-bench: where the text forms are written, how benchmarks are registered so
// that the summary can put cjd and its peers side by side, and the registration of each group.
#ifndef CJD_BENCH_BENCH_H
#define CJD_BENCH_BENCH_H

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>

namespace cjd_bench {

// /dev/null, opened for writing: the text forms are produced and thrown away.
std::FILE* null_stream();

// How a group of benchmarks is timed. Every benchmark runs `repetitions` times; the summary uses
// the median of the repetitions' CPU time per iteration.
struct Timing {
  int repetitions;
  double min_time;  // seconds per repetition; 0 runs exactly one iteration per repetition
};

// A group of rows in the summary: its title and the unit of its figures ("ns", "us" or "ms").
void section(const std::string& id, const std::string& title, const std::string& unit);

// A row of the summary is one piece of work (`op`) within a group (`section`); each
// implementation that does it is one benchmark named "section/op/impl". The implementation
// "cjd" is compared with every other one in the row.
void add_benchmark(const std::string& section, const std::string& op, const std::string& impl,
                   const Timing& timing, std::function<void(benchmark::State&)> fn);

// The operations at the working lengths 40 and 4 (operations.cpp).
void register_operations(const Timing& timing);
// The factorial table and the Goldbach verification (tables.cpp).
void register_tables(const Timing& quick, const Timing& slow);

}  // namespace cjd_bench

#endif  // CJD_BENCH_BENCH_H
