#!/usr/bin/env python3
"""Checks quenvar-calc --exact against rational arithmetic of its own.

The reference reads each text with a regular expression over the folded text and computes the
return with Python's fractions, so it shares nothing with the program's scanner or its big
integers. Two kinds of input lines:

  - exact half-fen cases, whose return ends in exactly 5 at the third decimal (the cases where
    the window's double arithmetic is most likely to round the other way), in two ranges:
    amounts up to 20,000 over up to 90 days, and amounts up to 2,000,000 over up to 3,650 days;
  - random texts: signs, white space, full-width characters, leading and trailing zeros,
    exponents, up to 100 significant digits, and what follows a number.

For every line the exact return must be the reference's, and the last column must say "=" exactly
when the window's return, read as a decimal, has the reference's value. Prints how often the
window's return is the exact one on the half-fen cases.

  exact_check.py [--emulator CMD] [--seed N] [--count N] PROGRAM
"""
import check_command
import re
import subprocess
import sys
from fractions import Fraction

NUMBER = re.compile(r"[\t\n\v\f\r ]*([+-]?)([0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[EeDd]([+-]?[0-9]+))?")
WINDOW_NUMBER = re.compile(r"-?[0-9]+(?:\.[0-9]+)?(?:e[+-][0-9]+)?")


def fold(text):
    """Full-width forms to their ASCII letters, the ideographic space to a space."""
    out = []
    for ch in text:
        code = ord(ch)
        if 0xFF01 <= code <= 0xFF5E:
            out.append(chr(code - 0xFEE0))
        elif code == 0x3000:
            out.append(" ")
        else:
            out.append(ch)
    return "".join(out)


def value_of(text):
    m = NUMBER.match(fold(text))
    if not m:
        return Fraction(0)
    sign, mantissa, exponent = m.groups()
    whole, _, fraction = mantissa.partition(".")
    v = Fraction(int(whole + fraction or "0"), 10 ** len(fraction))
    if exponent:
        v *= Fraction(10) ** int(exponent)
    return -v if sign == "-" else v


def significant_digits(text):
    m = NUMBER.match(fold(text))
    return len(m.group(2).replace(".", "").strip("0")) if m else 0


def exact_cents(amount, days, rate):
    """The return in cents, rounded half away from zero."""
    v = value_of(amount) * value_of(days) * value_of(rate) / 36500
    magnitude = abs(v) * 100
    cents = (2 * magnitude.numerator + magnitude.denominator) // (2 * magnitude.denominator)
    return -cents if v < 0 else cents


def cents_text(cents):
    if cents == 0:
        return "0"
    sign = "-" if cents < 0 else ""
    whole, rest = divmod(abs(cents), 100)
    text = f"{sign}{whole}"
    if rest:
        text += f".{rest:02d}".rstrip("0")
    return text


def window_value(text):
    return Fraction(text.replace("e", "E")) if WINDOW_NUMBER.fullmatch(text) else None


def half_fen_cases(rng, count, amount_max, days_max):
    """Amounts (whole or with cents), rates in percent with two decimals, whole days, whose
    return x 200 is an odd integer."""
    cases = []
    while len(cases) < count:
        days = rng.randint(1, days_max)
        rate = rng.randint(1, 1500)  # 0.01 % .. 15.00 %
        cents = rng.random() < 0.5
        unit = 100 if cents else 1
        # return x 200 = a x f with the amount a in units of 1/unit; odd for odd t with a = t x q.
        f = Fraction(200 * rate * days, 36500 * 100 * unit)
        if f.numerator % 2 == 0 or f.denominator > amount_max * unit:
            continue
        t_max = amount_max * unit // f.denominator
        t = rng.randrange(1, t_max + 1, 2)
        a = t * f.denominator
        amount = f"{a // 100}.{a % 100:02d}" if cents else str(a)
        cases.append((amount, str(days), f"{rate // 100}.{rate % 100:02d}"))
    return cases


FULL = {c: chr(ord(c) + 0xFEE0) for c in "0123456789.+-Ee"}


def random_text(rng):
    if rng.random() < 0.03:
        return rng.choice(["", "abc", ".", "-", "+e5", "约8"])
    sign = rng.choice(["", "", "-", "+", "－"])
    space = rng.choice(["", "", " ", "\u3000", "\x0b", "  "])
    digits = rng.choice([3, 8, 20, 40, 100])
    integer = "".join(rng.choice("0123456789") for _ in range(rng.randint(0, digits)))
    fraction = "".join(rng.choice("0123456789") for _ in range(rng.randint(0, digits)))
    if rng.random() < 0.2:
        integer = "0" * rng.randint(1, 30) + integer
    if rng.random() < 0.2:
        fraction += "0" * rng.randint(1, 30)
    if not integer and not fraction:
        integer = "7"
    # The significant digits may not pass 100: the fraction is cut first, then the integer.
    while len((integer + fraction).strip("0")) > 100:
        if fraction:
            fraction = fraction[:-1]
        else:
            integer = integer[:-1]
    mantissa = integer + ("." + fraction if fraction or rng.random() < 0.3 else "")
    if not integer and not fraction:
        mantissa = "7"
    exponent = ""
    if rng.random() < 0.4:
        exponent = rng.choice("EeDd") + rng.choice(["", "+", "-"]) + str(rng.randint(0, 60))
    text = sign + mantissa + exponent
    if rng.random() < 0.15:
        text = "".join(FULL.get(c, c) if rng.random() < 0.5 else c for c in text)
    tail = rng.choice(["", "", "", "%", "元", "abc", "e", "e+", ".5", ",000", " 12", "ｅ"])
    return space + text + tail


def random_cases(rng, count):
    cases = []
    while len(cases) < count:
        line = (random_text(rng), random_text(rng), random_text(rng))
        # Inside what --exact reads and writes: at most 100 significant digits in each text (what
        # follows may lengthen the number: ".5"), a return below 10^300.
        if max(significant_digits(text) for text in line) > 100:
            continue
        if abs(value_of(line[0]) * value_of(line[1]) * value_of(line[2])) < Fraction(10) ** 300:
            cases.append(line)
    return cases


def main():
    args, rng, emulator = check_command.parse(seed=14, count=("--count", 400))

    sets = [
        ("amounts up to 20,000, up to 90 days", half_fen_cases(rng, args.count, 20000, 90)),
        ("amounts up to 2,000,000, up to 3,650 days",
         half_fen_cases(rng, args.count, 2000000, 3650)),
        ("random texts", random_cases(rng, 3 * args.count)),
    ]
    lines = [case for _, cases in sets for case in cases]
    command = emulator + [args.program, "--exact"]
    stdin = "".join("\t".join(case) + "\n" for case in lines).encode("utf-8")
    run = subprocess.run(command, input=stdin, capture_output=True, check=False)
    out = run.stdout.decode("utf-8").split("\n")
    failures = []
    if run.returncode != 0:
        failures.append(f"exit status {run.returncode}: {run.stderr.decode(errors='replace')}")
    if out[-1] != "" or len(out) - 1 != len(lines):
        failures.append(f"{len(out) - 1} output lines for {len(lines)} input lines")
        out = (out + [""] * len(lines))[: len(lines)]

    start = 0
    for name, cases in sets:
        agree = below = agree_below = 0
        for case, got in zip(cases, out[start : start + len(cases)]):
            cents = exact_cents(*case)
            shown_window = got.split("\t")[0] if got else ""
            window = window_value(shown_window)
            exact_value = Fraction(cents, 100)
            same = window == exact_value
            expected = f"{shown_window}\t{cents_text(cents)}\t{'=' if same else '!='}"
            if got != expected:
                failures.append(f"{case!r}: got {got!r}, expected {expected!r}")
            agree += same
            if abs(exact_value) < Fraction(16384, 100):
                below += 1
                agree_below += same
        start += len(cases)
        share = 100 * agree / len(cases)
        print(f"{name}: {len(cases)} lines, the window's return is the exact one in {agree}"
              f" ({share:.1f} %); {below} below 163.84, of which {agree_below} agree")

    for failure in failures[:20]:
        print("FAIL", failure)
    if failures:
        print(f"{len(failures)} failures")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
