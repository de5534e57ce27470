// Section 6: the factorials 1! to 200! with all their digits, in a GBK table file and in part on
// the console.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <cjd/plain.h>
#include "demo/console.h"
#include "demo/sections.h"
#include "demo/texts.h"

namespace {

constexpr int kLastFactorial = 200;

// The table is written to a temporary name and renamed over the table file once it is complete,
// so the file is either the whole table or not written at all.
class TableFile {
 public:
  TableFile() : name_(text::kFactorialFileName), part_(name_ + ".part") {
    fp_ = std::fopen(part_.c_str(), "w");
    if (fp_ == nullptr) report();
  }
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;
  ~TableFile() {
    if (fp_ != nullptr) close();
  }

  std::FILE* stream() const { return fp_; }

  // Closes the stream and puts the table in place, or removes it when anything failed.
  void close() {
    const bool ok = std::ferror(fp_) == 0;
    const bool closed = std::fclose(fp_) == 0;
    fp_ = nullptr;
    if (ok && closed && std::rename(part_.c_str(), name_.c_str()) == 0) return;
    report();
    std::remove(part_.c_str());
  }

 private:
  void report() const {
    console::error_line(text::kFileNotWritten, name_.c_str(), std::strerror(errno));
  }

  std::string name_;
  std::string part_;
  std::FILE* fp_ = nullptr;
};

}  // namespace

void ysjch() {
  std::int32_t a1[cjd::kRecordLimbs] = {};  // the factor i
  std::int32_t a2[cjd::kRecordLimbs] = {};  // i!
  std::int32_t a3[cjd::kRecordLimbs] = {};  // the product

  console::line(text::kFactorialTitle);
  // The line end that closed the last typed number is still unread: the first read takes it,
  // the second waits for Enter.
  console::pause();
  console::pause();

  TableFile file;
  std::FILE* fp = file.stream();
  if (fp != nullptr) {
    // Header: 0x01, the title in GBK, a line end, 0x02 (which begins the line of 1!).
    const std::string header = "\x01" + console::to_gbk(text::kFactorialFileTitle) + "\n\x02";
    std::fwrite(header.data(), 1, header.size(), fp);
  }

  fuzhi(a2, 1);
  for (int i = 1; i <= kLastFactorial; ++i) {
    fuzhi(a1, i);
    xxxx(a1, a2, a3);
    fuzhi(a2, a3);
    if (fp != nullptr) std::fprintf(fp, "%3d!=", i);
    if (i <= 19 || i % 20 == 0) {
      std::printf("%3d !=", i);
      printpoint(a2);
      std::putchar('\n');
    }
    if (fp != nullptr) {
      fprintpo(fp, a2);
      std::fputc('\n', fp);
    }
  }
  if (fp != nullptr) {
    std::fputc('\x03', fp);
    file.close();
  }
}
