#!/usr/bin/env python3
"""The money workload of cjd-bench ("money" rows, bench/decimal.cpp) with Python's decimal module.

A million prices as text from the same splitmix64 stream and seed as cjd-bench: read, summed,
each multiplied by 1.0825 and rounded half-even to cents, each written with two decimals. Prints
the CPU time of each phase and of the pass (ms for the million = ns per value) and the size of a
value; the results are checked against integer cents. Run by hand:

    python3 bench/money.py [repetitions]
"""

import decimal
import sys
import time
from decimal import Decimal

PRICES = 1_000_000
SEED = 20240613
MASK = (1 << 64) - 1


def splitmix64(state):
    """Yields the stream of cjd-bench's SplitMix."""
    while True:
        state = (state + 0x9E3779B97F4A7C15) & MASK
        z = state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        yield z ^ (z >> 31)


def cents_text(c):
    return f"{c // 100}.{c % 100:02d}"


def make_prices():
    """The price texts, their sum and each price at the rate, from integer cents."""
    g = splitmix64(SEED)
    text, taxed, total = [], [], 0
    for _ in range(PRICES):
        digits = 1 + next(g) % 6
        low = 10 ** (digits - 1)
        whole = next(g) % 10 if digits == 1 else low + next(g) % (9 * low)
        cents = whole * 100 + next(g) % 100
        text.append(cents_text(cents))
        total += cents
        q, r = divmod(cents * 10825, 10000)
        if 2 * r > 10000 or (2 * r == 10000 and q % 2 == 1):
            q += 1
        taxed.append(cents_text(q))
    return text, cents_text(total), taxed


def one_pass(text):
    """The workload; returns the phases' CPU seconds, the total and the written prices."""
    rate = Decimal("1.0825")
    cent = Decimal("0.01")
    t0 = time.process_time()
    values = [Decimal(s) for s in text]
    t1 = time.process_time()
    total = sum(values, Decimal(0))
    t2 = time.process_time()
    taxed = [(v * rate).quantize(cent, rounding=decimal.ROUND_HALF_EVEN) for v in values]
    t3 = time.process_time()
    written = [f"{v:.2f}" for v in taxed]
    t4 = time.process_time()
    return (t1 - t0, t2 - t1, t3 - t2, t4 - t3), f"{total:.2f}", written


def main():
    repetitions = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    # Python's default context: 28 digits, half-even, as cjd::Decimal's.
    decimal.setcontext(decimal.Context())
    text, total, taxed = make_prices()
    runs = []
    for _ in range(repetitions):
        phases, got_total, got_taxed = one_pass(text)
        wrong = sum(1 for a, b in zip(got_taxed, taxed) if a != b) + (got_total != total)
        runs.append(phases)
        print("pass: %.0f ms (parse %.0f, sum %.0f, rate+round %.0f, format %.0f ns per value), "
              "wrong %d" % ((sum(phases) * 1e3,) + tuple(p * 1e9 / PRICES for p in phases) +
                            (wrong,)))
    best = sorted(runs, key=sum)[len(runs) // 2]
    print("median pass: %.0f ms = %.0f ns per value" % (sum(best) * 1e3, sum(best) * 1e9 / PRICES))
    print("value: sys.getsizeof(Decimal('123.45')) = %d bytes (%s)" %
          (sys.getsizeof(Decimal("123.45")),
           "C decimal, libmpdec" if hasattr(decimal, "__libmpdec_version__") else "pure Python"))


if __name__ == "__main__":
    main()
