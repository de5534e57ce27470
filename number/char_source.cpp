// The character source over a stdio stream.
#include <cjd/char_source.h>

namespace cjd {

int StdinSource::get() {
  return std::getc(in_);
}

void StdinSource::unget(int c) {
  if (c != EOF) std::ungetc(c, in_);
}

}  // namespace cjd
