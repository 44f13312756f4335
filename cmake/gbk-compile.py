#!/usr/bin/env python3
"""Compiler launcher that gives clang GCC's -fexec-charset=GBK.

The program keeps its Texts in GBK (code page 936) and its sources spell them in UTF-8: GCC
compiles the literals to GBK with -fexec-charset=GBK, clang only ever emits UTF-8. For a clang
build (the WebAssembly one) this launcher stands in front of the compiler:

    gbk-compile.py clang++ <flags> -MD -MT obj -MF dep -o obj -c file.cpp

1. The translation unit is preprocessed (clang -E), so the literals of every header it includes
   are seen too.
2. In the preprocessed text, each plain narrow string or character literal that holds a
   non-ASCII character gets that character as the octal escapes of its GBK bytes: "计算" becomes
   "\\274\\306\\313\\343". Prefixed literals (u8, u, U, L) stay as they are, as with GCC; a raw
   literal that needs escapes is rewritten as an ordinary one.
3. When nothing changed, the original command runs unaltered. Otherwise the rewritten text is
   compiled with the same flags; its line markers keep the diagnostics on the original files.
   The dependency file comes from the preprocessing run.

The GBK bytes are Python's "gbk" codec, which agrees with glibc's iconv GBK (what GCC uses) on
every BMP character but U+20AC, which glibc writes as the single byte 0x80; that one is taken
from glibc's side. A character that GBK lacks is an error, as it is for GCC.

Any other command (no "-c <source>") is run unchanged.
"""
import os
import re
import subprocess
import sys

SOURCE_SUFFIXES = {".c": "c", ".cc": "c++", ".cpp": "c++", ".cxx": "c++", ".c++": "c++"}
DEPENDENCY_FLAGS_WITH_VALUE = {"-MT", "-MF", "-MQ"}
DEPENDENCY_FLAGS = {"-MD", "-MMD"}

ENCODING_PREFIXES = {"u8", "u", "U", "L"}
RAW_PREFIXES = {"R", "u8R", "uR", "UR", "LR"}

IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
PP_NUMBER = re.compile(r"\.?[0-9](?:[eEpP][+-]|'[0-9A-Za-z_]|[0-9A-Za-z_.])*")


class LiteralError(Exception):
    pass


def gbk_bytes(char):
    if char == "\u20ac":
        return b"\x80"
    try:
        return char.encode("gbk")
    except UnicodeEncodeError:
        raise LiteralError("U+%04X has no GBK form" % ord(char)) from None


def octal(data):
    return "".join("\\%03o" % b for b in data)


def escape_body(body):
    """The body of an ordinary literal with its non-ASCII characters as GBK octal escapes."""
    return "".join(octal(gbk_bytes(c)) if ord(c) >= 0x80 else c for c in body)


def escape_raw_body(body):
    """A raw literal's characters, as the body of an ordinary literal."""
    out = []
    for c in body:
        code = ord(c)
        if c == "\\":
            out.append("\\\\")
        elif c == '"':
            out.append('\\"')
        elif code >= 0x80:
            out.append(octal(gbk_bytes(c)))
        elif code < 0x20 or code == 0x7F:
            out.append("\\%03o" % code)
        else:
            out.append(c)
    return "".join(out)


def end_of_quoted(text, start, quote):
    """Index just past the closing quote of the literal whose opening quote is at `start`."""
    i = start + 1
    n = len(text)
    while i < n:
        c = text[i]
        if c == "\\":
            i += 2
            continue
        if c == quote:
            return i + 1
        if c == "\n":
            break
        i += 1
    raise LiteralError("unterminated literal")


def rewrite(text):
    """Returns the preprocessed text with GBK escapes, and whether anything changed."""
    out = []
    changed = False
    i = 0
    n = len(text)
    line_start = True
    while i < n:
        c = text[i]
        if c == "\n":
            out.append(c)
            i += 1
            line_start = True
            continue
        if c in " \t\r\f\v":
            out.append(c)
            i += 1
            continue
        if line_start and c == "#":
            # A line marker or pragma: its file name is a path, not a Text.
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(text[i:end])
            i = end
            continue
        line_start = False
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(text[i:end])
            i = end
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(text[i:end])
            i = end
            continue
        m = IDENTIFIER.match(text, i)
        if m:
            word = m.group(0)
            after = m.end()
            if after < n and text[after] == '"' and word in RAW_PREFIXES:
                open_paren = text.find("(", after + 1)
                if open_paren < 0:
                    raise LiteralError("malformed raw literal")
                delimiter = text[after + 1:open_paren]
                closing = ")" + delimiter + '"'
                end = text.find(closing, open_paren + 1)
                if end < 0:
                    raise LiteralError("unterminated raw literal")
                body = text[open_paren + 1:end]
                literal_end = end + len(closing)
                if word == "R" and any(ord(ch) >= 0x80 for ch in body):
                    out.append('"' + escape_raw_body(body) + '"')
                    changed = True
                else:
                    out.append(text[i:literal_end])
                i = literal_end
                continue
            if after < n and text[after] in "\"'" and word in ENCODING_PREFIXES:
                end = end_of_quoted(text, after, text[after])
                out.append(text[i:end])  # u8, u, U and L literals keep their own encoding
                i = end
                continue
            out.append(word)
            i = after
            continue
        m = PP_NUMBER.match(text, i)
        if m:
            out.append(m.group(0))
            i = m.end()
            continue
        if c in "\"'":
            end = end_of_quoted(text, i, c)
            literal = text[i:end]
            if any(ord(ch) >= 0x80 for ch in literal):
                out.append(c + escape_body(literal[1:-1]) + c)
                changed = True
            else:
                out.append(literal)
            i = end
            continue
        out.append(c)
        i += 1
    return "".join(out), changed


def split_command(args):
    """(compiler, other flags, source, object, dependency flags), or None for other commands."""
    compiler, rest = args[0], args[1:]
    flags, deps = [], []
    source = obj = None
    i = 0
    while i < len(rest):
        a = rest[i]
        if a == "-c" and i + 1 < len(rest) and not rest[i + 1].startswith("-"):
            source = rest[i + 1]
            i += 2
            continue
        if a == "-o" and i + 1 < len(rest):
            obj = rest[i + 1]
            i += 2
            continue
        if a in DEPENDENCY_FLAGS_WITH_VALUE and i + 1 < len(rest):
            deps += [a, rest[i + 1]]
            i += 2
            continue
        if a in DEPENDENCY_FLAGS:
            deps.append(a)
            i += 1
            continue
        flags.append(a)
        i += 1
    if source is None or obj is None:
        return None
    if os.path.splitext(source)[1].lower() not in SOURCE_SUFFIXES:
        return None
    return compiler, flags, source, obj, deps


def main(argv):
    if len(argv) < 2:
        sys.stderr.write("usage: gbk-compile.py <compiler> <arguments>...\n")
        return 2
    command = argv[1:]
    parts = split_command(command)
    if parts is None:
        return subprocess.call(command)
    compiler, flags, source, obj, deps = parts

    # The dependency file comes from the preprocessing run, with the original file's names.
    if deps and "-MT" not in deps and "-MQ" not in deps:
        deps += ["-MT", obj]
    pre = subprocess.run([compiler, *flags, *deps, "-E", source], stdout=subprocess.PIPE)
    if pre.returncode != 0:
        return subprocess.call(command)  # let the compiler report it in the usual way
    text = pre.stdout.decode("utf-8", "surrogateescape")
    try:
        rewritten, changed = rewrite(text)
    except LiteralError as e:
        sys.stderr.write("%s: error: string literal cannot be compiled to GBK: %s\n" % (source, e))
        return 1
    if not changed:
        return subprocess.call(command)

    language = SOURCE_SUFFIXES[os.path.splitext(source)[1].lower()]
    kept = obj + (".gbk.ii" if language == "c++" else ".gbk.i")
    with open(kept, "wb") as f:
        f.write(rewritten.encode("utf-8", "surrogateescape"))
    output_language = "c++-cpp-output" if language == "c++" else "cpp-output"
    # The include and macro options have done their work in the preprocessing run.
    return subprocess.call([compiler, *flags, "-Wno-unused-command-line-argument", "-x",
                            output_language, "-c", kept, "-o", obj])

if __name__ == "__main__":
    sys.exit(main(sys.argv))
