#!/usr/bin/env python3
"""Makes Quenvar's release set from the built Windows programs and the page.

    release.py set --inputs build/win32/package/release-inputs.txt --page quenvar.html \\
                   --release-url https://host/quenvar/{version}/ --epoch 1798154583 --out DIR
    release.py msi --inputs ... --epoch N [--version 1.0.1] --out Quenvar.msi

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
one to upgrade to). The inputs file, written by cmake/package.cmake, names the version, the
website and the built files, one `key=value` a line.

Every byte follows from the inputs and the epoch (SOURCE_DATE_EPOCH, the commit's time), never
from the clock, the folders, the user or the time zone:
  - the zip stores the epoch as every entry's time, the entries in a fixed order, MS-DOS
    attributes (a folder, then archive files) and no extra fields;
  - the MSI's files carry the epoch as their time in the cabinet; wixl stamps the summary
    information with the clock and a random package code, so both are rewritten afterwards:
    the times become the epoch, and the package code a name-based UUID of the package's own
    bytes (two packages with the same code are the same package, as Windows Installer
    assumes); the product code is a name-based UUID of the version.
The tools' own output must stay the same too (wixl, zlib, Node's gzip for the page): the same
Debian release builds the same bytes.
"""

import argparse
import hashlib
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
PUBLISHER = "The Quenvar authors"
# The portable folder and the installed folder hold these files, in this order.
PROGRAM_FILES = ("Quenvar.exe", "quenvar-calc.exe", "README.txt", "LICENSE.txt")
FOLDER_FILES = PROGRAM_FILES + ("SHA256SUMS",)
WINGET_ID = "Quenvar.Quenvar"
WINGET_SCHEMA = "1.12.0"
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
    missing = [k for k in ("version", "website", "icon") + PROGRAM_FILES if k not in inputs]
    if missing:
        raise ReleaseError(f"{path} lacks {', '.join(missing)}")
    check_version(inputs["version"])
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


def names(version):
    return {"zip": f"Quenvar-{version}-win32.zip", "msi": f"Quenvar-{version}.msi",
            "page": f"quenvar-{version}.html", "folder": f"Quenvar-{version}-win32"}


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def sums_text(entries):
    """sha256sum's format: `<hex>  <name>` a line."""
    return "".join(f"{sha256(data)}  {name}\n" for name, data in entries)


# ---- the portable folder and its zip ---------------------------------------------------------

def folder_files(inputs):
    """The five files of the folder, in order: the programs, the texts and their checksums."""
    files = [(name, Path(inputs[name]).read_bytes()) for name in PROGRAM_FILES]
    return files + [("SHA256SUMS", sums_text(files).encode())]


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


def msi_bytes(inputs, files, epoch, version):
    """The installer of the folder's files under `version`: wixl on packaging/quenvar.wxs, then
    the summary information set from the epoch and the package's own bytes."""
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
        msi = bytearray(out.read_bytes())
    when = filetime(epoch)
    set_summary(msi, "{" + str(uuid.UUID(int=0)).upper() + "}", when)
    package = "{" + str(uuid.uuid5(UPGRADE_CODE, "package " + sha256(msi))).upper() + "}"
    set_summary(msi, package, when)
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
    """Maps of strings, lists of strings and lists of maps, in the given order."""
    lines = []
    for key, value in mapping.items():
        if isinstance(value, str):
            lines.append(f"{indent}{key}: {yaml_scalar(value)}")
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


def winget_manifests(version, website, msi_url, msi_sha256, epoch):
    """The winget manifest set of the MSI, file name -> text."""
    head = {"PackageIdentifier": WINGET_ID, "PackageVersion": version}
    code = "{" + product_code(version) + "}"
    installer = dict(head, **{
        "InstallerType": "msi",
        "Scope": "user",
        "UpgradeBehavior": "install",
        "ReleaseDate": time.strftime("%Y-%m-%d", time.gmtime(epoch)),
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
        "ShortDescription": SHORT_DESCRIPTION, "Description": DESCRIPTION, "Moniker": "quenvar",
        "Tags": ["calculator", "finance", "interest", "investment"],
    })
    return {
        f"{WINGET_ID}.yaml": yaml_document("version", dict(head, DefaultLocale="en-US")),
        f"{WINGET_ID}.installer.yaml": yaml_document("installer", installer),
        f"{WINGET_ID}.locale.en-US.yaml": yaml_document("defaultLocale", locale),
    }


def scoop_manifest(version, website, zip_url, zip_sha256, folder):
    """The Scoop manifest of the zip: the companion on the PATH, a shortcut to the window."""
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
    }
    return json.dumps(manifest, indent=4, ensure_ascii=False) + "\n"


# ---- the set ---------------------------------------------------------------------------------

def release_set(inputs, page, address, epoch):
    """Every file of the release set, relative name -> bytes, in SHA256SUMS's order."""
    version, website = inputs["version"], inputs["website"]
    n = names(version)
    base = release_base(address, version)
    files = folder_files(inputs)
    out = {n["zip"]: zip_bytes(n["folder"], files, epoch),
           n["msi"]: msi_bytes(inputs, files, epoch, version),
           n["page"]: Path(page).read_bytes()}
    for name, text in winget_manifests(version, website, base + n["msi"],
                                       sha256(out[n["msi"]]), epoch).items():
        out["winget/" + name] = text.encode()
    out["scoop/quenvar.json"] = scoop_manifest(version, website, base + n["zip"],
                                               sha256(out[n["zip"]]), n["folder"]).encode()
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
    parser.add_argument("what", choices=("set", "msi"))
    parser.add_argument("--inputs", required=True)
    parser.add_argument("--epoch", type=int, required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--page")
    parser.add_argument("--release-url")
    parser.add_argument("--version")
    args = parser.parse_args(argv)
    try:
        inputs = read_inputs(args.inputs)
        if args.what == "set":
            if not args.page or not args.release_url:
                raise ReleaseError("set needs --page and --release-url")
            write_files(args.out, release_set(inputs, args.page, args.release_url, args.epoch))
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
