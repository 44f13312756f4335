#!/usr/bin/env python3
"""The release's MSI under Wine, as a Windows user would meet it, in the fresh prefix and on the
private display that the end-to-end harness makes for it (WINEPREFIX, DISPLAY):

  1. msiexec /i Quenvar-<v>.msi /qn installs: the five files of the portable zip, byte for
     byte, in %LOCALAPPDATA%\\Programs\\Quenvar and nothing else there; the Start-menu shortcut
     (read by the shell: target, folder, icon); one uninstall entry with the name, version,
     publisher, website, folder and icon; and the installed Quenvar.exe starts and shows 15.34
     after 计算 (the end-to-end driver's `show`);
  2. an installer of the next version (release.py msi --version) replaces it: one entry, the
     new version, the old product gone;
  3. the older installer is then refused, with its message in a box (driver: refused-install),
     and the newer installation stays as it was;
  4. the uninstall command of the entry, run quietly, leaves none of the files, folders, keys
     or values that the installation made; Windows Installer's own empty folders and keys may
     stay, as they do on Windows.

    scripts/lib/run-private.sh --work build/install-test --name install --locale zh_CN.UTF-8 --host \
      -- python3 tests/release/install_test.py --release build/release \
         --inputs build/win32/package/release-inputs.txt \
         --driver build/win32/tests/e2e/quenvar_e2e_driver.exe --out @OUT@

Wine's menu builder is off for the run: the shortcut stays a file in the prefix and makes no
entry in this machine's desktop menus.
"""

import argparse
import os
import subprocess
import sys
import time
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "packaging"))
import release  # noqa: E402
from check_release import Checks  # noqa: E402

REFUSAL = ("A newer version of Quenvar is already installed. To install this older version, "
           "uninstall the newer one first.")
UNINSTALL = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"


# ---- the prefix ------------------------------------------------------------------------------

def unescape(text):
    """A name or string as Wine's registry files write it, with the escapes \\\\, \\", \\n, \\r,
    \\t, \\0 and \\xHHHH."""
    out, i = [], 0
    simple = {"\\": "\\", '"': '"', "n": "\n", "r": "\r", "t": "\t", "0": "\0"}
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            nxt = text[i + 1]
            if nxt == "x":
                j = i + 2
                while j < len(text) and j < i + 6 and text[j] in "0123456789abcdefABCDEF":
                    j += 1
                out.append(chr(int(text[i + 2:j], 16)))
                i = j
                continue
            out.append(simple.get(nxt, nxt))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def quoted_end(line):
    """The index of the quote that closes the string that opens the line."""
    i = 1
    while line[i] != '"':
        i += 2 if line[i] == "\\" else 1
    return i


def read_registry(path):
    """A Wine registry file as {key: {value name: data as written}}; "@" is the default value.
    Keys and names are unescaped; data stays as written (decode() reads strings and dwords)."""
    keys, current, pending = {}, None, ""
    for raw in Path(path).read_text(encoding="utf-8", errors="surrogateescape").splitlines():
        line = pending + (raw.lstrip() if pending else raw)
        pending = ""
        if line.startswith("["):
            current = keys.setdefault(unescape(line[1:line.rindex("]")]), {})
        elif current is not None and line.endswith("\\"):
            pending = line[:-1]  # a hex value goes on on the next line (a string ends in ")
        elif current is not None and line.startswith("@="):
            current["@"] = line[2:]
        elif current is not None and line.startswith('"'):
            end = quoted_end(line)
            current[unescape(line[1:end])] = line[end + 2:]
    return keys


def decode(data):
    """A string value ("...", str(2):"...") as text, a dword as a number, else as written."""
    if data.startswith("dword:"):
        return int(data[6:], 16)
    for head in ('"', 'str(2):"', 'str(7):"'):
        if data.startswith(head):
            return unescape(data[len(head):-1])
    return data


class Prefix:
    def __init__(self, root):
        self.root = Path(root)
        users = [d for d in (self.root / "drive_c" / "users").iterdir() if d.name != "Public"]
        if len(users) != 1:
            raise SystemExit(f"expected one user folder in the prefix, found {users}")
        self.user = users[0].name
        self.profile = f"C:\\users\\{self.user}"
        self.install_dir = self.profile + "\\AppData\\Local\\Programs\\Quenvar"
        self.shortcut = (self.profile + "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu"
                         "\\Programs\\Quenvar.lnk")

    def local(self, windows_path):
        """C:\\a\\b -> <prefix>/drive_c/a/b."""
        drive, _, rest = windows_path.partition(":\\")
        if drive.upper() != "C":
            raise ValueError(f"not on drive C: {windows_path}")
        return self.root / "drive_c" / Path(*rest.split("\\"))

    def snapshot(self):
        """Every path under drive_c and both hives, once the wineserver has saved them."""
        subprocess.run(["wineserver", "-w"], timeout=120, check=False)
        drive = self.root / "drive_c"
        paths = {str(p.relative_to(drive)) for p in drive.rglob("*")}
        return {"paths": paths,
                "HKCU": read_registry(self.root / "user.reg"),
                "HKLM": read_registry(self.root / "system.reg")}


def winpath(path):
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def packed(code):
    """A GUID as Windows Installer names its keys: {12345678-9ABC-DEF0-1234-56789ABCDEF0} ->
    87654321CBA90FED21436587A9CBED0F."""
    hexes = code.strip("{}").replace("-", "").upper()
    head = hexes[7::-1] + hexes[11:7:-1] + hexes[15:11:-1]
    return head + "".join(hexes[i + 1] + hexes[i] for i in range(16, 32, 2))


# ---- running things --------------------------------------------------------------------------

def wine(log, *args, limit=180):
    """Runs a Windows program; its output goes to the log. The exit code (Wine passes on its
    low 8 bits; 0 is 0)."""
    with open(log, "a", encoding="utf-8") as out:
        out.write(f"$ wine {' '.join(args)}\n")
        out.flush()
        try:
            return subprocess.run(["wine", *args], stdout=out, stderr=subprocess.STDOUT,
                                  timeout=limit).returncode
        except subprocess.TimeoutExpired:
            out.write(f"(no end within {limit} s)\n")
            return None


def run_driver(c, args, what, *arguments):
    log = Path(args.out, "scenarios.log")
    code = wine(log, args.driver, *arguments)
    c.expect(code == 0, what, f"the driver's exit code {code}; see {log}")


# ---- the checks ------------------------------------------------------------------------------

def arp_entries(state):
    """The uninstall entries called Quenvar: [(hive, product code, values)]."""
    found = []
    for hive in ("HKCU", "HKLM"):
        for key, values in state[hive].items():
            if key.startswith(UNINSTALL) and decode(values.get("DisplayName", "")) == "Quenvar":
                found.append((hive, key[len(UNINSTALL):], values))
    return found


def check_installed(c, prefix, state, version, website, folder, icon):
    code = "{" + release.product_code(version) + "}"
    installed = prefix.local(prefix.install_dir)
    names = sorted(p.name for p in installed.iterdir()) if installed.is_dir() else []
    c.equal("files in " + prefix.install_dir, sorted(release.FOLDER_FILES), names)
    for name, data in folder:
        path = installed / name
        c.expect(path.is_file() and path.read_bytes() == data, f"installed {name}",
                 "not the bytes of the portable zip's file")
    c.expect(prefix.local(prefix.shortcut).is_file(), "the Start-menu shortcut",
             f"no {prefix.shortcut}")

    entries = arp_entries(state)
    c.equal("uninstall entries named Quenvar", [code], [e[1] for e in entries])
    if len(entries) != 1:
        return None
    hive, _, values = entries[0]
    print(f"uninstall entry: {hive}\\{UNINSTALL}{code}")
    expected = {"DisplayVersion": version, "Publisher": release.PUBLISHER,
                "URLInfoAbout": website, "InstallLocation": prefix.install_dir + "\\",
                "NoModify": 1, "UninstallString": f"MsiExec.exe /X{code}"}
    for name, value in expected.items():
        c.equal(f"uninstall entry's {name}", value, decode(values.get(name, "(none)")))

    product = state["HKCU"].get(f"Software\\Microsoft\\Installer\\Products\\{packed(code)}", {})
    icon_path = decode(product.get("ProductIcon", '""'))
    c.expect(bool(icon_path), "the product's icon in the installed-programs list",
             "no ProductIcon for the per-user product")
    if icon_path:
        shown = prefix.local(icon_path)
        c.expect(shown.is_file() and shown.read_bytes() == icon, "the product's icon file",
                 f"{icon_path} is not the program's icon")
    return icon_path


def mentions(text, marks):
    low = text.lower()
    return any(m in low for m in marks)


def check_removed(c, prefix, before, after, codes):
    """Nothing the installation made is left: no new path, key or value but Windows
    Installer's own empty folders and keys, and no mention of Quenvar or its codes."""
    marks = ["quenvar"] + [m.lower() for code in codes for m in (code, packed(code))]
    own_folders = {"windows/Installer",
                   f"users/{prefix.user}/AppData/Roaming/Microsoft/Installer"}
    new_paths = sorted(after["paths"] - before["paths"])
    left = [p for p in new_paths if p not in own_folders]
    c.equal("new files and folders after uninstalling", [], left)
    for p in sorted(own_folders & set(new_paths)):
        c.equal(f"Windows Installer's folder {p}", [],
                sorted(x.name for x in (prefix.root / "drive_c" / p).iterdir()))
    for hive in ("HKCU", "HKLM"):
        old, new = before[hive], after[hive]
        for key in sorted(set(new) - set(old)):
            c.expect(key.startswith(("Software\\Microsoft\\Installer\\",
                                     "Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\"))
                     and not new[key] and not mentions(key, marks),
                     f"{hive} key left after uninstalling", f"{key} {new[key]}")
        # Wine's own settings, and the device tree it rewrites as it sets up the display, change
        # by themselves; what the package wrote there would still show as a mention below.
        for key in sorted(set(new) & set(old)):
            added = sorted(set(new[key]) - set(old[key]))
            c.expect(not added or key.startswith(("Software\\Wine\\",
                                                  "System\\CurrentControlSet\\")),
                     f"{hive} values left after uninstalling", f"{key}: {added}")
        for key, values in new.items():
            for name, data in values.items():
                c.expect(not mentions(f"{key} {name} {data}", marks),
                         f"{hive} mention of Quenvar after uninstalling", f"{key}: {name}={data}")


def main():
    parser = argparse.ArgumentParser()
    for option in ("--release", "--inputs", "--driver", "--out"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    os.environ["WINEDLLOVERRIDES"] = os.environ.get("WINEDLLOVERRIDES", "") + \
        ";winemenubuilder.exe=d"
    args.driver = str(Path(args.driver).resolve())
    c = Checks()
    prefix = Prefix(os.environ["WINEPREFIX"])
    inputs = release.read_inputs(args.inputs)
    version, website = inputs["version"], inputs["website"]
    major, minor, patch = version.split(".")
    newer = f"{major}.{minor}.{int(patch) + 1}"
    n = release.names(version)
    msi = Path(args.release, n["msi"])
    with zipfile.ZipFile(Path(args.release, n["zip"])) as archive:
        folder = [(name, archive.read(f"{n['folder']}/{name}")) for name in release.FOLDER_FILES]
    icon = Path(inputs["icon"]).read_bytes()
    newer_msi = Path(args.out, f"Quenvar-{newer}.msi")
    newer_msi.write_bytes(release.msi_bytes(inputs, release.folder_files(inputs),
                                            int(time.time()), newer))
    msiexec_log = Path(args.out, "msiexec.log")
    exe = prefix.install_dir + "\\Quenvar.exe"

    c.step(f"msiexec /i {n['msi']} /qn")
    # A first program on this display and locale makes Wine register its fonts and display
    # devices: that happens before the snapshot, so that only the installation's traces differ.
    wine(Path(args.out, "scenarios.log"), args.driver)
    before = prefix.snapshot()
    c.equal("msiexec's exit code", 0, wine(msiexec_log, "msiexec", "/i", winpath(msi), "/qn"))
    icon_path = check_installed(c, prefix, prefix.snapshot(), version, website, folder, icon)
    if icon_path:
        run_driver(c, args, "the shortcut as the shell reads it", "shortcut", exe,
                   prefix.shortcut, icon_path)
    run_driver(c, args, "the installed Quenvar.exe shows 15.34 after 计算", "show", exe)

    c.step(f"msiexec /i Quenvar-{newer}.msi /qn: the newer version replaces it")
    c.equal("msiexec's exit code", 0, wine(msiexec_log, "msiexec", "/i", winpath(newer_msi), "/qn"))
    upgraded = prefix.snapshot()
    check_installed(c, prefix, upgraded, newer, website, folder, icon)
    c.equal(f"the product of {version}", {},
            upgraded["HKCU"].get("Software\\Microsoft\\Installer\\Products\\" +
                                 packed(release.product_code(version)), {}))

    c.step(f"{n['msi']} again: refused while {newer} is installed")
    run_driver(c, args, "the downgrade is refused with its message", "refused-install",
               winpath(msi), REFUSAL)
    check_installed(c, prefix, prefix.snapshot(), newer, website, folder, icon)

    c.step("the uninstall entry's command, quietly")
    entries = arp_entries(prefix.snapshot())
    command = decode(entries[0][2].get("UninstallString", '""')).split() if entries else []
    if c.expect(len(command) == 2 and command[0].lower() == "msiexec.exe", "uninstall command",
                repr(command)):
        c.equal("msiexec's exit code", 0, wine(msiexec_log, "msiexec", command[1], "/qn"))
    check_removed(c, prefix, before, prefix.snapshot(),
                  [release.product_code(version), release.product_code(newer),
                   str(release.UPGRADE_CODE).upper()])

    print(f"install test: {'all checks held' if not c.failed else f'{c.failed} checks failed'}")
    return 1 if c.failed else 0


if __name__ == "__main__":
    sys.exit(main())
