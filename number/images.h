// The images of the long division (internal): an operand's digit string as decimal words on the
// division's limb grid, the binary integers those words make and their prefixes, and the writing
// of digit places back into the limbs of a result. number/divide.cpp runs its digit loop between
// them; any operation that finds a result place by place on the images of its operands (a square
// root on those of its radicand) can call them alike.
//
// The grid: at a working length n the image of a record has its top limb at index n-3, scaled to
// four digits, and its limbs below index 0 dropped: the first 4 (n - 2) digits of the digit
// string, read as an integer. Four limbs make one decimal word (kernel/words.h).
#ifndef CJD_NUMBER_IMAGES_H
#define CJD_NUMBER_IMAGES_H

#include <cstdint>

#include <cjd/cjd.h>
#include "kernel/binary_words.h"
#include "kernel/contract.h"
#include "kernel/words.h"

namespace cjd::detail {

// The shortest working length with room for an image: its top limb at n-3, aligned into n-2.
constexpr int kMinImageLength = 3;
// The decimal words of an image at most: the n - 2 <= 96 limbs of the grid, or the limbs in use
// of the image that the limb operations build for a record outside the contract.
constexpr int kMaxImageWords = kMaxDecimalWords;

// The image of e at the working length n (kMinImageLength <= n <= kMaxRecordWorkingLength) in
// decimal words words[0] .. words[count-1], least significant first; returns count, 0 for the
// value zero. words has room for kMaxImageWords. The image is e's digit string with the top limb
// scaled to four digits (times 10^s, s = (4 - its digits) mod 4), placed with that limb at index
// n-3, the limbs that fall below index 0 dropped. A record within the operations' contract (f_ 0
// or 1, every limb below n of at most four digits with the sign f_ tells, lew the limbs in use) is
// read straight into words; any other takes the limb operations (xxxx, lewmove, minus), which give
// what they always gave, and set *outside (which is left as it is for a record within the
// contract). e is only read. The image of a record within the contract has every word below 10^16
// and its leading digit in limb n-3.
int image_words(const CJD* e, int n, std::uint64_t* words, bool* outside);

// One step of a conversion by Horner's rule, word i: out = x * 10^16 + carry, the new carry kept.
inline std::uint64_t times_word_base_step(std::uint64_t x, std::uint64_t* carry) {
  const TwoWords p = multiply_words(x, kDecimalWordBase);
  const std::uint64_t lo = p.lo + *carry;
  *carry = p.hi + (lo < *carry ? 1 : 0);
  return lo;
}

// out[i] = in[i] * 10^16 + carry over i < count (count >= 1), the carry passed on from word to
// word; returns the last one. out may be in. On x86-64 in assembly: nine instructions a word
// where the compiler's code takes ten to twelve, its 128-bit sum passing through memory.
inline std::uint64_t times_word_base_pass(const std::uint64_t* in, std::uint64_t* out, int count,
                                          std::uint64_t carry) {
  CJD_KERNEL_ASSERT(count >= 1);
#if defined(CJD_HAVE_INT128) && defined(__x86_64__) && defined(__GNUC__)
  std::uint64_t i = 0;
  const std::uint64_t n = static_cast<std::uint64_t>(count), base = kDecimalWordBase;
  __asm__(
      "1:\n\t"
      "movq (%[in],%[i],8), %%rax\n\t"
      "mulq %[base]\n\t"
      "addq %[carry], %%rax\n\t"
      "adcq $0, %%rdx\n\t"
      "movq %%rax, (%[out],%[i],8)\n\t"
      "movq %%rdx, %[carry]\n\t"
      "incq %[i]\n\t"
      "cmpq %[n], %[i]\n\t"
      "jne 1b"
      : [carry] "+r"(carry), [i] "+r"(i)
      : [in] "r"(in), [out] "r"(out), [base] "r"(base), [n] "r"(n)
      : "rax", "rdx", "cc", "memory");
  return carry;
#else
  for (int i = 0; i < count; ++i) out[i] = times_word_base_step(in[i], &carry);
  return carry;
#endif
}

// Two such passes over count words side by side (count >= 1), in place for x and from `from` to
// `to` for the other: one loop for both chains of carries, each step overlapping the other's.
inline void times_word_base_passes(std::uint64_t* x, std::uint64_t* x_carry,
                                   const std::uint64_t* from, std::uint64_t* to, int count,
                                   std::uint64_t* carry) {
  CJD_KERNEL_ASSERT(count >= 1);
#if defined(CJD_HAVE_INT128) && defined(__x86_64__) && defined(__GNUC__)
  std::uint64_t i = 0, xc = *x_carry, c = *carry;
  const std::uint64_t n = static_cast<std::uint64_t>(count), base = kDecimalWordBase;
  __asm__(
      "1:\n\t"
      "movq (%[x],%[i],8), %%rax\n\t"
      "mulq %[base]\n\t"
      "addq %[xc], %%rax\n\t"
      "adcq $0, %%rdx\n\t"
      "movq %%rax, (%[x],%[i],8)\n\t"
      "movq %%rdx, %[xc]\n\t"
      "movq (%[from],%[i],8), %%rax\n\t"
      "mulq %[base]\n\t"
      "addq %[c], %%rax\n\t"
      "adcq $0, %%rdx\n\t"
      "movq %%rax, (%[to],%[i],8)\n\t"
      "movq %%rdx, %[c]\n\t"
      "incq %[i]\n\t"
      "cmpq %[n], %[i]\n\t"
      "jne 1b"
      : [xc] "+r"(xc), [c] "+r"(c), [i] "+r"(i)
      : [x] "r"(x), [from] "r"(from), [to] "r"(to), [base] "r"(base), [n] "r"(n)
      : "rax", "rdx", "cc", "memory");
  *x_carry = xc;
  *carry = c;
#else
  for (int i = 0; i < count; ++i) {
    x[i] = times_word_base_step(x[i], x_carry);
    to[i] = times_word_base_step(from[i], carry);
  }
#endif
}

// X = X * 10^16 + word: one step of Horner's rule on a binary integer with room for a word more.
inline void times_word_base_plus(Words* x, std::uint64_t word) {
  CJD_KERNEL_ASSERT(x->len >= 0 && x->len < kMaxBinaryWords);
  std::uint64_t carry = word;
  for (int i = 0; i < x->len; ++i) x->w[i] = times_word_base_step(x->w[i], &carry);
  if (carry != 0) x->w[x->len++] = carry;
}

// x = sum words[i] 10^(16 i) over i < count (count >= 0, each word below 10^16), by Horner's rule
// from the top word, for a single conversion (the exact quotient's divisor).
inline void binary_from_decimal_words(const std::uint64_t* words, int count, Words* x) {
  CJD_KERNEL_ASSERT(count >= 0 && count <= kMaxImageWords);
  x->len = 0;
  for (int top = count - 1; top >= 0; --top) times_word_base_plus(x, words[top]);
}

// Two conversions by Horner's rule at once, 1 <= count <= kMaxImageWords, every decimal word below
// 10^16: x = sum x_words[i] 10^(16 i) over i < x_count, x_count = count or count + 1, and
// prefix[b] = floor(P / 10^(16 b)) for b < count, P the integer of p_words[0] .. p_words[count-1],
// each prefix from the one above it times 10^16 plus its word, with a zero word above its length
// (a reader of its top 64 bits may take the word above them). The two are independent chains of
// carries, each step a pass over the words so far: run side by side, a step of the one overlaps
// the step of the other.
inline void binary_and_prefixes_from_decimal_words(const std::uint64_t* x_words, int x_count,
                                                   Words* x, const std::uint64_t* p_words,
                                                   int count, Words* prefix) {
  CJD_KERNEL_ASSERT(count >= 1 && count <= kMaxImageWords &&
                    (x_count == count || x_count == count + 1));
  std::uint64_t* const xw = x->w;
  int x_len = 0;
  if (x_words[x_count - 1] != 0) xw[x_len++] = x_words[x_count - 1];
  Words& top = prefix[count - 1];
  top.len = 0;
  if (p_words[count - 1] != 0) top.w[top.len++] = p_words[count - 1];
  top.w[top.len] = 0;
  // Step s: X = X * 10^16 + x_words[x_count-2-s], and (while there is one)
  // P_(count-2-s) = P_(count-1-s) * 10^16 + p_words[count-2-s].
  for (int s = 0; s + 1 < x_count; ++s) {
    std::uint64_t x_carry = x_words[x_count - 2 - s];
    int i = 0;
    if (s + 1 < count) {
      const Words& from = prefix[count - 1 - s];
      Words& to = prefix[count - 2 - s];
      std::uint64_t p_carry = p_words[count - 2 - s];
      const int common = x_len < from.len ? x_len : from.len;
      if (common > 0) times_word_base_passes(xw, &x_carry, from.w, to.w, common, &p_carry);
      i = common;
      if (from.len > i) p_carry = times_word_base_pass(from.w + i, to.w + i, from.len - i, p_carry);
      to.len = from.len;
      if (p_carry != 0) to.w[to.len++] = p_carry;
      to.w[to.len] = 0;
    }
    if (x_len > i) x_carry = times_word_base_pass(xw + i, xw + i, x_len - i, x_carry);
    if (x_carry != 0) xw[x_len++] = x_carry;
  }
  x->len = x_len;
}

// The digits of a result's places 0 .. 4 (n - 1) - 1, appended in order from place 0, written to
// the limbs l[0] .. l[n-2] of a result of n limbs (kMinImageLength <= n <= kMaxRecordWorkingLength)
// by finish(negative): place t has the weight 10^(3 - t % 4) in limb n-2-t/4, and l[n-1] is never
// written. The places are gathered into decimal words of sixteen places from place 0 on, four limbs
// each, and the words split into limbs once, at the end: a block of places then costs a
// multiplication or two instead of a division and five limbs of its own.
class PlaceDigits {
 public:
  PlaceDigits(std::int32_t* l, int n)
      : l_(l), n_(n), next_(words_for(n)), words_count_(words_for(n)) {
    CJD_KERNEL_ASSERT(n >= kMinImageLength && n <= kMaxRecordWorkingLength);
  }

  // Appends the k digits of value (1 <= k <= 16, value < 10^k) at the next k places; the places
  // appended are at most the 4 (n - 1) of the result.
  void append(int k, std::uint64_t value) {
    CJD_KERNEL_ASSERT(k >= 1 && k <= kDecimalWordDigits && value < kTenPowers[k]);
    const int room = kDecimalWordDigits - digits_;
    if (k < room) {
      pending_ = pending_ * kTenPowers[k] + value;
      digits_ += k;
      return;
    }
    // The first `room` digits complete the word, the other `rest` start the next one.
    const int rest = k - room;
    const std::uint64_t head = divide_by_ten_to(value, rest);
    CJD_KERNEL_ASSERT(next_ > 0);
    words_[--next_] = pending_ * kTenPowers[room] + head;
    pending_ = value - head * kTenPowers[rest];
    digits_ = rest;
  }

  // Writes every place to the limbs: those appended, and 0 for the others; each limb negated when
  // `negative` (the limbs of a negative result).
  void finish(bool negative);

 private:
  // Decimal words of the 4 (n - 1) places: the last one may have fewer than sixteen.
  static int words_for(int n) { return (n - 1 + kLimbsPerDecimalWord - 1) / kLimbsPerDecimalWord; }

  std::int32_t* l_;
  int n_;
  int next_;         // words_[next_ ..] are complete, the one of places 0 .. 15 at the top
  int words_count_;  // the words of all places
  int digits_ = 0;   // the places gathered in pending_, after the complete words
  std::uint64_t pending_ = 0;
  std::uint64_t words_[kMaxDecimalWords];
};

}  // namespace cjd::detail

#endif  // CJD_NUMBER_IMAGES_H
