// Text forms of plain limb arrays: "xx" forms on the console, the table form in a file, and the
// line reader.
#include <algorithm>

#include <cjd/plain.h>
#include "kernel/limbs.h"
#include "kernel/text_out.h"
#include "number/operands.h"

using namespace cjd;
using namespace cjd::detail;

namespace {

// GBK bytes of the full-width brackets that enclose the digit count in the table form. The table
// file is GBK whatever the console uses, so these bytes are part of its format.
constexpr const char* kFullWidthOpen = "\xA3\xA8";   // （
constexpr const char* kFullWidthClose = "\xA3\xA9";  // ）

// The digit string: the top limb without leading zeros, then four digits for each lower limb.
void write_digits(TextOut& out, const std::int32_t* e, int b) {
  out.decimal(e[b - 1]);
  for (int i = b - 2; i >= 0; --i) out.four_digits(e[i]);
}

}  // namespace

void printpoint(const std::int32_t* e) {
  TextOut out(stdout);
  const int b = zu_wlen(e);
  out.put("xx");
  if (b == 0) {
    out.put('0');
  } else {
    write_digits(out, e, b);
  }
  out.put("xx");
}

void fprintpo(std::FILE* fp, const std::int32_t* e) {
  TextOut out(fp);
  const int b = zu_wlen(e);
  if (b == 0) {
    out.put('0');
  } else {
    write_digits(out, e, b);
  }
  out.put(kFullWidthOpen);
  out.put("10^");
  out.decimal(b == 0 ? 1 : zu_10len(e));
  out.put(kFullWidthClose);
  out.put('\n');
}

void printsci(const std::int32_t* e) {
  TextOut out(stdout);
  const int b = zu_wlen(e);
  if (b == 0) {
    out.put("0.x10^0xx");
    return;
  }
  const int q = zu_10len(e) - 1;
  const std::int32_t t = e[b - 1];
  // Digits of the top limb less one; a top limb outside 1..9999 gets no head.
  const int k = (t > 0 ? digit_count(t) : 0) - 1;
  if (k >= 0 && k <= 3) {
    static constexpr std::int32_t kScale[] = {1, 10, 100, 1000};
    out.decimal(t / kScale[k]);
    out.put('.');
    // The rest of the top limb in exactly k digits.
    const std::int32_t rest = t % kScale[k];
    for (std::int32_t w = kScale[k] / 10; w >= 1; w /= 10) {
      out.put(static_cast<char>('0' + rest / w % 10));
    }
  }
  // At most six lower limbs follow; the digits below them are dropped, not rounded.
  for (int i = b - 2; i >= 0 && i >= b - 7; --i) out.four_digits(e[i]);
  out.put("x10^");
  out.decimal(q);
  out.put("xx");
}

int scanfsci(cjd::CharSource& in, std::FILE* out, std::int32_t* a3) {
  // One line, of which the first 99 characters are kept (the size of the classic line buffer);
  // the rest of the line is dropped. Only decimal digits are taken; any other character is
  // skipped, so no limb is ever built from a character code.
  constexpr int kLineChars = 99;
  char digits[kLineChars];
  int k = 0;
  int kept = 0;
  const int n = cjd::detail::plain_length("scanfsci");
  cjd::detail::clear_limbs(a3, 0, n);
  int c = in.get();
  if (c == EOF) return 0;  // end of input: the value zero, as the record reader leaves
  for (; c != EOF && c != '\n'; c = in.get()) {
    if (kept++ >= kLineChars) continue;
    if (c >= '0' && c <= '9') digits[k++] = static_cast<char>(c - '0');
  }

  // Groups of four from the right end, least significant limb first; limbs from GM up (beyond
  // what the array is known to hold) are not written.
  int limb = 0;
  for (int j = k; j > 0 && limb < n; j -= 4, ++limb) {
    std::int32_t v = 0;
    for (int x = std::max(j - 4, 0); x < j; ++x) v = v * 10 + digits[x];
    a3[limb] = v;
  }
  std::fputc('\n', out);
  return 1;
}

int scanfsci(std::int32_t* a3) {
  cjd::StdinSource in(stdin);
  return scanfsci(in, stdout, a3);
}
