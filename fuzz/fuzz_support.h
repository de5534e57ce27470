// Shared pieces of the fuzz targets: a character source over the fuzzer's bytes, a reader of the
// bytes front to back, exact decimal values with GMP as the oracle, the record invariants, and the
// one way a target reports a failure (a message on standard error, then abort, which libFuzzer
// records with the input that caused it).
#ifndef CJD_FUZZ_FUZZ_SUPPORT_H
#define CJD_FUZZ_FUZZ_SUPPORT_H

#include <gmpxx.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "number/cjd.h"

namespace fuzz {

// ---- Reporting --------------------------------------------------------------------------------

[[noreturn]] inline void Fail(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::fputs("\nFUZZ FINDING: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  va_end(args);
  std::abort();
}

#define FUZZ_REQUIRE(cond, ...)                                  \
  do {                                                           \
    if (!(cond))                                                 \
      ::fuzz::Fail("%s:%d: %s\n  %s", __FILE__, __LINE__, #cond, \
                   ::fuzz::Describe(__VA_ARGS__).c_str());       \
  } while (0)

inline std::string Describe() {
  return std::string();
}
inline std::string Describe(const std::string& s) {
  return s;
}
inline std::string Describe(const char* s) {
  return s;
}

// "{f_, {l[0], ...}, mi, lew, le10}" with the limbs up to the highest non-zero one below n.
inline std::string Show(const CJD& e, int n) {
  int top = n - 1;
  while (top > 0 && e.l[top] == 0) --top;
  std::string s = "{" + std::to_string(e.f_) + ", {";
  for (int i = 0; i <= top; ++i) s += (i > 0 ? ", " : "") + std::to_string(e.l[i]);
  return s + "}, " + std::to_string(e.mi) + ", " + std::to_string(e.lew) + ", " +
         std::to_string(e.le10) + "}";
}

// ---- The fuzzer's bytes -------------------------------------------------------------------------

// Reads the input front to back; past its end every value is 0. Seeds can so be written by hand.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t u8() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint16_t u16() { return static_cast<std::uint16_t>(u8() | (u8() << 8)); }
  std::uint32_t u32() { return u16() | (static_cast<std::uint32_t>(u16()) << 16); }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// A cjd::CharSource over bytes in memory. It checks the reader's use of it: unget only of the byte
// just read, and no endless reading at the end of the input.
class MemorySource : public cjd::CharSource {
 public:
  MemorySource(const char* data, std::size_t size) : data_(data), size_(size) {}
  int get() override {
    may_unget_ = true;
    if (pos_ < size_) return static_cast<unsigned char>(data_[pos_++]);
    FUZZ_REQUIRE(++reads_at_end_ < 64, "the reader keeps reading at the end of input");
    return EOF;
  }
  void unget(int c) override {
    FUZZ_REQUIRE(may_unget_, "two ungets without a read between them");
    may_unget_ = false;
    if (c == EOF) {
      FUZZ_REQUIRE(pos_ == size_, "unget of EOF before the end of input");
      return;
    }
    FUZZ_REQUIRE(pos_ > 0 && static_cast<unsigned char>(data_[pos_ - 1]) == c,
                 "unget of a byte that was not the last one read");
    --pos_;
  }
  std::size_t pos() const { return pos_; }
  // The count of reads at the end of input since the last call.
  int take_reads_at_end() {
    const int n = reads_at_end_;
    reads_at_end_ = 0;
    return n;
  }

 private:
  const char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  int reads_at_end_ = 0;
  bool may_unget_ = false;
};

// Everything a FILE* receives, for the reader's messages.
class CapturedOutput {
 public:
  CapturedOutput() : fp_(open_memstream(&buf_, &len_)) {}
  ~CapturedOutput() {
    std::fclose(fp_);
    std::free(buf_);
  }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;
  std::FILE* stream() { return fp_; }
  // What was written since the last call.
  std::string take() {
    std::fflush(fp_);
    std::string s(buf_ + taken_, len_ - taken_);
    taken_ = len_;
    return s;
  }

 private:
  char* buf_ = nullptr;
  std::size_t len_ = 0;
  std::size_t taken_ = 0;
  std::FILE* fp_;
};

// ---- Exact decimal values -----------------------------------------------------------------------

// value = m * 10^e. Exponents stay separate from the integer, so that values far apart never need
// a power of ten as large as their distance.
struct Dec {
  mpz_class m;
  std::int64_t e = 0;
};

inline mpz_class Pow10(std::int64_t k) {
  mpz_class r;
  mpz_ui_pow_ui(r.get_mpz_t(), 10, static_cast<unsigned long>(k));
  return r;
}

inline std::int64_t DigitCount(const mpz_class& m) {
  return static_cast<std::int64_t>(mpz_class(abs(m)).get_str().size());
}

inline std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

inline bool IsZero(const Dec& d) {
  return d.m == 0;
}
// The exponent of the leading digit (of a non-zero value).
inline std::int64_t Lead(const Dec& d) {
  return d.e + DigitCount(d.m) - 1;
}

inline std::string ShowDec(const Dec& d) {
  return d.m.get_str() + "e" + std::to_string(d.e);
}

inline int Compare(const Dec& a, const Dec& b) {
  const int sa = sgn(a.m), sb = sgn(b.m);
  if (sa != sb) return sa < sb ? -1 : 1;
  if (sa == 0) return 0;
  const std::int64_t la = Lead(a), lb = Lead(b);
  if (la != lb) return (la > lb) == (sa > 0) ? 1 : -1;
  // Equal leading exponents: the lowest exponents differ by less than the longer digit string.
  const std::int64_t e = a.e < b.e ? a.e : b.e;
  const int c = cmp(a.m * Pow10(a.e - e), b.m * Pow10(b.e - e));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

inline Dec Negate(Dec d) {
  d.m = -d.m;
  return d;
}

// Callers only add values whose lowest exponents lie within a few thousand places.
inline Dec Add(const Dec& a, const Dec& b) {
  if (IsZero(a)) return b;
  if (IsZero(b)) return a;
  const std::int64_t e = a.e < b.e ? a.e : b.e;
  FUZZ_REQUIRE(a.e - e < 100000 && b.e - e < 100000, "oracle asked to add values too far apart");
  return Dec{a.m * Pow10(a.e - e) + b.m * Pow10(b.e - e), e};
}

inline Dec Multiply(const Dec& a, const Dec& b) {
  return Dec{a.m * b.m, a.e + b.e};
}

// a + b truncated toward zero to its top n limbs on the limb grid of the units digit, for any
// distance between the two. The exact sum of values far apart would need as many digits as their
// distance; instead an operand whose every digit lies more than 4n + 4 places below the other's
// leading digit is replaced by a smaller one of the same sign. That changes nothing kept: with L
// the other operand and U = 10^(lead(L) - 4n - 4), L is a multiple of U (its aligned form has at
// most n + 1 limbs), so is the lowest kept unit, and both the operand and its replacement lie
// strictly between 0 and U, so the two sums lie between the same two multiples of U, on L's side.
inline Dec TruncatedSum(const Dec& a, const Dec& b, int n);

// The value truncated toward zero to its top n limbs, on the limb grid whose limb k holds the
// digits of weights 10^(anchor + 4k) .. 10^(anchor + 4k + 3).
inline Dec TruncateToLimbs(const Dec& d, int n, std::int64_t anchor) {
  if (IsZero(d)) return d;
  const std::int64_t top = FloorDiv(Lead(d) - anchor, 4);
  const std::int64_t cut = anchor + 4 * (top - n + 1);
  if (d.e >= cut) return d;
  mpz_class m;
  mpz_tdiv_q(m.get_mpz_t(), d.m.get_mpz_t(), Pow10(cut - d.e).get_mpz_t());
  return Dec{m, cut};
}

inline Dec TruncatedSum(const Dec& a, const Dec& b, int n) {
  Dec x = a, y = b;
  if (!IsZero(x) && !IsZero(y)) {
    Dec& small = Lead(x) < Lead(y) ? x : y;
    const Dec& large = Lead(x) < Lead(y) ? y : x;
    const std::int64_t u = Lead(large) - 4 * n - 4;
    if (Lead(small) + 1 <= u) small = Dec{mpz_class(sgn(small.m)), u - 2};
  }
  return TruncateToLimbs(Add(x, y), n, 0);
}

// The value of a record from its limbs below n and its mi, keeping the stored lowest digit: e is
// the exponent of the lowest digit of l[0].
inline Dec ValueOf(const CJD& r, int n) {
  mpz_class m = 0;
  for (int i = n - 1; i >= 0; --i) m = m * 10000 + r.l[i];
  if (m == 0) return Dec{};
  return Dec{m, std::int64_t{r.mi} - DigitCount(m) + 1};
}

// ---- Records ------------------------------------------------------------------------------------

constexpr std::int32_t kMagic = 0x5A5A5A5A;  // fills limbs an operation must neither read nor write

inline int Clamp(int gm) {
  return gm < 1 ? 1 : (gm > cjd::kMaxRecordWorkingLength ? cjd::kMaxRecordWorkingLength : gm);
}

inline int DigitsOf(std::int64_t v) {
  int d = 0;
  for (v = v < 0 ? -v : v; v != 0; v /= 10) ++d;
  return d;
}

// Empty when e is a valid record at the working length n: limbs within -9999..9999 of one sign, f_
// telling that sign (f_ 0 for zero unless zero_sign may be 1), lew and le10 the counts, l[lew] ..
// l[n-1] zero. Otherwise what is wrong.
inline std::string Invalid(const CJD& e, int n, int zero_sign = 0) {
  int top = -1;
  int sign = 0;
  for (int i = 0; i < n; ++i) {
    const std::int32_t v = e.l[i];
    if (v < -9999 || v > 9999) return "limb " + std::to_string(i) + " out of range";
    if (v == 0) continue;
    const int s = v < 0 ? -1 : 1;
    if (sign != 0 && s != sign) return "limbs of both signs";
    sign = s;
    top = i;
  }
  const int lew = top + 1;
  if (e.lew != lew) return "lew is not the count of limbs in use";
  const int le10 = lew == 0 ? -4 : 4 * (lew - 1) + DigitsOf(e.l[top]);
  if (e.le10 != le10) return "le10 is not the digit count";
  const int want_f = sign < 0 ? 1 : (sign > 0 ? 0 : zero_sign);
  if (e.f_ != want_f) return "f_ does not tell the sign";
  return std::string();
}

// Where an operand's value and validity are checked.
inline void RequireValid(const CJD& e, int n, const char* what, int zero_sign = 0) {
  const std::string why = Invalid(e, n, zero_sign);
  FUZZ_REQUIRE(why.empty(), std::string(what) + ": " + why + " in " + Show(e, n));
}

inline void RequireValue(const CJD& e, int n, const Dec& want, const char* what) {
  const Dec got = ValueOf(e, n);
  FUZZ_REQUIRE(Compare(got, want) == 0, std::string(what) + ": want " + ShowDec(want) + " got " +
                                            ShowDec(got) + " in " + Show(e, n));
}

// A valid record at the working length n, built from the bytes:
//   flags  bit 0 negative; bits 1-2 the limbs (0 random, 1 all 9999, 2 zero between the two ends,
//          3 the edge values 0, 1, 5000, 9999); bits 3-5 the exponent (0-2 one signed byte, 3 two
//          signed bytes, 4 four bytes within +-10^8, 5-7 within 4n + 4 of near_mi)
//   count  one byte: limbs in use = count % (n + 1)
//   limbs  per limb two bytes (random, and the two ends of pattern 2) or one byte (edge values);
//          the top limb is never 0
//   exponent  as chosen by the flags
// Limbs from n up hold kMagic: no operation may read them as part of the value.
inline CJD MakeRecord(Bytes& b, int n, std::int32_t near_mi) {
  CJD e;
  for (std::int32_t& limb : e.l) limb = kMagic;
  for (int i = 0; i < n; ++i) e.l[i] = 0;
  const std::uint8_t flags = b.u8();
  const int lew = b.u8() % (n + 1);
  for (int i = 0; i < lew; ++i) {
    std::int32_t v = 0;
    switch ((flags >> 1) & 3) {
      case 0:
        v = b.u16() % 10000;
        break;
      case 1:
        v = 9999;
        break;
      case 2:
        v = (i == 0 || i == lew - 1) ? b.u16() % 10000 : 0;
        break;
      default: {
        static constexpr std::int32_t kEdges[] = {0, 1, 5000, 9999};
        v = kEdges[b.u8() % 4];
        break;
      }
    }
    e.l[i] = v;
  }
  if (lew > 0 && e.l[lew - 1] == 0) e.l[lew - 1] = 1 + b.u16() % 9999;
  const bool negative = (flags & 1) != 0 && lew > 0;
  if (negative) {
    for (int i = 0; i < lew; ++i) e.l[i] = -e.l[i];
  }
  std::int64_t mi = 0;
  switch ((flags >> 3) & 7) {
    case 0:
    case 1:
    case 2:
      mi = static_cast<std::int8_t>(b.u8());
      break;
    case 3:
      mi = static_cast<std::int16_t>(b.u16());
      break;
    case 4:
      mi = static_cast<std::int64_t>(b.u32() % 200000001u) - 100000000;
      break;
    default:
      mi = std::int64_t{near_mi} + static_cast<std::int64_t>(b.u16() % (8 * n + 9)) - (4 * n + 4);
      break;
  }
  e.f_ = negative ? 1 : 0;
  e.mi = static_cast<std::int32_t>(mi);
  e.lew = lew;
  e.le10 = lew == 0 ? -4 : 4 * (lew - 1) + DigitsOf(e.l[lew - 1]);
  return e;
}

// Limbs of the exact aligned form of a record: from the leading digit's limb down to the limb of
// its lowest stored digit (0 for zero). A full-length record whose point is not on a limb boundary
// needs n + 1.
inline std::int64_t AlignedLimbCount(const CJD& r, int n) {
  const Dec d = ValueOf(r, n);
  if (IsZero(d)) return 0;
  return FloorDiv(Lead(d), 4) - FloorDiv(d.e, 4) + 1;
}

inline void RequireUnchanged(const CJD& before, const CJD& after, const std::string& what);

// Checks an operand that an operation may align in place: valid, its value as it was, f_ and mi as
// they were, nothing from limb n up written; an operand whose aligned form needs n + 1 limbs is
// left exactly as it was.
inline void RequireAlignedOperand(const CJD& before, const CJD& after, int n,
                                  const std::string& what) {
  if (AlignedLimbCount(before, n) > n) {
    RequireUnchanged(before, after, what + " (its aligned form needs GM + 1 limbs)");
    return;
  }
  RequireValid(after, n, what.c_str());
  RequireValue(after, n, ValueOf(before, n), what.c_str());
  FUZZ_REQUIRE(after.f_ == before.f_ && after.mi == before.mi, what + ": f_ or mi changed");
  for (int i = n; i < cjd::kRecordLimbs; ++i) {
    FUZZ_REQUIRE(after.l[i] == before.l[i], what + ": limb " + std::to_string(i) + " written");
  }
}

// Checks a record that an operation only reads: every field and every limb as it was.
inline void RequireUnchanged(const CJD& before, const CJD& after, const std::string& what) {
  FUZZ_REQUIRE(std::memcmp(&before, &after, sizeof(CJD)) == 0, what + ": an operand was changed");
}

// Checks a result: valid, the value wanted, and no limb from `untouched` up written.
inline void RequireResult(const CJD& r, int n, const Dec& want, const std::string& what,
                          int untouched, int zero_sign = 0) {
  RequireValid(r, n, what.c_str(), zero_sign);
  RequireValue(r, n, want, what.c_str());
  for (int i = untouched; i < cjd::kRecordLimbs; ++i) {
    FUZZ_REQUIRE(r.l[i] == kMagic, what + ": limb " + std::to_string(i) + " written");
  }
}

}  // namespace fuzz

#endif  // CJD_FUZZ_FUZZ_SUPPORT_H
