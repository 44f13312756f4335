#!/usr/bin/env python3
"""The peer of `quenvar-calc --exact`: what a user would write in Python for the exact return of
each line of amount, days and rate (tab-separated), with fractions.Fraction: amount x rate / 100
/ 365 x days exactly, rounded to two decimals with halves away from zero, written without
trailing zeros as the companion's exact column is ("15.3", "2", "-0.01"). Benchmark only
(scripts/bench.sh)."""
import sys
from fractions import Fraction


def exact_return(amount, days, rate):
    value = Fraction(amount) * Fraction(rate) / 100 / 365 * Fraction(days)
    cents = int(abs(value) * 100 + Fraction(1, 2))  # a half goes away from zero
    if cents == 0:
        return "0"
    text = "%s%d.%02d" % ("-" if value < 0 else "", cents // 100, cents % 100)
    return text.rstrip("0").rstrip(".")


def main():
    write = sys.stdout.write
    for line in sys.stdin:
        amount, days, rate = line.rstrip("\r\n").split("\t")
        write(exact_return(amount, days, rate) + "\n")


if __name__ == "__main__":
    main()
