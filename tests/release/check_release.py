#!/usr/bin/env python3
"""Checks a release set made by scripts/package.sh, file by file, against what it was made from:

    check_release.py --release build/release --inputs build/win32/package/release-inputs.txt \\
                     --page build/web/src/app/quenvar.html --release-url URL --source-url URL \\
                     --epoch N [--release-set] [--signed]

  - SHA256SUMS lists every file of the set and nothing else, each with its right sum;
  - the zip holds the built files under Quenvar-<v>-win32/ in order, each stamped with the epoch
    and MS-DOS attributes, with a SHA256SUMS of its own (a draft's read-me says it is one; a
    signed set's programs are the built ones with a signature added); the programs' version
    information names the publisher and copyright of LICENSE; the page is the built page;
  - the MSI (read with msitools, not with the code that made it): per-user and without
    elevation, the product and upgrade codes, version, publisher, website and icon, the five
    files in %LOCALAPPDATA%\\Programs\\Quenvar (the programs with their versions, long names with
    short ones), the folder on the user's PATH, the Start-menu shortcut, the upgrade rules and
    the downgrade message; its summary information has the epoch as both times and a package
    code derived from its own bytes (a signed MSI: a signature stream and a code of that form);
  - the winget manifests (version, installer, default locale) and the Scoop manifest: valid by
    the official schemas (tests/release/schemas), the version, the checksums of the files they
    name, the download addresses made from the release address, the codes the MSI holds, the
    command, the install-folder switch, the licence and release-notes addresses and the date
    of CHANGELOG.md, Scoop's checkver and autoupdate;
  - a release set (--release-set): no placeholder address anywhere.
Prints each failed check and exits 1 when any failed.
"""

import argparse
import json
import re
import shutil
import subprocess
import sys
import tempfile
import time
import uuid
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "packaging"))
import release  # noqa: E402
from release import sha256  # noqa: E402

SCHEMAS = Path(__file__).resolve().parent / "schemas"

DOWNGRADE_MESSAGE = ("A newer version of Quenvar is already installed. To install this older "
                     "version, uninstall the newer one first.")
# The winget schemas' patterns for the identifier and the checksum.
WINGET_ID = re.compile(r'[^.\s\\/:*?"<>|\x01-\x1f]{1,32}(\.[^.\s\\/:*?"<>|\x01-\x1f]{1,32}){1,7}')
SHA256 = re.compile(r"[A-Fa-f0-9]{64}")


# ---- a reader for the YAML the manifests use: maps, lists of scalars, lists of maps ---------

def yaml_value(text):
    if text.startswith("'"):
        if not text.endswith("'") or len(text) < 2:
            raise ValueError(f"unterminated quote: {text}")
        return text[1:-1].replace("''", "'")
    if text.startswith('"') or text[:1] in "[{&*!|>%@`":
        raise ValueError(f"a form the manifests do not use: {text}")
    return text


def read_yaml(text):
    """The manifests' YAML as dicts and lists; raises ValueError on anything else."""
    lines = [l for l in text.splitlines() if l.strip() and not l.lstrip().startswith("#")]

    def block(at, indent):
        if lines[at].startswith(" " * indent + "- "):
            items = []
            while at < len(lines) and lines[at].startswith(" " * indent + "- "):
                rest = lines[at][indent + 2:]
                # a map that starts on the dash's line
                if re.match(r"[A-Za-z][A-Za-z0-9]*:( |$)", rest):
                    lines[at] = " " * (indent + 2) + rest
                    value, at = block(at, indent + 2)
                else:
                    value, at = yaml_value(rest), at + 1
                items.append(value)
            return items, at
        mapping = {}
        while at < len(lines) and len(lines[at]) - len(lines[at].lstrip()) == indent \
                and not lines[at].lstrip().startswith("- "):
            m = re.fullmatch(r" *([A-Za-z][A-Za-z0-9]*):(?: (.*))?", lines[at])
            if not m:
                raise ValueError(f"not a key: {lines[at]!r}")
            key, rest = m[1], m[2]
            if key in mapping:
                raise ValueError(f"key {key} twice")
            if rest is None:
                nxt = at + 1
                deeper = nxt < len(lines) and (
                    len(lines[nxt]) - len(lines[nxt].lstrip()) > indent or
                    lines[nxt].startswith(" " * indent + "- "))
                if not deeper:
                    raise ValueError(f"{key} has no value")
                child = len(lines[nxt]) - len(lines[nxt].lstrip())
                mapping[key], at = block(nxt, child)
            else:
                mapping[key], at = yaml_value(rest), at + 1
        return mapping, at

    value, at = block(0, 0)
    if at != len(lines):
        raise ValueError(f"left over: {lines[at]!r}")
    return value


# ---- the official schemas --------------------------------------------------------------------

def schema_errors(document, schema_file):
    """The messages of every way `document` breaks the JSON schema in `schema_file` (a copy
    under tests/release/schemas), by Debian's python3-jsonschema; none when it is valid."""
    import jsonschema  # python3-jsonschema (scripts/setup.sh)
    schema = json.loads((SCHEMAS / schema_file).read_text(encoding="utf-8"))
    validator = jsonschema.Draft7Validator(schema, format_checker=jsonschema.FormatChecker())
    return [f"{'/'.join(map(str, e.absolute_path)) or '(top)'}: {e.message}"
            for e in sorted(validator.iter_errors(document), key=lambda e: list(e.path))]


WINGET_SCHEMAS = {kind: f"winget-{release.WINGET_SCHEMA}/manifest.{kind}.{release.WINGET_SCHEMA}"
                        ".json" for kind in ("version", "installer", "defaultLocale")}
SCOOP_SCHEMA = "scoop/schema.json"


# ---- a signed program --------------------------------------------------------------------------

def without_signature(data):
    """A signed program's bytes with its Authenticode signature taken away again (osslsigncode
    remove-signature), or None when it carries none."""
    tool = shutil.which("osslsigncode")
    if tool is None:
        raise SystemExit("osslsigncode is not installed (scripts/setup.sh installs it)")
    with tempfile.TemporaryDirectory() as tmp:
        signed, plain = Path(tmp, "signed.exe"), Path(tmp, "plain.exe")
        signed.write_bytes(data)
        result = subprocess.run([tool, "remove-signature", "-in", str(signed), "-out", str(plain)],
                                capture_output=True, text=True)
        return plain.read_bytes() if result.returncode == 0 and plain.exists() else None


# ---- checks ----------------------------------------------------------------------------------

class Checks:
    """Each failed check prints one line and the run goes on; `failed` counts them."""

    def __init__(self):
        self.failed = 0

    def step(self, what):
        print(f"-- {what}", flush=True)

    def expect(self, ok, what, detail=""):
        if not ok:
            self.failed += 1
            print(f"FAIL {what}" + (f": {detail}" if detail else ""), flush=True)
        return ok

    def equal(self, what, expected, actual):
        return self.expect(expected == actual, what, f"expected {expected!r}, actual {actual!r}")


def msi_table(msi, table):
    """A table as rows of columns (msiinfo export: two header lines and the key line first)."""
    text = subprocess.run(["msiinfo", "export", str(msi), table], capture_output=True,
                          text=True, check=True).stdout
    return [line.split("\t") for line in text.splitlines()[3:]]


def msi_summary(msi):
    text = subprocess.run(["msiinfo", "suminfo", str(msi)], capture_output=True, text=True,
                          check=True, env={"TZ": "UTC", "LC_ALL": "C", "PATH": "/usr/bin:/bin"}
                          ).stdout
    return dict(line.split(": ", 1) for line in text.splitlines() if ": " in line)


def check_sums(c, folder):
    listed = {}
    for line in (folder / "SHA256SUMS").read_text().splitlines():
        m = re.fullmatch(r"([0-9a-f]{64})  (\S+)", line)
        if c.expect(m is not None, "a line of SHA256SUMS", repr(line)):
            listed[m[2]] = m[1]
    present = sorted(str(p.relative_to(folder)) for p in folder.rglob("*") if p.is_file())
    present.remove("SHA256SUMS")
    c.equal("files listed in SHA256SUMS", present, sorted(listed))
    for name, digest in listed.items():
        path = folder / name
        c.expect(path.is_file() and sha256(path.read_bytes()) == digest, f"checksum of {name}")


def check_zip(c, path, names, inputs, epoch, draft, signed):
    with zipfile.ZipFile(path) as archive:
        infos = archive.infolist()
        top = names["folder"]
        c.equal("entries of the zip", [top + "/"] + [f"{top}/{n}" for n in release.FOLDER_FILES],
                [i.filename for i in infos])
        stamp = time.gmtime(epoch)[:5] + (time.gmtime(epoch)[5] // 2 * 2,)
        for info in infos:
            folder = info.filename.endswith("/")
            c.equal(f"time of {info.filename}", stamp, info.date_time)
            c.equal(f"system and attributes of {info.filename}",
                    (0, 0x10 if folder else 0x20), (info.create_system, info.external_attr))
            c.equal(f"extra fields of {info.filename}", b"", info.extra)
        files = {n: archive.read(f"{top}/{n}") for n in release.FOLDER_FILES}
    for name in release.PROGRAM_FILES:
        built = Path(inputs[name]).read_bytes()
        if name == "README.txt":
            c.expect(files[name] == release.readme_bytes(built, draft), f"{name} in the zip",
                     "not the built read-me" + (" with the draft's notice" if draft else ""))
            c.equal("the read-me says it is a draft", draft,
                    files[name].startswith(b"\xef\xbb\xbfDRAFT"))
        elif name.endswith(".exe") and signed:
            c.expect(files[name] != built and without_signature(files[name]) == built,
                     f"{name} in the zip", "not the built program with a signature added")
        else:
            c.expect(files[name] == built, f"{name} in the zip", "not the built file")
        if name.endswith(".exe"):
            info = release.version_info(files[name])
            strings = info[2] if info else {}
            c.equal(f"{name}: version information's publisher and copyright",
                    (release.PUBLISHER, inputs["copyright"], f"{inputs['version']}.0", name),
                    (strings.get("CompanyName"), strings.get("LegalCopyright"),
                     strings.get("FileVersion"), strings.get("OriginalFilename")))
    sums = "".join(f"{sha256(files[n])}  {n}\n" for n in release.PROGRAM_FILES)
    c.equal("the zip's SHA256SUMS", sums, files["SHA256SUMS"].decode())
    return files


def check_msi(c, msi, version, inputs, files, epoch, signed):
    props = dict(msi_table(msi, "Property"))
    product = "{" + release.product_code(version) + "}"
    upgrade = "{" + str(release.UPGRADE_CODE).upper() + "}"
    expected = {"ProductCode": product, "UpgradeCode": upgrade, "ProductVersion": version,
                "ProductName": "Quenvar", "Manufacturer": release.PUBLISHER,
                "ARPURLINFOABOUT": inputs["website"], "ARPPRODUCTICON": "Quenvar.ico",
                "ARPNOMODIFY": "1"}
    for key, value in expected.items():
        c.equal(f"MSI property {key}", value, props.get(key))
    c.expect("ALLUSERS" not in props, "MSI per user", "ALLUSERS is set")

    summary = msi_summary(msi)
    source = int(summary.get("Source", "0").split()[0])
    c.equal("MSI summary: compressed, no elevation (Source bits 2 and 8)", 10, source & 10)
    created = time.asctime(time.gmtime(epoch))  # as msiinfo writes it, in UTC
    c.equal("MSI created", created, summary.get("Created"))
    c.equal("MSI last saved", created, summary.get("Last saved"))
    streams = subprocess.run(["msiinfo", "streams", str(msi)], capture_output=True, text=True,
                             check=True).stdout.split()
    c.equal("MSI signature stream", signed, any(s.endswith("DigitalSignature") for s in streams))
    if signed:
        # The code was taken from the bytes before signing, which the signed file no longer
        # shows: its form is what can be checked here.
        c.expect(bool(re.fullmatch(r"\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}",
                                   summary.get("Revision number (UUID)", ""))),
                 "MSI package code's form", repr(summary.get("Revision number (UUID)")))
    else:
        data = bytearray(msi.read_bytes())
        release.set_summary(data, "{" + str(uuid.UUID(int=0)).upper() + "}",
                            release.filetime(epoch))
        code = "{" + str(uuid.uuid5(release.UPGRADE_CODE, "package " + sha256(data))).upper() + "}"
        c.equal("MSI package code (from the package's bytes)", code,
                summary.get("Revision number (UUID)"))

    dirs = {row[0]: (row[1], row[2]) for row in msi_table(msi, "Directory")}
    c.equal("install folder", ("UserProgramsFolder", "Quenvar"), dirs.get("INSTALLDIR"))
    c.equal("its parent", ("LocalAppDataFolder", "Programs"), dirs.get("UserProgramsFolder"))
    file_rows = msi_table(msi, "File")
    c.equal("installed files", list(release.FOLDER_FILES),
            [row[2].split("|")[-1] for row in file_rows])
    c.expect(all(row[1] == "Program" for row in file_rows), "the files' component")
    # Windows Installer compares versioned files by their version and language; every long
    # name needs an 8.3 name beside it.
    expected_files = [
        ("Quenvar.exe", f"{inputs['version']}.0", "2052"),
        ("QUENVA~1.EXE|quenvar-calc.exe", f"{inputs['version']}.0", "1033"),
        ("README.txt", "", ""), ("LICENSE.txt", "", ""), ("SHA256~1|SHA256SUMS", "", "")]
    c.equal("File table: names, versions and languages", expected_files,
            [(row[2], row[4], row[5]) for row in file_rows])
    for row in file_rows:
        short = row[2].split("|")[0]
        c.expect(bool(re.fullmatch(r"[^.|~ ]{1,8}(~[0-9])?(\.[^.| ]{1,3})?", short)) and
                 len(short.partition(".")[0]) <= 8, f"File table: {row[2]} has an 8.3 name")
    # An installation's folder is found again, so that an upgrade stays in it and an
    # uninstall takes the files from it (the value the Program component writes).
    c.equal("the install folder found again (AppSearch)", [["INSTALLDIR", "InstalledFolder"]],
            msi_table(msi, "AppSearch"))
    c.equal("... from the Program component's value (RegLocator)",
            [["InstalledFolder", "1", "Software\\Quenvar", "InstallFolder", "2"]],
            msi_table(msi, "RegLocator"))
    c.expect(any(r[2] == "Software\\Quenvar" and r[3] == "InstallFolder" and
                 r[4] == "[INSTALLDIR]" and r[5] == "Program" for r in msi_table(msi, "Registry")),
             "the Program component keeps the install folder", "no such Registry row")
    c.equal("the user's PATH gains the install folder (Environment table)",
            [["CompanionOnPath", "=-PATH", "[~];[INSTALLDIR]", "Program"]],
            msi_table(msi, "Environment"))

    components = {row[0]: row[2] for row in msi_table(msi, "Component")}
    c.equal("the files' folder", "INSTALLDIR", components.get("Program"))
    shortcuts = msi_table(msi, "Shortcut")
    c.equal("shortcuts (folder, name, target, icon, working folder)",
            [("ProgramMenuFolder", "Quenvar", "[INSTALLDIR]Quenvar.exe", "Quenvar.ico",
              "INSTALLDIR")], [(s[1], s[2], s[4], s[8], s[11]) for s in shortcuts])
    c.equal("upgrade rows (minimum, maximum, attributes, property)",
            sorted([(upgrade, "", version, "1", "WIX_UPGRADE_DETECTED"),
                    (upgrade, version, "", "2", "WIX_DOWNGRADE_DETECTED")]),
            sorted((r[0], r[1], r[2], r[4], r[6]) for r in msi_table(msi, "Upgrade")))
    c.equal("launch conditions", [["NOT WIX_DOWNGRADE_DETECTED", DOWNGRADE_MESSAGE]],
            msi_table(msi, "LaunchCondition"))
    sequence = {row[0]: int(row[2]) for row in msi_table(msi, "InstallExecuteSequence")}
    c.expect(sequence.get("FindRelatedProducts", 99999) < sequence.get("LaunchConditions", 0)
             and sequence.get("InstallValidate", 99999) < sequence.get("RemoveExistingProducts", 0)
             < sequence.get("InstallInitialize", 0), "the upgrade's place in the sequence",
             repr(sequence))
    c.expect(sequence.get("CostFinalize", 99999) < sequence.get("SetInstallLocation", 0)
             < sequence.get("RegisterProduct", 0), "the install folder's place in the sequence",
             repr(sequence))
    c.expect(sequence.get("InstallInitialize", 99999) < sequence.get("RemoveEnvironmentStrings", 0)
             < sequence.get("WriteEnvironmentStrings", 0) < sequence.get("InstallFinalize", 0),
             "the environment actions' places in the sequence", repr(sequence))

    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run(["msiextract", "-C", tmp, str(msi)], capture_output=True, check=True)
        unpacked = {p.name: p.read_bytes() for p in Path(tmp).rglob("*") if p.is_file()}
        icon = Path(tmp, "icon.ico")
        subprocess.run(["msiinfo", "extract", str(msi), "Icon.Quenvar.ico"], check=True,
                       stdout=icon.open("wb"))
        c.expect(icon.read_bytes() == Path(inputs["icon"]).read_bytes(), "the MSI's icon",
                 "not the program's icon")
    c.equal("files unpacked from the MSI", sorted(release.FOLDER_FILES), sorted(unpacked))
    for name, data in files.items():
        c.expect(unpacked.get(name) == data, f"{name} in the MSI", "not the zip's file")
    return product, upgrade


def check_winget(c, folder, version, base, names, msi_sum, product, upgrade, inputs,
                 source_base, date):
    ident = release.WINGET_ID
    website = inputs["website"]
    docs = {}
    for kind, name in (("version", f"{ident}.yaml"), ("installer", f"{ident}.installer.yaml"),
                       ("defaultLocale", f"{ident}.locale.en-US.yaml")):
        text = (folder / "winget" / name).read_text(encoding="utf-8")
        c.equal(f"{name}: schema line",
                f"# yaml-language-server: $schema=https://aka.ms/winget-manifest.{kind}."
                f"{release.WINGET_SCHEMA}.schema.json", text.splitlines()[0])
        try:
            doc = read_yaml(text)
        except ValueError as error:
            c.expect(False, f"{name} is YAML of the manifests' form", str(error))
            continue
        errors = schema_errors(doc, WINGET_SCHEMAS[kind])
        c.expect(not errors, f"{name} by the winget {release.WINGET_SCHEMA} schema",
                 "; ".join(errors))
        c.equal(f"{name}: ManifestType", kind, doc.get("ManifestType"))
        c.equal(f"{name}: ManifestVersion", release.WINGET_SCHEMA, doc.get("ManifestVersion"))
        c.equal(f"{name}: PackageVersion", version, doc.get("PackageVersion"))
        c.expect(bool(WINGET_ID.fullmatch(doc.get("PackageIdentifier", ""))),
                 f"{name}: PackageIdentifier", repr(doc.get("PackageIdentifier")))
        c.equal(f"{name}: PackageIdentifier", ident, doc.get("PackageIdentifier"))
        docs[kind] = doc
    if len(docs) != 3:
        return
    c.equal("version manifest's DefaultLocale", "en-US", docs["version"].get("DefaultLocale"))
    locale = docs["defaultLocale"]
    c.equal("default locale's PackageLocale", "en-US", locale.get("PackageLocale"))
    anchor = release.changelog_anchor(version, date)
    for key, value in {"Publisher": release.PUBLISHER, "PackageName": "Quenvar",
                       "License": "MIT", "PublisherUrl": website, "PackageUrl": website,
                       "LicenseUrl": source_base + "LICENSE", "Copyright": inputs["copyright"],
                       "ReleaseNotesUrl": f"{source_base}CHANGELOG.md#{anchor}"}.items():
        c.equal(f"default locale's {key}", value, locale.get(key))
    c.expect(0 < len(locale.get("ShortDescription", "")) <= 256,
             "default locale's ShortDescription")
    installer = docs["installer"]
    for key, value in {"InstallerType": "msi", "Scope": "user", "ReleaseDate": date,
                       "Commands": ["quenvar-calc"],
                       "InstallerSwitches": {"InstallLocation": 'INSTALLDIR="<INSTALLPATH>"'}
                       }.items():
        c.equal(f"installer's {key}", value, installer.get(key))
    entries = installer.get("Installers", [])
    if not c.equal("installers", 1, len(entries)):
        return
    entry = entries[0]
    c.equal("installer's Architecture", "x86", entry.get("Architecture"))
    c.equal("installer's InstallerUrl", base + names["msi"], entry.get("InstallerUrl"))
    c.expect(bool(SHA256.fullmatch(entry.get("InstallerSha256", ""))), "InstallerSha256's form")
    c.equal("installer's InstallerSha256", msi_sum, entry.get("InstallerSha256", "").lower())
    c.equal("installer's ProductCode", product, entry.get("ProductCode"))
    c.equal("installer's installed-programs entry",
            [{"DisplayName": "Quenvar", "Publisher": release.PUBLISHER,
              "DisplayVersion": version, "ProductCode": product, "UpgradeCode": upgrade}],
            entry.get("AppsAndFeaturesEntries"))


def check_scoop(c, folder, version, base, names, zip_sum, files, website, address):
    manifest = json.loads((folder / "scoop" / "quenvar.json").read_text(encoding="utf-8"))
    errors = schema_errors(manifest, SCOOP_SCHEMA)
    c.expect(not errors, "Scoop manifest by Scoop's schema.json", "; ".join(errors))
    expected = {"version": version, "url": base + names["zip"], "hash": zip_sum,
                "extract_dir": names["folder"], "homepage": website, "license": "MIT"}
    for key, value in expected.items():
        c.equal(f"Scoop manifest's {key}", value, manifest.get(key))
    bins = manifest.get("bin")
    bins = [bins] if isinstance(bins, str) else bins or []
    c.equal("Scoop manifest's bin", ["quenvar-calc.exe"], bins)
    shortcuts = manifest.get("shortcuts", [])
    c.equal("Scoop manifest's shortcuts", [["Quenvar.exe", "Quenvar"]], shortcuts)
    for name in bins + [s[0] for s in shortcuts]:
        c.expect(name in files, f"Scoop's {name} in the zip")
    # Scoop puts the new version into the autoupdate's addresses as $version: with this
    # version they must give this set's own.
    update = manifest.get("autoupdate", {})
    c.equal("Scoop autoupdate's url for this version", base + names["zip"],
            update.get("url", "").replace("$version", version))
    c.equal("Scoop autoupdate's extract_dir for this version", names["folder"],
            update.get("extract_dir", "").replace("$version", version))
    c.equal("Scoop autoupdate's hash", {"url": "$baseurl/SHA256SUMS"}, update.get("hash"))
    checkver = manifest.get("checkver", {})
    c.expect(address.startswith(checkver.get("url", "-")) and
             checkver.get("url", "").endswith("/"), "Scoop checkver's url: the releases' folder",
             repr(checkver))
    regex = checkver.get("regex", "")
    found = re.search(regex, names["zip"]) if regex else None
    c.expect(found is not None and found.group(1) == version,
             "Scoop checkver's regex finds the version in the zip's name", repr(regex))


def main(argv):
    parser = argparse.ArgumentParser()
    for option in ("--release", "--inputs", "--page", "--release-url"):
        parser.add_argument(option, required=True)
    parser.add_argument("--source-url", default=release.DRAFT_SOURCE_URL)
    parser.add_argument("--release-set", action="store_true",
                        help="the set was made with --release: no placeholders, no draft notice")
    parser.add_argument("--signed", action="store_true")
    parser.add_argument("--epoch", type=int, required=True)
    args = parser.parse_args(argv)
    c = Checks()
    folder = Path(args.release)
    inputs = release.read_inputs(args.inputs)
    version = inputs["version"]
    names = release.names(version)
    base = release.release_base(args.release_url, version)
    source_base = release.release_base(args.source_url, version)
    date = release.release_date(inputs, args.epoch, args.release_set)
    if args.release_set:
        c.equal("a release's addresses", [],
                release.release_problems(inputs, args.release_url, args.source_url))

    check_sums(c, folder)
    files = check_zip(c, folder / names["zip"], names, inputs, args.epoch,
                      not args.release_set, args.signed)
    c.expect((folder / names["page"]).read_bytes() == Path(args.page).read_bytes(),
             "the page", "not the built page")
    product, upgrade = check_msi(c, folder / names["msi"], version, inputs, files, args.epoch,
                                 args.signed)
    check_winget(c, folder, version, base, names, sha256((folder / names["msi"]).read_bytes()),
                 product, upgrade, inputs, source_base, date)
    check_scoop(c, folder, version, base, names, sha256((folder / names["zip"]).read_bytes()),
                files, inputs["website"], args.release_url)
    print(f"release set {folder}: {'all checks held' if not c.failed else f'{c.failed} failed'}")
    return 1 if c.failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
