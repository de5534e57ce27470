// Section 7: the Goldbach verification of typed even numbers.
#include <cstdint>
#include <cstdio>

#include "demo/console.h"
#include "demo/sections.h"
#include "demo/texts.h"

namespace {

// The typed number must be a positive even integer as typed: its digit string ends at the units
// digit, its lowest limb is even, and it is neither zero nor negative.
bool acceptable(const CJD* n) {
  if (n->le10 != std::int64_t{n->mi} + 1) return false;
  if (n->l[0] % 2 != 0) return false;
  return n->lew > 0 && n->f_ == 0;
}

}  // namespace

bool goldbach(Records& r) {
  console::line(text::kGoldbachPrompt);
  for (;;) {
    if (!read_number(&r.a2)) return false;
    if (!acceptable(&r.a2)) {
      console::line(text::kDataError);
      continue;
    }
    // The pairs (1, n - 1), (3, n - 3), ... in this order, one dot for each pair tested.
    fuzhi(&r.a1, 1);
    r.a6 = r.a2;
    minus(&r.a6, 1);
    console::write(text::kSearching);
    for (;;) {
      std::putchar('.');
      std::fflush(stdout);
      if (ss(&r.a1) == 1 && ss(&r.a6) == 1) break;
      add(&r.a1, 2);
      minus(&r.a6, 2);
    }
    std::putchar('\n');
    printsci(&r.a2);
    console::write(" = ");
    printsci(&r.a1);
    console::write(" + ");
    printsci(&r.a6);
    std::putchar('\n');
    // The first character after the typed number: "n" or "N" asks for another number.
    const int c = console::pause();
    if (c != 'n' && c != 'N') return true;
  }
}
