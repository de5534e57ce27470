// The reader of typed numbers fed arbitrary bytes, at the working lengths 40 and 4: it reads one
// number after another until the input ends. Every read must end; it must consume exactly the
// bytes an independent reading of the grammar consumes, write one "error! input again:" line per
// refused attempt, and hand on a valid record holding exactly the number that was typed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <cjd/cjd.h>
#include "fuzz/fuzz_support.h"
#include "oracle/typed_input.h"

namespace {

const std::string kRefused = "error! input again:\n";
const std::string kEcho = "Your number is ";

void ReadAll(std::string_view in, int gm) {
  GM = gm;
  oracle::MemorySource source = fuzz::Source(std::string(in));
  oracle::CapturedStream out;
  std::size_t pos = 0;
  for (;;) {
    const typed_input::Read want = typed_input::read_number(in, pos, gm);
    CJD r = oracle::MagicRecord();
    const int got = scanfsci(source, out.stream(), &r);
    const std::string text = out.take();
    const std::string context =
        "GM " + std::to_string(gm) + ", read from byte " + std::to_string(pos);

    fuzz::RequireReadAsModelled(source, got, want.number, want.next, context);
    std::string messages;
    for (int k = 0; k < want.refusals; ++k) messages += kRefused;
    FUZZ_REQUIRE(text.compare(0, messages.size(), messages) == 0 &&
                     text.find(kRefused, messages.size()) == std::string::npos,
                 context + ": want " + std::to_string(want.refusals) + " refusals, got " + text);
    const std::string rest = text.substr(messages.size());
    if (got == 0) {
      FUZZ_REQUIRE(rest.empty(), context + ": output at the end of input: " + rest);
      fuzz::RequireValid(r, gm, "record at the end of input");
      FUZZ_REQUIRE(r.lew == 0, context + ": the record at the end of input is not zero");
      return;
    }
    FUZZ_REQUIRE(rest.compare(0, kEcho.size(), kEcho) == 0 && rest.back() == '\n' &&
                     rest.find('\n') == rest.size() - 1,
                 context + ": echo line " + rest);

    // The record: the groups in the limbs (the last in l[0]), the typed sign and exponent.
    const typed_input::Number& n = want.value;
    fuzz::RequireValid(r, gm, "typed record");
    const std::string what = context + ": typed record " + oracle::Show(r, gm);
    FUZZ_REQUIRE(r.mi == n.exponent, what);
    if (n.zero()) {
      FUZZ_REQUIRE(r.lew == 0 && r.f_ == 0, what + " for a typed zero");
    } else {
      const int count = static_cast<int>(n.groups.size());
      for (int k = 0; k < count; ++k) {
        const std::int32_t limb = n.negative ? -n.groups[k] : n.groups[k];
        FUZZ_REQUIRE(r.l[count - 1 - k] == limb, what + ": group " + std::to_string(k));
      }
      FUZZ_REQUIRE(r.f_ == (n.negative ? 1 : 0), what + ": sign");
      const std::string digits = n.digits();
      mpz_class m(digits, 10);
      const fuzz::Dec typed{
          n.negative ? mpz_class(-m) : m,
          std::int64_t{n.exponent} - static_cast<std::int64_t>(digits.size()) + 1};
      fuzz::RequireValue(r, gm, typed, what);
    }
    FUZZ_REQUIRE(want.next > pos, context + ": a number read consumed nothing");
    pos = want.next;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  ReadAll(in, 40);
  ReadAll(in, 4);
  GM = 40;
  return 0;
}
