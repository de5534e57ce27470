// Text forms of records: the fixed-point form, the scientific form and the field dump.
#include <algorithm>
#include <string>

#include <cjd/cjd.h>
#include <cjd/convert.h>
#include "kernel/limbs.h"
#include "kernel/text_out.h"
#include "number/contract.h"
#include "number/operands.h"

using namespace cjd;
using namespace cjd::detail;

namespace {

std::int64_t magnitude(std::int32_t limb) {
  return limb < 0 ? -std::int64_t{limb} : limb;
}

// The fixed-point form: "#", sign, every stored digit with the point where the units digit ends,
// the integer's zeros below its lowest stored digit, then "(10^mi)#". Aligns e in place first;
// negated limbs are written as their magnitudes.
void write_point(TextOut& out, CJD* e, const char* function) {
  const int n = record_length(function);
  CJD_EXPECT_RECORD(e, n, function, "e");
  if (limbs_in_use(e->l, n) == 0) {  // the value zero has no top limb to show
    out.put("#+0.(10^0)#");
    return;
  }
  // Every stored digit is shown: a record whose aligned form needs GM + 1 limbs is left as it was
  // and printed from an aligned copy.
  CJD copy;
  const CJD* v = cjd::detail::align_operand(e, n, &copy);
  const int lew = clamp_count(v->lew, n + 1);
  const std::int64_t mi = v->mi;
  out.put('#');
  out.put(v->f_ == 1 ? '-' : '+');
  if (mi < 0) {
    out.put("0.");
    out.repeat('0', -mi - 1);
    out.decimal(magnitude(v->l[lew - 1]));
    for (int i = lew - 2; i >= 0; --i) out.four_digits(magnitude(v->l[i]));
  } else {
    // Limbs below the units limb; the division truncates toward zero, as the form has always had.
    const std::int64_t a = lew - (mi + 4) / 4;
    out.decimal(magnitude(v->l[lew - 1]));
    for (std::int64_t i = lew - 2; i >= (a > 0 ? a : 0); --i) {
      out.four_digits(magnitude(v->l[i]));
    }
    if (std::int64_t{v->le10} - mi > 0) out.put('.');
    for (std::int64_t i = a - 1; i >= 0; --i) out.four_digits(magnitude(v->l[i]));
    out.repeat('0', mi - v->le10 + 1);
  }
  out.put("(10^");
  out.decimal(mi);
  out.put(")#");
}

void write_dump(TextOut& out, const CJD* e) {
  out.put("ck:f_");
  out.decimal(e->f_);
  out.put('.');
  for (int i = record_length("chakan") - 1; i >= 0; --i) {
    out.decimal(e->l[i]);
    out.put(',');
  }
  out.put("mi");
  out.decimal(e->mi);
  out.put("lew");
  out.decimal(e->lew);
  out.put("le10.");
  out.decimal(e->le10);
  out.put('\n');
}

}  // namespace

void printpoint(CJD* e) {
  TextOut out(stdout);
  write_point(out, e, "printpoint");
}

void fprintpo(std::FILE* fp, CJD* e) {
  TextOut out(fp);
  write_point(out, e, "fprintpo");
  out.put('\n');
}

void chakan(const char* str, const CJD* e) {
  TextOut out(stdout);
  out.put(str);
  out.put('=');
  write_dump(out, e);
}

void chakan(const CJD* e) {
  TextOut out(stdout);
  write_dump(out, e);
}

namespace {

// The leading digit, ".", then the following digits of the digit string filled with zeros to
// whole groups of four, at most seven groups: the form a scale to one leading digit gives.
void write_sci(TextOut& out, const CJD* e) {
  const int lew = clamp_count(e->lew, record_length("printsci"));
  if (lew == 0 || limbs_in_use(e->l, lew) == 0) {
    out.put("#+0.x10^0#");
    return;
  }
  // The digit string: the top limb without leading zeros, four digits for every lower limb.
  char digits[11 * cjd::kRecordLimbs + 1];  // a hand-written limb may have up to ten digits
  int len = std::snprintf(digits, sizeof digits, "%lld",
                          static_cast<long long>(magnitude(e->l[lew - 1])));
  for (int i = lew - 2; i >= 0; --i) {
    len += std::snprintf(digits + len, sizeof digits - static_cast<std::size_t>(len), "%04lld",
                         static_cast<long long>(magnitude(e->l[i])));
  }
  const int rest = len - 1;
  const int shown = std::min((rest + 3) / 4 * 4, 28);
  out.put('#');
  out.put(e->f_ == 1 ? '-' : '+');
  out.put(digits[0]);
  out.put('.');
  for (int i = 1; i <= shown; ++i) out.put(i < len ? digits[i] : '0');
  out.put("x10^");
  out.decimal(e->mi);
  out.put('#');
}

}  // namespace

void printsci(const CJD* e) {
  TextOut out(stdout);
  write_sci(out, e);
}

// The string forms take the bytes from the writers above, so that they match what printpoint and
// printsci print; the fixed-point writer aligns in place, so it works on a copy.
std::string cjd::to_fixed_string(const CJD& e) {
  std::string s;
  CJD copy = e;
  {
    TextOut out(&s);
    write_point(out, &copy, "to_fixed_string");
  }
  return s;
}

std::string cjd::to_sci_string(const CJD& e) {
  std::string s;
  {
    TextOut out(&s);
    write_sci(out, &e);
  }
  return s;
}
