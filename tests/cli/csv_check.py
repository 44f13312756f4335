#!/usr/bin/env python3
"""Checks quenvar-calc --csv against Python's csv module and against the tab mode.

Random CSV files are written with Python's csv writer: the amount, days and rate columns named
in English (in any letter case) or by the window's captions, shuffled among other columns whose
fields hold commas, quotes, line breaks, tabs and Chinese; quoted as little as needed or always;
LF, CRLF or both; with or without a byte-order mark (UTF-8) or in GBK (--gbk); the last record
with or without its line end. For each file, the program's output must be byte for byte what
Python's csv writer writes for the same fields, with the line end of each input record, followed
by the new columns (quoted as Python's writer quotes with its usual CRLF line end: a field with
a CR is quoted too), whose values are those of the tab mode for the same three texts (run once
over all of them); the records the tab mode refuses must be refused with the same message, named
by the line their record starts on.

  csv_check.py [--emulator CMD] [--seed N] [--files N] PROGRAM
"""
import check_command
import csv
import io
import subprocess
import sys

NAMES = {"amount": "投资金额", "days": "投资天数", "rate": "年化利率"}
NEW_NAMES = {
    False: (["rate_fraction", "return"], ["return", "exact_return", "agree"]),
    True: (["年化利率（小数）", "预估收益"], ["预估收益", "精确收益", "是否一致"]),
}
AGREE = {False: {"=": "yes", "!=": "no"}, True: {"=": "是", "!=": "否"}}

FULL = {c: chr(ord(c) + 0xFEE0) for c in "0123456789."}


def number_text(rng, column):
    """A text of the three columns, in the forms people type; never a tab or a line break, so
    that the tab mode can be given it too."""
    k = rng.random()
    if k < 0.5:
        if column == "amount":
            return f"{rng.randint(1, 10**7)}.{rng.randint(0, 99):02d}"
        if column == "days":
            return str(rng.randint(1, 3650))
        return f"{rng.randint(0, 30)}.{rng.randint(0, 999):03d}"
    return rng.choice([
        " 10000 ", "1e4", "１００００", "７", "8%", "1,000", '8"', "", "abc", "约8", "-5.5",
        "0" * 70 + "10000", "8." + "0" * 70 + "1", "1" * 101, "1e400", "+.5e+2", "１０.５",
    ])


def other_text(rng):
    return rng.choice([
        "", "plain", "a,b", 'say "hi"', "two\nlines", "crlf\r\ninside", "tab\there", " spaced ",
        "备注", "中文,逗号", '"', ",", "=1+1", "x" * rng.randint(0, 300), "a\rb",
    ])


def random_file(rng, gbk):
    """The file's bytes, its records (header first) and the line end of each."""
    columns = ["amount", "days", "rate"] + [f"note{i}" for i in range(rng.randint(0, 4))]
    rng.shuffle(columns)
    chinese_style = rng.choice(["english", "chinese", "mixed"])
    header = []
    for c in columns:
        if c in NAMES:
            chinese = chinese_style == "chinese" or (chinese_style == "mixed" and rng.random() < 0.5)
            header.append(NAMES[c] if chinese else "".join(
                ch.upper() if rng.random() < 0.3 else ch for ch in c))
        else:
            header.append(rng.choice([c, c + ",x", f'"{c}"', "备注" + c]))
    records = [header]
    for _ in range(rng.randint(0, 40)):
        records.append([number_text(rng, c) if c in NAMES else other_text(rng) for c in columns])
    quoting = rng.choice([csv.QUOTE_MINIMAL, csv.QUOTE_ALL, csv.QUOTE_NONNUMERIC])
    ends = rng.choice(["lf", "crlf", "both"])
    texts = []
    line_ends = []
    for record in records:
        end = {"lf": "\n", "crlf": "\r\n"}.get(ends) or rng.choice(["\n", "\r\n"])
        texts.append(written(record, end, quoting))
        line_ends.append(end)
    text = "".join(texts)
    last_without_end = rng.random() < 0.3
    if last_without_end:
        text = text[: -len(line_ends[-1])]
        line_ends[-1] = line_ends[-2] if len(line_ends) > 1 else "\n"
    bom = not gbk and rng.random() < 0.3
    data = ("\ufeff" if bom else "") + text
    starts = []  # the line each record starts on
    line = 1
    for t in texts:
        starts.append(line)
        line += t.count("\n")
    return data.encode("gbk" if gbk else "utf-8"), records, line_ends, starts, bom, columns


def written(fields, end, quoting=csv.QUOTE_MINIMAL):
    """The record as Python's writer writes it with its usual line end, CRLF, which makes it
    quote a field with a CR or an LF (RFC 4180), then the line end `end` in its place."""
    buffer = io.StringIO()
    csv.writer(buffer, quoting=quoting).writerow(fields)
    return buffer.getvalue()[:-2] + end


def main():
    args, rng, emulator = check_command.parse(seed=27, count=("--files", 24))

    files = []
    for i in range(args.files):
        gbk = i % 6 == 5
        exact = i % 2 == 1
        files.append((gbk, exact) + random_file(rng, gbk))

    # The tab mode's results for every triple, by mode.
    tab = {}
    for exact in (False, True):
        triples = []
        for gbk, e, _, records, _, _, _, columns in files:
            if e != exact:
                continue
            for record in records[1:]:
                triples.append(tuple(record[columns.index(c)] for c in ("amount", "days", "rate")))
        lines = "".join("\t".join(t) + "\n" for t in triples).encode("utf-8")
        command = emulator + [args.program] + (["--exact"] if exact else [])
        run = subprocess.run(command, input=lines, capture_output=True, check=False)
        out = iter(run.stdout.decode("utf-8").split("\n"))
        errors = {}
        for message in run.stderr.decode("utf-8").splitlines():
            if message.startswith("quenvar-calc: line "):
                number, _, text = message[len("quenvar-calc: line "):].partition(": ")
                errors[int(number)] = text
        for n, t in enumerate(triples, 1):
            tab[(exact, t)] = ("error", errors[n]) if n in errors else ("ok", next(out))

    failures = []
    checked = refused = 0
    for index, (gbk, exact, data, records, line_ends, starts, bom, columns) in enumerate(files):
        chinese = any(name in NAMES.values() for name in records[0])
        expected = ("\ufeff" if bom else "") + written(
            records[0] + NEW_NAMES[chinese][exact], line_ends[0])
        expected_err = ""
        status = 0
        for record, end, start in zip(records[1:], line_ends[1:], starts[1:]):
            triple = tuple(record[columns.index(c)] for c in ("amount", "days", "rate"))
            kind, result = tab[(exact, triple)]
            if kind == "error":
                expected_err += f"quenvar-calc: line {start}: {result}\n"
                status = 1
                refused += 1
                continue
            values = result.split("\t")
            if exact:
                values[2] = AGREE[chinese][values[2]]
            expected += written(record + values, end)
            checked += 1
        command = emulator + [args.program, "--csv"] + (["--exact"] if exact else []) + (
            ["--gbk"] if gbk else [])
        run = subprocess.run(command, input=data, capture_output=True, check=False)
        encoding = "gbk" if gbk else "utf-8"
        want = expected.encode(encoding)
        what = f"file {index} ({' '.join(command[len(emulator) + 1:])})"
        if run.stdout != want:
            got = run.stdout.splitlines(keepends=True)
            for n, (a, b) in enumerate(zip(got, want.splitlines(keepends=True))):
                if a != b:
                    failures.append(f"{what}: output line {n + 1}: got {a!r}, expected {b!r}")
                    break
            else:
                failures.append(f"{what}: {len(run.stdout)} bytes out, expected {len(want)}")
            print("input:", data[:300])
        # Under an emulator its own messages may come first; the program's are the lines named.
        err = b"".join(line for line in run.stderr.splitlines(keepends=True)
                       if line.startswith(b"quenvar-calc: ") or not emulator)
        if err != expected_err.encode(encoding):
            failures.append(f"{what}: standard error {err!r}, expected {expected_err!r}")
        if run.returncode != status:
            failures.append(f"{what}: status {run.returncode}, expected {status}")
        # Python's reader reads the output as the records and the new columns.
        text = run.stdout.decode("gbk" if gbk else "utf-8-sig", errors="replace")
        rows = list(csv.reader(io.StringIO(text, newline="")))
        if rows and len(rows[0]) != len(columns) + (3 if exact else 2):
            failures.append(f"{what}: Python's reader finds {len(rows[0])} columns in the header")

    print(f"{args.files} files, {checked} records computed, {refused} refused as the tab mode refuses them")
    for failure in failures[:20]:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
