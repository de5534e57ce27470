#!/usr/bin/env python3
"""Writes decimal_python.txt: results of Python's decimal module for cjd::Decimal's tests.

Run by hand (python3 tests/data/make_decimal_python.py > tests/data/decimal_python.txt) when the
table should change; the build and the tests only read its output. The seed is fixed, so the same
interpreter writes the same file.

Each line: op digits mode a b result inexact
  op       add, sub, mul, div (a op b at `digits` significant digits), or round (a to b places
           after the point, b an integer, whatever the precision: quantize with ample room)
  mode     ROUND_HALF_EVEN ... ROUND_05UP, as Python names them
  a, b     the operands, result the value: [-]coefficient e exponent, e.g. -12345e-3
  inexact  1 when Python raised Inexact
Values stay far inside both exponent ranges, so that Python's subnormals and infinities never
come in; a negative zero is written as 0e0 (cjd::Decimal has no sign on zero).
"""

import decimal
import random

MODES = [
    "ROUND_HALF_EVEN", "ROUND_HALF_UP", "ROUND_HALF_DOWN", "ROUND_UP",
    "ROUND_DOWN", "ROUND_CEILING", "ROUND_FLOOR", "ROUND_05UP",
]
PRECISIONS = [1, 2, 3, 5, 16, 28, 50, 156, 400]


def text(d):
    sign, digits, exp = d.as_tuple()
    coefficient = "".join(str(x) for x in digits).lstrip("0")
    if not coefficient:
        return "0e0"
    return ("-" if sign else "") + coefficient + "e" + str(exp)


def digits(rng, n):
    s = str(rng.randint(1, 9)) + "".join(str(rng.randint(0, 9)) for _ in range(n - 1))
    return s


def operand(rng, p, near_tie):
    """A value of up to 400 digits; with near_tie, p + 1 digits (at most 400) ending in 5 or a
    neighbour of 5."""
    if near_tie:
        # cjd::Decimal holds 400 digits exactly (longer text is rounded): at 400 the tie comes
        # from the other operand.
        k = min(p, 399)
        body = digits(rng, k) + rng.choice(["5", "5", "4", "6"])
        if rng.random() < 0.3:
            body = "9" * k + "5"  # rounds up into a new leading digit
        return decimal.Decimal(("-" if rng.random() < 0.5 else "") + body + "e" +
                               str(rng.randint(-30, 30)))
    n = rng.choice([1, 2, max(1, p - 1), p, p + 1, p + 2, rng.randint(1, 400)])
    n = min(n, 400)
    return decimal.Decimal(("-" if rng.random() < 0.5 else "") + digits(rng, n) + "e" +
                           str(rng.randint(-40, 40)))


def main():
    rng = random.Random(20260517)
    lines = []
    for i in range(320):
        op = ["add", "sub", "mul", "div", "round"][i % 5]
        mode = MODES[(i // 5) % 8]
        p = PRECISIONS[i % len(PRECISIONS)] if i % 7 else rng.randint(1, 400)
        ctx = decimal.Context(prec=p, rounding=getattr(decimal, mode), Emax=10**8,
                              Emin=-10**8, traps=[])
        tie = rng.random() < 0.4
        a = operand(rng, p, tie)
        if op == "round":
            lead = a.adjusted()
            places = rng.randint(-lead - 3, -lead + p + 1) if tie else rng.randint(-45, 45)
            places = max(-lead - 3, min(places, 399 - lead))
            wide = decimal.Context(prec=1000, rounding=getattr(decimal, mode), Emax=10**8,
                                   Emin=-10**8, traps=[])
            r = a.quantize(decimal.Decimal("1e" + str(-places)), context=wide)
            inexact = wide.flags[decimal.Inexact]
            b = str(places)
        else:
            if tie and op in ("add", "sub"):
                # A small second operand: the sum stays a near-tie, or lands on it exactly.
                b = rng.choice([decimal.Decimal(0),
                                decimal.Decimal("1e" + str(a.as_tuple().exponent - 1)),
                                decimal.Decimal("-1e" + str(a.as_tuple().exponent - 5))])
            elif tie and op == "mul":
                b = decimal.Decimal(rng.choice(["1", "-1", "0.5", "1.5", "-2.5", "3"]))
            elif tie and op == "div":
                b = decimal.Decimal(rng.choice(["1", "2", "-4", "8", "0.5", "-10"]))
            else:
                b = operand(rng, p, False)
            r = getattr(ctx, {"add": "add", "sub": "subtract", "mul": "multiply",
                              "div": "divide"}[op])(a, b)
            inexact = ctx.flags[decimal.Inexact]
            b = text(b)
        lines.append("%s %d %s %s %s %s %d" % (op, p, mode, text(a), b, text(r),
                                                1 if inexact else 0))
    print("# Written by make_decimal_python.py with Python's decimal module (see that script);")
    print("# op digits mode a b result inexact")
    print("\n".join(lines))


main()
