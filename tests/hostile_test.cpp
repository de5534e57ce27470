// The real cjd-demo on hostile input: random bytes, truncated dialogues, very long lines,
// full-width digits and separators, huge exponents, zero and negative numbers at every prompt, and
// the end of input at every read. Each run gets a fresh working directory and a watchdog; it must
// end by itself, with status 0 for a complete dialogue and 1 for input that ended during a number
// read, and leave the factorial table file either complete and byte-for-byte right or not written.
// What each input should do is worked out by an independent reading of the dialogue
// (oracle/typed_input.h); the table and the Goldbach pairs are computed with GMP (oracle/demo.h).
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "oracle/demo.h"
#include "oracle/typed_input.h"

namespace {

namespace fs = std::filesystem;

// The demo runs under LC_ALL=C, so its console text is GBK. These are the GBK bytes it writes.
const std::string kExitPromptLine =
    "\xB0\xB4\xBB\xD8\xB3\xB5\xBC\xFC\xCD\xCB\xB3\xF6\xB3\xCC\xD0\xF2\n";  // 按回车键退出程序
const std::string kInputEndedLine =
    "cjd-demo: \xCA\xE4\xC8\xEB\xD2\xD1\xBD\xE1\xCA\xF8\xA3\xAC\xCE\xDE\xB7\xA8\xBC\xCC\xD0\xF8"
    "\xB6\xC1\xCA\xFD\n";  // 输入已结束，无法继续读数
const std::string kRefusedLine = "error! input again:\n";
const std::string kDataErrorLine = "data error! input  onther\n";

const std::string kTableFile = oracle::kTableFileName;

// Each run must end within this time; a sanitizer build of the demo needs well under a second.
constexpr auto kWatchdog = std::chrono::seconds(30);

// What the working directory holds before the run.
enum class Setup {
  kEmpty,
  kStaleTable,       // an old, wrong table file: it must be replaced by the complete one
  kPartIsDirectory,  // the table cannot be written at all: no table, a message, the run goes on
  kTableIsDirectory  // the finished table cannot be put in place: no table, a message
};

struct Run {
  bool finished = false;
  int status = -1;  // exit status, or 128 + the signal
  std::string out, err;
  bool table_exists = false;  // as a regular file
  std::string table;
  bool part_left = false;  // the temporary table file (or anything at its name) after the run
};

// The demo runs under LC_ALL=C, with a watchdog; the working directory is prepared as setup says.
Run RunDemo(const std::string& input, Setup setup, bool leak_check) {
  const oracle::TempDir cwd;
  switch (setup) {
    case Setup::kEmpty:
      break;
    case Setup::kStaleTable:
      std::ofstream(cwd.path() / kTableFile, std::ios::binary) << "an old table\n";
      break;
    case Setup::kPartIsDirectory:
      fs::create_directory(cwd.path() / (kTableFile + ".part"));
      break;
    case Setup::kTableIsDirectory:
      fs::create_directory(cwd.path() / kTableFile);
      break;
  }
  oracle::DemoRun options;
  options.program = CJD_DEMO_PATH;
  options.input = input;
  options.locale = "C";
  options.cwd = cwd.path();
  options.timeout = kWatchdog;
  options.leak_check = leak_check;
  const oracle::DemoResult result = oracle::RunDemo(options);

  Run run;
  run.finished = result.finished;
  run.status = result.status;
  run.out = result.out;
  run.err = result.err;
  std::error_code ec;
  run.table_exists = fs::is_regular_file(cwd.path() / kTableFile, ec);
  if (run.table_exists) run.table = oracle::ReadFile(cwd.path() / kTableFile);
  run.part_left =
      fs::exists(cwd.path() / (kTableFile + ".part"), ec) && setup != Setup::kPartIsDirectory;
  return run;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// A short printable preview of an input for failure messages.
std::string Preview(const std::string& s) {
  std::string p;
  for (std::size_t i = 0; i < s.size() && p.size() < 160; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\n') {
      p += "\\n";
    } else if (c >= 32 && c < 127 && c != '\\') {
      p += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      p += buf;
    }
  }
  if (p.size() >= 160) p += "... (" + std::to_string(s.size()) + " bytes)";
  return "\"" + p + "\"";
}

// The value of a scientific form "#+D.DDDDx10^E#" that holds every digit of an integer.
bool ParseScientific(const std::string& s, std::size_t* pos, std::uint64_t* value) {
  std::size_t i = *pos;
  if (s.compare(i, 2, "#+") != 0) return false;
  i += 2;
  std::string digits;
  for (; i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.'); ++i) {
    if (s[i] != '.') digits += s[i];
  }
  if (s.compare(i, 4, "x10^") != 0 || digits.empty()) return false;
  i += 4;
  const std::size_t exp_start = i;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  if (i == exp_start || i >= s.size() || s[i] != '#') return false;
  const long exponent = std::stol(s.substr(exp_start, i - exp_start));
  // digits = d0 d1 ... with d0 at 10^exponent; the rest must be zeros below the units digit.
  const long places = static_cast<long>(digits.size()) - 1 - exponent;
  if (places > 0) {
    if (digits.find_first_not_of('0', digits.size() - places) != std::string::npos) return false;
    digits.resize(digits.size() - places);
  } else {
    digits.append(static_cast<std::size_t>(-places), '0');
  }
  if (digits.size() > 18) return false;
  *value = std::stoull(digits);
  *pos = i + 1;
  return true;
}

// Runs one input and checks everything the independent reading of the dialogue predicts. A
// sanitizer build of the demo checks for leaks at its exit unless leak_check is false: the bulk
// inputs leave it out, as it costs more than the run itself.
void Check(const std::string& name, const std::string& input, Setup setup = Setup::kEmpty,
           bool leak_check = true) {
  SCOPED_TRACE(name + ": input " + Preview(input));
  const typed_input::Dialogue want = typed_input::run_dialogue(input);
  const Run got = RunDemo(input, setup, leak_check);

  ASSERT_TRUE(got.finished) << "the run did not end within the watchdog's time";
  EXPECT_EQ(want.status, got.status) << "stderr: " << got.err;
  const bool file_trouble = setup == Setup::kPartIsDirectory || setup == Setup::kTableIsDirectory;
  if (got.status == 1) {
    EXPECT_EQ(kInputEndedLine, got.err);
  } else if (!file_trouble || !want.table_written) {
    EXPECT_EQ("", got.err);
  } else {
    EXPECT_EQ(0u, got.err.find("cjd-demo: ")) << got.err;  // the table file could not be written
  }
  if (got.status == 0) {
    ASSERT_GE(got.out.size(), kExitPromptLine.size());
    EXPECT_EQ(kExitPromptLine, got.out.substr(got.out.size() - kExitPromptLine.size()));
  }

  // The factorial table: complete and right, or not there.
  EXPECT_FALSE(got.part_left) << "a temporary table file was left behind";
  if (setup == Setup::kStaleTable && !want.table_written) {
    EXPECT_EQ("an old table\n", got.table)
        << "an old table file was touched by a run that never reached it";
  } else if (want.table_written && !file_trouble) {
    ASSERT_TRUE(got.table_exists) << "the run reached the table but wrote no file";
    EXPECT_EQ(oracle::FactorialTableFile().size(), got.table.size());
    EXPECT_TRUE(oracle::FactorialTableFile() == got.table)
        << "the table file differs from 1! .. 200!";
  } else {
    EXPECT_FALSE(got.table_exists) << "a table file was written";
  }

  // The dialogue went as the input says: the same refusals, and the right Goldbach splits.
  EXPECT_EQ(static_cast<std::size_t>(want.refusals), Count(got.out, kRefusedLine));
  EXPECT_EQ(static_cast<std::size_t>(want.data_errors), Count(got.out, kDataErrorLine));
  std::vector<std::string> lines;
  {
    std::istringstream text(got.out);
    for (std::string line; std::getline(text, line);) {
      if (line.find("# = #") != std::string::npos) lines.push_back(line);
    }
  }
  ASSERT_EQ(want.goldbach.size(), lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::uint64_t n = std::stoull(want.goldbach[k]);
    std::uint64_t shown = 0, p = 0, q = 0;
    std::size_t pos = 0;
    const bool parsed =
        ParseScientific(lines[k], &pos, &shown) && lines[k].compare(pos, 3, " = ") == 0 &&
        ParseScientific(lines[k], &(pos += 3), &p) && lines[k].compare(pos, 3, " + ") == 0 &&
        ParseScientific(lines[k], &(pos += 3), &q);
    ASSERT_TRUE(parsed) << lines[k];
    const std::uint64_t first = oracle::GoldbachPair(mpz_class(want.goldbach[k])).get_ui();
    EXPECT_EQ(n, shown) << lines[k];
    EXPECT_EQ(first, p) << lines[k];
    EXPECT_EQ(n - first, q) << lines[k];
  }
}

// The standard answers: three pauses, the prompt's example and 2, the table's pause, a Goldbach
// number, the two pauses of the exit.
const std::string kPauses = "\n\n\n";
const std::string kStandard = kPauses + "-12,3456,7890,123e8\n2e0\n\n100e2\n\n\n";
// A longer one: a refused number, a zero divisor, a refused Goldbach number, a repeat.
const std::string kRicher = kPauses + "12,3456\n-12,3456,7890,123e8\n0e0\n\n7e0\n10e1n6e0\n\n\n";

// A dialogue with the given answers at the three number prompts.
std::string Dialogue(const std::string& a1, const std::string& a2, const std::string& goldbach) {
  return kPauses + a1 + "\n" + a2 + "\n\n" + goldbach + "\n\n\n";
}

TEST(HostileInput, HandWrittenDialogues) {
  const std::string many_digits(100000, '7');
  std::string many_groups;
  for (int k = 0; k < 50000; ++k) many_groups += "1,";
  const std::string spaces(1 << 20, ' ');
  struct Row {
    const char* name;
    std::string input;
  };
  const Row rows[] = {
      {"the standard dialogue", kStandard},
      {"a refused number, a zero divisor, a repeat", kRicher},
      {"no input at all", ""},
      {"nothing but the pauses", kPauses},
      {"huge exponents",
       Dialogue("9999,9999,9999e9999", "-1e-9999", "2e9999\n1,0000,0000,0000e15")},
      {"exponents beyond the bound",
       Dialogue("1e10000\n1e-00009999", "1e+99999999999\n-5e0", "4e0")},
      {"full-width digits in UTF-8", Dialogue("\xEF\xBC\x91\xEF\xBC\x92"
                                              "e0\n12\xEF\xBC\x8C"
                                              "3456e0\n3e0",
                                              "\xEF\xBC\x8D"
                                              "1e0\n7e1",
                                              "\xEF\xBC\x94"
                                              "e0\n4e0")},
      {"full-width digits and comma in GBK", Dialogue("\xA3\xB1\xA3\xB2"
                                                      "e0\n12\xA3\xAC"
                                                      "3456e0\n5e0",
                                                      "6e0",
                                                      "\xA3\xB4"
                                                      "e0\n8e0")},
      {"a line of 100000 digits", Dialogue(many_digits + "e0\n1e0", "2e0", many_digits + "\n10e1")},
      {"a line of 50000 groups",
       Dialogue(many_groups + "1e0\n1e0", many_groups + "e0\n3e0", "4e0")},
      {"a megabyte of spaces", Dialogue(spaces + "5e0", spaces + "\n" + spaces + "7e0", "6e0")},
      {"carriage returns", "\r\n\r\n\r\n-12,3456e8\r\n2e0\r\n\r\n100e2\r\n\r\n"},
      {"no final line end", kPauses + "1e0\n2e0\n\n100e2"},
      {"everything typed ahead on one line", "abc-12,3456e8 2e0 xy100e2\n4e0\n"},
      {"Goldbach repeats on n and N", Dialogue("1e0", "3e0", "10e1n6e0N1000e3")},
      {"input ends after a repeat", kPauses + "1e0\n3e0\n\n10e1n"},
      {"input ends inside a refused line", kPauses + "1e99999"},
      {"input ends after an exponent mark", kPauses + "1e0\n2e"},
      {"NUL and control bytes as separators", Dialogue(std::string("1\0"
                                                                   "2345e4",
                                                                   7),
                                                       "3\x01"
                                                       "0001e4",
                                                       "2e0")},
      {"signs where they do not belong",
       Dialogue("1,-2e0\n+-3e0\n+3e0", "3e+-1\n3e+1", "4,+2e0\n+4e0")},
      {"a group of zero that does not stand alone",
       Dialogue("0,5e0\n-0,0001e0\n0e7", "00e0", "0e0\n2e0")},
      {"odd, fractional and tiny Goldbach numbers",
       Dialogue("1e0", "1e0", "7e0\n1e2\n5,0001e4\n2e-1\n98e1")},
      {"five groups are refused at GM 4",
       Dialogue("1e0", "1e0", "1,0000,0000,0000,0000e16\n9998e3")},
  };
  for (const Row& row : rows) Check(row.name, row.input);
}

// Zero and negative numbers at each of the three number prompts.
TEST(HostileInput, ZeroAndNegativeAtEveryPrompt) {
  const std::string values[] = {
      "0e0", "-0e0", "0e-9999", "-1e0", "-9999,9999,9999e9999", "-0,5e0\n-2e0", "-4e0\n4e0"};
  const char* ordinary[] = {"-12,3456,7890,123e8", "2e0", "4e0"};
  for (int prompt = 0; prompt < 3; ++prompt) {
    for (const std::string& v : values) {
      std::string answers[3] = {ordinary[0], ordinary[1], ordinary[2]};
      // A Goldbach number that is refused must be followed by one that is not.
      answers[prompt] = prompt == 2 ? v + "\n2e0" : v;
      Check("prompt " + std::to_string(prompt + 1) + " answered " + v,
            Dialogue(answers[0], answers[1], answers[2]));
    }
  }
}

// The input ends at every byte of a dialogue that has every kind of read: before, inside and
// after every pause, number, refused line, Goldbach answer and repeat.
TEST(HostileInput, EndOfInputAtEveryRead) {
  for (std::size_t len = 0; len <= kRicher.size(); ++len) {
    Check("cut after " + std::to_string(len) + " bytes", kRicher.substr(0, len), Setup::kEmpty,
          false);
  }
}

// Random inputs with a fixed seed: bytes drawn from the grammar's alphabet, edits of the standard
// dialogue, and uniformly random bytes. Inputs whose Goldbach numbers would take long to split
// are drawn again.
TEST(HostileInput, RandomInputs) {
  std::mt19937_64 rng(20240611);
  auto below = [&](std::uint64_t n) { return rng() % n; };
  const std::string alphabet = "0123456789012345678901234567890123456789,,,  \n\n\neE--+nN.x\t\r";
  auto fast_enough = [](const std::string& input) {
    for (const std::string& g : typed_input::run_dialogue(input).goldbach) {
      if (g.size() > 12) return false;
    }
    return true;
  };
  auto draw = [&](int kind) {
    std::string s;
    switch (kind) {
      case 0: {  // the grammar's alphabet, with a few high bytes
        const std::size_t len = below(300);
        for (std::size_t k = 0; k < len; ++k) {
          s += below(20) == 0 ? static_cast<char>(0x80 + below(128))
                              : alphabet[below(alphabet.size())];
        }
        break;
      }
      case 1: {  // the standard dialogue with a few bytes changed, inserted or removed
        s = kRicher;
        for (int edits = 1 + static_cast<int>(below(4)); edits > 0; --edits) {
          const std::size_t at = below(s.size() + 1);
          const char c =
              below(3) == 0 ? static_cast<char>(below(256)) : alphabet[below(alphabet.size())];
          switch (below(3)) {
            case 0:
              if (at < s.size()) s[at] = c;
              break;
            case 1:
              s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), c);
              break;
            default:
              if (at < s.size()) s.erase(at, 1);
              break;
          }
        }
        break;
      }
      default: {  // uniformly random bytes
        const std::size_t len = below(400);
        for (std::size_t k = 0; k < len; ++k) s += static_cast<char>(below(256));
        break;
      }
    }
    return s;
  };
  for (int k = 0; k < 120; ++k) {
    const int kind = k % 3;
    std::string input = draw(kind);
    while (!fast_enough(input)) input = draw(kind);
    Check("random input " + std::to_string(k), input, Setup::kEmpty, false);
  }
}

// The table file where the working directory fights back.
TEST(HostileInput, TableFileObstacles) {
  Check("an old table file is replaced", kStandard, Setup::kStaleTable);
  Check("the temporary table name is a directory", kStandard, Setup::kPartIsDirectory);
  Check("the table name is a directory", kStandard, Setup::kTableIsDirectory);
  Check("an old table file stays when the input ends early", kPauses + "1e0\n", Setup::kStaleTable);
}

}  // namespace
