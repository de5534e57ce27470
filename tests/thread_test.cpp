// The working length per thread: threads computing at the same time with different working
// lengths get, result for result, what one thread computing alone at that length gets. Built with
// -fsanitize=thread by .ci/steps/25-tsan.sh, which also reports any data race on the way.
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <cjd/convert.h>
#include <cjd/decimal.h>
#include "kernel/dispatch.h"
#include "support.h"

namespace {

// From the shortest working length to the longest, the demo's two among them.
constexpr std::int32_t kLengths[] = {1, 2, 3, 4, 5, 7, 13, 25, 40, 57, 80, 98};

std::string Describe(const CJD& e) {
  return cjd::to_fixed_string(e) + " " + Show(e);
}

std::string Describe(const cjd::ParseResult& p, const CJD& e) {
  if (!p) return std::string("refused: ") + p.reason + " at " + std::to_string(p.offset);
  return Describe(e) + (p.inexact ? " inexact" : "");
}

// One fixed run of operations at the calling thread's working length: the C-style functions, the
// readers and writers of text, and Decimal. Every result goes into the list as text that shows
// each stored limb, so that any difference shows.
std::vector<std::string> RunOperations() {
  std::vector<std::string> out;
  CJD one{}, three{}, q{}, x{}, y{}, r{};
  fuzhi(&one, 1);
  fuzhi(&three, 3);
  const int flag = xchu(&one, &three, &q);
  out.push_back(std::to_string(flag) + " " + Describe(q));
  const cjd::ParseResult px =
      cjd::parse("-12345678901234567890.123456789012345678901234567890123456789e-3", &x);
  out.push_back(Describe(px, x));
  const cjd::ParseResult py = cjd::parse_groups("98,7654,3210,1234e5", &y);
  out.push_back(Describe(py, y));
  add(&x, &q, &r);
  out.push_back(Describe(r));
  minus(&q, &x, &r);
  out.push_back(Describe(r));
  xxxx(&x, &q, &r);
  out.push_back(Describe(r));
  const int order = cmpcjd(&x, &q);
  out.push_back(std::to_string(order) + " " + cjd::to_string(x) + " " + cjd::to_sci_string(q));
  // Decimal follows the thread's own context, set here from the working length so that the
  // threads round at different precisions and in different modes at once.
  cjd::Context c;
  c.digits = 4 * GM;
  c.rounding = static_cast<cjd::Rounding>(GM % 8);
  const cjd::LocalContext context(c);
  const cjd::Decimal d = (cjd::Decimal(INT64_MAX) * cjd::Decimal("1.000000000000000000001") - 7) /
                         cjd::Decimal("-0.0000123");
  out.push_back(d.to_string() + " " + Describe(d.record()) + " flags " +
                std::to_string(static_cast<unsigned>(cjd::context().flags)));
  return out;
}

TEST(Threads, EachThreadComputesAtItsOwnWorkingLength) {
  constexpr std::size_t kThreads = sizeof kLengths / sizeof kLengths[0];
  std::vector<std::vector<std::string>> want;
  for (std::int32_t gm : kLengths) {
    GmScope scope(gm);
    want.push_back(RunOperations());
  }

  // All threads start together and repeat their run, so that the runs overlap; each keeps the
  // first result that differs from the single-thread one, or the last.
  constexpr int kRounds = 100;
  std::vector<std::vector<std::string>> got(kThreads);
  std::atomic<std::size_t> waiting{kThreads};
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      cjd::WorkingLength scope(kLengths[i]);
      --waiting;
      while (waiting.load() != 0) std::this_thread::yield();
      for (int round = 0; round < kRounds; ++round) {
        got[i] = RunOperations();
        if (got[i] != want[i]) break;
      }
    });
  }
  for (std::thread& t : threads) t.join();

  for (std::size_t i = 0; i < kThreads; ++i) {
    SCOPED_TRACE("GM " + std::to_string(kLengths[i]));
    EXPECT_EQ(want[i], got[i]);
  }
}

// The kernel path is one value for the whole process (kernel/dispatch.h). Threads that compute
// while another switches it from path to path get, result for result, what one thread computing
// alone gets: every path gives the same records, and the switch is read and written atomically
// (under -fsanitize=thread, any race on it would be reported).
TEST(Threads, SwitchingTheKernelPathWhileOthersCompute) {
  constexpr std::size_t kThreads = sizeof kLengths / sizeof kLengths[0];
  const cjd::detail::KernelPath before = cjd::detail::kernel_path();
  std::vector<std::vector<std::string>> want;
  for (std::int32_t gm : kLengths) {
    GmScope scope(gm);
    want.push_back(RunOperations());
  }

  std::atomic<bool> done{false};
  std::thread switcher([&] {
    for (int round = 0; !done.load(); ++round) {
      cjd::detail::force_kernel_path(
          static_cast<cjd::detail::KernelPath>(round % cjd::detail::kKernelPaths));
      std::this_thread::yield();
    }
  });
  constexpr int kRounds = 50;
  std::vector<std::vector<std::string>> got(kThreads);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      cjd::WorkingLength scope(kLengths[i]);
      for (int round = 0; round < kRounds; ++round) {
        got[i] = RunOperations();
        if (got[i] != want[i]) break;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  done = true;
  switcher.join();
  cjd::detail::force_kernel_path(before);

  for (std::size_t i = 0; i < kThreads; ++i) {
    SCOPED_TRACE("GM " + std::to_string(kLengths[i]));
    EXPECT_EQ(want[i], got[i]);
  }
}

TEST(Threads, EveryThreadStartsAtWorkingLength40) {
  GmScope scope(7);
  std::int32_t seen = 0;
  std::thread([&] { seen = GM; }).join();
  EXPECT_EQ(seen, 40);
  EXPECT_EQ(GM, 7);  // the other thread's length is its own
}

TEST(Threads, GuardsRestoreTheEnclosingLength) {
  const std::int32_t before = GM;
  {
    cjd::WorkingLength outer(4);
    {
      cjd::WorkingLength inner(98);
      EXPECT_EQ(GM, 98);
    }
    EXPECT_EQ(GM, 4);
  }
  EXPECT_EQ(GM, before);
}

}  // namespace
