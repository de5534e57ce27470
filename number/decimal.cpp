// cjd::Decimal: the context, storage, the correctly rounded arithmetic, comparison, rounding to
// places and the record conversions. Text and streams are in number/decimal_text.cpp.
#include <cjd/decimal.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "kernel/coefficients.h"
#include "kernel/limbs.h"
#include "kernel/words.h"
#include "number/decimal_internal.h"
#include "number/operands.h"
#include "number/quotient.h"
#include "number/range.h"

namespace cjd {

using detail::kDecimalWordBase;
using detail::kDecimalWordDigits;
using detail::kMaxWorkWords;
using detail::Unrounded;

namespace {

// ---- The context ------------------------------------------------------------------------------

// The thread's context, as a fresh Context starts.
thread_local Context current;

constexpr unsigned kAllSignals = static_cast<unsigned>(~Signal::none);

void check_context(const Context& c) {
  if (c.digits < 1 || c.digits > kMaxDigits) {
    throw std::invalid_argument("cjd::Context: digits must lie within 1 .. " +
                                std::to_string(kMaxDigits) + ", not " + std::to_string(c.digits));
  }
  if (static_cast<unsigned>(c.rounding) > static_cast<unsigned>(Rounding::zero_five_up)) {
    throw std::invalid_argument("cjd::Context: not a rounding mode");
  }
}

Context checked(const Context& c) {
  check_context(c);
  Context k = c;
  k.traps = static_cast<Signal>(static_cast<unsigned>(k.traps) & kAllSignals);
  k.flags = static_cast<Signal>(static_cast<unsigned>(k.flags) & kAllSignals);
  return k;
}

// The exception for the first trapped signal, in the order of their gravity.
[[noreturn]] void throw_trapped(Signal trapped) {
  const auto has = [trapped](Signal s) { return any(trapped & s); };
  if (has(Signal::invalid_operation)) throw std::domain_error("cjd::Decimal: invalid operation");
  if (has(Signal::division_by_zero)) throw std::domain_error("cjd::Decimal: division by zero");
  if (has(Signal::overflow)) {
    throw std::overflow_error("cjd::Decimal: the result is above the exponent range");
  }
  if (has(Signal::underflow)) {
    throw std::underflow_error("cjd::Decimal: the result is below the exponent range");
  }
  if (has(Signal::inexact)) throw std::range_error("cjd::Decimal: the result is inexact");
  throw std::range_error("cjd::Decimal: the result is rounded");
}

// ---- Rounding
// ------------------------------------------------------------------------------------

// Whether a cut in the given mode moves the kept coefficient one unit away from zero, from the
// first discarded digit, whether anything below it is non-zero and the last kept digit.
bool rounds_away(Rounding mode, bool negative, int first, bool rest, int last) {
  if (first == 0 && !rest) return false;  // exact: nothing to round
  switch (mode) {
    case Rounding::half_even:
      return first > 5 || (first == 5 && (rest || last % 2 == 1));
    case Rounding::half_up:
      return first >= 5;
    case Rounding::half_down:
      return first > 5 || (first == 5 && rest);
    case Rounding::up:
      return true;
    case Rounding::down:
      return false;
    case Rounding::ceiling:
      return !negative;
    case Rounding::floor:
      return negative;
    case Rounding::zero_five_up:
      return last == 0 || last == 5;
  }
  return false;
}

// The largest magnitude at `digits` digits: the stand-in for a result above the range.
void set_largest(Unrounded* r, int digits) {
  const int full = digits / kDecimalWordDigits, part = digits % kDecimalWordDigits;
  for (int i = 0; i < full; ++i) r->w[i] = kDecimalWordBase - 1;
  r->n = full;
  if (part > 0) r->w[r->n++] = detail::kTenPowers[part] - 1;
  r->exponent = std::int64_t{kMaxExponent} - digits + 1;
  r->sticky = false;
}

void set_zero(Unrounded* r) {
  r->n = 0;
  r->exponent = 0;
  r->negative = false;
  r->sticky = false;
}

}  // namespace

const Context& context() {
  return current;
}

void set_context(const Context& c) {
  current = checked(c);
}

void clear_flags(Signal which) {
  current.flags &= ~which;
}

LocalContext::LocalContext(const Context& c) : saved_(current) {
  current = checked(c);
}

LocalContext::~LocalContext() {
  current = saved_;
}

namespace detail {

void signal(Signal raised) {
  Context& c = current;
  c.flags |= raised;
  const Signal trapped = raised & c.traps;
  if (any(trapped)) throw_trapped(trapped);
}

Signal cut_below(Unrounded* r, std::int64_t lowest, Rounding mode) {
  const std::int64_t k = lowest - r->exponent;
  if (k <= 0) {
    CJD_KERNEL_ASSERT(!r->sticky);
    return Signal::none;
  }
  // Beyond the coefficient's digits every cut is alike: all of it discarded, below its first.
  const int digits = coefficient_digits(r->w, r->n);
  const int cut = static_cast<int>(std::min<std::int64_t>(k, digits + 1));
  int kept = 0;
  const Discarded d = cut_digits(r->w, r->n, cut, r->w, &kept);
  const bool rest = d.rest || r->sticky;
  r->n = kept;
  r->exponent = lowest;
  r->sticky = false;
  if (d.first == 0 && !rest) return Signal::none;
  const int last = kept > 0 ? static_cast<int>(r->w[0] % 10) : 0;
  if (rounds_away(mode, r->negative, d.first, rest, last)) {
    r->n = increment_coefficient(r->w, r->n);
  }
  return Signal::inexact | Signal::rounded;
}

void deliver(Unrounded* r, int digits, Rounding mode, Signal raised, Decimal* out,
             int largest_digits) {
  if (r->n == 0 && !r->sticky) {
    set_zero(r);
  } else {
    const std::int64_t lead = r->exponent + coefficient_digits(r->w, r->n) - 1;
    raised |= cut_below(r, lead - digits + 1, mode);
    // Rounding up may carry into one digit more: 10^digits, which keeps `digits` digits one
    // place up (its discarded digit is 0).
    if (coefficient_digits(r->w, r->n) > digits) raised |= cut_below(r, r->exponent + 1, mode);
    if (r->n == 0) {
      set_zero(r);
    } else {
      const std::int64_t top = r->exponent + coefficient_digits(r->w, r->n) - 1;
      if (top > kMaxExponent) {
        raised |= Signal::overflow | Signal::inexact | Signal::rounded;
        set_largest(r, largest_digits != 0 ? largest_digits : digits);
      } else if (top < kMinExponent) {
        raised |= Signal::underflow | Signal::inexact | Signal::rounded;
        set_zero(r);
      }
    }
  }
  signal(raised);
  DecimalAccess::assign(out, r->negative, r->w, r->n, static_cast<std::int32_t>(r->exponent));
}

}  // namespace detail

// ---- Storage ------------------------------------------------------------------------------------

namespace {

// Heap blocks come in capacities of whole groups of four words, and each thread keeps a few
// blocks of every capacity that values gave back: an operation on long values then takes its
// result's block from the cache instead of the allocator, and the value it replaces gives its
// block back. A block freed in another thread than the one that took it joins that thread's
// cache; every cached block is freed when its thread ends.
constexpr int kBlockGroup = 4;
constexpr int kBlockClasses = (detail::kMaxCoefficientWords + kBlockGroup - 1) / kBlockGroup;
constexpr int kCachedBlocks = 8;
static_assert(kBlockClasses * kBlockGroup <= 255, "a capacity fits the field");

// Trivially destructible, so that it stays readable while the thread's other objects are
// destroyed; CacheCloser frees its blocks and closes it when the thread ends.
struct BlockCache {
  std::uint64_t* blocks[kBlockClasses][kCachedBlocks];
  int count[kBlockClasses];
  bool closed;
};
thread_local BlockCache block_cache{};

struct CacheCloser {
  CacheCloser() = default;
  CacheCloser(const CacheCloser&) = delete;
  CacheCloser& operator=(const CacheCloser&) = delete;
  ~CacheCloser() {
    BlockCache& cache = block_cache;
    for (int c = 0; c < kBlockClasses; ++c) {
      for (int i = 0; i < cache.count[c]; ++i) delete[] cache.blocks[c][i];
      cache.count[c] = 0;
    }
    cache.closed = true;
  }
};

// A block of at least `words` words; its capacity in *capacity.
std::uint64_t* take_block(int words, int* capacity) {
  const int c = (words + kBlockGroup - 1) / kBlockGroup - 1;
  *capacity = (c + 1) * kBlockGroup;
  BlockCache& cache = block_cache;
  if (cache.count[c] > 0) return cache.blocks[c][--cache.count[c]];
  return new std::uint64_t[static_cast<std::size_t>(*capacity)];
}

void give_block(std::uint64_t* block, int capacity) noexcept {
  BlockCache& cache = block_cache;
  const int c = capacity / kBlockGroup - 1;
  if (!cache.closed && cache.count[c] < kCachedBlocks) {
    // Made the first time a block is kept in this thread, so that it is destroyed before any
    // value made earlier in the thread: those then find the cache closed and free their blocks.
    thread_local CacheCloser closer;
    static_cast<void>(closer);
    cache.blocks[c][cache.count[c]++] = block;
  } else {
    delete[] block;
  }
}

}  // namespace

void Decimal::release() noexcept {
  give_block(heap_, capacity_);
  capacity_ = 0;
}

void Decimal::assign_words(bool negative, const std::uint64_t* w, int count,
                           std::int32_t exponent) {
  std::uint64_t* to = local_;
  if (count > kLocalWords || capacity_ != 0) {
    if (count > capacity_) {
      // Taken before anything changes: a failure leaves the value as it was.
      int capacity = 0;
      std::uint64_t* grown = take_block(count, &capacity);
      if (capacity_ != 0) give_block(heap_, capacity_);
      heap_ = grown;
      capacity_ = static_cast<std::uint8_t>(capacity);
    }
    to = heap_;
  }
  std::copy(w, w + count, to);
  size_ = static_cast<std::uint8_t>(count);
  negative_ = count != 0 && negative;
  exponent_ = count != 0 ? exponent : 0;
}

Decimal::Decimal(const Decimal& other) : local_{0, 0} {
  assign_words(other.negative_, other.words(), other.size_, other.exponent_);
}

Decimal::Decimal(Decimal&& other) noexcept
    : exponent_(other.exponent_),
      size_(other.size_),
      capacity_(other.capacity_),
      negative_(other.negative_),
      local_{0, 0} {
  take_storage(&other);
}

void Decimal::take_storage(Decimal* other) noexcept {
  if (other->capacity_ != 0) {
    heap_ = other->heap_;
  } else {
    local_[0] = other->local_[0];
    local_[1] = other->local_[1];
  }
  other->capacity_ = 0;
  other->size_ = 0;
  other->exponent_ = 0;
  other->negative_ = false;
}

Decimal& Decimal::operator=(const Decimal& other) {
  if (this != &other) assign_words(other.negative_, other.words(), other.size_, other.exponent_);
  return *this;
}

Decimal& Decimal::operator=(Decimal&& other) noexcept {
  if (this == &other) return *this;
  if (capacity_ != 0) release();
  exponent_ = other.exponent_;
  size_ = other.size_;
  capacity_ = other.capacity_;
  negative_ = other.negative_;
  take_storage(&other);
  return *this;
}

// ---- Arithmetic ---------------------------------------------------------------------------------

namespace {

struct Operand {
  const std::uint64_t* w;
  int n;
  std::int64_t exponent;
  bool negative;
  int digits;
  std::int64_t lead;  // exponent of the leading digit
};

Operand operand(const Decimal& x, bool negate) {
  const int n = DecimalAccess::size(x);
  const std::uint64_t* w = DecimalAccess::words(x);
  const int digits = detail::coefficient_digits(w, n);
  const std::int64_t e = DecimalAccess::exponent(x);
  return {w, n, e, x.is_negative() != negate, digits, e + digits - 1};
}

// The exact sum a + b into r, except that an addend wholly below the other's rounding reach
// becomes a single unit at one place below that reach: the rounded result and its signals are
// the same (see below), and the aligned sum stays within kMaxWorkWords.
void exact_sum(const Operand& a, const Operand& b, int digits, Unrounded* r) {
  if (b.n == 0 || a.n == 0) {
    const Operand& x = a.n == 0 ? b : a;
    std::copy(x.w, x.w + x.n, r->w);
    r->n = x.n;
    r->exponent = x.exponent;
    r->negative = x.negative;
    return;
  }
  const Operand& x = a.lead >= b.lead ? a : b;  // the leading operand
  Operand y = a.lead >= b.lead ? b : a;
  // x is a multiple of 10^(pos + 1), and the result is rounded at or above 10^(x.lead - digits)
  // (one place lower when a subtraction loses the leading digit: for operands of one sign, or y
  // leading two places or more below x, |x + y| > 10^(x.lead) - 10^(x.lead - 1) keeps the
  // result's leading digit at x.lead - 1 or above; otherwise, when the two may cancel, y is not
  // cut and the sum is formed exactly), whose half-units are
  // multiples of 10^(pos + 1) too. Write |y| = H 10^(pos + 1) + t with 0 <= t < 10^(pos + 1): a
  // non-zero t moves x + y strictly between two neighbouring multiples of 10^(pos + 1), and the
  // unit 10^pos in its place moves it between the same two, so both round alike and both are
  // inexact. So y's digits below 10^pos are cut, and when any of them was non-zero its digit at
  // 10^pos (part of t) becomes 1: y then lies on the grid of 10^pos. Any pos at or below
  // min(x.exponent - 1, x.lead - digits - 2) will do; the one taken lies a whole number of words
  // below x's lowest digit, so that x moves onto the grid by whole words, without dividing.
  const std::int64_t reach = x.exponent - std::min(x.exponent - 1, x.lead - digits - 2);
  const std::int64_t pos =
      x.exponent - (reach + kDecimalWordDigits - 1) / kDecimalWordDigits * kDecimalWordDigits;
  std::uint64_t ys[kMaxWorkWords + 1];
  const bool may_cancel = x.negative != y.negative && y.lead >= x.lead - 1;
  if (y.exponent < pos && !may_cancel) {
    int n = 0;
    const detail::Discarded below = detail::cut_digits(
        y.w, y.n, static_cast<int>(std::min<std::int64_t>(pos - y.exponent, y.digits + 1)), ys, &n);
    if (below.first != 0 || below.rest) {
      if (n == 0) ys[0] = 0;
      ys[0] = ys[0] - ys[0] % 10 + 1;
      n = std::max(n, 1);
    }
    y.w = ys;
    y.n = n;
    y.exponent = pos;
  }
  const std::int64_t e = std::min(x.exponent, y.exponent);
  std::uint64_t xs[kMaxWorkWords + 1];
  const int nx = detail::shift_up(x.w, x.n, static_cast<int>(x.exponent - e), xs);
  const int ny = detail::shift_up(y.w, y.n, static_cast<int>(y.exponent - e), ys);
  r->exponent = e;
  if (x.negative == y.negative) {
    r->n = detail::add_coefficients(xs, nx, ys, ny, r->w);
    r->negative = x.negative;
    return;
  }
  const int c = detail::compare_coefficients(xs, nx, ys, ny);
  if (c == 0) {
    r->n = 0;
    r->negative = false;
  } else if (c > 0) {
    r->n = detail::subtract_coefficients(xs, nx, ys, ny, r->w);
    r->negative = x.negative;
  } else {
    r->n = detail::subtract_coefficients(ys, ny, xs, nx, r->w);
    r->negative = y.negative;
  }
}

// The sum of two one-word coefficients whose aligned sum fits a 64-bit word (at most 18 digits
// each after alignment, so below 2 * 10^18 < 2^63): formed, rounded and stored in single words,
// with the same rounding decision as the general path. Returns false, nothing done, for other
// operands and for a result outside the exponent range.
bool short_sum(const Operand& a, const Operand& b, const Context& c, Decimal* out) {
  constexpr int kShortDigits = 18;
  if (a.n != 1 || b.n != 1) return false;
  const Operand& high = a.exponent >= b.exponent ? a : b;  // the one moved down to the other
  const Operand& low = a.exponent >= b.exponent ? b : a;
  const std::int64_t s = high.exponent - low.exponent;
  if (s + high.digits > kShortDigits) return false;
  const std::uint64_t x = high.w[0] * detail::kTenPowers[s], y = low.w[0];
  std::uint64_t v = 0;
  bool negative = high.negative;
  if (high.negative == low.negative) {
    v = x + y;
  } else if (x >= y) {
    v = x - y;
  } else {
    v = y - x;
    negative = low.negative;
  }
  std::int64_t exponent = low.exponent;
  Signal raised = Signal::none;
  const int digits = detail::word_digits(v);
  if (digits > c.digits) {
    // Cut k digits: the remainder against half a unit decides, as the first discarded digit and
    // the rest below it do.
    const int k = digits - c.digits;
    if (k > detail::kMaxDivisorTenPower) return false;
    const std::uint64_t q = detail::divide_by_ten_to(v, k), rem = v - q * detail::kTenPowers[k];
    const std::uint64_t half = 5 * detail::kTenPowers[k - 1];
    v = q;
    exponent += k;
    if (rem != 0) {
      raised = Signal::inexact | Signal::rounded;
      const int first = rem > half ? 6 : (rem == half ? 5 : 1);
      if (rounds_away(c.rounding, negative, first, rem != half, static_cast<int>(q % 10))) {
        ++v;
        if (v == detail::kTenPowers[c.digits]) {
          v /= 10;
          ++exponent;
        }
      }
    }
  }
  if (v == 0) {
    detail::signal(raised);
    *out = Decimal();
    return true;
  }
  const std::int64_t lead = exponent + detail::word_digits(v) - 1;
  if (lead > kMaxExponent || lead < kMinExponent) return false;
  detail::signal(raised);
  const std::uint64_t w[2] = {v % kDecimalWordBase, v / kDecimalWordBase};
  DecimalAccess::assign(out, negative, w, w[1] != 0 ? 2 : 1, static_cast<std::int32_t>(exponent));
  return true;
}

// A kept part of p digits whose discarded part has the given first digit and rest (not both
// zero): one unit away from zero when the mode says so, a carry to 10^p cut once more (its last
// digit is 0).
void round_cut(Unrounded* r, int p, Rounding mode, int first, bool rest) {
  if (!rounds_away(mode, r->negative, first, rest, static_cast<int>(r->w[0] % 10))) return;
  r->n = detail::increment_coefficient(r->w, r->n);
  if (detail::coefficient_digits(r->w, r->n) > p) {
    detail::cut_digits(r->w, r->n, 1, r->w, &r->n);
    ++r->exponent;
  }
}

// Stores a rounded result of p digits with its signals; false, nothing done, outside the
// exponent range (the general path then decides it).
bool finish_cut(Unrounded* r, int p, Signal raised, Decimal* out) {
  const std::int64_t lead = r->exponent + p - 1;
  if (lead > kMaxExponent || lead < kMinExponent) return false;
  detail::signal(raised);
  DecimalAccess::assign(out, r->negative, r->w, r->n, static_cast<std::int32_t>(r->exponent));
  return true;
}

// The sum on the result's own grid, for the common case: the leading operand x has at most
// `digits` digits, and the operands have one sign or x leads by two places or more (so the result
// keeps x's leading place or loses at most one). The grid is that of x's digits widened to
// `digits` digits, L = x.lead - digits + 1: x moves onto it exactly, y is cut at it, and the digits
// of y below it are kept only as the first of them and whether any other is non-zero. The sum of
// what lies on the grid then has `digits` digits (or one more after a carry, or one fewer after a
// borrow, which the general path takes), and those two facts decide the rounding exactly: for a
// sum directly, for a difference through x - (H + f) = (x - H - 1) + (1 - f), whose first digit
// below the grid is 10 - g when f = 0.g exactly and 9 - g with a non-zero rest otherwise. One pass
// over each operand instead of the general path's alignment and cut. Returns false, nothing
// done, when the case does not apply or the result leaves the exponent range.
bool grid_sum(const Operand& a, const Operand& b, const Context& c, Decimal* out) {
  const Operand& x = a.lead >= b.lead ? a : b;
  const Operand& y = a.lead >= b.lead ? b : a;
  const int p = c.digits;
  const bool same = x.negative == y.negative;
  if (x.n == 0 || y.n == 0 || x.digits > p || (!same && y.lead >= x.lead - 1)) return false;
  const std::int64_t grid = x.lead - p + 1;
  std::uint64_t xs[kMaxWorkWords + 1], ys[kMaxWorkWords + 1];
  const std::uint64_t* xw = x.w;
  int nx = x.n;
  if (x.exponent > grid) {
    nx = detail::shift_up(x.w, x.n, static_cast<int>(x.exponent - grid), xs);
    xw = xs;
  }
  int ny = 0, first = 0;
  bool rest = false;
  if (y.exponent < grid) {
    const int cut = static_cast<int>(std::min<std::int64_t>(grid - y.exponent, y.digits + 1));
    const detail::Discarded d = detail::cut_digits(y.w, y.n, cut, ys, &ny);
    first = d.first;
    rest = d.rest;
  } else {
    ny = detail::shift_up(y.w, y.n, static_cast<int>(y.exponent - grid), ys);
  }
  Unrounded r;
  if (same) {
    r.n = detail::add_coefficients(xw, nx, ys, ny, r.w);
  } else {
    r.n = detail::subtract_coefficients(xw, nx, ys, ny, r.w);
    if (first != 0 || rest) {
      r.n = detail::decrement_coefficient(r.w, r.n);
      first = rest ? 9 - first : 10 - first;
    }
  }
  r.exponent = grid;
  r.negative = x.negative;
  const int digits = detail::coefficient_digits(r.w, r.n);
  if (digits == p + 1) {
    // A carry: the grid moves up one place, its lowest digit becomes the first discarded one.
    rest = rest || first != 0;
    first = static_cast<int>(r.w[0] % 10);
    detail::cut_digits(r.w, r.n, 1, r.w, &r.n);
    ++r.exponent;
  } else if (digits != p) {
    return false;
  }
  if (first == 0 && !rest) return finish_cut(&r, p, Signal::none, out);
  round_cut(&r, p, c.rounding, first, rest);
  return finish_cut(&r, p, Signal::inexact | Signal::rounded, out);
}

Decimal sum(const Decimal& a, const Decimal& b, bool subtract) {
  const Context& c = current;
  const Operand x = operand(a, false), y = operand(b, subtract);
  Decimal out;
  if (short_sum(x, y, c, &out) || grid_sum(x, y, c, &out)) return out;
  Unrounded r;
  exact_sum(x, y, c.digits, &r);
  detail::deliver(&r, c.digits, c.rounding, Signal::none, &out);
  return out;
}

#if defined(CJD_HAVE_INT128)
// The product rounded from its top columns only, when far more digits are formed than kept. The
// columns below s are not formed: their sum L lies below u = 10^(16 s + 18) (at most 25 products
// below 10^32 per column), so the product is T + L with T the carried columns from s up. With k
// the digits cut from T, the discarded part of the product is D + L, D = T mod 10^k, which lies in
// [D_hi u, D_hi u + 2 u) for D_hi = floor(D / u), the digits of T between u and the cut. Unless
// D_hi is 0, next to 5 10^(m-1) (half a unit of the kept part) or next to 10^m (a carry into it),
// that interval holds neither 0, nor the half, nor a whole unit: the kept digits are T's, the
// product is inexact, and the side of the half decides every mode. The top 17 digits of D_hi at
// most are read for that (when D_hi is longer, its lower digits only move it within the same
// neighbourhoods). Returns false, nothing done, when undecided, when too few columns would be
// skipped, or when the result leaves the exponent range.
bool kept_product(const Operand& x, const Operand& y, const Context& c, Decimal* out) {
  constexpr int kSkippedBound = 18;  // L < 10^(16 s + 18)
  constexpr int kWindow = 17;        // the digits of D_hi read
  constexpr int kMinWindow = 4;      // below these the interval is too often undecided
  const int p = c.digits;
  const int least_cut = x.digits + y.digits - 1 - p;
  if (least_cut < kSkippedBound + kMinWindow + kDecimalWordDigits) return false;
  const int s = (least_cut - kSkippedBound - kMinWindow) / kDecimalWordDigits;
  Unrounded r;
  std::fill(r.w, r.w + s, std::uint64_t{0});
  detail::decimal_word_columns(x.w, x.n, y.w, y.n, s, r.w);
  r.n = detail::words_in_use(r.w, x.n + y.n);
  const int k = detail::coefficient_digits(r.w, r.n) - p;
  const int m = k - (kDecimalWordDigits * s + kSkippedBound);
  if (m < kMinWindow) return false;
  const int count = std::min(m, kWindow);
  const std::uint64_t v = detail::digit_window(r.w, r.n, k - count, count);
  const std::uint64_t half = 5 * detail::kTenPowers[count - 1];
  if (v == 0 || v == half - 1 || v == half || v >= detail::kTenPowers[count] - 1) return false;
  int kept = 0;
  detail::cut_digits(r.w, r.n, k, r.w, &kept);
  r.n = kept;
  r.exponent = x.exponent + y.exponent + k;
  r.negative = x.negative != y.negative;
  // Above or below the half, with a non-zero rest.
  round_cut(&r, p, c.rounding, v > half ? 6 : 1, true);
  return finish_cut(&r, p, Signal::inexact | Signal::rounded, out);
}
#endif

// The rounding of a short result: kept * 10^k + rem, rem < 10^k, with rem compared with half a
// unit of kept (the first discarded digit and the rest are not needed apart). Rounds kept in
// place, keeping it within `digits` digits (moving *exponent up one place when it carries to
// 10^digits), and returns the signals.
Signal round_short(std::uint64_t* kept, std::uint64_t rem, std::uint64_t half, bool negative,
                   const Context& c, std::int64_t* exponent) {
  if (rem == 0) return Signal::none;
  const int first = rem > half ? 6 : (rem == half ? 5 : 1);
  if (rounds_away(c.rounding, negative, first, rem != half, static_cast<int>(*kept % 10))) {
    if (++*kept == detail::kTenPowers[c.digits]) {
      *kept /= 10;
      ++*exponent;
    }
  }
  return Signal::inexact | Signal::rounded;
}

// The product of two one-word coefficients at a precision of at most 16 digits: the two-word
// product cut and rounded to one word. Returns false, nothing done, for other operands and for
// a result outside the exponent range.
bool short_product(const Operand& x, const Operand& y, const Context& c, Decimal* out) {
  if (x.n != 1 || y.n != 1 || c.digits > kDecimalWordDigits) return false;
  const detail::TwoWords t = detail::multiply_words(x.w[0], y.w[0]);
  std::uint64_t lo = 0;
  const std::uint64_t hi = detail::divide_words(t.hi, t.lo, kDecimalWordBase, &lo);
  const int digits =
      hi != 0 ? kDecimalWordDigits + detail::word_digits(hi) : detail::word_digits(lo);
  const int k = digits - c.digits;
  const bool negative = x.negative != y.negative;
  std::int64_t exponent = x.exponent + y.exponent;
  std::uint64_t kept = lo;
  Signal raised = Signal::none;
  if (k > 0) {
    exponent += k;
    if (k < kDecimalWordDigits) {
      const std::uint64_t q = detail::divide_by_ten_to(lo, k);
      kept = hi * detail::kTenPowers[kDecimalWordDigits - k] + q;
      raised = round_short(&kept, lo - q * detail::kTenPowers[k], 5 * detail::kTenPowers[k - 1],
                           negative, c, &exponent);
    } else {
      // The whole low word is discarded, with the low j = k - 16 digits of the high one: the
      // discarded part rem * 10^16 + lo against the half 5 * 10^(j-1) * 10^16 compares as
      // 2 rem + [lo != 0] against 2 * 5 * 10^(j-1); for j = 0 the discarded part is lo itself.
      const int j = k - kDecimalWordDigits;
      kept = detail::divide_by_ten_to(hi, j);
      if (j == 0) {
        raised = round_short(&kept, lo, 5 * detail::kTenPowers[kDecimalWordDigits - 1], negative, c,
                             &exponent);
      } else {
        const std::uint64_t rem = hi - kept * detail::kTenPowers[j];
        raised = round_short(&kept, 2 * rem + (lo != 0 ? 1 : 0), 10 * detail::kTenPowers[j - 1],
                             negative, c, &exponent);
      }
    }
  }
  if (kept == 0) return false;
  const std::int64_t lead = exponent + detail::word_digits(kept) - 1;
  if (lead > kMaxExponent || lead < kMinExponent) return false;
  detail::signal(raised);
  DecimalAccess::assign(out, negative, &kept, 1, static_cast<std::int32_t>(exponent));
  return true;
}

Decimal product(const Decimal& a, const Decimal& b) {
  const Context& c = current;
  Unrounded r;
  const Operand x = operand(a, false), y = operand(b, false);
  {
    Decimal out;
    if (short_product(x, y, c, &out)) return out;
#if defined(CJD_HAVE_INT128)
    if (x.n != 0 && y.n != 0 && kept_product(x, y, c, &out)) return out;
#endif
  }
  if (x.n != 0 && y.n != 0) {
    r.n = detail::multiply_coefficients(x.w, x.n, y.w, y.n, r.w);
    r.exponent = x.exponent + y.exponent;
    r.negative = x.negative != y.negative;
  }
  Decimal out;
  detail::deliver(&r, c.digits, c.rounding, Signal::none, &out);
  return out;
}

Decimal quotient(const Decimal& a, const Decimal& b) {
  const Context& c = current;
  Unrounded r;
  const Operand x = operand(a, false), y = operand(b, false);
  Signal raised = Signal::none;
  if (y.n == 0) {
    raised = x.n == 0 ? Signal::invalid_operation : Signal::division_by_zero;
    detail::signal(raised);
    // Untrapped: 0 / 0 is zero, anything else the largest magnitude of the quotient's sign.
    if (x.n != 0) {
      set_largest(&r, c.digits);
      r.negative = x.negative != y.negative;
    }
    Decimal out;
    DecimalAccess::assign(&out, r.negative, r.w, r.n, static_cast<std::int32_t>(r.exponent));
    return out;
  }
  if (x.n != 0) {
    // floor(x * 10^s / y) with s chosen so that the quotient has at least digits + 1 digits: the
    // digit that decides the rounding is among them, and the remainder tells whether anything
    // lies below it.
    const int s = std::max(0, c.digits + 1 + y.digits - x.digits);
    bool remainder = false;
    r.n = detail::exact_quotient(x.w, x.n, s, y.w, y.n, r.w, &remainder);
    r.exponent = x.exponent - y.exponent - s;
    r.negative = x.negative != y.negative;
    r.sticky = remainder;
    // An exact quotient drops the zeros it gained from s, down to the exponent of x / y: then
    // only digits that are there count toward the precision.
    const std::int64_t ideal = x.exponent - y.exponent;
    if (!remainder && r.exponent < ideal) {
      const int zeros = detail::trailing_zero_digits(r.w, r.n);
      const auto strip = static_cast<int>(std::min<std::int64_t>(zeros, ideal - r.exponent));
      if (strip > 0) {
        detail::cut_digits(r.w, r.n, strip, r.w, &r.n);
        r.exponent += strip;
      }
    }
  }
  Decimal out;
  detail::deliver(&r, c.digits, c.rounding, raised, &out);
  return out;
}

}  // namespace

Decimal operator+(const Decimal& a, const Decimal& b) {
  return sum(a, b, false);
}
Decimal operator-(const Decimal& a, const Decimal& b) {
  return sum(a, b, true);
}
Decimal operator*(const Decimal& a, const Decimal& b) {
  return product(a, b);
}
Decimal operator/(const Decimal& a, const Decimal& b) {
  return quotient(a, b);
}

Decimal& Decimal::operator+=(const Decimal& b) {
  return *this = sum(*this, b, false);
}
Decimal& Decimal::operator-=(const Decimal& b) {
  return *this = sum(*this, b, true);
}
Decimal& Decimal::operator*=(const Decimal& b) {
  return *this = product(*this, b);
}
Decimal& Decimal::operator/=(const Decimal& b) {
  return *this = quotient(*this, b);
}

Decimal Decimal::operator-() const {
  Decimal r = *this;
  r.negative_ = r.size_ != 0 && !negative_;
  return r;
}

// ---- Comparison
// -----------------------------------------------------------------------------------

int compare(const Decimal& a, const Decimal& b) {
  const int sa = a.sign(), sb = b.sign();
  if (sa != sb) return sa < sb ? -1 : 1;
  if (sa == 0) return 0;
  const Operand x = operand(a, false), y = operand(b, false);
  // Same sign: the leading exponents decide, then the digits aligned at the lower exponent.
  int magnitude = 0;
  if (x.lead != y.lead) {
    magnitude = x.lead > y.lead ? 1 : -1;
  } else if (x.exponent == y.exponent) {
    magnitude = detail::compare_coefficients(x.w, x.n, y.w, y.n);
  } else {
    const Operand& high = x.exponent > y.exponent ? x : y;  // the one to move up
    const Operand& low = x.exponent > y.exponent ? y : x;
    std::uint64_t moved[kMaxWorkWords + 1];
    const int n =
        detail::shift_up(high.w, high.n, static_cast<int>(high.exponent - low.exponent), moved);
    const int c = detail::compare_coefficients(moved, n, low.w, low.n);
    magnitude = &high == &x ? c : -c;
  }
  return sa > 0 ? magnitude : -magnitude;
}

// ---- Rounding to places
// ---------------------------------------------------------------------------

namespace {

Decimal rounded_to(const Decimal& x, std::int64_t lowest, Rounding mode, bool quiet) {
  const Operand o = operand(x, false);
  if (o.n == 0 || lowest <= o.exponent) return x;  // nothing below the place
  if (o.n == 1 && lowest - o.exponent <= detail::kMaxDivisorTenPower) {
    // One word cut by at most 16 digits (prices to cents): one division by the power of ten, the
    // remainder against the half deciding.
    const int k = static_cast<int>(lowest - o.exponent);
    std::uint64_t q = detail::divide_by_ten_to(o.w[0], k);
    const std::uint64_t rem = o.w[0] - q * detail::kTenPowers[k];
    const std::uint64_t half = 5 * detail::kTenPowers[k - 1];
    Signal raised = Signal::none;
    if (rem != 0) {
      raised = Signal::inexact | Signal::rounded;
      const int first = rem > half ? 6 : (rem == half ? 5 : 1);
      if (rounds_away(mode, o.negative, first, rem != half, static_cast<int>(q % 10))) ++q;
    }
    const std::int64_t lead = lowest + detail::word_digits(q) - 1;
    if (q == 0 || (lead <= kMaxExponent && lead >= kMinExponent)) {
      detail::signal(quiet ? Signal::none : raised);
      Decimal out;
      DecimalAccess::assign(&out, o.negative, &q, q != 0 ? 1 : 0,
                            static_cast<std::int32_t>(lowest));
      return out;
    }
  }
  Unrounded r;
  std::copy(o.w, o.w + o.n, r.w);
  r.n = o.n;
  r.exponent = o.exponent;
  r.negative = o.negative;
  Signal raised = detail::cut_below(&r, lowest, mode);
  if (quiet) raised = Signal::none;
  // Rounding to places keeps every digit above them: the precision is that of the result itself
  // (the stand-in for an overflow has the context's, as every result's has).
  const int digits = std::max(detail::coefficient_digits(r.w, r.n), 1);
  Decimal out;
  detail::deliver(&r, digits, mode, raised, &out, current.digits);
  return out;
}

}  // namespace

Decimal round(const Decimal& x, int places, Rounding mode) {
  return rounded_to(x, -std::int64_t{places}, mode, false);
}

Decimal trunc(const Decimal& x) {
  return rounded_to(x, 0, Rounding::down, true);
}
Decimal floor(const Decimal& x) {
  return rounded_to(x, 0, Rounding::floor, true);
}
Decimal ceil(const Decimal& x) {
  return rounded_to(x, 0, Rounding::ceiling, true);
}
Decimal abs(const Decimal& x) {
  return x.is_negative() ? -x : x;
}

// ---- Queries ------------------------------------------------------------------------------------

bool Decimal::is_integer() const {
  if (size_ == 0) return true;
  return std::int64_t{exponent_} + detail::trailing_zero_digits(words(), size_) >= 0;
}

int Decimal::digits() const {
  if (size_ == 0) return 0;
  return detail::coefficient_digits(words(), size_) - detail::trailing_zero_digits(words(), size_);
}

std::int32_t Decimal::leading_exponent() const {
  if (size_ == 0) return 0;
  return exponent_ + detail::coefficient_digits(words(), size_) - 1;
}

// ---- Records ------------------------------------------------------------------------------------

Decimal::Decimal(const CJD& record) : local_{0, 0} {
  const int n = detail::record_length("Decimal");
  const int used = detail::limbs_in_use(record.l, n);
  if (used == 0) return;
  const bool negative = record.l[used - 1] < 0;
  std::uint64_t w[detail::kMaxDecimalWords];
  if (!detail::pack_magnitude_decimal_words(record.l, used, negative, w)) {
    throw std::invalid_argument(
        "cjd::Decimal: the record's limbs are not of one sign with at most four digits each");
  }
  if (record.mi > kMaxExponent) {
    throw std::overflow_error("cjd::Decimal: the record's exponent " + std::to_string(record.mi) +
                              " is above the exponent range");
  }
  if (record.mi < kMinExponent) {
    detail::note_underflow();
    return;
  }
  int count = detail::words_in_use(
      w, (used + detail::kLimbsPerDecimalWord - 1) / detail::kLimbsPerDecimalWord);
  const std::int64_t lowest = std::int64_t{record.mi} - detail::coefficient_digits(w, count) + 1;
  // The zeros that limb alignment puts below the lowest digit are not kept: the coefficient then
  // has the value's own digits, as one read from text has.
  const int zeros = detail::trailing_zero_digits(w, count);
  if (zeros > 0) detail::cut_digits(w, count, zeros, w, &count);
  assign_words(negative, w, count, static_cast<std::int32_t>(lowest + zeros));
}

CJD Decimal::record() const {
  CJD e{};
  fuzhi(&e, std::int32_t{0});
  if (size_ == 0) return e;
  const int n = detail::record_length("Decimal::record");
  std::int32_t limbs[detail::kLimbsPerDecimalWord * (detail::kMaxCoefficientWords + 1)];
  detail::unpack_decimal_words(words(), 0, size_ - 1, limbs);
  const int used =
      detail::kLimbsPerDecimalWord * (size_ - 1) + detail::decimal_word_limbs(words()[size_ - 1]);
  const int drop = std::max(used - n, 0);
  for (int i = drop; i < used; ++i) e.l[i - drop] = negative_ ? -limbs[i] : limbs[i];
  e.f_ = negative_ ? 1 : 0;
  e.mi = leading_exponent();
  e.lew = zu_wlen(&e);
  e.le10 = zu_10len(&e);
  return e;
}

}  // namespace cjd

// ---- Hashing
// --------------------------------------------------------------------------------------

std::size_t std::hash<cjd::Decimal>::operator()(const cjd::Decimal& x) const noexcept {
  if (x.is_zero()) return 0;
  // The value without its trailing zeros, so that every storage of it hashes alike.
  const std::uint64_t* w = cjd::DecimalAccess::words(x);
  const int n = cjd::DecimalAccess::size(x);
  const int zeros = cjd::detail::trailing_zero_digits(w, n);
  std::uint64_t plain[cjd::detail::kMaxCoefficientWords];
  int count = 0;
  const std::uint64_t* h = w;
  if (zeros > 0) {
    cjd::detail::cut_digits(w, n, zeros, plain, &count);
    h = plain;
  } else {
    count = n;
  }
  // A multiply-xorshift mix of each word, the exponent and the sign.
  auto mix = [](std::uint64_t s, std::uint64_t v) {
    s ^= v + 0x9E3779B97F4A7C15u + (s << 6) + (s >> 2);
    s *= 0xBF58476D1CE4E5B9u;
    return s ^ (s >> 31);
  };
  std::uint64_t s = x.is_negative() ? 1u : 2u;
  s = mix(s, static_cast<std::uint64_t>(std::int64_t{cjd::DecimalAccess::exponent(x)} + zeros));
  for (int i = 0; i < count; ++i) s = mix(s, h[i]);
  return static_cast<std::size_t>(s);
}
