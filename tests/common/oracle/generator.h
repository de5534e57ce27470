// The one generator of random records and plain limb arrays, for the property tests and the fuzz
// targets alike. Its choices come through a small interface: a pseudo-random engine in the tests,
// the fuzzer's bytes in the fuzz targets.
//
// The fuzz targets' seed corpora are written by hand in the layout that the default options read:
//   flags     one byte: bit 0 negative; bits 1-2 the limbs (0 random, 1 all 9999, 2 zero between
//             the two ends, 3 the edge values 0, 1, 5000, 9999); for records bits 3-5 the exponent
//             (0-2 one signed byte, 3 two signed bytes, 4 four bytes within +-10^8, 5-7 within
//             4n + 4 of near_mi). Plain arrays take the limbs from bits 0-1.
//   count     one byte: limbs in use = count % (n + 1)
//   limbs     two bytes each (random, and the two ends of pattern 2) or one byte (edge values); a
//             top limb of 0 becomes 1 + (two bytes % 9999)
//   exponent  as chosen by the flags (records only)
// The options that the tests set add choices of their own and leave that layout as it is.
#ifndef CJD_TESTS_ORACLE_GENERATOR_H
#define CJD_TESTS_ORACLE_GENERATOR_H

#include <climits>
#include <cstddef>
#include <cstdint>
#include <random>

#include <cjd/cjd.h>
#include "oracle/records.h"

namespace oracle {

// Where a generator's choices come from.
class Choices {
 public:
  virtual ~Choices() = default;
  // A number of the given width in bits (8, 16 or 32), any value equally likely.
  virtual std::uint32_t Bits(int width) = 0;

  std::uint8_t u8() { return static_cast<std::uint8_t>(Bits(8)); }
  std::uint16_t u16() { return static_cast<std::uint16_t>(Bits(16)); }
  std::uint32_t u32() { return Bits(32); }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  std::uint64_t u64() { return std::uint64_t{u32()} << 32 | u32(); }
  // A number in 0 .. bound - 1 (bound >= 1), from 32 bits.
  std::uint32_t Below(std::uint32_t bound) { return u32() % bound; }
  // A number in lo .. hi, hi - lo below 2^32.
  std::int64_t Between(std::int64_t lo, std::int64_t hi) {
    const auto span = static_cast<std::uint64_t>(hi - lo) + 1;
    return lo + static_cast<std::int64_t>(
                    span > UINT32_MAX ? u32() : Below(static_cast<std::uint32_t>(span)));
  }
  // True in about `percent` of the calls.
  bool Percent(int percent) { return Below(100) < static_cast<std::uint32_t>(percent); }
};

// Choices from a seeded engine.
class EngineChoices : public Choices {
 public:
  explicit EngineChoices(std::uint32_t seed) : engine_(seed) {}
  std::uint32_t Bits(int width) override {
    const std::uint32_t v = static_cast<std::uint32_t>(engine_());
    return width >= 32 ? v : v & ((std::uint32_t{1} << width) - 1);
  }
  std::mt19937& engine() { return engine_; }

 private:
  std::mt19937 engine_;
};

// Choices from bytes, read front to back, little-endian; past their end every value is 0, so that
// seeds can be written by hand.
class Bytes : public Choices {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint32_t Bits(int width) override {
    if (width <= 8) return pos_ < size_ ? data_[pos_++] : 0;
    if (width <= 16) return Bits(8) | (Bits(8) << 8);
    return Bits(16) | (Bits(16) << 16);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// How the limbs in use are filled. The first four are the fuzz layout's; the tests choose among
// all of them.
enum class LimbPattern {
  kRandom,  // any limb
  kNines,   // every limb 9999: carries run the whole length
  kEnds,    // zero between the two ends
  kEdges,   // 0, 1, 5000 and 9999
  kRuns,    // mostly random, with many 0 and 9999 limbs: carries that run and stop
  kSparse,  // limbs below the top zero half of the time: exact quotients, runs of zero digits
  kHead,    // a few top limbs, zeros below them: short digit strings stored long
};
constexpr int kLimbPatterns = 7;

struct RecordOptions {
  explicit RecordOptions(int working_length) : n(working_length) {}
  int n;                     // at most n limbs in use; limbs from n up hold `above`
  std::int32_t near_mi = 0;  // exponents are drawn around it
  // Exponents within near_mi - spread .. near_mi + spread; below 0 the flags choose the kind.
  int spread = -1;
  // Counts of limbs: a quarter n, some 1 or 2, some n - 2 .. n, the rest 1 .. n. Otherwise one
  // choice of 0 .. n, 0 giving the value zero.
  bool favour_full = false;
  bool all_patterns = false;    // the pattern one of all kLimbPatterns, not from the flags
  bool any_top_digits = false;  // the top limb's digit count 1 .. 4, each as often
  int zero_percent = 0;         // the value zero, its flag 0 or 1, this often
  bool garbage_above = false;   // limbs from n up random, not kNeverALimb
};

// A valid record at the working length n.
CJD RandomRecord(Choices& c, const RecordOptions& o);

// The options the tests use: counts favouring full records, every pattern, every top digit
// count, exponents within `spread` of near_mi.
RecordOptions TestRecords(int n, std::int32_t near_mi, int spread);

struct ArrayOptions {
  explicit ArrayOptions(int working_length) : n(working_length) {}
  int n;  // limbs 0 .. n-1 may be in use; from n up every limb holds kNeverALimb
  // Counts of limbs: a sixth n, a sixth 0 .. 2, the rest 0 .. n. Otherwise one choice of 0 .. n.
  bool favour_full = false;
  bool all_patterns = false;
};

// An integer operand of the tests: INT32_MIN in 5 cases of 100, within -50 .. 49 in 45, any
// 32-bit value otherwise.
std::int32_t RandomInt32(Choices& c);
// A 64-bit one: any bits shifted right by 0 .. 63 places, either sign.
std::int64_t RandomInt64(Choices& c);

// A plain limb array of 100 limbs.
void RandomArray(Choices& c, const ArrayOptions& o, std::int32_t* a);

}  // namespace oracle

#endif  // CJD_TESTS_ORACLE_GENERATOR_H
