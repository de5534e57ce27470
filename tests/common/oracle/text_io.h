// Text in and out of the readers and writers without files: a character source over a string that
// checks how the reader uses it, and a stream that keeps everything written to it.
#ifndef CJD_TESTS_ORACLE_TEXT_IO_H
#define CJD_TESTS_ORACLE_TEXT_IO_H

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

#include <cjd/char_source.h>

namespace oracle {

// A cjd::CharSource over a string. It checks the reader's use of it, and reports a misuse through
// the function it is given (a test failure, or a fuzz finding): unget only of the byte just read,
// one at a time, EOF only at the end, and no endless reading at the end of the input.
class MemorySource : public cjd::CharSource {
 public:
  using Report = std::function<void(const std::string& what)>;
  MemorySource(std::string text, Report misuse);
  int get() override;
  void unget(int c) override;

  std::size_t pos() const { return pos_; }
  // What the reader has not consumed.
  std::string rest() const { return text_.substr(pos_); }
  // Reads at the end of input, in all and since the last call of take_reads_at_end.
  int reads_at_end() const { return reads_at_end_; }
  int take_reads_at_end();

 private:
  std::string text_;
  Report misuse_;
  std::size_t pos_ = 0;
  int reads_at_end_ = 0;
  int taken_ = 0;
  bool may_unget_ = false;
};

// Everything written to a stdio stream, in memory.
class CapturedStream {
 public:
  CapturedStream();
  ~CapturedStream();
  CapturedStream(const CapturedStream&) = delete;
  CapturedStream& operator=(const CapturedStream&) = delete;
  std::FILE* stream() { return fp_; }
  // What was written since the last call.
  std::string take();

 private:
  char* buf_ = nullptr;
  std::size_t len_ = 0;
  std::size_t taken_ = 0;
  std::FILE* fp_;
};

}  // namespace oracle

#endif  // CJD_TESTS_ORACLE_TEXT_IO_H
