#include "demo/console.h"

#include <iconv.h>
#include <langinfo.h>

#include <clocale>
#include <cstdarg>
#include <cstdlib>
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

namespace {

bool names_utf8(const char* text) {
  // "UTF-8", "utf8", "en_US.UTF-8", "zh_CN.utf8@euro": the codeset after the dot, any case.
  if (text == nullptr) return false;
  const char* dot = std::strchr(text, '.');
  const std::string codeset(dot != nullptr ? dot + 1 : text);
  std::string lower;
  for (const char c : codeset) {
    if (c == '@') break;
    lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
  }
  return lower == "utf-8" || lower == "utf8";
}

}  // namespace

void init() {
  // Only the character type comes from the environment: numbers keep the C conventions.
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    g_utf8_console = names_utf8(nl_langinfo(CODESET));
    return;
  }
  // The locale the environment names is not installed (common in containers): its name still
  // tells what the terminal shows. The first of the variables that is set decides, as it would
  // for the locale itself.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') {
      g_utf8_console = names_utf8(value);
      return;
    }
  }
  g_utf8_console = false;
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
  // "\r\n" is one line end, so that a dialogue typed or saved with CRLF line ends pauses as the
  // same dialogue with LF does.
  const int c = std::getchar();
  if (c != '\r') return c;
  const int next = std::getchar();
  if (next == '\n') return '\n';
  if (next != EOF) std::ungetc(next, stdin);
  return c;
}

}  // namespace console
