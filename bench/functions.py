#!/usr/bin/env python3
"""The functions rows of cjd-bench ("functions50", "functions156", "functions360",
bench/functions.cpp) with Python's decimal module.

sqrt, exp, ln and power at 50, 156 and 360 digits (decimal.Context(prec=N)) on the arguments of
cjd-bench, made from the same seeds: x is 1.2345678901 continued with pseudo-random digits to the
precision; sqrt and ln take 7x, exp takes x, power takes 7x to y, 2.5 continued with pseudo-random
digits. Prints the median CPU time of a call in microseconds over the repetitions. Run by hand:

    python3 bench/functions.py [repetitions]
"""

import decimal
import statistics
import sys
import time
from decimal import Decimal

LEVELS = (50, 156, 360)
# Each repetition runs for at least this long (CPU seconds), as cjd-bench's min_time.
MIN_TIME = 0.1


def argument_text(head, seed, digits):
    """The head continued with digits from cjd-bench's generator to `digits` significant digits."""
    s = head
    count = sum(c.isdigit() for c in s)
    state = seed
    while count < digits:
        state = (state * 1103515245 + 12345) & 0xFFFFFFFF
        s += str((state >> 16) % 10)
        count += 1
    return s


def arguments(digits):
    x = Decimal(argument_text("1.2345678901", 20240613, digits))
    # Exact: 7x (8.64...) has the same digits after the point and one before it.
    seven = decimal.Context(prec=digits, traps=[decimal.Inexact]).multiply(x, 7)
    y = Decimal(argument_text("2.5", 19700101, digits))
    return x, seven, y


def time_call(fn, repetitions):
    """The median over the repetitions of the CPU time per call, in microseconds."""
    n = 1
    # Enough calls per repetition to fill MIN_TIME.
    while True:
        t0 = time.process_time()
        for _ in range(n):
            fn()
        t = time.process_time() - t0
        if t >= MIN_TIME:
            break
        n *= 2 if t <= 0 else max(2, min(10, int(1.4 * MIN_TIME / t)))
    per_call = []
    for _ in range(repetitions):
        t0 = time.process_time()
        for _ in range(n):
            fn()
        per_call.append((time.process_time() - t0) / n * 1e6)
    return statistics.median(per_call)


def main():
    repetitions = int(sys.argv[1]) if len(sys.argv) > 1 else 7
    libmpdec = getattr(decimal, "__libmpdec_version__", None)
    backend = f"libmpdec {libmpdec}" if libmpdec else "pure Python"
    print(f"Python {sys.version.split()[0]}, decimal ({backend}); "
          f"median CPU us per call of {repetitions} repetitions")
    print()
    print("| digits | sqrt us | exp us | ln us | power us |")
    print("|---:|---:|---:|---:|---:|")
    for digits in LEVELS:
        ctx = decimal.Context(prec=digits)
        x, seven, y = arguments(digits)
        calls = (
            lambda: ctx.sqrt(seven),
            lambda: ctx.exp(x),
            lambda: ctx.ln(seven),
            lambda: ctx.power(seven, y),
        )
        figures = [time_call(fn, repetitions) for fn in calls]
        print(f"| {digits} | " + " | ".join(f"{v:.1f}" for v in figures) + " |")


if __name__ == "__main__":
    main()
