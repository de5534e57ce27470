// Sections 4 and 5: the four operations on the built-in operands and on two typed numbers.
#include "demo/console.h"
#include "demo/sections.h"
#include "demo/texts.h"

namespace {

// The four result lines: each operation's label, the fixed-point form of its result, a line end.
// The operands are not restored between operations: every operation keeps their values.
void four_operations(Records& r, CJD* difference, const char* divide_label) {
  console::write(text::kAddLabel);
  add(&r.a1, &r.a2, &r.a3);
  printpoint(&r.a3);
  std::putchar('\n');

  console::write(text::kSubtractLabel);
  minus(&r.a1, &r.a2, difference);
  printpoint(difference);
  std::putchar('\n');

  console::write(text::kMultiplyLabel);
  xxxx(&r.a1, &r.a2, &r.a3);
  printpoint(&r.a3);
  std::putchar('\n');

  console::write(divide_label);
  if (xchu(&r.a1, &r.a2, &r.a3) == cjd::kNoQuotient) {
    console::write(text::kZeroDivisor);
  } else {
    printpoint(&r.a3);
  }
  std::putchar('\n');
}

}  // namespace

bool read_number(CJD* e) {
  if (scanfsci(e) == 1) return true;
  console::error_line("%s", text::kInputEnded);
  return false;
}

void builtin_arithmetic(Records& r) {
  console::line(text::kArithmeticTitle);
  four_operations(r, &r.a3, text::kDivideLabel);
}

bool typed_arithmetic(Records& r) {
  console::line(text::kFirstNumberPrompt);
  if (!read_number(&r.a1)) return false;
  console::line(text::kSecondNumberPrompt);
  if (!read_number(&r.a2)) return false;
  console::line(text::kTypedConversionTitle);
  console::format(text::kTypedConversion, turndbl(&r.a1), turndbl(&r.a2));
  // The difference of the typed operands goes to a4; a3 keeps the sum until the product.
  four_operations(r, &r.a4, text::kTypedDivideLabel);
  return true;
}
