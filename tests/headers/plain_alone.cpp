// <cjd/plain.h> included alone: every name its declarations and its inline forms use is declared
// by the headers it includes itself. Each inline form is instantiated here, so that its body is
// checked too.
#include <cjd/plain.h>

void use_plain_arrays(std::int32_t* a, std::int32_t* b, std::FILE* out, cjd::CharSource& in) {
  fuzhi(a, 12L);
  fuzhi(b, 7ULL);
  fuzhi(a, b);
  add(a, b, a);
  xxxx(a, b, a);
  xxxx(a, 3LL, b);
  xchu(a, 5UL, b);
  xchu(a, short{5}, b, 2);
  fprintpo(out, b);
  scanfsci(in, out, a);
  static_cast<void>(zu_wlen(a) + zu_10len(b) + cjd::kMaxLimbDivisor);
}
