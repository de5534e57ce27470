// cjd-bench: runs every registered benchmark (Google Benchmark flags apply, such as
// --benchmark_filter), then prints a summary: the median CPU time of cjd and of each peer for the
// same work, the ratio cjd/peer, and the performance goals with their state.
//
//   cjd-bench [--quick] [Google Benchmark flags]
//
// --quick runs one short repetition of everything (a check that the program works, not a
// measurement). The exit status is 1 when a benchmark stopped with an error: each one first checks
// that cjd's result is the peer's (the factorials, the Goldbach pairs) or that its operands keep
// their stored form.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench.h"
#include "kernel/dispatch.h"

namespace cjd_bench {
namespace {

struct Row {
  std::string section, op;
  std::vector<std::string> impls;
};

struct Section {
  std::string id, title, unit;
  std::vector<std::string> peers;  // every implementation but cjd, in registration order
};

std::vector<Section>& sections() {
  static std::vector<Section> s;
  return s;
}
std::vector<Row>& rows() {
  static std::vector<Row> r;
  return r;
}
// Set when a benchmark stopped with an error (such as a result that differs from the peer's).
bool& failed() {
  static bool f = false;
  return f;
}
// CPU time per iteration in ns of every repetition, by benchmark name.
std::map<std::string, std::vector<double>>& times() {
  static std::map<std::string, std::vector<double>> t;
  return t;
}

Section* find_section(const std::string& id) {
  for (Section& s : sections()) {
    if (s.id == id) return &s;
  }
  return nullptr;
}

std::string name_of(const std::string& section, const std::string& op, const std::string& impl) {
  return section + "/" + op + "/" + impl;
}

// Shows the median of repeated runs (or the single run) and keeps every repetition's time.
class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& r : runs) {
      if (r.error_occurred) failed() = true;
      if (r.run_type == Run::RT_Iteration) {
        if (!r.error_occurred) {
          times()[r.run_name.function_name].push_back(
              r.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(r.time_unit));
        }
        if (r.repetitions <= 1 || r.error_occurred) shown.push_back(r);
      } else if (r.aggregate_name == "median") {
        shown.push_back(r);
      }
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }
};

std::optional<double> median_ns(const std::string& name) {
  auto it = times().find(name);
  if (it == times().end() || it->second.empty()) return std::nullopt;
  std::vector<double> v = it->second;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::optional<double> median_ns(const std::string& section, const std::string& op,
                                const std::string& impl) {
  return median_ns(name_of(section, op, impl));
}

double unit_ns(const std::string& unit) {
  if (unit == "us") return 1e3;
  if (unit == "ms") return 1e6;
  return 1;
}

std::string figure(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, v < 100 ? "%.1f" : "%.0f", v);
  return buf;
}

std::string ratio_text(double r) {
  char buf[32];
  std::snprintf(buf, sizeof buf, r < 10 ? "%.2f" : "%.0f", r);
  return buf;
}

void print_summary() {
  std::printf("\n## cjd-bench summary: medians of the repetitions, CPU time; ratio = cjd / peer\n");
  std::printf("\n(add and minus on the %s kernel path)\n",
              cjd::detail::kernel_path_name(cjd::detail::kernel_path()));
  for (const Section& s : sections()) {
    bool any = false;
    for (const Row& row : rows()) {
      if (row.section == s.id && median_ns(row.section, row.op, "cjd")) any = true;
    }
    if (!any) continue;
    std::printf("\n%s\n\n| %s | cjd %s |", s.title.c_str(), "work", s.unit.c_str());
    for (const std::string& p : s.peers)
      std::printf(" %s %s | cjd/%s |", p.c_str(), s.unit.c_str(), p.c_str());
    std::printf("\n|---|---:|");
    for (std::size_t i = 0; i < s.peers.size(); ++i) std::printf("---:|---:|");
    std::printf("\n");
    const double scale = unit_ns(s.unit);
    for (const Row& row : rows()) {
      if (row.section != s.id) continue;
      const auto mine = median_ns(row.section, row.op, "cjd");
      if (!mine) continue;
      std::printf("| %s | %s |", row.op.c_str(), figure(*mine / scale).c_str());
      for (const std::string& p : s.peers) {
        const auto theirs = median_ns(row.section, row.op, p);
        if (theirs && *theirs > 0) {
          std::printf(" %s | %s |", figure(*theirs / scale).c_str(),
                      ratio_text(*mine / *theirs).c_str());
        } else {
          std::printf(" - | - |");
        }
      }
      std::printf("\n");
    }
  }
}

// One goal: the ratio cjd/peer of a row at most `limit` (below it when `strict`).
struct Goal {
  const char* section;
  const char* op;
  const char* peer;
  double limit;
  bool strict;
};

void print_goals() {
  const bool wide = cjd::detail::kernel_path() == cjd::detail::KernelPath::kAvx512;
  const Goal kGoals[] = {
      // Sums: within 3x of mpf on the baseline build, 2x where wider vectors are used.
      {"gm40", "add", "mpf", wide ? 2.0 : 3.0, false},
      {"gm40", "minus", "mpf", wide ? 2.0 : 3.0, false},
      {"gm40", "xxxx", "mpf", 3, false},
      {"gm40", "xxxx", "boost", 1, true},
      {"gm40", "xchu", "mpfr", 4, false},
      {"gm40", "xchu", "boost", 1, true},
      {"gm4", "xchu", "mpfr", 8, false},
      {"gm40", "cmpcjd", "mpf", 2, false},
      {"gm40", "cmpcjd-near", "mpf", 2, false},
      // The value type against the C-style functions on the same operands.
      {"decimal156", "add", "c-style", 1.5, false},
      {"decimal156", "minus", "c-style", 1.5, false},
      {"decimal156", "xxxx", "c-style", 1.5, false},
      {"decimal156", "xchu", "c-style", 1.5, false},
      {"decimal16", "add", "c-style", 1.3, false},
      {"decimal16", "minus", "c-style", 1.3, false},
      {"decimal16", "xxxx", "c-style", 1.3, false},
      {"decimal16", "xchu", "c-style", 1.3, false},
      {"factorial", "1..200", "mpz", 1, true},
      {"goldbach", "99999998", "u64", 100, false},
      {"goldbach", "9999999999999998", "u64", 3, false},
      // The functions of Decimal: below Boost's decimal type at every precision, within 5x of
      // MPFR's binary ones at 156 digits.
      {"functions50", "sqrt", "boost", 1, true},
      {"functions50", "exp", "boost", 1, true},
      {"functions50", "log", "boost", 1, true},
      {"functions50", "pow", "boost", 1, true},
      {"functions156", "sqrt", "boost", 1, true},
      {"functions156", "exp", "boost", 1, true},
      {"functions156", "log", "boost", 1, true},
      {"functions156", "pow", "boost", 1, true},
      {"functions360", "sqrt", "boost", 1, true},
      {"functions360", "exp", "boost", 1, true},
      {"functions360", "log", "boost", 1, true},
      {"functions360", "pow", "boost", 1, true},
      {"functions156", "sqrt", "mpfr", 5, false},
      {"functions156", "exp", "mpfr", 5, false},
      {"functions156", "log", "mpfr", 5, false},
      {"functions156", "pow", "mpfr", 5, false},
  };
  std::printf("\n## goals\n\n");
  for (const Goal& g : kGoals) {
    const auto mine = median_ns(g.section, g.op, "cjd");
    const auto theirs = median_ns(g.section, g.op, g.peer);
    std::printf("- %s %s: cjd/%s %s %g: ", g.section, g.op, g.peer, g.strict ? "<" : "<=", g.limit);
    if (!mine || !theirs || *theirs <= 0) {
      std::printf("not measured\n");
      continue;
    }
    const double r = *mine / *theirs;
    const bool met = g.strict ? r < g.limit : r <= g.limit;
    std::printf("%s (%s)\n", ratio_text(r).c_str(), met ? "met" : "NOT met");
  }
}

}  // namespace

std::FILE* null_stream() {
  static std::FILE* fp = [] {
    std::FILE* f = std::fopen("/dev/null", "w");
    if (f == nullptr) {
      std::perror("/dev/null");
      std::exit(1);
    }
    return f;
  }();
  return fp;
}

void section(const std::string& id, const std::string& title, const std::string& unit) {
  if (find_section(id) == nullptr) sections().push_back({id, title, unit, {}});
}

void add_benchmark(const std::string& section, const std::string& op, const std::string& impl,
                   const Timing& timing, std::function<void(benchmark::State&)> fn) {
  Section* s = find_section(section);
  if (s == nullptr) {
    cjd_bench::section(section, section, "ns");
    s = find_section(section);
  }
  if (impl != "cjd" && std::find(s->peers.begin(), s->peers.end(), impl) == s->peers.end()) {
    s->peers.push_back(impl);
  }
  auto row = std::find_if(rows().begin(), rows().end(),
                          [&](const Row& r) { return r.section == section && r.op == op; });
  if (row == rows().end()) {
    rows().push_back({section, op, {}});
    row = rows().end() - 1;
  }
  row->impls.push_back(impl);

  benchmark::internal::Benchmark* b =
      benchmark::RegisterBenchmark(name_of(section, op, impl).c_str(), std::move(fn));
  b->Unit(benchmark::kNanosecond)->Repetitions(timing.repetitions);
  if (timing.min_time > 0) {
    b->MinTime(timing.min_time);
  } else {
    b->Iterations(1);
  }
}

}  // namespace cjd_bench

int main(int argc, char** argv) {
  bool quick = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::strcmp(argv[i], "--quick") == 0) {
      quick = true;
    } else {
      args.push_back(argv[i]);
    }
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;

  const cjd_bench::Timing fast = quick ? cjd_bench::Timing{1, 0.01} : cjd_bench::Timing{7, 0.1};
  const cjd_bench::Timing slow = quick ? cjd_bench::Timing{1, 0} : cjd_bench::Timing{5, 0};
  cjd_bench::register_operations(fast);
  cjd_bench::register_tables(fast, slow);

  cjd_bench::Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  cjd_bench::print_summary();
  cjd_bench::print_goals();
  return cjd_bench::failed() ? 1 : 0;
}
