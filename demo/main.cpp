// cjd-demo: one demonstration dialogue of the cjd library, from the storage display to the exit.
#include <cstdio>

#include "demo/console.h"
#include "demo/sections.h"
#include "demo/texts.h"

int main() {
  console::init();
  Records r = builtin_records();

  storage_display(r);
  assignment_check(r);
  conversion_check(r);
  builtin_arithmetic(r);
  if (!typed_arithmetic(r)) return 1;

  GM = 99;  // the factorial table works on plain arrays of 100 limbs
  ysjch();
  GM = 4;  // the Goldbach verification works on numbers of at most four limbs

  if (!goldbach(r)) return 1;

  console::line(text::kExitPrompt);
  console::pause();
  console::pause();
  return 0;
}
