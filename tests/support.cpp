/*
 * Builds CJD records for the tests, prints and checks them, and turns them back into exact values.
 * FromDigits, RecordOf and IntegerRecord cut a decimal string into four-digit limbs from the
 * right, so l[0] is the least significant, and ValueOf joins the limbs again and scales by mi. The
 * comparison and validity checks return gtest results and use Show for their failure text. Most of
 * these helpers read GM when called, so the working length must be set before the call.
 */
#include "support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

CJD RecFilled(std::int32_t f, std::initializer_list<std::int32_t> limbs, std::int32_t mi,
              std::int32_t lew, std::int32_t le10, std::int32_t fill) {
  CJD e;
  e.f_ = f;
  // Filling comes first, so the listed limbs overwrite the fill and the rest keep it. The list
  // must fit in the array, as the index is not checked.
  for (std::int32_t& limb : e.l) limb = fill;
  int i = 0;
  for (std::int32_t limb : limbs) e.l[i++] = limb;
  e.mi = mi;
  e.lew = lew;
  e.le10 = le10;
  return e;
}

CJD Rec(std::int32_t f, std::initializer_list<std::int32_t> limbs, std::int32_t mi,
        std::int32_t lew, std::int32_t le10) {
  return RecFilled(f, limbs, mi, lew, le10, 0);
}

CJD FromDigits(bool negative, const std::string& digits, std::int32_t mi) {
  CJD e = Rec(0, {}, mi, 0, 0);
  const int len = static_cast<int>(digits.size());
  // Rounds up so that a short top group gets its own limb: "123456789" gives 3 limbs, 6789, 2345
  // and 1.
  const int limbs = (len + 3) / 4;
  for (int i = 0; i < limbs; ++i) {
    const int end = len - 4 * i;
    const int begin = end - 4 < 0 ? 0 : end - 4;
    const std::int32_t limb = std::stoi(
        digits.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
    e.l[i] = negative ? -limb : limb;
  }
  e.f_ = negative ? 1 : 0;
  e.lew = limbs;
  e.le10 = len;
  return e;
}

int FloorDiv4(std::int64_t v) {
  // Integer division truncates toward zero, so a negative v is negated and rounded up instead: -4
  // gives -1, -5 gives -2.
  return static_cast<int>(v >= 0 ? v / 4 : -((-v + 3) / 4));
}

CJD Int(std::int32_t a) {
  CJD e;
  fuzhi(&e, a);
  return e;
}

std::string Show(const CJD& e) {
  // Clamping keeps the scan within fixed bounds even when GM itself is out of range.
  const int n =
      GM < 1 ? 1 : (GM > cjd::kMaxRecordWorkingLength ? cjd::kMaxRecordWorkingLength : GM);
  int top = n - 1;
  while (top > 0 && e.l[top] == 0) --top;
  std::ostringstream out;
  out << "{" << e.f_ << ", {";
  for (int i = 0; i <= top; ++i) out << (i > 0 ? ", " : "") << e.l[i];
  out << "}, " << e.mi << ", " << e.lew << ", " << e.le10 << "}";
  return out.str();
}

::testing::AssertionResult SameRecord(const CJD& want, const CJD& got) {
  bool same =
      want.f_ == got.f_ && want.mi == got.mi && want.lew == got.lew && want.le10 == got.le10;
  const int n =
      GM < 1 ? 1 : (GM > cjd::kMaxRecordWorkingLength ? cjd::kMaxRecordWorkingLength : GM);
  // Limbs from n upward are left out, so leftovers there do not make records differ.
  for (int i = 0; i < n && same; ++i) same = want.l[i] == got.l[i];
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "want " << Show(want) << "\n got  " << Show(got);
}

::testing::AssertionResult Untouched(const CJD& before, const CJD& after) {
  bool same = before.f_ == after.f_ && before.mi == after.mi && before.lew == after.lew &&
              before.le10 == after.le10;
  // Runs over the whole array whatever GM is, including limbs that Show does not print.
  for (int i = 0; i < cjd::kRecordLimbs && same; ++i) same = before.l[i] == after.l[i];
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "changed: " << Show(before) << " -> " << Show(after);
}

::testing::AssertionResult MagicKept(const CJD& e, int from, int to, std::int32_t fill) {
  for (int i = from; i < to; ++i) {
    if (e.l[i] != fill) {
      return ::testing::AssertionFailure() << "l[" << i << "] = " << e.l[i] << ", want " << fill;
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult IsValidRecord(const CJD& e) {
  const int n =
      GM < 1 ? 1 : (GM > cjd::kMaxRecordWorkingLength ? cjd::kMaxRecordWorkingLength : GM);
  int top = -1, sign = 0;
  for (int i = 0; i < n; ++i) {
    const std::int32_t v = e.l[i];
    if (v < -9999 || v > 9999) return ::testing::AssertionFailure() << "wide limb in " << Show(e);
    // Zero limbs have no sign and do not move top, so zeros between non-zero limbs are accepted.
    if (v == 0) continue;
    if (sign != 0 && (v < 0) != (sign < 0)) {
      return ::testing::AssertionFailure() << "limbs of both signs in " << Show(e);
    }
    sign = v < 0 ? -1 : 1;
    top = i;
  }
  int top_digits = 0;
  for (std::int32_t v = top >= 0 ? std::abs(e.l[top]) : 0; v != 0; v /= 10) ++top_digits;
  const int lew = top + 1;
  // Limbs {6789, 2345, 1} give lew 3 and le10 4 * 2 + 1 = 9; zero has lew 0 and le10 -4.
  const int le10 = lew == 0 ? -4 : 4 * (lew - 1) + top_digits;
  if (e.lew != lew || e.le10 != le10 || e.f_ != (sign < 0 ? 1 : 0)) {
    return ::testing::AssertionFailure() << "fields do not match the limbs in " << Show(e);
  }
  return ::testing::AssertionSuccess();
}

std::string CaptureStdout(const std::function<void()>& fn) {
  // Text buffered earlier must reach the real output before the descriptor is switched.
  std::fflush(stdout);
  const int saved = dup(fileno(stdout));
  std::FILE* tmp = std::tmpfile();
  dup2(fileno(tmp), fileno(stdout));
  fn();
  // Flushed while the descriptor still points at the temporary file, or buffered output of fn
  // would miss the capture.
  std::fflush(stdout);
  dup2(saved, fileno(stdout));
  close(saved);
  std::string text;
  std::rewind(tmp);
  for (int c = std::fgetc(tmp); c != EOF; c = std::fgetc(tmp)) text.push_back(static_cast<char>(c));
  std::fclose(tmp);
  return text;
}

mpq_class ValueOf(const CJD& e) {
  const int n =
      GM < 1 ? 1 : (GM > cjd::kMaxRecordWorkingLength ? cjd::kMaxRecordWorkingLength : GM);
  int top = n - 1;
  while (top >= 0 && e.l[top] == 0) --top;
  if (top < 0) return 0;
  // Widened before abs, since the magnitude of the smallest 32-bit value does not fit in 32 bits.
  std::string digits = std::to_string(std::abs(static_cast<long long>(e.l[top])));
  char buf[24];
  for (int i = top - 1; i >= 0; --i) {
    std::snprintf(buf, sizeof buf, "%04lld", std::abs(static_cast<long long>(e.l[i])));
    digits += buf;
  }
  mpz_class mantissa(digits, 10);
  // The weight of the last digit. Limbs {5000, 12} with mi 1 give "125000" and shift -4, so 12.5.
  const long shift = static_cast<long>(e.mi) - static_cast<long>(digits.size()) + 1;
  mpz_class pow10;
  mpz_ui_pow_ui(pow10.get_mpz_t(), 10, static_cast<unsigned long>(shift < 0 ? -shift : shift));
  mpq_class v = shift >= 0 ? mpq_class(mantissa * pow10) : mpq_class(mantissa, pow10);
  v.canonicalize();
  return e.l[top] < 0 ? mpq_class(-v) : v;
}

bool RecordOf(const mpq_class& v, CJD* e) {
  // When the function returns false, e still holds this assignment of 0.
  fuzhi(e, 0);
  if (v == 0) return true;
  mpq_class m = abs(v);
  long k = 0;  // m * 10^k is an integer
  // 12.5 is 25/2 and becomes 125 with k = 1; a denominator such as 3 never reaches 1, hence the
  // cap.
  while (m.get_den() != 1) {
    m *= 10;
    ++k;
    if (k > 100000) return false;  // not a terminating decimal
  }
  mpz_class n = m.get_num();
  // Trailing zeros would take up limbs needlessly. 1200 becomes 12 with k = -2, so mi is 2 - 1 + 2
  // = 3. The loop ends because n is not zero here.
  while (n % 10 == 0) {
    n /= 10;
    --k;
  }
  const std::string digits = n.get_str();
  const int len = static_cast<int>(digits.size());
  const int limbs = (len + 3) / 4;
  if (limbs > GM) return false;
  for (int i = 0; i < limbs; ++i) {
    const int end = len - 4 * i;
    const int begin = end - 4 < 0 ? 0 : end - 4;
    e->l[i] = std::stoi(
        digits.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
  }
  e->mi = static_cast<std::int32_t>(len - 1 - k);
  e->lew = limbs;
  e->le10 = len;
  e->f_ = 0;
  if (v < 0) minus(e);
  return true;
}

CJD IntegerRecord(const mpz_class& v) {
  const int n =
      GM < 1 ? 1 : (GM > cjd::kMaxRecordWorkingLength ? cjd::kMaxRecordWorkingLength : GM);
  CJD e = Rec(v < 0 ? 1 : 0, {}, -1, 0, -4);
  const std::string digits = mpz_class(abs(v)).get_str();
  if (v == 0) return e;
  const int len = static_cast<int>(digits.size());
  const int limbs = (len + 3) / 4;
  // The lowest limbs are dropped whole: with n = 2, 123456789 keeps {2345, 1}, mi stays 8 and le10
  // is 9 - 4 = 5.
  const int drop = limbs > n ? limbs - n : 0;
  for (int i = drop; i < limbs; ++i) {
    const int end = len - 4 * i;
    const int begin = end - 4 < 0 ? 0 : end - 4;
    const int limb = std::stoi(
        digits.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
    e.l[i - drop] = v < 0 ? -limb : limb;
  }
  e.mi = len - 1;
  e.lew = limbs - drop;
  e.le10 = len - 4 * drop;
  return e;
}
