#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora, fuzz/corpus/<target>/, from the tests' own cases.

    python3 fuzz/make_corpus.py          # rewrites fuzz/corpus/ (the files are kept in the tree)

Each seed is a small file named by what it holds. The seeds come from tests/cli/cases/ (the
companion's inputs, whose texts are UTF-8 and become GBK for the conversions' targets), a few
lines of each file of tests/data/parse-number-fxx/, and the number grammar's corners; the
companion's target also gets lines longer than its reader's 64 KiB buffer.
"""
import hashlib
import pathlib
import shutil
import struct

ROOT = pathlib.Path(__file__).resolve().parent.parent
CASES = ROOT / "tests" / "cli" / "cases"
DATA = ROOT / "tests" / "data" / "parse-number-fxx"
OUT = ROOT / "fuzz" / "corpus"
READ_BUFFER = 64 * 1024  # cli::LineReader::buffer_size

# Corners of the grammar: signs, points, exponent letters, white space, full-width forms, the
# held exponent, long mantissas.
GRAMMAR = [
    "", " ", "\t\n\v\f\r8", "+.5", "-0", "-0.0", "5.", ".5e1", ".e1", "1e", "1e+", "1e-",
    "1E3", "1d3", "1D3", "1e0005", "1.2.3", "12abc", "0x10", "inf", "nan", "1e5200", "1e5201",
    "1e-5201", "1e99999", "-0e99999", "9007199254740993", "75944227320162577631e-10",
    "2.4703282292062328e-324", "1.7976931348623159e308", "12345678901234567890123456789",
    "１２．５", "－３　８％", "１Ｄ＋３", "　８％", "100元", "1" + "0" * 300 + "e-300",
]


def lines(name):
    return (CASES / name).read_text(encoding="utf-8").splitlines()


def gbk(text):
    return text.encode("gbk", errors="ignore")


def seeds():
    texts = set(GRAMMAR)
    for name in ("to_number.in", "fullwidth.in", "handler_table.in", "exact.in"):
        for line in lines(name):
            texts.update(line.split("\t"))
    for path in sorted(DATA.glob("*.txt")):
        for line in path.read_text(encoding="utf-8").splitlines()[:8]:
            if line.split():
                texts.add(line.split()[-1])
    numbers = sorted(gbk(t) for t in texts)

    doubles = set()
    for name in ("to_text.in", "round_2.in", "round_nan.in"):
        for line in lines(name) + lines("to_number.out"):
            if len(line) == 16 and all(c in "0123456789abcdefABCDEF" for c in line):
                doubles.add(struct.pack("<Q", int(line, 16)))

    calculations = [gbk(line.replace("\t", "\n")) for line in lines("handler_table.in")]
    calculations += [gbk("10000\n7\n8"), gbk("1e308\n0\n1000"), gbk("１００００\n７\n８")]

    pairs = [struct.pack("<QhB", n, x, s) for n, x, s in
             [(1, 0, 0), (9007199254740993, 0, 0), (123456789, -330, 1), (1, 310, 0),
              (18446744073709551615, -20, 0)]]

    runs = []
    for command, name in [("", "starting_inputs.in"), ("", "handler_table.in"),
                          ("--exact", "exact.in"), ("--to-number", "to_number.in"),
                          ("--to-text", "to_text.in"), ("--to-text --kind i16", "to_text_i16.in"),
                          ("--round 2", "round_2.in"), ("--gbk", "gbk_bytes.in"),
                          ("", "crlf.in"), ("", "field_counts.in")]:
        runs.append((command + "\n").encode() + (CASES / name).read_bytes())
    # Lines past the reader's buffer: leading zeros before the amount, a long mantissa.
    zeros = "0" * (READ_BUFFER + 1000)
    runs.append(("\n" + zeros + "10000\t7\t8\n").encode())
    runs.append(("--to-number\n1" + zeros + "\n0." + zeros + "1e70000\n").encode())
    runs.append(("--exact\n10000." + zeros + "1\t7\t8\n").encode())

    return {
        "fuzz_to_number": numbers,
        "fuzz_to_number_paths": numbers + pairs,
        "fuzz_number_to_text": sorted(doubles),
        "fuzz_calculate": calculations,
        "fuzz_companion": runs,
    }


def main():
    if OUT.exists():
        shutil.rmtree(OUT)
    for target, inputs in seeds().items():
        folder = OUT / target
        folder.mkdir(parents=True)
        for data in inputs:
            (folder / hashlib.sha1(data).hexdigest()[:16]).write_bytes(data)
    for folder in sorted(OUT.iterdir()):
        count = len(list(folder.iterdir()))
        size = sum(f.stat().st_size for f in folder.iterdir())
        print(f"{folder.relative_to(ROOT)}: {count} seeds, {size} bytes")


if __name__ == "__main__":
    main()
