// A program that includes the value type and the text conversions keeps every macro name for its
// own use: MAX and MIN are left to it (only <cjd/cjd.h> adds them), and none of the library's
// internal macros reaches it. check.cmake goes through every definition the headers make; this
// file is what a program would run into.
#include <cjd/convert.h>
#include <cjd/decimal.h>

#ifdef MAX
#error "MAX is defined"
#endif
#ifdef MIN
#error "MIN is defined"
#endif
#if defined(CJD_DECIMAL_MIXED) || defined(CJD_EXPECT_RECORD) || \
    defined(CJD_EXPECT_RECORD_LENGTH) || defined(CJD_EXPECT_PLAIN_LENGTH)
#error "an internal macro of the library is defined"
#endif

namespace {

// A program's own names MIN and MAX, which a macro would rewrite into a syntax error.
struct Interval {
  int lo = 0;
  int hi = 0;
  constexpr int MIN() const { return lo; }
  constexpr int MAX() const { return hi; }
  static constexpr Interval of(int a, int b) { return a < b ? Interval{a, b} : Interval{b, a}; }
};
static_assert(Interval::of(3, 2).MIN() == 2 && Interval::of(3, 2).MAX() == 3);

template <class A, class B>
constexpr bool kSame = false;
template <class A>
constexpr bool kSame<A, A> = true;

// The mixed forms with built-in integers, on either side and of several types, are plain
// templates of the header.
static_assert(kSame<decltype(cjd::Decimal() + 1), cjd::Decimal>);
static_assert(kSame<decltype(2u - cjd::Decimal()), cjd::Decimal>);
static_assert(kSame<decltype(cjd::Decimal() * 3LL), cjd::Decimal>);
static_assert(kSame<decltype(short{4} / cjd::Decimal()), cjd::Decimal>);
static_assert(kSame<decltype(cjd::Decimal() == 5UL), bool>);
static_assert(kSame<decltype(6 != cjd::Decimal()), bool>);
static_assert(kSame<decltype(cjd::Decimal() < 7L), bool>);
static_assert(kSame<decltype(8 <= cjd::Decimal()), bool>);
static_assert(kSame<decltype(cjd::Decimal() > char{9}), bool>);
static_assert(kSame<decltype(10ULL >= cjd::Decimal()), bool>);

}  // namespace
