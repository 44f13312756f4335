#!/usr/bin/env python3
"""Makes Quenvar's release set from the built Windows programs and the page.

    release.py set --inputs build/win32/package/release-inputs.txt --page quenvar.html \\
                   --release-url https://host/quenvar/{version}/ \\
                   --source-url https://host/quenvar/src/v{version}/ --epoch 1798154583 \\
                   [--release] [--sign FILE.pfx [--timestamp URL]] --out DIR
    release.py msi --inputs ... --epoch N [--version 1.0.1] --out Quenvar.msi
    release.py check-settings --inputs ... --release-url URL --source-url URL

`--release` makes a set to publish: every address must be a real https one (check_settings
says which are refused) and CHANGELOG.md must have the version's section. Without it the set
is a draft, and its read-me says so. `--sign` signs both programs and the installer with the
certificate and key of a PKCS#12 file (its password in QUENVAR_SIGN_PASSWORD), through
osslsigncode, before they are packed and summed.

`set` writes into DIR (which must be empty or missing):

    Quenvar-<v>-win32.zip                 the portable folder Quenvar-<v>-win32/: Quenvar.exe,
                                          quenvar-calc.exe, README.txt, LICENSE.txt, SHA256SUMS
    Quenvar-<v>.msi                       the per-user installer of the same five files
    quenvar-<v>.html                      the page
    winget/Quenvar.Quenvar.yaml           the winget manifests (version, installer and
    winget/Quenvar.Quenvar.installer.yaml default-locale files) for the MSI
    winget/Quenvar.Quenvar.locale.en-US.yaml
    scoop/quenvar.json                    the Scoop manifest for the zip
    SHA256SUMS                            every file above, for sha256sum -c

`msi` makes the installer alone, optionally under another version (the tests build a higher
one to upgrade to). `check-settings` only checks the addresses as --release would. The inputs
file, written by cmake/package.cmake, names the version, the website, the publisher, the
changelog and the built files, one `key=value` a line.

Every byte follows from the inputs and the epoch (SOURCE_DATE_EPOCH, the commit's time), never
from the clock, the folders, the user or the time zone:
  - the zip stores the epoch as every entry's time, the entries in a fixed order, MS-DOS
    attributes (a folder, then archive files) and no extra fields;
  - the MSI's files carry the epoch as their time in the cabinet; wixl stamps the summary
    information with the clock and a random package code, so both are rewritten afterwards:
    the times become the epoch, and the package code a name-based UUID of the package's own
    bytes (two packages with the same code are the same package, as Windows Installer
    assumes); the product code is a name-based UUID of the version;
  - a signature's time is the epoch too, so a set signed twice with one key is the same set
    (a time stamp, --timestamp, is the one thing that differs).
The tools' own output must stay the same too (wixl, zlib, Node's gzip for the page): the same
Debian release builds the same bytes.
"""

import argparse
import hashlib
import ipaddress
import io
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import uuid
import zipfile
from pathlib import Path

PACKAGING = Path(__file__).resolve().parent
WXS = PACKAGING / "quenvar.wxs"

# What ties every version's installer together: never change it, or a new version would be
# installed beside the old one instead of replacing it.
UPGRADE_CODE = uuid.UUID("1A321377-7604-4C48-9B37-7AEAD2D77D19")
PUBLISHER = "The Quenvar authors"  # as src/app/resources names it; read_inputs checks they agree
# The portable folder and the installed folder hold these files, in this order.
PROGRAM_FILES = ("Quenvar.exe", "quenvar-calc.exe", "README.txt", "LICENSE.txt")
FOLDER_FILES = PROGRAM_FILES + ("SHA256SUMS",)
WINGET_ID = "Quenvar.Quenvar"
WINGET_SCHEMA = "1.12.0"
# The companion's command: on the PATH after the MSI (its Environment row) or Scoop (its shim).
COMMAND = "quenvar-calc"
# The MSI's folder: a public property that the Directory table names, so `msiexec ...
# INSTALLDIR=D:\\Tools\\Quenvar` (winget's --location) installs there instead.
INSTALL_PROPERTY = "INSTALLDIR"
# The addresses a draft set carries until the real ones are given; --release refuses them.
DRAFT_RELEASE_URL = "https://www.example.com/quenvar/releases/{version}/"
DRAFT_SOURCE_URL = "https://www.example.com/quenvar/source/v{version}/"
DRAFT_NOTICE = ("DRAFT - not a release: this set was made without --release, and its addresses "
                "may be placeholders.\r\n草稿，不是正式发布版本。\r\n\r\n")
SHORT_DESCRIPTION = "Estimates the return of a fixed-term investment at a simple annual rate."
DESCRIPTION = (
    "Quenvar is a small calculator for Windows with a Chinese user interface: enter the "
    "amount, the days and the annual rate in percent, click 计算 (Calculate) and it shows "
    "the estimated return, amount x rate / 100 / 365 x days, rounded to two decimals. "
    "quenvar-calc is its command-line companion.")


class ReleaseError(Exception):
    """A wrong input: the message says what and why."""


# ---- inputs ---------------------------------------------------------------------------------

def read_inputs(path):
    """The key=value file of cmake/package.cmake: version, website and the built files."""
    inputs = {}
    for line in Path(path).read_text(encoding="utf-8").splitlines():
        if line.strip():
            key, _, value = line.partition("=")
            inputs[key] = value
    keys = ("version", "website", "publisher", "copyright", "icon") + PROGRAM_FILES
    missing = [k for k in keys if k not in inputs]
    if missing:
        raise ReleaseError(f"{path} lacks {', '.join(missing)}")
    check_version(inputs["version"])
    # One publisher everywhere: the programs' version information, LICENSE, the MSI and the
    # manifests.
    if inputs["publisher"] != PUBLISHER or not inputs["copyright"].endswith(" " + PUBLISHER):
        raise ReleaseError(f"the build names the publisher {inputs['publisher']!r} "
                           f"({inputs['copyright']!r}), release.py {PUBLISHER!r}")
    licence = Path(inputs["LICENSE.txt"]).read_text(encoding="utf-8")
    if inputs["copyright"] not in licence.splitlines():
        raise ReleaseError(f"LICENSE lacks the line {inputs['copyright']!r}")
    return inputs


def check_version(version):
    """Windows Installer reads major.minor.build with at most 255.255.65535, and ignores a
    fourth field, so a release's version has exactly three."""
    m = re.fullmatch(r"(0|[1-9][0-9]{0,2})\.(0|[1-9][0-9]{0,2})\.(0|[1-9][0-9]{0,4})", version)
    if not m or int(m[1]) > 255 or int(m[2]) > 255 or int(m[3]) > 65535:
        raise ReleaseError(f"version {version!r} is not major.minor.patch within "
                           "255.255.65535, which an installer's version must be")


def release_base(address, version):
    """The folder address of one release's files, from the configured release address: https
    only, `{version}` replaced, a slash at the end.

        release_base("https://example.com/q/{version}", "1.0.0")
            -> "https://example.com/q/1.0.0/"
    """
    base = address.replace("{version}", version)
    # Host, optional port, a path of the characters that need no escaping in a URL, YAML or
    # JSON; no query, no fragment, no user name.
    label = r"[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?"
    m = re.fullmatch(rf"https://{label}(\.{label})*(:(?P<port>[1-9][0-9]{{0,4}}))?"
                     r"(/[A-Za-z0-9._~!$&'()*+,;=:@%/-]*)?", base)
    if not m or int(m["port"] or 0) > 65535:
        raise ReleaseError(
            f"release address {address!r} is not an https address of a host and a path "
            "(letters, digits and -._~!$&'()*+,;=:@%/, with {version} standing for the "
            "version; no query, fragment or user name)")
    return base if base.endswith("/") else base + "/"


# Names that stand for no real site: the reserved example domains and top-level names, and
# this machine.
PLACEHOLDER_DOMAINS = ("example.com", "example.org", "example.net", "example", "test", "invalid",
                       "localhost", "local", "localdomain")


def placeholder_host(host):
    """Why `host` is no address to publish, or "" when it may be one.

        placeholder_host("www.example.com")  -> "a reserved example or local name"
        placeholder_host("127.0.0.1")        -> "not a public address"
        placeholder_host("downloads.quenvar.org") -> ""
    """
    host = host.lower().rstrip(".")
    if any(host == d or host.endswith("." + d) for d in PLACEHOLDER_DOMAINS):
        return "a reserved example or local name"
    try:
        ip = ipaddress.ip_address(host)
    except ValueError:
        return "" if "." in host else "a name without a domain"
    return "" if ip.is_global else "not a public address"


def check_address(what, address, version, needs_version):
    """The problems of one address for a release, as texts (none: it may be published)."""
    if not address:
        return [f"{what} is not set"]
    try:
        base = release_base(address, version)
    except ReleaseError as error:
        return [f"{what}: {error}"]
    problems = []
    reason = placeholder_host(re.match(r"https://([^/:]+)", base)[1])
    if reason:
        problems.append(f"{what} {address!r} is a placeholder ({reason})")
    if needs_version and "{version}" not in address:
        problems.append(f"{what} {address!r} lacks {{version}}: every release needs a folder "
                        "of its own")
    return problems


def check_settings(website, release_url, source_url, version):
    """What stops a set from being a release: the website (QUENVAR_WEBSITE, built into the
    programs), the release address (QUENVAR_RELEASE_URL) and the source address
    (QUENVAR_SOURCE_URL) must each be https and a real site; the release address must hold
    {version}. Returns the problems, one text each; none means the set may be published."""
    problems = []
    if not website or not website.startswith("https://"):
        problems.append(f"the website (QUENVAR_WEBSITE) {website!r} is not an https address")
    else:
        problems += check_address("the website (QUENVAR_WEBSITE)", website, version, False)
    problems += check_address("the release address (QUENVAR_RELEASE_URL)", release_url, version,
                              True)
    problems += check_address("the source address (QUENVAR_SOURCE_URL)", source_url, version,
                              False)
    return problems


# ---- the changelog ---------------------------------------------------------------------------

def changelog_release(text, version):
    """The date (YYYY-MM-DD) of the version's section `## [x.y.z] - YYYY-MM-DD` of a changelog
    in the Keep a Changelog form, or None when it has none.

        changelog_release("## [1.0.0] - 2027-01-01\n", "1.0.0")  -> "2027-01-01"
    """
    m = re.search(rf"^## \[{re.escape(version)}\] - ([0-9]{{4}}-[0-9]{{2}}-[0-9]{{2}})[ \t]*$",
                  text, re.M)
    if not m:
        return None
    time.strptime(m[1], "%Y-%m-%d")  # a real day, or ValueError
    return m[1]


def changelog_anchor(version, date):
    """The anchor that a Markdown page of the changelog gives the version's heading: its text in
    lower case, spaces as hyphens, other punctuation but hyphens dropped.

        changelog_anchor("1.0.0", "2027-01-01") -> "100---2027-01-01"
    """
    return re.sub(r"[^a-z0-9 -]", "", f"[{version}] - {date}".lower()).replace(" ", "-")


def changelog_link(text, version):
    """The address of the version's link reference `[x.y.z]: URL`, or None."""
    m = re.search(rf"^\[{re.escape(version)}\]: *(\S+)[ \t]*$", text, re.M)
    return m[1] if m else None


def release_problems(inputs, address, source):
    """Everything that stops a release: check_settings's address problems, and a changelog
    without the version's dated section or whose link for it is not the release's folder."""
    version = inputs["version"]
    problems = check_settings(inputs["website"], address, source, version)
    text = Path(inputs["changelog"]).read_text(encoding="utf-8") if "changelog" in inputs else ""
    try:
        date = changelog_release(text, version)
    except ValueError:
        date = None
    if date is None:
        problems.append(f"CHANGELOG.md has no section '## [{version}] - YYYY-MM-DD' with a "
                        "real date")
    link = changelog_link(text, version)
    try:
        base = release_base(address, version) if address else None
    except ReleaseError:
        base = None
    if base and link != base:
        problems.append(f"CHANGELOG.md's link '[{version}]: ...' is {link!r}, not the "
                        f"release's folder {base!r}")
    return problems


def release_date(inputs, epoch, release):
    """The date the manifests carry: the changelog's for the version, which a release must
    have; a draft without one takes the epoch's day."""
    text = Path(inputs["changelog"]).read_text(encoding="utf-8") if "changelog" in inputs else ""
    try:
        date = changelog_release(text, inputs["version"])
    except ValueError:
        raise ReleaseError(f"CHANGELOG.md's section of {inputs['version']} has no real date")
    if date is None and release:
        raise ReleaseError(f"CHANGELOG.md has no section '## [{inputs['version']}] - "
                           "YYYY-MM-DD': a release needs its date and notes")
    return date or time.strftime("%Y-%m-%d", time.gmtime(epoch))


def names(version):
    return {"zip": f"Quenvar-{version}-win32.zip", "msi": f"Quenvar-{version}.msi",
            "page": f"quenvar-{version}.html", "folder": f"Quenvar-{version}-win32"}


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def sums_text(entries):
    """sha256sum's format: `<hex>  <name>` a line."""
    return "".join(f"{sha256(data)}  {name}\n" for name, data in entries)


# ---- the portable folder and its zip ---------------------------------------------------------

def readme_bytes(data, draft):
    """The read-me as shipped: a draft's begins with a line that says so (after the BOM)."""
    if not draft:
        return data
    bom = b"\xef\xbb\xbf" if data.startswith(b"\xef\xbb\xbf") else b""
    return bom + DRAFT_NOTICE.encode("utf-8") + data[len(bom):]


def folder_files(inputs, draft=False, signer=None):
    """The five files of the folder, in order: the programs (signed when a signer is given),
    the texts and their checksums."""
    files = []
    for name in PROGRAM_FILES:
        data = Path(inputs[name]).read_bytes()
        if name == "README.txt":
            data = readme_bytes(data, draft)
        elif name.endswith(".exe") and signer is not None:
            data = signer.sign(name, data)
        files.append((name, data))
    return files + [("SHA256SUMS", sums_text(files).encode())]


# ---- the programs' version information -------------------------------------------------------

def pe_resource(data, kind):
    """The first resource of a type (RT_VERSION is 16) in a PE file, as bytes, or None."""
    def u16(at):
        return struct.unpack_from("<H", data, at)[0]

    def u32(at):
        return struct.unpack_from("<I", data, at)[0]

    if data[:2] != b"MZ":
        raise ReleaseError("not a Windows program (no MZ header)")
    pe = u32(0x3C)
    if data[pe:pe + 4] != b"PE\0\0":
        raise ReleaseError("not a Windows program (no PE header)")
    sections, optional = u16(pe + 6), pe + 24
    directories = optional + (96 if u16(optional) == 0x10B else 112)
    rva = u32(directories + 2 * 8)  # the resource directory
    table = optional + u16(pe + 20)

    def offset(address):
        for i in range(sections):
            s = table + 40 * i
            start, size, raw = u32(s + 12), max(u32(s + 8), u32(s + 16)), u32(s + 20)
            if start <= address < start + size:
                return raw + address - start
        raise ReleaseError(f"address {address:#x} lies in no section")

    if rva == 0:
        return None
    root = offset(rva)

    def first(directory, wanted=None):
        named, ids = u16(directory + 12), u16(directory + 14)
        for i in range(named + ids):
            entry = directory + 16 + 8 * i
            key, target = u32(entry), u32(entry + 4)
            if wanted is None or key == wanted:
                return target
        return None

    level = first(root, kind)
    for _ in range(2):  # the name, then the language
        if level is None or not level & 0x80000000:
            return None
        level = first(root + (level & 0x7FFFFFFF))
    if level is None or level & 0x80000000:
        return None
    leaf = root + level
    return data[offset(u32(leaf)):offset(u32(leaf)) + u32(leaf + 4)]


def version_info(data):
    """A program's version information: (file version "a.b.c.d", language of its string
    table, {name: text}), or None when it has none.

        version_info(quenvar_calc_exe) -> ("1.0.0.0", 1033, {"CompanyName": ..., ...})
    """
    block = pe_resource(data, 16)
    if block is None:
        return None

    def node(at):
        length, value_length, kind = struct.unpack_from("<HHH", block, at)
        end = block.index(b"\0\0", at + 6)
        while (end - at - 6) % 2:
            end = block.index(b"\0\0", end + 1)
        key = block[at + 6:end].decode("utf-16-le")
        value_at = (end + 2 + 3) & ~3
        size = value_length * (2 if kind == 1 else 1)
        value = block[value_at:value_at + size]
        children, child = [], (value_at + size + 3) & ~3
        while child < at + length:
            children.append(node(child))
            child = (child + children[-1][3] + 3) & ~3
        return key, value, children, length

    key, fixed, children, _ = node(0)
    if key != "VS_VERSION_INFO" or len(fixed) != 52:
        raise ReleaseError("malformed version information")
    ms, ls = struct.unpack_from("<II", fixed, 8)
    version = f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
    strings, language = {}, None
    for name, _, inner, _ in children:
        if name == "StringFileInfo" and inner:
            table = inner[0]
            language = int(table[0][:4], 16)
            for s_key, s_value, _, _ in table[2]:
                strings[s_key] = s_value.decode("utf-16-le").rstrip("\0")
    return version, language, strings


# ---- signing ---------------------------------------------------------------------------------

class Signer:
    """Authenticode signatures (SHA-256) with the certificate and key of a PKCS#12 file,
    through osslsigncode. The signing time is the epoch, so a file signed twice is the same
    file; a time stamp (`timestamp`, an RFC 3161 server) is the exception. The password comes
    from QUENVAR_SIGN_PASSWORD and reaches osslsigncode on its standard input: never on a
    command line, in a file or in a message."""

    def __init__(self, pfx, epoch, description, url, timestamp=None, password=None):
        self.tool = shutil.which("osslsigncode")
        if self.tool is None:
            raise ReleaseError("osslsigncode is not installed (scripts/setup.sh installs it)")
        if not Path(pfx).is_file():
            raise ReleaseError(f"no certificate file {pfx}")
        self.password = os.environ.get("QUENVAR_SIGN_PASSWORD") if password is None \
            else password
        if self.password is None:
            raise ReleaseError("--sign needs the key's password in QUENVAR_SIGN_PASSWORD")
        self.pfx, self.epoch = str(Path(pfx).resolve()), epoch
        self.description, self.url, self.timestamp = description, url, timestamp

    def sign(self, name, data):
        with tempfile.TemporaryDirectory(prefix="quenvar-sign-") as tmp:
            unsigned, signed = Path(tmp, "in-" + name), Path(tmp, name)
            unsigned.write_bytes(data)
            command = [self.tool, "sign", "-pkcs12", self.pfx, "-readpass", "-", "-h", "sha256",
                       "-n", self.description, "-i", self.url, "-time", str(self.epoch)]
            if self.timestamp:
                command += ["-ts", self.timestamp]
            command += ["-in", str(unsigned), "-out", str(signed)]
            result = subprocess.run(command, input=self.password + "\n", capture_output=True,
                                    text=True, env=dict(os.environ, LC_ALL="C"))
            if result.returncode != 0 or not signed.is_file():
                output = (result.stdout + result.stderr).replace(self.password, "***") \
                    if self.password else result.stdout + result.stderr
                raise ReleaseError(f"osslsigncode could not sign {name} (a wrong password, or "
                                   f"no code-signing key in the file?):\n{output.strip()}")
            return signed.read_bytes()


def dos_time(epoch):
    """The zip's entry time: the epoch in UTC, no earlier than the format's 1980."""
    return time.gmtime(max(epoch, 315532800))[:6]


def zip_bytes(folder, files, epoch):
    """The folder as a zip: a folder entry, then the files in the given order, each with the
    epoch's time, MS-DOS attributes (0x10 a folder, 0x20 a file) and deflated at level 9."""
    stamp = dos_time(epoch)
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as archive:
        entries = [(folder + "/", None)] + [(f"{folder}/{n}", d) for n, d in files]
        for name, data in entries:
            info = zipfile.ZipInfo(name, stamp)
            info.create_system = 0
            if data is None:
                info.external_attr = 0x10
                archive.writestr(info, b"")
            else:
                info.external_attr = 0x20
                info.compress_type = zipfile.ZIP_DEFLATED
                archive.writestr(info, data, compresslevel=9)
    return out.getvalue()


# ---- the MSI ---------------------------------------------------------------------------------

def product_code(version):
    """One product code per version, the same on every build."""
    return str(uuid.uuid5(UPGRADE_CODE, f"Quenvar {version}")).upper()


def filetime(epoch):
    """Seconds since 1970 as a FILETIME: 100 ns steps since 1601."""
    return (epoch + 11644473600) * 10_000_000


class Compound:
    """Just enough of the compound file format (the MSI's container) to rewrite a stream in
    place: its bytes are found through the sector tables and replaced by as many bytes."""

    FREE_OR_END = 0xFFFFFFFA  # sector numbers from here on end a chain

    def __init__(self, data):
        if data[:8] != bytes.fromhex("D0CF11E0A1B11AE1"):
            raise ReleaseError("not a compound file (no MSI signature)")
        self.data = data
        self.sector = 1 << self._u16(0x1E)
        self.mini = 1 << self._u16(0x20)
        self.cutoff = self._u32(0x38)
        difat = [self._u32(0x4C + 4 * i) for i in range(109)]
        at, count = self._u32(0x44), self._u32(0x48)
        per_sector = self.sector // 4
        for _ in range(count):  # the sector table's further sectors, listed in DIFAT sectors
            base = self._offset(at)
            difat += [self._u32(base + 4 * i) for i in range(per_sector - 1)]
            at = self._u32(base + 4 * (per_sector - 1))
        self.fat = []
        for s in difat[:self._u32(0x2C)]:
            base = self._offset(s)
            self.fat += [self._u32(base + 4 * i) for i in range(per_sector)]
        self.minifat = []
        for s in self._chain(self._u32(0x3C)):
            base = self._offset(s)
            self.minifat += [self._u32(base + 4 * i) for i in range(per_sector)]
        self.entries = []
        for s in self._chain(self._u32(0x30)):
            base = self._offset(s)
            for e in range(base, base + self.sector, 128):
                length = self._u16(e + 0x40)
                name = data[e:e + max(length - 2, 0)].decode("utf-16-le")
                self.entries.append((name, self._u32(e + 0x74), self._u32(e + 0x78)))
        root_start = self.entries[0][1]
        self.mini_stream = [self._offset(s) for s in self._chain(root_start)]

    def _u16(self, at):
        return struct.unpack_from("<H", self.data, at)[0]

    def _u32(self, at):
        return struct.unpack_from("<I", self.data, at)[0]

    def _offset(self, sector):
        return (sector + 1) * self.sector

    def _chain(self, start, table=None):
        table = self.fat if table is None else table
        chain = []
        while start < self.FREE_OR_END:
            if len(chain) > len(table):
                raise ReleaseError("a sector chain of the MSI loops")
            chain.append(start)
            start = table[start]
        return chain

    def spans(self, name):
        """The stream's bytes as (file offset, length) pieces, in order."""
        for entry, start, size in self.entries:
            if entry == name:
                break
        else:
            raise ReleaseError(f"the MSI has no stream {name!r}")
        if size >= self.cutoff:
            unit, where = self.sector, [self._offset(s) for s in self._chain(start)]
        else:
            unit = self.mini
            where = []
            for m in self._chain(start, self.minifat):
                pos = m * self.mini
                where.append(self.mini_stream[pos // self.sector] + pos % self.sector)
        spans, left = [], size
        for offset in where:
            spans.append((offset, min(unit, left)))
            left -= unit
        return spans

    def read(self, name):
        return bytearray(b"".join(self.data[o:o + n] for o, n in self.spans(name)))

    def write(self, name, stream):
        spans = self.spans(name)
        if sum(n for _, n in spans) != len(stream):
            raise ReleaseError(f"stream {name!r} would change its size")
        at = 0
        for offset, n in spans:
            self.data[offset:offset + n] = stream[at:at + n]
            at += n


SUMMARY = "\x05SummaryInformation"
PID_REVISION, PID_CREATED, PID_SAVED = 9, 12, 13  # the package code and the two times
VT_LPSTR, VT_FILETIME = 30, 64


def set_summary(msi, package_code, when):
    """Rewrites the package code ("{...}", upper case) and the creation and last-saved times
    (a FILETIME) of the MSI's summary information, in place."""
    ole = Compound(msi)
    stream = ole.read(SUMMARY)
    section = struct.unpack_from("<I", stream, 44)[0]  # after the header and the one FMTID
    count = struct.unpack_from("<I", stream, section + 4)[0]
    done = set()
    for i in range(count):
        pid, at = struct.unpack_from("<II", stream, section + 8 + 8 * i)
        at += section
        kind = struct.unpack_from("<I", stream, at)[0]
        if pid == PID_REVISION and kind == VT_LPSTR:
            length = struct.unpack_from("<I", stream, at + 4)[0]
            text = package_code.encode("ascii") + b"\0"
            if length != len(text):
                raise ReleaseError("the MSI's package code has an unexpected length")
            stream[at + 8:at + 8 + length] = text
        elif pid in (PID_CREATED, PID_SAVED) and kind == VT_FILETIME:
            struct.pack_into("<Q", stream, at + 4, when)
        else:
            continue
        done.add(pid)
    if done != {PID_REVISION, PID_CREATED, PID_SAVED}:
        raise ReleaseError("the MSI's summary information lacks its package code or times")
    ole.write(SUMMARY, stream)


def short_name(name, taken):
    """The 8.3 name of a file for the File table's `short|long` form, or None when the name is
    one already.

        short_name("quenvar-calc.exe", set()) -> "QUENVA~1.EXE"
        short_name("SHA256SUMS", set())       -> "SHA256~1"
        short_name("README.txt", set())       -> None
    """
    base, dot, ext = name.rpartition(".") if "." in name else (name, "", "")
    legal = re.compile(r"[A-Za-z0-9_^$~!#%&{}@`'()-]*")
    if len(base) <= 8 and len(ext) <= 3 and "." not in base and legal.fullmatch(base + ext) \
            and base:
        return None
    stem = re.sub(r"[^A-Z0-9_]", "", base.upper())[:6]
    ext = re.sub(r"[^A-Z0-9_]", "", ext.upper())[:3]
    for n in range(1, 10):
        candidate = f"{stem}~{n}" + (f".{ext}" if ext else "")
        if candidate not in taken:
            taken.add(candidate)
            return candidate
    raise ReleaseError(f"no short name left for {name}")


def sql_text(value):
    return "'" + value.replace("'", "''") + "'"


# The user's PATH gains the install folder on installing and loses it, and only it, on
# uninstalling: "=" sets it, "-" takes it away with the component, no "*" (the user's
# environment, not the system's: this package is per user), and "[~];" appends the folder to
# what is there. Windows Installer writes and removes it in these actions (the sequence
# numbers of its own standard sequence).
ENVIRONMENT_IDT = ("Environment\tName\tValue\tComponent_\ns72\tl255\tS255\ts72\n"
                   "Environment\tEnvironment\n"
                   f"CompanionOnPath\t=-PATH\t[~];[{INSTALL_PROPERTY}]\tProgram\n")
ENVIRONMENT_ACTIONS = (("RemoveEnvironmentStrings", 3300), ("WriteEnvironmentStrings", 5200))
# The File table's keys of the programs (packaging/quenvar.wxs).
FILE_KEYS = {"Quenvar.exe": "QuenvarExe", "quenvar-calc.exe": "CompanionExe",
             "README.txt": "ReadMe", "LICENSE.txt": "Licence", "SHA256SUMS": "Checksums"}


def add_tables(msi, files, env):
    """What wixl 0.101 cannot write, added with msitools' msibuild: the Environment table and
    its actions, each program's version and language in the File table (so that Windows
    Installer treats them as versioned files), and a short name for every long file name."""
    msibuild = shutil.which("msibuild")
    if msibuild is None:
        raise ReleaseError("msibuild is not installed (scripts/setup.sh installs msitools)")
    queries = [f"INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) "
               f"VALUES ('{action}', {number})" for action, number in ENVIRONMENT_ACTIONS]
    taken = set()
    for name, data in files:
        assignments = []
        short = short_name(name, taken)
        if short:
            assignments.append(f"`FileName` = {sql_text(short + '|' + name)}")
        if name.endswith(".exe"):
            info = version_info(data)
            if info is None:
                raise ReleaseError(f"{name} has no version information")
            assignments.append(f"`Version` = {sql_text(info[0])}")
            assignments.append(f"`Language` = {sql_text(str(info[1]))}")
        if assignments:
            queries.append(f"UPDATE `File` SET {', '.join(assignments)} "
                           f"WHERE `File` = {sql_text(FILE_KEYS[name])}")
    idt = Path(msi).parent / "Environment.idt"
    idt.write_bytes(ENVIRONMENT_IDT.encode("ascii"))
    command = [msibuild, str(msi), "-i", str(idt)]
    for query in queries:
        command += ["-q", query]
    result = subprocess.run(command, env=env, capture_output=True, text=True)
    if result.returncode != 0:
        raise ReleaseError(f"msibuild failed:\n{result.stdout}{result.stderr}")


def msi_bytes(inputs, files, epoch, version, signer=None):
    """The installer of the folder's files under `version`: wixl on packaging/quenvar.wxs, the
    tables it cannot write added, then the summary information set from the epoch and the
    package's own bytes, and last the signature when a signer is given."""
    wixl = shutil.which("wixl")
    if wixl is None:
        raise ReleaseError("wixl is not installed (scripts/setup.sh installs it)")
    with tempfile.TemporaryDirectory(prefix="quenvar-msi-") as tmp:
        folder = Path(tmp, "files")
        folder.mkdir()
        # wixl copies each file's time into the cabinet: the epoch, on every copy alike.
        for name, data in files + [("quenvar.ico", Path(inputs["icon"]).read_bytes())]:
            path = folder / name
            path.write_bytes(data)
            os.chmod(path, 0o644)
            os.utime(path, (epoch, epoch))
        out = Path(tmp, "quenvar.msi")
        # wixl finds sources by relative paths only: it runs in the scratch folder.
        defines = {"Version": version, "ProductCode": product_code(version),
                   "UpgradeCode": str(UPGRADE_CODE).upper(), "Website": inputs["website"],
                   "Files": "files", "IconFile": "files/quenvar.ico"}
        command = [wixl, "-a", "x86", "-o", str(out)]
        for key, value in defines.items():
            command += ["-D", f"{key}={value}"]
        env = dict(os.environ, TZ="UTC", LC_ALL="C")
        result = subprocess.run(command + [str(WXS)], cwd=tmp, env=env, capture_output=True,
                                text=True)
        if result.returncode != 0 or not out.exists():
            raise ReleaseError(f"wixl failed:\n{result.stdout}{result.stderr}")
        add_tables(out, files, env)
        msi = bytearray(out.read_bytes())
    when = filetime(epoch)
    set_summary(msi, "{" + str(uuid.UUID(int=0)).upper() + "}", when)
    package = "{" + str(uuid.uuid5(UPGRADE_CODE, "package " + sha256(msi))).upper() + "}"
    set_summary(msi, package, when)
    if signer is not None:
        return signer.sign(f"Quenvar-{version}.msi", bytes(msi))
    return bytes(msi)


# ---- the manifests ---------------------------------------------------------------------------

def yaml_scalar(value):
    """A YAML scalar that reads back as the same string: plain where that is safe, otherwise
    single-quoted."""
    plain = re.fullmatch(r"[A-Za-z]([A-Za-z0-9 ._/:{}()+-]*[A-Za-z0-9._/:{}()+-])?", value)
    if plain and not re.search(r": | #|:$", value) and value.lower() not in (
            "yes", "no", "true", "false", "null", "on", "off", "y", "n"):
        return value
    return "'" + value.replace("'", "''") + "'"


def yaml_lines(mapping, indent=""):
    """Maps of strings, maps, lists of strings and lists of maps, in the given order."""
    lines = []
    for key, value in mapping.items():
        if isinstance(value, str):
            lines.append(f"{indent}{key}: {yaml_scalar(value)}")
        elif isinstance(value, dict):
            lines.append(f"{indent}{key}:")
            lines += yaml_lines(value, indent + "  ")
        elif value and isinstance(value[0], str):
            lines.append(f"{indent}{key}:")
            lines += [f"{indent}- {yaml_scalar(v)}" for v in value]
        else:
            lines.append(f"{indent}{key}:")
            for item in value:
                inner = yaml_lines(item, indent + "  ")
                lines += [indent + "- " + inner[0][len(indent) + 2:]] + inner[1:]
    return lines


def yaml_document(kind, mapping):
    head = ("# yaml-language-server: $schema=https://aka.ms/winget-manifest."
            f"{kind}.{WINGET_SCHEMA}.schema.json")
    body = dict(mapping, ManifestType=kind, ManifestVersion=WINGET_SCHEMA)
    return "\n".join([head, ""] + yaml_lines(body)) + "\n"


def winget_manifests(version, website, msi_url, msi_sha256, date, source_base, copyright_line):
    """The winget manifest set of the MSI, file name -> text. `source_base` is the folder
    address of the version's source files (LICENSE, CHANGELOG.md), `date` the release's."""
    head = {"PackageIdentifier": WINGET_ID, "PackageVersion": version}
    code = "{" + product_code(version) + "}"
    installer = dict(head, **{
        "InstallerType": "msi",
        "Scope": "user",
        # winget --location D:\\Tools\\Quenvar: the MSI's public folder property.
        "InstallerSwitches": {"InstallLocation": f'{INSTALL_PROPERTY}="<INSTALLPATH>"'},
        "UpgradeBehavior": "install",
        "Commands": [COMMAND],
        "ReleaseDate": date,
        "Installers": [{
            "Architecture": "x86",
            "InstallerUrl": msi_url,
            "InstallerSha256": msi_sha256.upper(),
            "ProductCode": code,
            "AppsAndFeaturesEntries": [{
                "DisplayName": "Quenvar", "Publisher": PUBLISHER, "DisplayVersion": version,
                "ProductCode": code, "UpgradeCode": "{" + str(UPGRADE_CODE).upper() + "}"}],
        }],
    })
    locale = dict(head, **{
        "PackageLocale": "en-US", "Publisher": PUBLISHER, "PublisherUrl": website,
        "PackageName": "Quenvar", "PackageUrl": website, "License": "MIT",
        "LicenseUrl": source_base + "LICENSE", "Copyright": copyright_line,
        "ShortDescription": SHORT_DESCRIPTION, "Description": DESCRIPTION, "Moniker": "quenvar",
        "Tags": ["calculator", "finance", "interest", "investment"],
        "ReleaseNotesUrl": source_base + "CHANGELOG.md#" + changelog_anchor(version, date),
    })
    return {
        f"{WINGET_ID}.yaml": yaml_document("version", dict(head, DefaultLocale="en-US")),
        f"{WINGET_ID}.installer.yaml": yaml_document("installer", installer),
        f"{WINGET_ID}.locale.en-US.yaml": yaml_document("defaultLocale", locale),
    }


def scoop_manifest(version, website, zip_url, zip_sha256, folder, address):
    """The Scoop manifest of the zip: the companion on the PATH, a shortcut to the window, and
    how Scoop finds and takes a newer version, both from the release address: the releases'
    folder (the address up to the one holding {version}) lists the zips, and a new version's
    zip and checksum lie where this one's do."""
    releases = address.split("{version}")[0]
    releases = releases[:releases.rindex("/") + 1]
    future = address.replace("{version}", "$version")
    future += "" if future.endswith("/") else "/"
    manifest = {
        "version": version,
        "description": SHORT_DESCRIPTION,
        "homepage": website,
        "license": "MIT",
        "url": zip_url,
        "hash": zip_sha256,
        "extract_dir": folder,
        "bin": "quenvar-calc.exe",
        "shortcuts": [["Quenvar.exe", "Quenvar"]],
        "checkver": {"url": releases, "regex": r"Quenvar-([\d.]+)-win32\.zip"},
        "autoupdate": {"url": future + "Quenvar-$version-win32.zip",
                       "extract_dir": "Quenvar-$version-win32",
                       "hash": {"url": "$baseurl/SHA256SUMS"}},
    }
    return json.dumps(manifest, indent=4, ensure_ascii=False) + "\n"


# ---- the set ---------------------------------------------------------------------------------

def release_set(inputs, page, address, epoch, source=DRAFT_SOURCE_URL, release=False,
                signer=None):
    """Every file of the release set, relative name -> bytes, in SHA256SUMS's order. A draft
    (not `release`) says so in its read-me."""
    version, website = inputs["version"], inputs["website"]
    if release:
        problems = release_problems(inputs, address, source)
        if problems:
            raise ReleaseError("not a release (see docs/release.md, 'Making a release'):\n  " +
                               "\n  ".join(problems))
    date = release_date(inputs, epoch, release)
    n = names(version)
    base = release_base(address, version)
    source_base = release_base(source, version)
    files = folder_files(inputs, draft=not release, signer=signer)
    out = {n["zip"]: zip_bytes(n["folder"], files, epoch),
           n["msi"]: msi_bytes(inputs, files, epoch, version, signer),
           n["page"]: Path(page).read_bytes()}
    for name, text in winget_manifests(version, website, base + n["msi"], sha256(out[n["msi"]]),
                                       date, source_base, inputs["copyright"]).items():
        out["winget/" + name] = text.encode()
    out["scoop/quenvar.json"] = scoop_manifest(version, website, base + n["zip"],
                                               sha256(out[n["zip"]]), n["folder"],
                                               address).encode()
    out["SHA256SUMS"] = sums_text(out.items()).encode()
    return out


def write_files(folder, files):
    folder = Path(folder)
    if folder.exists() and any(folder.iterdir()):
        raise ReleaseError(f"{folder} is not empty")
    for name, data in files.items():
        path = folder / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("what", choices=("set", "msi", "check-settings"))
    parser.add_argument("--inputs", required=True)
    parser.add_argument("--epoch", type=int)
    parser.add_argument("--out")
    parser.add_argument("--page")
    parser.add_argument("--release-url")
    parser.add_argument("--source-url", default=DRAFT_SOURCE_URL)
    parser.add_argument("--release", action="store_true")
    parser.add_argument("--sign", metavar="FILE.pfx")
    parser.add_argument("--timestamp", metavar="URL")
    parser.add_argument("--version")
    args = parser.parse_args(argv)
    try:
        inputs = read_inputs(args.inputs)
        if args.what == "check-settings":
            problems = release_problems(inputs, args.release_url, args.source_url)
            if problems:
                raise ReleaseError("not a release (see docs/release.md, 'Making a release'):"
                                   "\n  " + "\n  ".join(problems))
            return 0
        if args.epoch is None or not args.out:
            raise ReleaseError(f"{args.what} needs --epoch and --out")
        if args.what == "set":
            if not args.page or not args.release_url:
                raise ReleaseError("set needs --page and --release-url")
            signer = None
            if args.sign:
                signer = Signer(args.sign, args.epoch, "Quenvar", inputs["website"],
                                args.timestamp)
            elif args.timestamp:
                raise ReleaseError("--timestamp needs --sign")
            write_files(args.out, release_set(inputs, args.page, args.release_url, args.epoch,
                                              args.source_url, args.release, signer))
        else:
            version = args.version or inputs["version"]
            check_version(version)
            Path(args.out).write_bytes(msi_bytes(inputs, folder_files(inputs), args.epoch,
                                                 version))
    except (ReleaseError, OSError) as error:
        print(f"release.py: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
