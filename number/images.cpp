// The images of the long division: building them from records, their binary integers and
// prefixes, and writing digit places back into limbs (number/images.h).
#include "number/images.h"

#include <cstdint>

#include <cjd/cjd.h>
#include "kernel/binary_words.h"
#include "kernel/contract.h"
#include "kernel/limbs.h"
#include "kernel/words.h"

namespace cjd::detail {

namespace {

// The image by the limb operations, for records outside the contract: scales e so that its top
// limb holds four digits, then shifts it so that the top limb lands at index n-3 of image, made
// non-negative. The record e is only read.
void build_image(const CJD* e, int n, CJD* scratch, CJD* image) {
  const int lew = clamp_count(e->lew, n);
  const int top_digits = lew > 0 ? digit_count(e->l[lew - 1]) : 0;
  // 10^s by fang rather than kTenPowers: the top limb of a record outside the contract may have
  // more than four digits, s is then negative, and fang gives 0.
  xxxx(e, fang(std::int32_t{10}, (kLimbDigits - top_digits) % kLimbDigits), scratch);
  lewmove(scratch, n - lew - 2, image);
  if (e->f_ == 1) minus(image);
}

}  // namespace

int image_words(const CJD* e, int n, std::uint64_t* words, bool* outside) {
  CJD_KERNEL_ASSERT(n >= kMinImageLength && n <= kMaxRecordWorkingLength);
  if (n < kMinImageLength) return 0;  // no room for an image (the callers never ask)
  // The contract: f_ 0 or 1; every limb below n, negated when f_ is 1, within 0 .. 9999; lew the
  // limbs in use. The magnitudes are checked and packed into the record's own decimal words
  // (limb 0 at the bottom of word 0) in one pass.
  std::uint64_t record[kMaxDecimalWords];
  const int lew = e->lew;
  bool valid = (e->f_ == 0 || e->f_ == 1) && lew >= 0 && lew <= n &&
               pack_magnitude_decimal_words(e->l, n, e->f_ == 1, record);
  if (valid) {
    std::int32_t above = 0;
    for (int i = lew; i < n; ++i) above |= e->l[i];
    valid = above == 0 && (lew == 0 || e->l[lew - 1] != 0);
  }
  if (!valid) {
    CJD image{}, scratch{};
    build_image(e, n, &scratch, &image);
    *outside = true;
    return pack_decimal_words(image.l, zu_wlen(&image), words);
  }
  if (lew == 0) return 0;
  // Image limb j holds record limb j - shift, the digit string scaled by 10^s, s = (4 - the top
  // limb's digits) mod 4, so that the top limb has four digits at index n-3: the image is
  // floor(V 10^z) for the record's limbs read as the integer V, z = 4 shift + s digits (negative
  // when limbs fall below index 0, which then drop). With z = 16 q + p, 0 <= p < 16, image word g
  // takes the low 16 - p digits of record word g - q, moved up by p, and the top p digits of
  // record word g - q - 1.
  const int width = n - 2, shift = width - lew;
  const int count = (width + kLimbsPerDecimalWord - 1) / kLimbsPerDecimalWord;
  const int record_count = (n + kLimbsPerDecimalWord - 1) / kLimbsPerDecimalWord;
  const int z = kLimbDigits * shift + (kLimbDigits - digit_count(e->l[lew - 1])) % kLimbDigits;
  const int q =
      z >= 0 ? z / kDecimalWordDigits : -((kDecimalWordDigits - 1 - z) / kDecimalWordDigits);
  const int p = z - kDecimalWordDigits * q;
  // Record word g - q exists for g in [begin, end): the image words below them are 0, and those
  // above take at most the top digits of the last one.
  const int begin = q > 0 ? q : 0;
  const int end = count < record_count + q ? count : record_count + q;
  int g = 0;
  for (; g < begin && g < count; ++g) words[g] = 0;
  if (p == 0) {
    for (; g < end; ++g) words[g] = record[g - q];
    for (; g < count; ++g) words[g] = 0;
    return count;
  }
  const int kept = kDecimalWordDigits - p;  // the digits of a record word that stay in its word
  const std::uint64_t up = kTenPowers[p], base = kTenPowers[kept];
  // The top digits of record word g - q - 1, when it exists.
  std::uint64_t high =
      g - q - 1 >= 0 && g - q - 1 < record_count ? divide_by_ten_to(record[g - q - 1], kept) : 0;
  for (; g < end; ++g) {
    const std::uint64_t x = record[g - q];
    const std::uint64_t top = divide_by_ten_to(x, kept);
    words[g] = (x - top * base) * up + high;
    high = top;
  }
  for (; g < count; ++g) {
    words[g] = high;
    high = 0;
  }
  return count;
}

void PlaceDigits::finish(bool negative) {
  // The rest of the places are 0: the partial word filled up, the words after it zero.
  while (next_ > 0) {
    words_[--next_] = pending_ * kTenPowers[kDecimalWordDigits - digits_];
    pending_ = 0;
    digits_ = 0;
  }
  // Word i holds the limbs base + 4i .. base + 4i + 3, the top one ending at l[n-2]; base is -3 ..
  // 0, so only the lowest word, of the last places, can reach below l[0].
  const int base = n_ - 1 - kLimbsPerDecimalWord * words_count_;
  std::int32_t lowest[kLimbsPerDecimalWord];
  if (negative) {
    unpack_decimal_word<true>(words_[0], lowest);
  } else {
    unpack_decimal_word(words_[0], lowest);
  }
  // Four fixed steps rather than a loop from -base, which the compiler makes a call to memcpy.
  for (int j = 0; j < kLimbsPerDecimalWord; ++j) {
    if (base + j >= 0) l_[base + j] = lowest[j];
  }
  if (words_count_ > 1) {
    std::int32_t* const above = l_ + base + kLimbsPerDecimalWord;
    if (negative) {
      unpack_decimal_words<true>(words_ + 1, 0, words_count_ - 2, above);
    } else {
      unpack_decimal_words(words_ + 1, 0, words_count_ - 2, above);
    }
  }
}

}  // namespace cjd::detail
