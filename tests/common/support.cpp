/*
 * Builds decimal records and limb arrays for the tests, compares them and captures printed output.
 * Exact values and validity checks are delegated to the oracle, with results wrapped as GoogleTest
 * assertions that carry a readable reason. Several helpers read the global GM when called, so a
 * test must set its working length before building, showing or comparing records.
 */
#include "support.h"

#include <unistd.h>

#include <sstream>
#include <utility>

CJD RecFilled(std::int32_t f, std::initializer_list<std::int32_t> limbs, std::int32_t mi,
              std::int32_t lew, std::int32_t le10, std::int32_t fill) {
  // The fields are stored as given, with no check against the limbs, so tests can also build
  // invalid records. The list must not be longer than the array e.l.
  CJD e;
  e.f_ = f;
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
  const mpz_class m(digits, 10);
  // The digits are read as one integer, so the exponent must be that of the last digit. For
  // "1234567" with mi = 2 it is 2 - 7 + 1 = -4, giving 123.4567.
  return oracle::RecordOf(oracle::Dec{negative ? mpz_class(-m) : m,
                                      std::int64_t{mi} - std::int64_t(digits.size()) + 1});
}

CJD Int(std::int32_t a) {
  CJD e;
  fuzhi(&e, a);
  return e;
}

std::string Show(const CJD& e) {
  return oracle::Show(e, oracle::WorkingLength());
}

::testing::AssertionResult SameRecord(const CJD& want, const CJD& got) {
  bool same =
      want.f_ == got.f_ && want.mi == got.mi && want.lew == got.lew && want.le10 == got.le10;
  const int n = oracle::WorkingLength();
  // Limbs at GM and above are ignored here, unlike in Untouched.
  for (int i = 0; i < n && same; ++i) same = want.l[i] == got.l[i];
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "want " << Show(want) << "\n got  " << Show(got);
}

::testing::AssertionResult Untouched(const CJD& before, const CJD& after) {
  std::ostringstream out;
  if (before.f_ != after.f_) out << " f_ " << before.f_ << " -> " << after.f_;
  if (before.mi != after.mi) out << " mi " << before.mi << " -> " << after.mi;
  if (before.lew != after.lew) out << " lew " << before.lew << " -> " << after.lew;
  if (before.le10 != after.le10) out << " le10 " << before.le10 << " -> " << after.le10;
  for (int i = 0; i < cjd::kRecordLimbs; ++i) {
    if (before.l[i] != after.l[i]) out << " l[" << i << "] " << before.l[i] << " -> " << after.l[i];
  }
  // Each difference appends text, so an empty string means nothing changed.
  if (out.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "changed:" << out.str() << " in " << Show(before);
}

::testing::AssertionResult MagicKept(const CJD& e, int from, int to, std::int32_t fill) {
  // An empty range, with from at or above to, passes.
  for (int i = from; i < to; ++i) {
    if (e.l[i] != fill) {
      return ::testing::AssertionFailure() << "l[" << i << "] = " << e.l[i] << ", want " << fill;
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ValidRecord(const CJD& e, int gm, int zero_sign) {
  const std::string why = oracle::Invalid(e, gm, zero_sign);
  if (why.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << why << " in " << oracle::Show(e, gm);
}

std::string CaptureStdout(const std::function<void()>& fn) {
  // Text already buffered must reach the real output before the descriptor is switched, or it
  // would land in the captured text.
  std::fflush(stdout);
  const int saved = dup(fileno(stdout));
  std::FILE* tmp = std::tmpfile();
  dup2(fileno(tmp), fileno(stdout));
  fn();
  // Pushes out what fn left in stdio's buffer while the descriptor still points at the temporary
  // file.
  std::fflush(stdout);
  dup2(saved, fileno(stdout));
  close(saved);
  std::string text;
  // The duplicated descriptor shares its file position with tmp, which therefore stands after the
  // written text.
  std::rewind(tmp);
  for (int c = std::fgetc(tmp); c != EOF; c = std::fgetc(tmp)) text.push_back(static_cast<char>(c));
  std::fclose(tmp);
  return text;
}

std::string CaptureFile(const std::function<void(std::FILE*)>& fn) {
  oracle::CapturedStream captured;
  fn(captured.stream());
  return captured.take();
}

mpq_class ValueOf(const CJD& e) {
  return oracle::Rational(oracle::ValueOf(e, oracle::WorkingLength()));
}

CJD IntegerRecord(const mpz_class& v) {
  return oracle::IntegerRecord(v, oracle::WorkingLength());
}

Limbs LimbsOf(const mpz_class& v) {
  Limbs a;
  oracle::SetArray(a.l, v, GM);
  return a;
}

::testing::AssertionResult SameLimbs(const Limbs& want, const Limbs& got) {
  for (int i = 0; i < cjd::kRecordLimbs; ++i) {
    if (want.l[i] != got.l[i]) {
      return ::testing::AssertionFailure()
             << "limb " << i << " differs\n want " << oracle::ShowArray(want.l) << "\n got  "
             << oracle::ShowArray(got.l);
    }
  }
  return ::testing::AssertionSuccess();
}

// ADD_FAILURE is not fatal, so the test runs on after a reported misuse.
StringSource::StringSource(std::string text)
    : oracle::MemorySource(std::move(text),
                           [](const std::string& what) { ADD_FAILURE() << what; }) {}
