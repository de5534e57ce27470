// Sections 1 to 3: the storage display, the assignment check and the conversion check.
#include "demo/console.h"
#include "demo/sections.h"
#include "demo/texts.h"

Records builtin_records() {
  Records r{};
  r.a1 = CJD{0, {214, 3421, 2222, 1234}, 16, 4, 16};
  r.a2 = CJD{1, {-3421, -214, -2}, -9, 3, 9};
  r.a3 = CJD{0, {2314}, 0, 1, 4};
  r.a4 = CJD{0, {1234, 432, 2222, 2344, 2445, 4324, 5}, 16, 7, 21};
  return r;
}

void storage_display(Records& r) {
  console::line(text::kStorageTitle);
  console::line(text::kStorageLayout);
  // Printing aligns each record in place; the values stay as they are.
  struct Shown {
    const char* label;
    CJD* record;
  };
  for (const Shown& s : {Shown{"\n a1 = ", &r.a1}, Shown{"\n a2 = ", &r.a2},
                         Shown{"\n a3 = ", &r.a3}, Shown{"\n a4 = ", &r.a4}}) {
    console::write(s.label);
    printpoint(s.record);
  }
  std::putchar('\n');
  console::pause();
}

void assignment_check(Records& r) {
  const std::int32_t a = -147832934;
  console::line(text::kAssignmentTitle);
  console::format(text::kAssignFromInteger, static_cast<long>(a));
  fuzhi(&r.a1, a);
  printpoint(&r.a1);
  std::putchar('\n');
  console::write(text::kAssignLiteral);
  fuzhi(&r.a2, 200011122);
  printpoint(&r.a2);
  std::putchar('\n');
  console::write(text::kAssignRecord);
  r.a3 = r.a1;
  printpoint(&r.a3);
  std::putchar('\n');
}

void conversion_check(Records& r) {
  console::write(text::kConversionTitle);
  const double q1 = turndbl(&r.a1);
  const double q2 = turndbl(&r.a2);
  console::pause();  // the title stands on its line while the program waits
  std::printf("a1=%11lf,a2=%11lf\n", q1, q2);
  console::pause();
}
