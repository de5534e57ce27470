// Run-time choice among the kernel variants that use wider instruction sets than the build's
// baseline. The library is compiled for the x86-64 baseline (SSE2); code for wider vectors is
// compiled per function with a target attribute and runs only where the processor offers it.
// The path is chosen once, from the processor's instruction sets, or from the environment variable
// CJD_KERNEL_PATH (portable, sse2, avx2, avx512) when it names a path this machine offers; tests
// and fuzz targets force each path in turn.
#ifndef CJD_KERNEL_DISPATCH_H
#define CJD_KERNEL_DISPATCH_H

#include <atomic>

namespace cjd::detail {

enum class KernelPath {
  kPortable,  // plain C++, any processor
  kSse2,      // four limbs at once: every x86-64
  kAvx2,      // eight limbs at once: AVX2, for processors without AVX-512
  kAvx512,    // sixteen limbs at once with mask registers: AVX-512 F
};
constexpr int kKernelPaths = 4;

// The paths by name, as CJD_KERNEL_PATH spells them.
const char* kernel_path_name(KernelPath path);

// Whether this build and this processor can run the path (the portable one always).
bool kernel_path_available(KernelPath path);

// The path chosen, -1 until the first call of kernel_path() makes the choice.
extern std::atomic<int> chosen_kernel_path;

// Makes the choice (once; every thread that gets there first makes the same) and returns it.
KernelPath choose_kernel_path();

// The path in use. Read from any number of threads at once: the choice is one atomic value, made
// the first time it is asked for. Inline, as every sum asks.
inline KernelPath kernel_path() {
  const int path = chosen_kernel_path.load(std::memory_order_relaxed);
  return path >= 0 ? static_cast<KernelPath>(path) : choose_kernel_path();
}

// Uses the path from now on, in every thread, when this machine offers it; returns whether it
// does (otherwise nothing changes). For tests: switching while other threads compute is safe, but
// the path a concurrent call takes is then either one.
bool force_kernel_path(KernelPath path);

}  // namespace cjd::detail

#endif  // CJD_KERNEL_DISPATCH_H
