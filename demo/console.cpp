#include "demo/console.h"

#include <iconv.h>
#include <langinfo.h>

#include <clocale>
#include <cstdarg>
#include <cstring>
#include <vector>

namespace console {
namespace {

bool g_utf8_console = false;

// Converts with iconv; where the conversion is not available (a system without the GBK module)
// or fails, the text is passed on unchanged rather than lost.
std::string convert(const std::string& utf8, const char* to) {
  iconv_t cd = iconv_open(to, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return utf8;
  std::string out(utf8.size() * 2 + 16, '\0');
  char* in_ptr = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* out_ptr = out.data();
  std::size_t out_left = out.size();
  const std::size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1)) return utf8;
  out.resize(out.size() - out_left);
  return out;
}

std::string vformat(const char* fmt, std::va_list args) {
  std::va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  std::vector<char> buf(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(buf.data(), buf.size(), fmt, args);
  return std::string(buf.data(), static_cast<std::size_t>(n));
}

void put(std::FILE* fp, const std::string& utf8) {
  const std::string bytes = to_console(utf8);
  std::fwrite(bytes.data(), 1, bytes.size(), fp);
}

}  // namespace

void init() {
  // Only the character type comes from the environment: numbers keep the C conventions.
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  g_utf8_console = codeset != nullptr &&
                   (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

std::string to_gbk(const std::string& utf8) {
  return convert(utf8, "GBK");
}

std::string to_console(const std::string& utf8) {
  return g_utf8_console ? utf8 : to_gbk(utf8);
}

void write(const char* utf8) {
  put(stdout, utf8);
}

void line(const char* utf8) {
  put(stdout, utf8);
  std::fputc('\n', stdout);
}

void format(const char* utf8_format, ...) {
  std::va_list args;
  va_start(args, utf8_format);
  const std::string text = vformat(utf8_format, args);
  va_end(args);
  put(stdout, text);
}

void error_line(const char* utf8_format, ...) {
  std::va_list args;
  va_start(args, utf8_format);
  const std::string text = vformat(utf8_format, args);
  va_end(args);
  std::fflush(stdout);
  put(stderr, text + "\n");
}

int pause() {
  return std::getchar();
}

}  // namespace console
