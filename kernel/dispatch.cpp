// The kernel path: one atomic value, -1 until the first call decides it.
#include "kernel/dispatch.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace cjd::detail {

namespace {

// The widest path the processor offers, or the one CJD_KERNEL_PATH names if it is offered.
KernelPath initial_path() {
  if (const char* name = std::getenv("CJD_KERNEL_PATH")) {
    for (int i = 0; i < kKernelPaths; ++i) {
      const auto path = static_cast<KernelPath>(i);
      if (std::strcmp(name, kernel_path_name(path)) == 0 && kernel_path_available(path))
        return path;
    }
  }
  for (int i = kKernelPaths - 1; i > 0; --i) {
    const auto path = static_cast<KernelPath>(i);
    if (kernel_path_available(path)) return path;
  }
  return KernelPath::kPortable;
}

}  // namespace

std::atomic<int> chosen_kernel_path{-1};

const char* kernel_path_name(KernelPath path) {
  switch (path) {
    case KernelPath::kPortable:
      return "portable";
    case KernelPath::kSse2:
      return "sse2";
    case KernelPath::kAvx2:
      return "avx2";
    case KernelPath::kAvx512:
      return "avx512";
  }
  return "portable";
}

bool kernel_path_available(KernelPath path) {
  switch (path) {
    case KernelPath::kPortable:
      return true;
    case KernelPath::kSse2:
#if defined(__x86_64__) && defined(__SSE2__)
      return true;
#else
      return false;
#endif
    case KernelPath::kAvx2:
#if defined(__x86_64__) && defined(__GNUC__)
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx2") != 0;
#else
      return false;
#endif
    case KernelPath::kAvx512:
#if defined(__x86_64__) && defined(__GNUC__)
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx512f") != 0;
#else
      return false;
#endif
  }
  return false;
}

KernelPath choose_kernel_path() {
  int path = chosen_kernel_path.load(std::memory_order_relaxed);
  if (path < 0) {
    // Every thread that gets here first computes the same choice; the first store wins.
    int expected = -1;
    const int initial = static_cast<int>(initial_path());
    path = chosen_kernel_path.compare_exchange_strong(expected, initial, std::memory_order_relaxed)
               ? initial
               : expected;
  }
  return static_cast<KernelPath>(path);
}

bool force_kernel_path(KernelPath path) {
  if (!kernel_path_available(path)) return false;
  chosen_kernel_path.store(static_cast<int>(path), std::memory_order_relaxed);
  return true;
}

}  // namespace cjd::detail
