// The plain-array line reader fed arbitrary bytes. The first byte chooses the working length
// (0 .. 99); the rest is read line by line until the input ends. Every read must end, consume
// exactly one line, keep the decimal digits among its first 99 bytes as the integer (modulo
// 10000^GM, the limbs the array is known to hold), write one line end, and leave the limbs from GM
// up untouched. At the end of input the array holds zero and nothing is written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <cjd/plain.h>
#include "fuzz/fuzz_support.h"
#include "oracle/typed_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int gm = data[0] % (cjd::kMaxPlainWorkingLength + 1);
  const std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  GM = gm;
  oracle::MemorySource source = fuzz::Source(std::string(in));
  oracle::CapturedStream out;
  std::size_t pos = 0;
  for (;;) {
    const typed_input::Line want = typed_input::read_line(in, pos);
    std::int32_t a[cjd::kRecordLimbs];
    for (std::int32_t& limb : a) limb = fuzz::kNeverALimb;
    const int got = scanfsci(source, out.stream(), a);
    const std::string text = out.take();
    const std::string context =
        "GM " + std::to_string(gm) + ", line from byte " + std::to_string(pos);

    fuzz::RequireReadAsModelled(source, got, want.read, want.next, context);
    if (got == 0) {
      FUZZ_REQUIRE(text.empty(), context + ": output at the end of input");
      for (int i = 0; i < cjd::kRecordLimbs; ++i) {
        FUZZ_REQUIRE(a[i] == (i < gm ? 0 : fuzz::kNeverALimb),
                     context + ": limb " + std::to_string(i) + " at the end of input");
      }
      break;
    }
    FUZZ_REQUIRE(text == "\n", context + ": output " + text);

    // The integer of the digits, limb by limb from the least significant, over the working length.
    mpz_class v = want.digits.empty() ? mpz_class(0) : mpz_class(want.digits, 10);
    for (int i = 0; i < gm; ++i) {
      mpz_class limb;
      mpz_fdiv_qr_ui(v.get_mpz_t(), limb.get_mpz_t(), v.get_mpz_t(), 10000);
      FUZZ_REQUIRE(a[i] == limb.get_si(), context + ": limb " + std::to_string(i) + " is " +
                                              std::to_string(a[i]) + ", want " + limb.get_str());
    }
    for (int i = gm; i < cjd::kRecordLimbs; ++i) {
      FUZZ_REQUIRE(a[i] == fuzz::kNeverALimb, context + ": limb " + std::to_string(i) +
                                                  " beyond the working length was written");
    }
    FUZZ_REQUIRE(want.next > pos, context + ": a line read consumed nothing");
    pos = want.next;
  }
  GM = 40;
  return 0;
}
