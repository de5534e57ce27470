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

int image_words(const CJD* e, int n, std::uint64_t* words) {
  CJD_KERNEL_ASSERT(n >= kMinImageLength && n <= kMaxRecordWorkingLength);
  if (n < kMinImageLength) return 0;  // no room for an image (the callers never ask)
  // The contract: f_ 0 or 1; every limb below n, negated when f_ is 1, within 0 .. 9999; lew the
  // limbs in use. The magnitudes are read once, without a branch per limb.
  const std::uint32_t flip = e->f_ == 1 ? ~std::uint32_t{0} : 0;
  // The magnitudes stand at buffer[kRecordLimbs + i], with room for zeros on both sides.
  std::uint32_t buffer[2 * kRecordLimbs + 4];
  std::uint32_t* const magnitude = buffer + kRecordLimbs;
  std::uint32_t bad = static_cast<std::uint32_t>(e->f_ != 0 && e->f_ != 1);
  for (int i = 0; i < n; ++i) {
    magnitude[i] = (static_cast<std::uint32_t>(e->l[i]) ^ flip) - flip;  // -l[i] or l[i]
    bad |= static_cast<std::uint32_t>(magnitude[i] > static_cast<std::uint32_t>(kBase - 1));
  }
  if (bad != 0 || e->lew != limbs_in_use(magnitude, n)) {
    CJD image{}, scratch{};
    build_image(e, n, &scratch, &image);
    return pack_decimal_words(image.l, zu_wlen(&image), words);
  }
  const int lew = e->lew;
  if (lew == 0) return 0;
  // 10^s, s = (4 - the top limb's digits) mod 4.
  const std::uint64_t scale = kTenPowers[(kLimbDigits - digit_count(e->l[lew - 1])) % kLimbDigits];
  // Image limb j holds record limb j - shift, scaled; four image limbs make one decimal word. The
  // words read the magnitudes from index -shift (at least 2 - n) up to lew + 2 (at most n + 2): the
  // limbs from lew to n are 0 (lew is the limbs in use), the others are cleared here. When limbs
  // fall below index 0, their scaled value adds the top s digits of the highest of them.
  const int width = n - 2, shift = width - lew;
  const int count = (width + kLimbsPerDecimalWord - 1) / kLimbsPerDecimalWord;
  clear_limbs(magnitude, n, n + kLimbsPerDecimalWord);
  if (shift > 0) clear_limbs(magnitude, -shift, 0);
  std::uint64_t carry = shift < 0 ? magnitude[-shift - 1] * scale / kBase : 0;
  for (int g = 0; g < count; ++g) {
    const std::uint64_t word =
        pack_decimal_word(magnitude + kLimbsPerDecimalWord * g - shift, 0, kLimbsPerDecimalWord);
    // word * scale = high * 10^16 + low with high < 1000: the carry chain from one word to the
    // next is an addition and a comparison, the divisions stay off it.
    const std::uint64_t scaled = word * scale;  // below 10^19 < 2^64
    const std::uint64_t high = scaled / kDecimalWordBase, low = scaled - high * kDecimalWordBase;
    const std::uint64_t v = low + carry;  // below 10^16 + 1000
    const bool over = v >= kDecimalWordBase;
    words[g] = over ? v - kDecimalWordBase : v;
    carry = high + (over ? 1 : 0);
  }
  return count;
}

void PlaceDigits::finish() {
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
  unpack_decimal_word(words_[0], lowest);
  for (int j = -base; j < kLimbsPerDecimalWord; ++j) l_[base + j] = lowest[j];
  if (words_count_ > 1)
    unpack_decimal_words(words_ + 1, 0, words_count_ - 2, l_ + base + kLimbsPerDecimalWord);
}

}  // namespace cjd::detail
