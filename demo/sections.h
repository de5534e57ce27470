// The sections of the demonstration run, in the order main calls them.
#ifndef CJD_DEMO_SECTIONS_H
#define CJD_DEMO_SECTIONS_H

#include <cstdint>

#include <cjd/cjd.h>

// The records main owns for the whole run: the four built-in numbers, later operands and results
// of the checks, and the second Goldbach partner.
struct Records {
  CJD a1, a2, a3, a4, a6;
};

// The built-in values the storage display shows (a4 stores le10 21, as its listing says).
Records builtin_records();

void storage_display(Records& r);   // section 1
void assignment_check(Records& r);  // section 2
void conversion_check(Records& r);  // section 3, with its two pauses

void builtin_arithmetic(Records& r);  // section 4
// Section 5: reads two typed numbers into a1 and a2 and checks the four operations on them.
// Returns false when the input ended during a number read.
bool typed_arithmetic(Records& r);

// Section 6: the factorial table 1! .. 200! in the file, with its console echo. Runs under
// GM = 99, which the caller sets.
void ysjch();

// Section 7: splits typed even numbers into two primes until the user stops. Runs under GM = 4.
// Returns false when the input ended during a number read.
bool goldbach(Records& r);
// 1 when the value of a1 is a positive integer without a divisor between 2 and its square root
// (1 counts as a prime), else 0. a1 is only read.
int ss(const CJD* a1);

// Reads one typed number; false when the input has ended.
bool read_number(CJD* e);

#endif  // CJD_DEMO_SECTIONS_H
