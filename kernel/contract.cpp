// The one way out of a broken contract, shared by the kernels' asserts and the record operations'
// checks (number/contract.cpp).
#include "kernel/contract.h"

#include <cstdio>
#include <cstdlib>

namespace cjd::detail {

void contract_failed(const char* function, const char* what) {
  std::fflush(stdout);
  std::fprintf(stderr, "cjd: %s: %s\n", function, what);
  std::abort();
}

}  // namespace cjd::detail
