/*
 * Runs a program as a child process whose standard streams are files in a temporary directory, so
 * the parent can wait without draining pipes, and reads those files back once the child has ended.
 * The directory is deleted on scope exit, after its contents have been copied into strings. The
 * remaining functions build reference text and numbers from GMP integers and share no state with
 * the runner.
 */
#include "oracle/demo.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "oracle/exact.h"

extern char** environ;

namespace oracle {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "cjd-test-XXXXXX").string();
  // mkdtemp writes the real name over the X's in place, so the pattern must be a writable buffer
  // and afterwards holds the path.
  if (mkdtemp(pattern.data()) == nullptr) {
    OracleFailure(std::string("mkdtemp: ") + std::strerror(errno));
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps a filesystem error from throwing out of a destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

// The caller's environment without its locale and sanitizer settings, then the run's own.
std::vector<std::string> Environment(const DemoRun& run) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string v = *e;
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    if (v.rfind("LC_", 0) == 0 || v.rfind("LANG=", 0) == 0 || v.rfind("LANGUAGE=", 0) == 0 ||
        v.rfind("ASAN_OPTIONS=", 0) == 0 || v.rfind("UBSAN_OPTIONS=", 0) == 0) {
      continue;
    }
    env.push_back(v);
  }
  env.push_back("LC_ALL=" + run.locale);
  env.push_back(run.leak_check ? "ASAN_OPTIONS=exitcode=99"
                               : "ASAN_OPTIONS=exitcode=99:detect_leaks=0");
  env.push_back("UBSAN_OPTIONS=exitcode=99:print_stacktrace=1");
  return env;
}

}  // namespace

DemoResult RunDemo(const DemoRun& run) {
  const TempDir io;  // the run's own files, apart from its working directory
  const std::string in_path = (io.path() / "input").string(),
                    out_path = (io.path() / "out").string(),
                    err_path = (io.path() / "err").string(), cwd_path = run.cwd.string();
  { std::ofstream(in_path, std::ios::binary) << run.input; }
  std::vector<std::string> env = Environment(run);
  std::vector<char*> envp;
  // envp points into the strings of env, so env must stay unchanged and alive until execve.
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string program = run.program;
  char* argv[] = {program.data(), nullptr};

  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) OracleFailure(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) {
    // The stream files are opened before chdir, so relative paths to them would still resolve from
    // the parent's directory. A relative program path is resolved after it, from cwd.
    const int in = open(in_path.c_str(), O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(cwd_path.c_str()) != 0) {
      _exit(126);
    }
    execve(program.c_str(), argv, envp.data());
    // _exit skips the exit handlers inherited from the parent. The parent sees 126 (setup failed)
    // or 127 (exec failed) as an ordinary exit status.
    _exit(127);
  }

  // The watchdog: the run must end by itself before the deadline, or it is killed.
  DemoResult result;
  const auto deadline = std::chrono::steady_clock::now() + run.timeout;
  int wstatus = 0;
  result.finished = true;
  for (;;) {
    if (waitpid(pid, &wstatus, WNOHANG) == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // The blocking wait reaps the killed child and fills wstatus, so SIGKILL gives status 137
      // with finished false.
      waitpid(pid, &wstatus, 0);
      result.finished = false;
      break;
    }
    usleep(2000);
  }
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  result.out = ReadFile(out_path);
  result.err = ReadFile(err_path);
  return result;
}

// The title literal is split before "1" and "200" because a hex escape would swallow the digits
// that follow it.
std::string FactorialTableFile() {
  // 用全部有效数字输出1到200的阶乘 and the brackets （ ）, in GBK.
  const std::string title =
      "\xD3\xC3\xC8\xAB\xB2\xBF\xD3\xD0\xD0\xA7\xCA\xFD\xD7\xD6\xCA\xE4\xB3\xF6"
      "1\xB5\xBD"
      "200\xB5\xC4\xBD\xD7\xB3\xCB";
  const std::string open = "\xA3\xA8", close = "\xA3\xA9";
  std::string file = "\x01" + title + "\n\x02";
  char head[16];
  for (int n = 1; n <= 200; ++n) {
    const std::string digits = Factorial(static_cast<unsigned long>(n)).get_str();
    std::snprintf(head, sizeof head, "%3d!=", n);
    // For n = 5 the digits are "120", so the line is "  5!=120" and the brackets hold 10^3: the
    // digit count, not the leading exponent.
    file += head + digits + open + "10^" + std::to_string(digits.size()) + close + "\n\n";
  }
  return file + "\x03";
}

std::string FactorialConsoleLines() {
  std::string lines;
  char head[16];
  for (int n = 1; n <= 200; ++n) {
    if (n > 19 && n % 20 != 0) continue;
    std::snprintf(head, sizeof head, "%3d !=", n);
    lines += head + ("xx" + Factorial(static_cast<unsigned long>(n)).get_str() + "xx\n");
  }
  return lines;
}

bool PrimeOrOne(const mpz_class& n) {
  // GMP answers 2 for certainly prime and 1 for probably prime; both are accepted.
  return n == 1 || mpz_probab_prime_p(n.get_mpz_t(), 40) != 0;
}

mpz_class GoldbachPair(const mpz_class& n) {
  // For n = 10, p = 1 leaves 9 and fails, then p = 3 leaves 7 and is returned. The search has no
  // upper bound, so n must have such a pair.
  mpz_class p = 1;
  while (!(PrimeOrOne(p) && PrimeOrOne(n - p))) p += 2;
  return p;
}

}  // namespace oracle
