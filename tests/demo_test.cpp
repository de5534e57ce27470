// The demonstration program as a whole: cjd-demo runs in a fresh working directory with scripted
// standard input, and its whole standard output, its exit status, its standard error and the
// factorial table file it leaves are compared with what the dialogue must produce.
//
// Expected text. tests/data/dialogue.txt and tests/data/goldbach.txt are written by hand in UTF-8
// from the lines the dialogue is documented to print. The digits that are not written out there
// come from GMP, never from the library: in this file the quotient of the built-in division (the
// division computes 151 digits of -147832934 / 200011122, every one equal to the truncated exact
// expansion; the fixed-point form aligns them to 152 places, so a 0 follows them) and the quotient
// of the typed numbers; in the oracle (oracle/demo.h) the factorials echoed and written to the
// table file, and the Goldbach pairs of large numbers. The console is GBK unless the locale is
// UTF-8: under LC_ALL=C the expected text is the UTF-8 text converted to GBK with iconv, under
// LC_ALL=C.UTF-8 it is the text itself.
#include <iconv.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "oracle/demo.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;

using oracle::ReadFile;

const char* const kTableName = oracle::kTableFileName;
const char kLocaleGbk[] = "C";
const char kLocaleUtf8[] = "C.UTF-8";
const char* const kLocales[] = {kLocaleGbk, kLocaleUtf8};

// ---- Text helpers -------------------------------------------------------------------------

std::string ToGbk(const std::string& utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv cannot convert UTF-8 to GBK";
    return utf8;
  }
  std::string out(utf8.size() * 2 + 16, '\0');
  char* in_ptr = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* out_ptr = out.data();
  std::size_t out_left = out.size();
  if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) {
    ADD_FAILURE() << "text not convertible to GBK: " << utf8;
  }
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

// The UTF-8 text as the console under the given locale shows it.
std::string OnConsole(const std::string& utf8, const std::string& locale) {
  return locale == kLocaleUtf8 ? utf8 : ToGbk(utf8);
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string GoldenText(const char* name) {
  const fs::path path = fs::path(CJD_TEST_DATA_DIR) / name;
  const std::string text = ReadFile(path);
  EXPECT_FALSE(text.empty()) << "golden file missing: " << path;
  return text;
}

void ReplaceOnce(std::string& text, const std::string& marker, const std::string& by) {
  const std::size_t at = text.find(marker);
  ASSERT_NE(at, std::string::npos) << "marker " << marker << " not in the golden text";
  text.replace(at, marker.size(), by);
}

// Equal texts; otherwise the first differing line of each, with its number.
::testing::AssertionResult SameText(const std::string& want, const std::string& got) {
  if (want == got) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
  const std::size_t line_start = want.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t begin = line_start == std::string::npos || at == 0 ? 0 : line_start + 1;
  const auto line_of = [begin](const std::string& s) {
    const std::size_t end = s.find('\n', begin);
    return s.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  };
  const long line = 1 + std::count(want.begin(), want.begin() + static_cast<long>(begin), '\n');
  return ::testing::AssertionFailure()
         << "texts differ at byte " << at << ", line " << line << " (sizes " << want.size()
         << " and " << got.size() << ")\n want: «" << line_of(want) << "»\n got:  «" << line_of(got)
         << "»";
}

// ---- Independent values (GMP) -------------------------------------------------------------

// -147832934 / 200011122 in fixed-point form: the first 151 digits of the exact expansion,
// truncated, and the 0 of the alignment to whole limbs.
std::string BuiltinQuotient() {
  mpz_class scaled = mpz_class(147832934) * mpz_class("1" + std::string(151, '0'));
  scaled /= 200011122;  // truncates: 0.7391... times 10^151
  const std::string digits = scaled.get_str();
  EXPECT_EQ(digits.size(), 151u);
  return "#-0." + digits + "0(10^-1)#";
}

// The fixed-point form of a terminating decimal of magnitude at least 1: the integer digits, the
// fraction padded with zeros to whole groups of four, the exponent of the leading digit.
std::string FixedPoint(const mpq_class& v) {
  mpq_class m = abs(v);
  std::size_t places = 0;
  while (m.get_den() != 1) {
    m *= 10000;
    places += 4;
  }
  const std::string digits = m.get_num().get_str();  // |v| times 10^places
  const std::string integer = digits.substr(0, digits.size() - places);
  return std::string("#") + (v < 0 ? "-" : "+") + integer + "." + digits.substr(integer.size()) +
         "(10^" + std::to_string(integer.size() - 1) + ")#";
}

// The typed numbers of the dialogue, -12,3456,7890,123e8 divided by 2e0.
std::string TypedQuotient() {
  mpq_class a1(mpz_class("-12345678900123"), mpz_class(100000));
  a1.canonicalize();
  return FixedPoint(a1 / 2);
}

// The scientific form of a positive integer stored as typed: its digits, filled up with zeros
// until the leading digit stands alone in its limb, shown as that digit, ".", up to 28 more.
std::string Scientific(const mpz_class& n) {
  std::string digits = n.get_str();
  const std::string exponent = std::to_string(digits.size() - 1);
  while (digits.size() % 4 != 1) digits += '0';
  return "#+" + digits.substr(0, 1) + "." + digits.substr(1, 28) + "x10^" + exponent + "#";
}

// The console text of one verified number: its echo, one dot per pair tried, the first pair
// (1, n - 1), (3, n - 3), ... whose members both pass.
std::string GoldbachResult(const mpz_class& n) {
  const mpz_class p = oracle::GoldbachPair(n);
  const std::string dots(mpz_class((p - 1) / 2 + 1).get_ui(), '.');
  char echo[64];
  std::snprintf(echo, sizeof echo, "Your number is %le\n", n.get_d());
  return echo + (" 验证中，请稍后" + dots + "\n") + Scientific(n) + " = " + Scientific(p) + " + " +
         Scientific(n - p) + "\n";
}

// The whole standard output of the dialogue for kDialogueScript, in UTF-8.
std::string DialogueText() {
  std::string text = GoldenText("dialogue.txt");
  ReplaceOnce(text, "@BUILTIN_QUOTIENT@", BuiltinQuotient());
  ReplaceOnce(text, "@TYPED_QUOTIENT@", TypedQuotient());
  ReplaceOnce(text, "@FACTORIAL_ECHO@\n", oracle::FactorialConsoleLines());
  return text;
}

// The prefix of text up to and including the end of the line that contains marker.
std::string Through(const std::string& text, const std::string& marker) {
  const std::size_t at = text.find(marker);
  EXPECT_NE(at, std::string::npos) << marker;
  if (at == std::string::npos) return text;
  return text.substr(0, text.find('\n', at) + 1);
}

// Three Enter presses for the pauses of the opening sections, the prompt's example and 2 as the
// typed numbers, the Enter press of the factorial table, 100 for the Goldbach verification, two
// Enter presses at the exit.
const char kDialogueScript[] = "\n\n\n-12,3456,7890,123e8\n2e0\n\n100e2\n\n\n";
// The Enter presses of the three pauses of the opening sections.
const char kOpening[] = "\n\n\n";

// ---- Running the program ------------------------------------------------------------------

using oracle::TempDir;

// Runs cjd-demo in the directory cwd with script as standard input and LC_ALL set to locale.
oracle::DemoResult RunDemo(const std::string& script, const std::string& locale,
                           const fs::path& cwd) {
  oracle::DemoRun run;
  run.program = CJD_DEMO_PATH;
  run.input = script;
  run.locale = locale;
  run.cwd = cwd;
  run.timeout = std::chrono::seconds(90);
  return oracle::RunDemo(run);
}

// Runs the dialogue in a fresh working directory; the directory is checked afterwards.
struct Session {
  TempDir cwd;
  oracle::DemoResult run;
  Session(const std::string& script, const std::string& locale)
      : run(RunDemo(script, locale, cwd.path())) {
    EXPECT_TRUE(run.finished) << "cjd-demo did not end";
  }
  std::string Table() const { return ReadFile(cwd.path() / kTableName); }
};

::testing::AssertionResult SameBytes(const std::string& want, const std::string& got) {
  if (want == got) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
  const auto around = [at](const std::string& s) {
    const std::size_t from = at < 20 ? 0 : at - 20;
    return s.substr(std::min(from, s.size()), 40);
  };
  return ::testing::AssertionFailure()
         << "bytes differ at offset " << at << " (sizes " << want.size() << " and " << got.size()
         << ")\n want: «" << around(want) << "»\n got:  «" << around(got) << "»";
}

class WholeDialogue : public ::testing::TestWithParam<const char*> {};

}  // namespace

// ---- The complete dialogue ----------------------------------------------------------------

TEST_P(WholeDialogue, PrintsTheDocumentedTextAndWritesTheTable) {
  const std::string locale = GetParam();
  Session s(kDialogueScript, locale);
  EXPECT_EQ(s.run.status, 0);
  EXPECT_EQ(s.run.err, "");
  EXPECT_TRUE(SameText(OnConsole(DialogueText(), locale), s.run.out));
  // The table file is GBK whatever the console, and nothing else is left behind.
  EXPECT_TRUE(SameBytes(oracle::FactorialTableFile(), s.Table()));
  EXPECT_EQ(s.cwd.Entries(), std::vector<std::string>{kTableName});
}

INSTANTIATE_TEST_SUITE_P(Locales, WholeDialogue, ::testing::ValuesIn(kLocales),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == kLocaleGbk ? "Gbk" : "Utf8";
                         });

// An existing file of the table's name is replaced.
TEST(Dialogue, TableFileIsOverwritten) {
  TempDir cwd;
  WriteFile(cwd.path() / kTableName, std::string(50000, 'x'));
  const oracle::DemoResult run = RunDemo(kDialogueScript, kLocaleUtf8, cwd.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(SameBytes(oracle::FactorialTableFile(), ReadFile(cwd.path() / kTableName)));
}

// ---- The end of input ---------------------------------------------------------------------

// The input ends at a pause: the run goes on. It ends during a number read: the run stops with
// status 1 and a short message on standard error. Nothing waits.
TEST(Dialogue, EndOfInput) {
  const std::string full = DialogueText();
  const std::string to_first = Through(full, "请输入第一个数a1");
  const std::string to_second = Through(full, "请输入第二个数a2");
  const std::string to_goldbach = Through(full, "（任意正偶数") + "\n";
  struct Row {
    const char* what;
    std::string script;
    int status;
    std::string out;  // UTF-8
    bool table;       // the table file is written
  };
  const Row rows[] = {
      {"only Enter presses", "\n\n\n\n\n\n\n\n\n\n", 1, to_first, false},
      {"nothing at all", "", 1, to_first, false},
      {"end at the second number", "\n\n\n-12,3456,7890,123e8\n", 1, to_second, false},
      {"end after a refused number", "\n\n\n-12,3456,7890,123e8\n1,,2e0\n", 1,
       to_second + "error! input again:\n", false},
      {"end in the middle of a number", "\n\n\n-12,3456,7890,123e8\n2,00", 1, to_second, false},
      {"end at the Goldbach number", "\n\n\n-12,3456,7890,123e8\n2e0\n\n", 1, to_goldbach, true},
      {"end at the pauses of the table", "\n\n\n-12,3456,7890,123e8\n2e0", 1, to_goldbach, true},
      {"end after asking for another number", "\n\n\n-12,3456,7890,123e8\n2e0\n\n100e2n", 1,
       Through(full, "#+1.0000x10^2# = "), true},
      {"end after the Goldbach result", "\n\n\n-12,3456,7890,123e8\n2e0\n\n100e2", 0, full, true},
      {"end at the exit pauses", "\n\n\n-12,3456,7890,123e8\n2e0\n\n100e2\n", 0, full, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Session s(row.script, kLocaleGbk);
    EXPECT_EQ(s.run.status, row.status);
    EXPECT_TRUE(SameText(ToGbk(row.out), s.run.out));
    if (row.status == 0) {
      EXPECT_EQ(s.run.err, "");
    } else {
      EXPECT_FALSE(s.run.err.empty()) << "no message on standard error";
      EXPECT_LT(s.run.err.size(), 200u);
      EXPECT_EQ(s.run.err.find('\n'), s.run.err.size() - 1) << "not one line: " << s.run.err;
    }
    if (row.table) {
      EXPECT_TRUE(SameBytes(oracle::FactorialTableFile(), s.Table()));
      EXPECT_EQ(s.cwd.Entries(), std::vector<std::string>{kTableName});
    } else {
      EXPECT_TRUE(s.cwd.Entries().empty());
    }
  }
}

// ---- Line ends and long typed numbers ------------------------------------------------------

// A dialogue with CRLF line ends runs exactly as the same dialogue with LF ends; a carriage
// return directly after a group ends the line as a newline does, and the number is read again.
TEST(Dialogue, CrlfLineEnds) {
  auto crlf = [](const std::string& lf) {
    std::string text;
    for (const char c : lf) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return text;
  };
  const std::string full = DialogueText();
  const std::string prompt = Through(full, "请输入第一个数a1");
  const struct {
    const char* what;
    std::string script;
    std::string out;  // UTF-8
  } rows[] = {
      {"the dialogue", crlf(kDialogueScript), full},
      {"a number ended by its line",
       crlf(std::string(kOpening) + "12,3456\n" + (kDialogueScript + std::string(kOpening).size())),
       prompt + "error! input again:\n" + full.substr(prompt.size())},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Session s(row.script, kLocaleGbk);
    EXPECT_EQ(s.run.status, 0);
    EXPECT_EQ(s.run.err, "");
    EXPECT_TRUE(SameText(ToGbk(row.out), s.run.out));
    EXPECT_TRUE(SameBytes(oracle::FactorialTableFile(), s.Table()));
  }
}

// A locale that the system lacks still tells the console's encoding by its name: UTF-8 for a
// UTF-8 codeset in any spelling, GBK otherwise.
TEST(Dialogue, LocaleNamesWithoutTheLocale) {
  const std::string opening = Through(DialogueText(), "检验整型数据赋值");
  const struct {
    const char* locale;
    bool utf8;
  } rows[] = {{"xx_YY.UTF-8", true},
              {"xx_YY.utf8", true},
              {"zz_ZZ.Utf-8@euro", true},
              {"xx_YY.GB2312", false},
              {"xx_YY", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.locale);
    Session s(kOpening, row.locale);
    EXPECT_EQ(s.run.status, 1);  // the input ends at the first typed number
    const std::string want = row.utf8 ? opening : ToGbk(opening);
    EXPECT_EQ(s.run.out.substr(0, want.size()), want);
  }
}

// Two typed numbers of forty groups that differ only in their last group: every digit counts in
// the sum and the difference (their aligned forms need a forty-first limb).
TEST(Dialogue, FortyGroupNumbers) {
  std::string middle;
  for (int i = 0; i < 38; ++i) middle += "5678,";
  const std::string a1 = "1234," + middle + "0001e0", a2 = "1234," + middle + "0003e0";
  Session s(std::string(kOpening) + a1 + "\n" + a2 + "\n\n4e0\n\n\n", kLocaleGbk);
  EXPECT_EQ(s.run.status, 0);
  // The exact values: 160 digits each, the leading one at 10^0.
  std::string digits = "1234";
  for (int i = 0; i < 38; ++i) digits += "5678";
  const mpz_class scale("1" + std::string(159, '0'));
  mpq_class v1(mpz_class(digits + "0001"), scale), v2(mpz_class(digits + "0003"), scale);
  v1.canonicalize();
  v2.canonicalize();
  // The sum, 2.468..., truncated toward zero to forty limbs: 156 places after the point.
  const mpz_class places("1" + std::string(156, '0'));
  const mpz_class sum_scaled = mpz_class((v1 + v2) * places);  // truncates
  mpq_class sum(sum_scaled, places);
  sum.canonicalize();
  const std::string sum_line = "加法运算a1 + a2=" + FixedPoint(sum) + "\n";
  // The difference, -2 x 10^-159, in its aligned form -0.(158 zeros)20.
  const std::string difference_line =
      "减法运算a1 - a2=#-0." + std::string(158, '0') + "20(10^-159)#\n";
  EXPECT_NE(s.run.out.find(ToGbk(sum_line)), std::string::npos) << s.run.out;
  EXPECT_NE(s.run.out.find(ToGbk(difference_line)), std::string::npos) << s.run.out;
}

// ---- A table file that cannot be written ---------------------------------------------------

// A directory stands where the table is written first (its temporary name, the table's name with
// ".part"): opening it fails for every user. The dialogue goes on; the message names the file.
TEST(Dialogue, TableFileCannotBeWritten) {
  const std::string part = std::string(kTableName) + ".part";
  for (const char* locale : kLocales) {
    SCOPED_TRACE(locale);
    TempDir cwd;
    fs::create_directory(cwd.path() / part);
    const oracle::DemoResult run = RunDemo(kDialogueScript, locale, cwd.path());
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
    // The console lines are all shown; the message names the file, in the console's encoding.
    EXPECT_TRUE(SameText(OnConsole(DialogueText(), locale), run.out));
    EXPECT_NE(run.err.find(OnConsole(kTableName, locale)), std::string::npos)
        << "standard error: " << run.err;
    // Nothing was written: the directory holds the obstacle alone, still empty.
    EXPECT_EQ(cwd.Entries(), std::vector<std::string>{part});
    EXPECT_TRUE(fs::is_empty(cwd.path() / part));
  }
}

// ---- A zero divisor -----------------------------------------------------------------------

TEST(Dialogue, TypedZeroOperands) {
  struct Row {
    const char* first;
    const char* second;
    const char* division_line;  // UTF-8
  };
  const Row rows[] = {
      {"5e0", "0e0", "除法运算a1 ÷a2除数不能为零\n"},
      {"-1,5e3", "-0e0", "除法运算a1 ÷a2除数不能为零\n"},
      {"0e0", "5e0", "除法运算a1 ÷a2#+0.(10^0)#\n"},
  };
  for (const char* locale : kLocales) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(locale) + ": " + row.first + " / " + row.second);
      Session s(std::string(kOpening) + row.first + "\n" + row.second + "\n\n4e0\n\n\n", locale);
      EXPECT_EQ(s.run.status, 0);
      // The division line follows the product line and is followed by the factorial table.
      const std::string line = OnConsole(row.division_line, locale);
      const std::string title = OnConsole("用全部有效数字输出1到200的阶乘", locale);
      const std::size_t at = s.run.out.find(OnConsole("乘法运算a1 x a2=", locale),
                                            s.run.out.find(OnConsole("第一个数=", locale)));
      ASSERT_NE(at, std::string::npos) << s.run.out;
      const std::size_t next = s.run.out.find('\n', at) + 1;
      EXPECT_EQ(s.run.out.substr(next, line.size()), line);
      EXPECT_EQ(s.run.out.substr(next + line.size(), title.size()), title);
      EXPECT_NE(s.run.out.find(OnConsole("按回车键退出程序\n", locale)), std::string::npos);
    }
  }
}

// ---- The Goldbach verification ------------------------------------------------------------

// The documented examples in one run: refused numbers (odd, not ending at the units digit, zero,
// negative), then numbers typed one after another with "n" or "N" between them.
TEST(Dialogue, GoldbachExamples) {
  const std::string script = std::string(kOpening) + "5e0\n2e0\n\n" +
                             "7e0\n1e2\n0e0\n-4e0\n-0e0\n"
                             "4e0n2e0N98e1n1,0000e4n100e2n10e1n6e0n1000e3\n\n\n";
  const std::string prompt_end = "（任意正偶数可以分解为两个素数之和）\n\n";
  for (const char* locale : kLocales) {
    SCOPED_TRACE(locale);
    Session s(script, locale);
    EXPECT_EQ(s.run.status, 0);
    const std::size_t at = s.run.out.find(OnConsole(prompt_end, locale));
    ASSERT_NE(at, std::string::npos) << s.run.out;
    EXPECT_TRUE(SameText(OnConsole(GoldenText("goldbach.txt"), locale),
                         s.run.out.substr(at + OnConsole(prompt_end, locale).size())));
  }
}

// Large numbers are split exactly, with the pair that exact trial division finds first: below
// 100000000 (54637322 = 1 + 54637321, a prime), from 100000000 on, and up to the largest even
// number typed in four groups.
TEST(Dialogue, GoldbachLargeNumbers) {
  const std::pair<const char*, const char*> numbers[] = {
      {"5463,7322e7", "54637322"},
      {"1,0000,0000e8", "100000000"},
      {"2,0000,0000e8", "200000000"},
      {"1234,5678,9012,3456e15", "1234567890123456"},
      {"9999,9999,9999,9998e15", "9999999999999998"},
  };
  std::string script = std::string(kOpening) + "5e0\n2e0\n\n";
  std::string want;
  for (const auto& [typed, value] : numbers) {
    script += std::string(typed) + "n";  // "n": another number
    want += GoldbachResult(mpz_class(value));
  }
  script.back() = '\n';
  want += "按回车键退出程序\n";
  Session s(script + "\n\n", kLocaleUtf8);
  EXPECT_EQ(s.run.status, 0);
  const std::string prompt_end = "（任意正偶数可以分解为两个素数之和）\n\n";
  const std::size_t at = s.run.out.find(prompt_end);
  ASSERT_NE(at, std::string::npos) << s.run.out;
  EXPECT_TRUE(SameText(want, s.run.out.substr(at + prompt_end.size())));
}
