// The console of the demonstration: every text it writes goes through here, converted from the
// UTF-8 of the source to the console's encoding. The console is GBK unless the user's locale uses
// UTF-8. Numbers are formatted in the C conventions whatever the locale (only LC_CTYPE is taken
// from the environment). Text and the library's own number output share standard output, so
// they stay in order.
#ifndef CJD_DEMO_CONSOLE_H
#define CJD_DEMO_CONSOLE_H

#include <cstdio>
#include <string>

namespace console {

// Chooses the console encoding from the user's locale. Call once, before any output.
void init();

// The UTF-8 text in the console's encoding, or in GBK.
std::string to_console(const std::string& utf8);
std::string to_gbk(const std::string& utf8);

// Writes text (fputs), a line (puts), or a printf-formatted text to standard output.
void write(const char* utf8);
void line(const char* utf8);
void format(const char* utf8_format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// The same on standard error, as one line.
void error_line(const char* utf8_format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// One character from standard input; EOF when the input has ended (the run goes on).
int pause();

}  // namespace console

#endif  // CJD_DEMO_CONSOLE_H
