// Computes and prints a few values with the installed cjd library and checks the printed text:
// first with the value type as the README shows it (its example is the function readme_example
// below, word for word), then with the C-style functions: 1/3 at the working length 40 (its last
// places come from the shortened divisor image, and the aligned form fills the last limb with
// zeros), a product and a difference of records (integers print with a "." after their units
// digit), and 30! with plain limb arrays. Exits with status 1 when a text differs from the expected
// one.
#include <cstdint>
#include <cstdio>
#include <string>

#include <cjd/cjd.h>
#include <cjd/decimal.h>
#include <cjd/plain.h>
#include <cjd/version.h>

#include <iomanip>
#include <iostream>
#include <sstream>

namespace {

int failures = 0;

// Everything write() puts on a temporary stream.
template <class Write>
std::string text_of(Write write) {
  std::FILE* fp = std::tmpfile();
  if (fp == nullptr) {
    std::perror("tmpfile");
    ++failures;
    return {};
  }
  write(fp);
  std::rewind(fp);
  std::string s;
  for (int c = std::getc(fp); c != EOF; c = std::getc(fp)) s.push_back(static_cast<char>(c));
  std::fclose(fp);
  return s;
}

// The text with bytes outside ASCII written as \xNN, so that the log stays readable.
std::string printable(const std::string& s) {
  std::string out;
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80) {
      out.push_back(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    }
  }
  return out;
}

void check(const char* what, const std::string& got, const std::string& want) {
  std::printf("%s: %s", what, printable(got).c_str());
  if (got != want) {
    std::printf("  MISMATCH, expected: %s", printable(want).c_str());
    ++failures;
  }
}

// The README's example.
void readme_example(std::ostream& out) {
  cjd::Decimal price("19.99");
  cjd::Decimal total = price * 3 * cjd::Decimal("1.0825");  // exact at the default 28 digits
  out << total << '\n';                                     // 64.917525
  out << cjd::round(total, 2) << '\n';                      // 64.92: half-even to cents
  out << cjd::Decimal(1) / 3 << '\n';                       // 0.3333333333333333333333333333
  cjd::Context fifty;                                       // 50 digits, truncating
  fifty.digits = 50;
  fifty.rounding = cjd::Rounding::down;
  {
    cjd::LocalContext scope(fifty);
    out << cjd::Decimal(2) / 3 << '\n';  // 0.66666666666666666666666666666666666666666666666666
  }
  out << (total == cjd::Decimal("64.9175250")) << '\n';            // 1: compared by value
  out << std::fixed << std::setprecision(2) << total << '\n';      // 64.92
  CJD r;                                                           // the C-style functions
  if (cjd::parse("-1.5e3", &r)) out << cjd::to_string(r) << '\n';  // -1500
}

}  // namespace

int main() {
  std::ostringstream example;
  readme_example(example);
  check("README example", example.str(),
        "64.917525\n64.92\n0." + std::string(28, '3') + "\n0." + std::string(50, '6') +
            "\n1\n64.92\n-1500\n");
  check("version", CJD_VERSION_STRING "\n",
        std::to_string(CJD_VERSION_MAJOR) + "." + std::to_string(CJD_VERSION_MINOR) + "." +
            std::to_string(CJD_VERSION_PATCH) + "\n");

  GM = 40;
  CJD one, three, q;
  fuzhi(&one, 1);
  fuzhi(&three, 3);
  const int flag = xchu(&one, &three, &q);
  check("1/3", text_of([&](std::FILE* fp) { fprintpo(fp, &q); }),
        "#+0." + std::string(152, '3') + "0000(10^-1)#\n");
  if (flag != cjd::kQuotientFractional) {
    std::printf("1/3: flag %d, expected %d\n", flag, cjd::kQuotientFractional);
    ++failures;
  }

  CJD a, b, p, d;
  fuzhi(&a, 12345678);
  fuzhi(&b, 87654321);
  xxxx(&a, &b, &p);
  check("12345678*87654321", text_of([&](std::FILE* fp) { fprintpo(fp, &p); }),
        "#+1082152022374638.(10^15)#\n");
  minus(&a, &b, &d);
  check("12345678-87654321", text_of([&](std::FILE* fp) { fprintpo(fp, &d); }),
        "#-75308643.(10^7)#\n");

  // 30! in plain limb arrays; the digit count is enclosed in full-width brackets (GBK bytes).
  GM = 10;
  std::int32_t factor[cjd::kRecordLimbs] = {};
  std::int32_t product[cjd::kRecordLimbs] = {};
  std::int32_t next[cjd::kRecordLimbs] = {};
  fuzhi(product, 1);
  for (int i = 1; i <= 30; ++i) {
    fuzhi(factor, i);
    xxxx(factor, product, next);
    fuzhi(product, next);
  }
  check("30!", text_of([&](std::FILE* fp) { fprintpo(fp, product); }),
        "265252859812191058636308480000000\xA3\xA8"
        "10^33\xA3\xA9\n");

  if (failures != 0) {
    std::printf("%d check(s) failed\n", failures);
    return 1;
  }
  std::printf("all checks passed\n");
  return 0;
}
