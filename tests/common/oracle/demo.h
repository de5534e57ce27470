// The demonstration program from outside: one runner for every test that runs cjd-demo, and the
// values its dialogue must show computed with GMP (the factorial table, the Goldbach pairs).
#ifndef CJD_TESTS_ORACLE_DEMO_H
#define CJD_TESTS_ORACLE_DEMO_H

#include <gmpxx.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace oracle {

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // The names of the entries in the directory, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::filesystem::path path_;
};

// The table file's name on disk, UTF-8 whatever the console uses: 200整数阶乘.doc.
inline constexpr char kTableFileName[] = "200\xE6\x95\xB4\xE6\x95\xB0\xE9\x98\xB6\xE4\xB9\x98.doc";

// The whole content of a file (empty when it cannot be read).
std::string ReadFile(const std::filesystem::path& path);

struct DemoRun {
  std::string program;               // the program to run
  std::string input;                 // all of its standard input
  std::string locale = "C";          // LC_ALL; the caller's other locale variables are dropped
  std::filesystem::path cwd;         // its working directory
  std::chrono::seconds timeout{30};  // it is killed when it runs longer
  bool leak_check = true;            // a sanitizer build of it checks for leaks at its exit
};

struct DemoResult {
  bool finished = false;  // ended by itself within the timeout
  int status = -1;        // the exit status, or 128 + the signal that ended it
  std::string out, err;   // its whole standard output and standard error
};

// Runs the program with its input from a file, its output and error to files apart from cwd.
// A sanitizer report ends it with the status 99 of its own, so that it never passes for the
// statuses the program gives (0 and 1).
DemoResult RunDemo(const DemoRun& run);

// The factorial table file, byte for byte: 0x01, the title in GBK, a line end, 0x02; for n = 1 to
// 200 "%3d!=", the digits of n!, their count as "10^k" in full-width brackets (GBK) and an empty
// line; then 0x03.
std::string FactorialTableFile();

// The console lines of the table: "%3d !=" and the digits of n! between "xx" and "xx", for 1! to
// 19! and every twentieth factorial up to 200!.
std::string FactorialConsoleLines();

// 1 counts as a prime here, as in the verification.
bool PrimeOrOne(const mpz_class& n);
// The first p of 1, 3, 5, ... for which p and n - p are both prime (or 1).
mpz_class GoldbachPair(const mpz_class& n);

}  // namespace oracle

#endif  // CJD_TESTS_ORACLE_DEMO_H
