// The writer shared by the record and plain-array text forms: a small buffer that emits digits and
// limbs without a printf call per piece, to a stream or to a string.
#ifndef CJD_KERNEL_TEXT_OUT_H
#define CJD_KERNEL_TEXT_OUT_H

#include <cstdint>
#include <cstdio>
#include <string>

namespace cjd::detail {

class TextOut {
 public:
  explicit TextOut(std::FILE* fp) : fp_(fp) {}
  // Appends to *s instead: the same bytes the stream would receive.
  explicit TextOut(std::string* s) : fp_(nullptr), str_(s) {}
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;
  ~TextOut() { flush(); }

  void put(char c) {
    if (len_ == sizeof buf_) flush();
    buf_[len_++] = c;
  }
  void put(const char* s) {
    for (; *s != '\0'; ++s) put(*s);
  }
  void repeat(char c, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) put(c);
  }
  // v in decimal without leading zeros ("%ld"), with a minus sign when negative.
  void decimal(std::int64_t v) {
    char tmp[24];
    int k = 0;
    const bool negative = v < 0;
    std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    do {
      tmp[k++] = static_cast<char>('0' + m % 10);
      m /= 10;
    } while (m != 0);
    if (negative) put('-');
    while (k > 0) put(tmp[--k]);
  }
  // v as "%04ld" does: exactly four digits for 0..9999, any other value as printf writes it.
  void four_digits(std::int64_t v) {
    if (v < 0 || v > 9999) {
      char tmp[32];
      std::snprintf(tmp, sizeof tmp, "%04lld", static_cast<long long>(v));
      put(tmp);
      return;
    }
    // One room check for the four characters, and two pairs of digits from the table.
    if (len_ + 4 > sizeof buf_) flush();
    const auto u = static_cast<std::uint32_t>(v);
    const char* high = kDigitPairs + 2 * (u / 100);
    const char* low = kDigitPairs + 2 * (u % 100);
    buf_[len_] = high[0];
    buf_[len_ + 1] = high[1];
    buf_[len_ + 2] = low[0];
    buf_[len_ + 3] = low[1];
    len_ += 4;
  }
  void flush() {
    if (len_ > 0) {
      if (str_ != nullptr) {
        str_->append(buf_, len_);
      } else {
        std::fwrite(buf_, 1, len_, fp_);
      }
    }
    len_ = 0;
  }

 private:
  // "00" "01" ... "99": the two digits of every value below 100.
  static constexpr char kDigitPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";

  std::FILE* fp_;
  std::string* str_ = nullptr;
  char buf_[512];
  std::size_t len_ = 0;
};

}  // namespace cjd::detail

#endif  // CJD_KERNEL_TEXT_OUT_H
