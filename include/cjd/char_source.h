// A source of characters for the readers of typed numbers and lines, so that programs, tests and
// fuzzers can feed them from anywhere; StdinSource reads a stdio stream.
#ifndef CJD_CHAR_SOURCE_H
#define CJD_CHAR_SOURCE_H

#include <cjd/base.h>

// Below C++17 <cjd/base.h> has stopped with its message; the rest is skipped so that it stays the
// only one.
#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) >= 201703L

#include <cstdio>

#if defined(__GNUC__)
#pragma GCC visibility push(default)
#endif

namespace cjd {

class CharSource {
 public:
  virtual ~CharSource() = default;
  virtual int get() = 0;          // next character as unsigned char, or EOF
  virtual void unget(int c) = 0;  // pushes back the last character read (one at a time)
};

// Reads a stdio stream (getc/ungetc), standard input unless another is given.
class StdinSource : public CharSource {
 public:
  explicit StdinSource(std::FILE* in = stdin) : in_(in) {}
  int get() override;
  void unget(int c) override;

 private:
  std::FILE* in_;
};

}  // namespace cjd

#if defined(__GNUC__)
#pragma GCC visibility pop
#endif

#endif  // C++17
#endif  // CJD_CHAR_SOURCE_H
