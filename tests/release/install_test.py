#!/usr/bin/env python3
"""The release's MSI under Wine, as a Windows user would meet it, in the fresh prefix and on the
private display that the end-to-end harness makes for it (WINEPREFIX, DISPLAY):

  1. msiexec /i Quenvar-<v>.msi /qn installs: the five files of the portable zip, byte for
     byte, in %LOCALAPPDATA%\\Programs\\Quenvar and nothing else there; the Start-menu shortcut
     (read by the shell: target, folder, icon); one uninstall entry with the name, version,
     publisher, website, folder and icon; the folder at the end of the user's PATH, whose
     entries before it stay as they were (the prefix's user PATH is given two entries first,
     one of them a near namesake of the folder); `cmd /c quenvar-calc --version` in a new
     process finds the companion; and the installed Quenvar.exe starts and shows 15.34 after
     计算 (the end-to-end driver's `show`);
  2. an installer of the next version (release.py msi --version) replaces it: one entry, the
     new version, the old product gone, the folder on the PATH once;
  3. the older installer is then refused, with its message in a box (driver: refused-install),
     and the newer installation stays as it was;
  4. the uninstall command of the entry, run quietly, leaves none of the files, folders, keys
     or values that the installation made, and the user's PATH exactly as it was; Windows
     Installer's own empty folders and keys may stay, as they do on Windows;
  5. msiexec /i ... INSTALLDIR=<a folder with a space in its name> (winget's --location)
     installs there and nothing into the default folder, puts that folder on the PATH, and
     its uninstall again leaves nothing behind.

Wine starts a process from this machine with the user's PATH of the registry
(HKCU\\Environment) after the system's, as Windows starts one from the shell: that is what the
`cmd /c` checks see. The test prints the user's PATH at each step.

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


def user_path(state):
    """The user's PATH (HKCU\\Environment) as the registry holds it, or None."""
    for name, data in state["HKCU"].get("Environment", {}).items():
        if name.upper() == "PATH":
            return decode(data)
    return None


def path_entries(path):
    """A PATH's entries, without the empty ones that Wine's msi leaves (see check_path)."""
    return [e for e in (path or "").split(";") if e]


def run_capture(log, *args, limit=120):
    """A Windows program's exit code and standard output (also written to the log)."""
    with open(log, "a", encoding="utf-8") as out:
        out.write(f"$ wine {' '.join(args)}\n")
        try:
            result = subprocess.run(["wine", *args], capture_output=True, timeout=limit)
        except subprocess.TimeoutExpired:
            out.write(f"(no end within {limit} s)\n")
            return None, ""
        text = result.stdout.decode("utf-8", "replace")
        out.write(text + result.stderr.decode("utf-8", "replace"))
        return result.returncode, text


# A user PATH before the installation: an ordinary folder and a near namesake of the install
# folder, which uninstalling must leave alone.
SEED_PATH = "C:\\Tools;{profile}\\AppData\\Local\\Programs\\Quenvar Extras"


def check_path(c, prefix, state, step, seed, folder, args, version):
    """The user's PATH after a step: the seed's entries, then the folder once (None: no
    folder); and whether a new process finds quenvar-calc by it.

    Wine 8's msi leaves the separator of a value it takes away (a;b;c -> a;b;), where Windows
    takes both; and Wine's cmd ends its search at an empty entry, where Windows' skips it. So
    empty entries are allowed (and reported), and where the PATH has one the companion is
    looked for by the system's own search (start), cmd's answer only reported."""
    path = user_path(state)
    print(f"user PATH {step}: {path!r}")
    wanted = seed.split(";") + ([] if folder is None else [folder])
    entries = (path or "").split(";")
    c.equal(f"the user's PATH {step} (its entries)", wanted, [e for e in entries if e])
    if "" in entries:
        print(f"  (Wine: {entries.count('')} empty entries, left where msi took a value away)")
    if folder is not None:
        c.equal(f"the install folder on the PATH {step}", 1,
                [e.lower() for e in entries].count(folder.lower()))
    log = Path(args.out, "path.log")
    code, text = run_capture(log, "cmd", "/c", "cd", "/d", "C:\\", "&&", "quenvar-calc",
                             "--version")
    print(f"cmd /c quenvar-calc --version {step}: exit {code}, {text.strip()!r}")
    if "" in entries:
        code, text = run_capture(log, "start", "/wait", "/b", "quenvar-calc", "--version")
        print(f"start /wait /b quenvar-calc --version {step}: exit {code}, {text.strip()!r}")
    found = (code, text.strip())
    if folder is None:
        c.expect(code != 0 and "Quenvar" not in text, f"no quenvar-calc on the PATH {step}",
                 f"exit {code}, {text!r}")
    else:
        c.equal(f"a new process runs quenvar-calc --version {step}",
                (0, f"quenvar-calc (Quenvar) {version}"), found)


# ---- the checks ------------------------------------------------------------------------------

def arp_entries(state):
    """The uninstall entries called Quenvar: [(hive, product code, values)]."""
    found = []
    for hive in ("HKCU", "HKLM"):
        for key, values in state[hive].items():
            if key.startswith(UNINSTALL) and decode(values.get("DisplayName", "")) == "Quenvar":
                found.append((hive, key[len(UNINSTALL):], values))
    return found


def check_installed(c, prefix, state, version, website, folder, icon, install_dir=None):
    code = "{" + release.product_code(version) + "}"
    install_dir = install_dir or prefix.install_dir
    installed = prefix.local(install_dir)
    names = sorted(p.name for p in installed.iterdir()) if installed.is_dir() else []
    c.equal("files in " + install_dir, sorted(release.FOLDER_FILES), names)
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
                "URLInfoAbout": website, "InstallLocation": install_dir + "\\",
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
                before_data = old.get(key, {}).get(name)
                if before_data == data:
                    continue  # there before the installation (the user's PATH)
                if key == "Environment" and name.upper() == "PATH" and before_data and \
                        path_entries(decode(before_data)) == path_entries(decode(data)):
                    continue  # the same entries, with Wine's empty ones (check_path)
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
    # The newer installer holds the set's own files (a draft's read-me, signed programs).
    newer_msi.write_bytes(release.msi_bytes(inputs, folder, int(time.time()), newer))
    msiexec_log = Path(args.out, "msiexec.log")
    exe = prefix.install_dir + "\\Quenvar.exe"

    c.step(f"msiexec /i {n['msi']} /qn")
    # A first program on this display and locale makes Wine register its fonts and display
    # devices: that happens before the snapshot, so that only the installation's traces differ.
    wine(Path(args.out, "scenarios.log"), args.driver)
    seed = SEED_PATH.format(profile=prefix.profile)
    c.equal("giving the user a PATH", 0,
            wine(Path(args.out, "path.log"), "reg", "add", "HKCU\\Environment", "/v", "PATH",
                 "/t", "REG_EXPAND_SZ", "/d", seed, "/f"))
    before = prefix.snapshot()
    folder_on_path = prefix.install_dir + "\\"
    check_path(c, prefix, before, "before installing", seed, None, args, version)
    c.equal("msiexec's exit code", 0, wine(msiexec_log, "msiexec", "/i", winpath(msi), "/qn"))
    installed_state = prefix.snapshot()
    icon_path = check_installed(c, prefix, installed_state, version, website, folder, icon)
    check_path(c, prefix, installed_state, "after installing", seed, folder_on_path, args,
               version)
    if icon_path:
        run_driver(c, args, "the shortcut as the shell reads it", "shortcut", exe,
                   prefix.shortcut, icon_path)
    run_driver(c, args, "the installed Quenvar.exe shows 15.34 after 计算", "show", exe)

    c.step(f"msiexec /i Quenvar-{newer}.msi /qn: the newer version replaces it")
    c.equal("msiexec's exit code", 0, wine(msiexec_log, "msiexec", "/i", winpath(newer_msi), "/qn"))
    upgraded = prefix.snapshot()
    check_installed(c, prefix, upgraded, newer, website, folder, icon)
    # (The newer installer carries the same programs, whose --version is the set's.)
    check_path(c, prefix, upgraded, "after the upgrade", seed, folder_on_path, args, version)
    c.equal(f"the product of {version}", {},
            upgraded["HKCU"].get("Software\\Microsoft\\Installer\\Products\\" +
                                 packed(release.product_code(version)), {}))

    c.step(f"{n['msi']} again: refused while {newer} is installed")
    run_driver(c, args, "the downgrade is refused with its message", "refused-install",
               winpath(msi), REFUSAL)
    refused = prefix.snapshot()
    check_installed(c, prefix, refused, newer, website, folder, icon)
    c.equal("the user's PATH after the refusal (its entries)",
            path_entries(user_path(upgraded)), path_entries(user_path(refused)))

    c.step("the uninstall entry's command, quietly")
    entries = arp_entries(prefix.snapshot())
    command = decode(entries[0][2].get("UninstallString", '""')).split() if entries else []
    if c.expect(len(command) == 2 and command[0].lower() == "msiexec.exe", "uninstall command",
                repr(command)):
        c.equal("msiexec's exit code", 0, wine(msiexec_log, "msiexec", command[1], "/qn"))
    codes = [release.product_code(version), release.product_code(newer),
             str(release.UPGRADE_CODE).upper()]
    removed = prefix.snapshot()
    check_removed(c, prefix, before, removed, codes)
    check_path(c, prefix, removed, "after uninstalling", seed, None, args, version)

    # The user's PATH as it was, without Wine's empty entries.
    c.equal("giving the user a PATH again", 0,
            wine(Path(args.out, "path.log"), "reg", "add", "HKCU\\Environment", "/v", "PATH",
                 "/t", "REG_EXPAND_SZ", "/d", seed, "/f"))
    elsewhere = prefix.profile + "\\Quenvar Elsewhere"
    c.step(f"msiexec /i {n['msi']} /qn INSTALLDIR={elsewhere}\\ (winget --location)")
    c.equal("msiexec's exit code", 0, wine(msiexec_log, "msiexec", "/i", winpath(msi), "/qn",
                                            f"INSTALLDIR={elsewhere}\\"))
    placed = prefix.snapshot()
    check_installed(c, prefix, placed, version, website, folder, icon, elsewhere)
    c.expect(not prefix.local(prefix.install_dir).exists(), "nothing in the default folder",
             f"{prefix.install_dir} exists")
    check_path(c, prefix, placed, "after installing elsewhere", seed, elsewhere + "\\", args,
               version)
    c.equal("msiexec /x's exit code", 0,
            wine(msiexec_log, "msiexec", "/x", "{" + release.product_code(version) + "}", "/qn"))
    removed = prefix.snapshot()
    check_removed(c, prefix, before, removed, codes)
    check_path(c, prefix, removed, "after uninstalling from elsewhere", seed, None, args, version)

    print(f"install test: {'all checks held' if not c.failed else f'{c.failed} checks failed'}")
    return 1 if c.failed else 0


if __name__ == "__main__":
    sys.exit(main())
