#!/usr/bin/env python3
"""Tables of cases for packaging/release.py's parts that need no build: the release address,
what a release refuses, the changelog, the short names, the programs' version information,
the version rule, the YAML it writes, the zip's bytes, the codes and the manifests' fields.
(scripts/package.sh checks a whole release set with check_release.py.)"""

import io
import json
import os
import re
import struct
import sys
import time
import unittest
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "packaging"))
sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_release  # noqa: E402
import release  # noqa: E402

COMMIT_TIME = 1798154583  # 2026-12-24 23:23:03 UTC, an odd second


class ReleaseAddress(unittest.TestCase):
    def test_addresses_that_name_a_folder(self):
        cases = [
            ("https://example.com/q/{version}/", "1.0.0", "https://example.com/q/1.0.0/"),
            ("https://example.com/q/{version}", "1.0.0", "https://example.com/q/1.0.0/"),
            ("https://example.com", "1.0.0", "https://example.com/"),
            ("https://example.com/q/", "2.0.1", "https://example.com/q/"),
            ("https://dl.example.com:8443/a/{version}/b/", "1.2.3",
             "https://dl.example.com:8443/a/1.2.3/b/"),
            ("https://127.0.0.1:65535/", "1.0.0", "https://127.0.0.1:65535/"),
            ("https://example.org/o/r/releases/download/v{version}", "10.20.300",
             "https://example.org/o/r/releases/download/v10.20.300/"),
            ("https://example.com/{version}/{version}", "1.0.0",
             "https://example.com/1.0.0/1.0.0/"),
            ("https://example.com/a~b_c.d-e+f@g%20h/", "1.0.0",
             "https://example.com/a~b_c.d-e+f@g%20h/"),
        ]
        for address, version, expected in cases:
            with self.subTest(address=address):
                self.assertEqual(expected, release.release_base(address, version))

    def test_addresses_refused(self):
        for address in ["http://example.com/q/", "ftp://example.com/", "example.com/q/",
                        "https://", "https:///q/", "https://-example.com/",
                        "https://example-.com/", "https://exa mple.com/",
                        "https://example.com/a b/",
                        "https://example.com/q?x=1", "https://example.com/q#top",
                        "https://user@example.com/", "https://example.com/a\"b/",
                        "https://example.com/a'b\n", "https://example.com/<q>/",
                        "https://example.com/q/{ver}/", "HTTPS://example.com/",
                        "https://example.com:65536/", "https://example.com:0/",
                        "https://example.com:/", "https://例子.com/"]:
            with self.subTest(address=address):
                with self.assertRaises(release.ReleaseError):
                    release.release_base(address, "1.0.0")


class Version(unittest.TestCase):
    def test_versions(self):
        for version in ["0.0.0", "1.0.0", "255.255.65535", "10.2.300"]:
            with self.subTest(version=version):
                release.check_version(version)
        for version in ["", "1", "1.0", "1.0.0.0", "256.0.0", "1.256.0", "1.0.65536", "01.0.0",
                        "1.00.0", "1.0.0-rc1", "v1.0.0", " 1.0.0", "1.0.0\n", "-1.0.0"]:
            with self.subTest(version=version):
                with self.assertRaises(release.ReleaseError):
                    release.check_version(version)


class Yaml(unittest.TestCase):
    def test_scalars(self):
        """Plain where a YAML reader gives back the same string, quoted everywhere else:
        numbers, dates, booleans and null of YAML 1.1, indicators, ': ' and ' #', spaces at
        the ends, quotes and other scripts."""
        cases = [
            ("Quenvar.Quenvar", "Quenvar.Quenvar"),
            ("The Quenvar authors", "The Quenvar authors"),
            ("https://example.com/q/1.0.0/Quenvar-1.0.0.msi",
             "https://example.com/q/1.0.0/Quenvar-1.0.0.msi"),
            ("en-US", "en-US"),
            ("1.0.0", "'1.0.0'"),
            ("2026-12-24", "'2026-12-24'"),
            ("1.12.0", "'1.12.0'"),
            ("{C07A8CEA-7F8E-5F8F-87C9-46C74F25B19A}", "'{C07A8CEA-7F8E-5F8F-87C9-46C74F25B19A}'"),
            ("ABCDEF0123", "ABCDEF0123"),
            ("0123ABCDEF", "'0123ABCDEF'"),
            ("yes", "'yes'"), ("No", "'No'"), ("TRUE", "'TRUE'"), ("off", "'off'"),
            ("y", "'y'"), ("N", "'N'"), ("null", "'null'"), ("Null", "'Null'"), ("~", "'~'"),
            ("", "''"), (" x", "' x'"), ("x ", "'x '"), ("a: b", "'a: b'"), ("a:", "'a:'"),
            ("a #b", "'a #b'"), ("#a", "'#a'"), ("- a", "'- a'"), ("it's", "'it''s'"),
            ('say "x"', "'say \"x\"'"), ("计算", "'计算'"), ("*a", "'*a'"), ("&a", "'&a'"),
            ("!a", "'!a'"), ("%a", "'%a'"), ("@a", "'@a'"), ("|", "'|'"), (">", "'>'"),
            ("[a]", "'[a]'"), ("a,b", "'a,b'"), (".inf", "'.inf'"),
        ]
        for value, expected in cases:
            with self.subTest(value=value):
                self.assertEqual(expected, release.yaml_scalar(value))
                self.assertEqual({"K": value}, check_release.read_yaml(f"K: {expected}\n"))

    def test_nested_document(self):
        doc = {"A": "x", "B": ["one", "two"],
               "C": [{"D": "1.0", "E": [{"F": "f", "G": "z"}]}, {"D": "w"}], "H": "v"}
        text = "\n".join(release.yaml_lines(doc)) + "\n"
        self.assertEqual("A: x\nB:\n- one\n- two\nC:\n- D: '1.0'\n  E:\n  - F: f\n    G: z\n"
                         "- D: w\nH: v\n", text)
        self.assertEqual(doc, check_release.read_yaml(text))

    def test_reader_refuses_other_forms(self):
        for text in ["A: [x]\n", "A: 'x\n", "A:\nB: x\n", "A: x\nA: y\n", "A: \"x\"\n",
                     "  A: x\nB: y\n", "A x\n"]:
            with self.subTest(text=text):
                with self.assertRaises(ValueError):
                    check_release.read_yaml(text)


class Zip(unittest.TestCase):
    FILES = [("Quenvar.exe", b"MZ" + bytes(range(256)) * 40), ("quenvar-calc.exe", b"MZ!"),
             ("README.txt", "\ufeffQuenvar\r\n中文\r\n".encode()), ("LICENSE.txt", b"MIT\r\n"),
             ("SHA256SUMS", b"")]

    def test_entries_times_and_attributes(self):
        cases = [(COMMIT_TIME, (2026, 12, 24, 23, 23, 2)),
                 (COMMIT_TIME + 1, (2026, 12, 24, 23, 23, 4)),
                 (0, (1980, 1, 1, 0, 0, 0)),  # the format's first day
                 (315532799, (1980, 1, 1, 0, 0, 0)),
                 (4102444799, (2099, 12, 31, 23, 59, 58))]
        for epoch, stamp in cases:
            with self.subTest(epoch=epoch):
                data = release.zip_bytes("Quenvar-9.8.7-win32", self.FILES, epoch)
                with zipfile.ZipFile(io.BytesIO(data)) as archive:
                    infos = archive.infolist()
                    self.assertEqual(["Quenvar-9.8.7-win32/"] +
                                     [f"Quenvar-9.8.7-win32/{n}" for n, _ in self.FILES],
                                     [i.filename for i in infos])
                    self.assertEqual([stamp] * len(infos), [i.date_time for i in infos])
                    self.assertEqual([(0, 0x10, zipfile.ZIP_STORED)] +
                                     [(0, 0x20, zipfile.ZIP_DEFLATED)] * len(self.FILES),
                                     [(i.create_system, i.external_attr, i.compress_type)
                                      for i in infos])
                    self.assertEqual([b""] * len(infos), [i.extra for i in infos])
                    for name, content in self.FILES:
                        self.assertEqual(content, archive.read(f"Quenvar-9.8.7-win32/{name}"))

    def test_same_bytes_in_every_time_zone(self):
        zone = os.environ.get("TZ")
        made = []
        try:
            for tz in ("UTC", "Asia/Shanghai", "America/St_Johns", "Pacific/Kiritimati"):
                os.environ["TZ"] = tz
                time.tzset()
                made.append(release.zip_bytes("Q", self.FILES, COMMIT_TIME))
        finally:
            if zone is None:
                os.environ.pop("TZ", None)
            else:
                os.environ["TZ"] = zone
            time.tzset()
        self.assertEqual([made[0]] * len(made), made)


class Codes(unittest.TestCase):
    def test_product_codes(self):
        # The code of a version never changes: an installer rebuilt from the same version
        # must be the same product.
        self.assertEqual("C07A8CEA-7F8E-5F8F-87C9-46C74F25B19A", release.product_code("1.0.0"))
        versions = ["1.0.0", "1.0.1", "1.1.0", "2.0.0", "0.0.0", "10.0.0", "1.10.0"]
        codes = [release.product_code(v) for v in versions]
        self.assertEqual(len(versions), len(set(codes)))
        self.assertNotIn(str(release.UPGRADE_CODE).upper(), codes)

    def test_filetime(self):
        for epoch, expected in [(0, 116444736000000000),
                                (COMMIT_TIME, 116444736000000000 + COMMIT_TIME * 10_000_000)]:
            with self.subTest(epoch=epoch):
                self.assertEqual(expected, release.filetime(epoch))


class ReleaseSettings(unittest.TestCase):
    """What --release takes and refuses: the website, the release address and the source
    address, each a real https site; the release address with {version}."""
    GOOD = ("https://quenvar.org/", "https://downloads.quenvar.org/q/{version}/",
            "https://git.quenvar.org/quenvar/src/tag/v{version}/")

    def test_real_addresses_pass(self):
        for website, address, source in [
                self.GOOD,
                ("https://www.quenvar.cn/", "https://quenvar.cn:8443/d/v{version}",
                 "https://quenvar.cn/src/"),
                ("https://8.8.8.8/", "https://8.8.4.4/{version}/", "https://8.8.4.4/src/")]:
            with self.subTest(address=address):
                self.assertEqual([], release.check_settings(website, address, source, "1.0.0"))

    def test_refusals_name_the_address_and_the_reason(self):
        website, address, source = self.GOOD
        cases = [
            # (website, release address, source address, words each message must hold)
            ("", address, source, ["QUENVAR_WEBSITE", "not an https"]),
            ("http://quenvar.org/", address, source, ["QUENVAR_WEBSITE", "not an https"]),
            ("https://www.example.com/", address, source, ["QUENVAR_WEBSITE", "placeholder"]),
            (website, "", source, ["QUENVAR_RELEASE_URL", "not set"]),
            (website, None, source, ["QUENVAR_RELEASE_URL", "not set"]),
            (website, "https://www.example.com/quenvar/releases/{version}/", source,
             ["QUENVAR_RELEASE_URL", "placeholder"]),
            (website, "https://dl.example.org/{version}/", source, ["placeholder"]),
            (website, "https://example.net/{version}/", source, ["placeholder"]),
            (website, "https://files.test/{version}/", source, ["placeholder"]),
            (website, "https://quenvar.example/{version}/", source, ["placeholder"]),
            (website, "https://localhost/{version}/", source, ["placeholder"]),
            (website, "https://build.localhost:8443/{version}/", source, ["placeholder"]),
            (website, "https://127.0.0.1/{version}/", source, ["placeholder", "public"]),
            (website, "https://10.1.2.3/{version}/", source, ["placeholder", "public"]),
            (website, "https://192.168.0.1/{version}/", source, ["placeholder", "public"]),
            (website, "https://intranet/{version}/", source, ["placeholder", "domain"]),
            (website, "http://downloads.quenvar.org/{version}/", source,
             ["QUENVAR_RELEASE_URL", "https"]),
            (website, "https://downloads.quenvar.org/latest/", source,
             ["QUENVAR_RELEASE_URL", "lacks {version}"]),
            (website, address, "", ["QUENVAR_SOURCE_URL", "not set"]),
            (website, address, "https://www.example.com/quenvar/source/v{version}/",
             ["QUENVAR_SOURCE_URL", "placeholder"]),
            (website, address, "ftp://git.quenvar.org/", ["QUENVAR_SOURCE_URL", "https"]),
        ]
        for site, release_url, source_url, words in cases:
            with self.subTest(site=site, release_url=release_url, source_url=source_url):
                problems = release.check_settings(site, release_url, source_url, "1.0.0")
                self.assertEqual(1, len(problems), problems)
                for word in words:
                    self.assertIn(word, problems[0])

    def test_every_problem_is_told_at_once(self):
        problems = release.check_settings("http://www.example.com/",
                                          "https://www.example.com/quenvar/", None, "1.0.0")
        self.assertEqual(4, len(problems), problems)  # website; placeholder, {version}; source

    def test_the_draft_defaults_are_refused(self):
        problems = release.check_settings("http://www.example.com/", release.DRAFT_RELEASE_URL,
                                          release.DRAFT_SOURCE_URL, "1.0.0")
        self.assertEqual(3, len(problems), problems)


class Changelog(unittest.TestCase):
    TEXT = ("# Changelog\n\n## [Unreleased]\n\n## [1.1.0] - 2027-03-04\n\n- b\n\n"
            "## [1.0.0] - 2027-01-01\n\n- a\n\n"
            "[Unreleased]: https://git.quenvar.org/compare/v1.1.0...HEAD\n"
            "[1.1.0]: https://dl.quenvar.org/1.1.0/\n[1.0.0]: https://dl.quenvar.org/1.0.0/\n")

    def test_sections_and_links(self):
        cases = [("1.1.0", "2027-03-04", "https://dl.quenvar.org/1.1.0/"),
                 ("1.0.0", "2027-01-01", "https://dl.quenvar.org/1.0.0/"),
                 ("1.0", None, None), ("0.9.0", None, None), ("1.0.00", None, None)]
        for version, date, link in cases:
            with self.subTest(version=version):
                self.assertEqual(date, release.changelog_release(self.TEXT, version))
                self.assertEqual(link, release.changelog_link(self.TEXT, version))

    def test_forms_that_are_not_a_release_section(self):
        for text in ["## [1.0.0] - unreleased\n", "## 1.0.0 - 2027-01-01\n",
                     "### [1.0.0] - 2027-01-01\n", "## [1.0.0] 2027-01-01\n",
                     "## [1.0.0] - 2027-1-1\n", "text ## [1.0.0] - 2027-01-01\n"]:
            with self.subTest(text=text):
                self.assertIsNone(release.changelog_release(text, "1.0.0"))
        with self.assertRaises(ValueError):  # no such day
            release.changelog_release("## [1.0.0] - 2027-02-30\n", "1.0.0")

    def test_anchors(self):
        for version, date, anchor in [("1.0.0", "2027-01-01", "100---2027-01-01"),
                                      ("10.2.300", "2030-12-31", "102300---2030-12-31")]:
            with self.subTest(version=version):
                self.assertEqual(anchor, release.changelog_anchor(version, date))

    def test_the_repository_changelog(self):
        """CHANGELOG.md keeps the form: an Unreleased section first, the project's version
        dated, and a link reference for each section."""
        text = (Path(__file__).resolve().parents[2] / "CHANGELOG.md").read_text(encoding="utf-8")
        cmake = (Path(__file__).resolve().parents[2] / "CMakeLists.txt").read_text()
        version = re.search(r"project\(Quenvar VERSION ([0-9.]+)", cmake)[1]
        headings = [line for line in text.splitlines() if line.startswith("## ")]
        self.assertEqual("## [Unreleased]", headings[0])
        self.assertIsNotNone(release.changelog_release(text, version), headings)
        for heading in headings:
            name = heading[4:heading.index("]")]
            self.assertIsNotNone(release.changelog_link(text, name), f"no link for [{name}]")


class ShortNames(unittest.TestCase):
    def test_names(self):
        cases = [(["Quenvar.exe"], [None]), (["README.txt", "LICENSE.txt"], [None, None]),
                 (["quenvar-calc.exe"], ["QUENVA~1.EXE"]), (["SHA256SUMS"], ["SHA256~1"]),
                 (["quenvar-calc.exe", "quenvar-cli.exe"], ["QUENVA~1.EXE", "QUENVA~2.EXE"]),
                 (["a.json"], ["A~1.JSO"]), (["a b.txt"], ["AB~1.TXT"]),
                 (["x.tar.gz"], ["XTAR~1.GZ"]), (["ABCDEFGH"], [None])]
        for files, expected in cases:
            with self.subTest(files=files):
                taken = set()
                self.assertEqual(expected, [release.short_name(f, taken) for f in files])


class VersionInfo(unittest.TestCase):
    """release.version_info on a made-up program: a PE header, one section holding a
    resource directory with a VS_VERSION_INFO."""

    @staticmethod
    def node(key, value=b"", children=(), text=False):
        name = (key + "\0").encode("utf-16-le")
        head = 6 + len(name)
        pad = b"\0" * ((4 - head % 4) % 4)
        body = value + b"\0" * ((4 - len(value) % 4) % 4) + b"".join(children)
        length = head + len(pad) + len(body)
        count = len(value) // 2 if text else len(value)
        return struct.pack("<HHH", length, count, 1 if text else 0) + name + pad + body

    def program(self, version=(1, 2, 3, 4), language=0x0409, company="The Quenvar authors"):
        fixed = struct.pack("<13I", 0xFEEF04BD, 0x10000, version[0] << 16 | version[1],
                            version[2] << 16 | version[3], 0, 0, 0x3F, 0, 0x40004, 1, 0, 0, 0)
        strings = self.node(f"{language:04X}04B0", children=[
            self.node("CompanyName", (company + "\0").encode("utf-16-le"), text=True),
            self.node("OriginalFilename", "x.exe\0".encode("utf-16-le"), text=True)])
        info = self.node("VS_VERSION_INFO", fixed, [
            self.node("StringFileInfo", children=[strings]),
            self.node("VarFileInfo", children=[
                self.node("Translation", struct.pack("<HH", language, 1200))])])
        # Resource tree at RVA 0x1000 (file offset 0x200): type 16 -> name 1 -> language.
        def directory(entry_id, target):
            return struct.pack("<IIHHHH", 0, 0, 0, 0, 0, 1) + struct.pack("<II", entry_id, target)
        tree = directory(16, 0x80000000 | 24) + directory(1, 0x80000000 | 48) + \
            directory(language, 72) + struct.pack("<IIII", 0x1000 + 88, len(info), 0, 0)
        section = tree + info
        pe = bytearray(0x200)
        pe[0:2] = b"MZ"
        struct.pack_into("<I", pe, 0x3C, 0x40)
        pe[0x40:0x44] = b"PE\0\0"
        struct.pack_into("<HH", pe, 0x44, 0x14C, 1)  # machine, one section
        struct.pack_into("<H", pe, 0x54, 224)  # optional header size
        struct.pack_into("<H", pe, 0x58, 0x10B)
        struct.pack_into("<II", pe, 0x58 + 96 + 16, 0x1000, len(section))  # resource directory
        struct.pack_into("<8sIIII", pe, 0x58 + 224, b".rsrc", len(section), 0x1000,
                         len(section), 0x200)
        return bytes(pe) + section

    def test_reads_the_version_the_language_and_the_strings(self):
        for version, language in [((1, 2, 3, 4), 0x0409), ((255, 255, 65535, 0), 0x0804)]:
            with self.subTest(version=version):
                found = release.version_info(self.program(version, language))
                self.assertEqual(".".join(map(str, version)), found[0])
                self.assertEqual(language, found[1])
                self.assertEqual({"CompanyName": "The Quenvar authors",
                                  "OriginalFilename": "x.exe"}, found[2])

    def test_refuses_what_is_no_program(self):
        for data in [b"", b"ZM" + bytes(100), b"MZ" + bytes(0x3A) + b"\x40\0\0\0" + bytes(8)]:
            with self.subTest(data=data[:4]):
                with self.assertRaises((release.ReleaseError, struct.error)):
                    release.version_info(data)


class Manifests(unittest.TestCase):
    MSI_SUM = "ab" * 32
    ZIP_SUM = "cd" * 32
    SOURCE = "https://git.quenvar.org/quenvar/src/tag/v2.3.4/"
    COPYRIGHT = "Copyright (c) 2026 The Quenvar authors"

    def winget(self, address="https://example.com/q/{version}/"):
        base = release.release_base(address, "2.3.4")
        files = release.winget_manifests("2.3.4", "https://quenvar.org/",
                                         base + "Quenvar-2.3.4.msi", self.MSI_SUM, "2027-03-04",
                                         self.SOURCE, self.COPYRIGHT)
        return base, files

    def test_winget_addresses_follow_the_release_address(self):
        for address in ["https://example.com/q/{version}/", "https://dl.example.org/quenvar"]:
            base, files = self.winget(address)
            self.assertEqual(["Quenvar.Quenvar.yaml", "Quenvar.Quenvar.installer.yaml",
                              "Quenvar.Quenvar.locale.en-US.yaml"], list(files))
            docs = [check_release.read_yaml(text) for text in files.values()]
            for doc in docs:
                self.assertEqual(("Quenvar.Quenvar", "2.3.4", "1.12.0"),
                                 (doc["PackageIdentifier"], doc["PackageVersion"],
                                  doc["ManifestVersion"]))
            installer = docs[1]["Installers"][0]
            self.assertEqual(base + "Quenvar-2.3.4.msi", installer["InstallerUrl"])
            self.assertEqual(self.MSI_SUM.upper(), installer["InstallerSha256"])
            code = "{" + release.product_code("2.3.4") + "}"
            self.assertEqual(code, installer["ProductCode"])
            self.assertEqual([{"DisplayName": "Quenvar", "Publisher": "The Quenvar authors",
                               "DisplayVersion": "2.3.4", "ProductCode": code,
                               "UpgradeCode": "{1A321377-7604-4C48-9B37-7AEAD2D77D19}"}],
                             installer["AppsAndFeaturesEntries"])
            self.assertEqual(("msi", "user", "2027-03-04", ["quenvar-calc"],
                              {"InstallLocation": 'INSTALLDIR="<INSTALLPATH>"'}),
                             (docs[1]["InstallerType"], docs[1]["Scope"], docs[1]["ReleaseDate"],
                              docs[1]["Commands"], docs[1]["InstallerSwitches"]))
            self.assertEqual((self.SOURCE + "LICENSE",
                              self.SOURCE + "CHANGELOG.md#234---2027-03-04", self.COPYRIGHT),
                             (docs[2]["LicenseUrl"], docs[2]["ReleaseNotesUrl"],
                              docs[2]["Copyright"]))

    def test_winget_manifests_pass_the_official_schemas(self):
        _, files = self.winget()
        for (name, text), kind in zip(files.items(), ("version", "installer", "defaultLocale")):
            with self.subTest(name=name):
                self.assertEqual([], check_release.schema_errors(
                    check_release.read_yaml(text), check_release.WINGET_SCHEMAS[kind]))

    def test_the_schemas_catch_broken_manifests(self):
        """The copies are the real rules: a manifest that breaks one fails."""
        _, files = self.winget()
        installer = check_release.read_yaml(files["Quenvar.Quenvar.installer.yaml"])
        locale = check_release.read_yaml(files["Quenvar.Quenvar.locale.en-US.yaml"])
        cases = [
            ("installer", dict(installer, Scope="everyone"), "Scope"),
            ("installer", dict(installer, Commands=["quenvar-calc", "quenvar-calc"]), "Commands"),
            ("installer", dict(installer, InstallerSwitches={"InstallLocation": ""}),
             "InstallerSwitches"),
            ("installer", dict(installer, ReleaseDate="2027-13-01"), "ReleaseDate"),
            ("installer", dict(installer, Installers=[dict(installer["Installers"][0],
                                                           InstallerSha256="abc")]), "Installers"),
            ("installer", {k: v for k, v in installer.items() if k != "Installers"}, "(top)"),
            ("defaultLocale", dict(locale, LicenseUrl="ftp://x/"), "LicenseUrl"),
            ("defaultLocale", dict(locale, ReleaseNotesUrl="x" * 10), "ReleaseNotesUrl"),
            ("defaultLocale", dict(locale, Copyright="c"), "Copyright"),
            ("defaultLocale", {k: v for k, v in locale.items() if k != "Publisher"}, "(top)"),
            ("version", {"PackageIdentifier": "Quenvar", "PackageVersion": "1.0.0",
                         "DefaultLocale": "en-US", "ManifestType": "version",
                         "ManifestVersion": "1.12.0"}, "PackageIdentifier"),
        ]
        for kind, doc, where in cases:
            with self.subTest(kind=kind, where=where):
                errors = check_release.schema_errors(doc, check_release.WINGET_SCHEMAS[kind])
                self.assertTrue(any(e.startswith(where) for e in errors), errors)

    def scoop(self, address="https://example.com/q/{version}/"):
        base = release.release_base(address, "2.3.4")
        return json.loads(release.scoop_manifest(
            "2.3.4", "https://quenvar.org/", base + "Quenvar-2.3.4-win32.zip", self.ZIP_SUM,
            "Quenvar-2.3.4-win32", address))

    def test_scoop(self):
        text = release.scoop_manifest("2.3.4", "https://quenvar.org/",
                                      "https://example.com/q/2.3.4/Quenvar-2.3.4-win32.zip",
                                      self.ZIP_SUM, "Quenvar-2.3.4-win32",
                                      "https://example.com/q/{version}/")
        self.assertEqual({"version": "2.3.4",
                          "description": release.SHORT_DESCRIPTION,
                          "homepage": "https://quenvar.org/", "license": "MIT",
                          "url": "https://example.com/q/2.3.4/Quenvar-2.3.4-win32.zip",
                          "hash": self.ZIP_SUM, "extract_dir": "Quenvar-2.3.4-win32",
                          "bin": "quenvar-calc.exe", "shortcuts": [["Quenvar.exe", "Quenvar"]],
                          "checkver": {"url": "https://example.com/q/",
                                       "regex": r"Quenvar-([\d.]+)-win32\.zip"},
                          "autoupdate": {
                              "url": "https://example.com/q/$version/Quenvar-$version-win32.zip",
                              "extract_dir": "Quenvar-$version-win32",
                              "hash": {"url": "$baseurl/SHA256SUMS"}}},
                         json.loads(text))
        self.assertTrue(text.endswith("}\n"))

    def test_scoop_updates_follow_the_release_address(self):
        cases = [("https://dl.quenvar.org/r/v{version}", "https://dl.quenvar.org/r/",
                  "https://dl.quenvar.org/r/v$version/Quenvar-$version-win32.zip"),
                 ("https://dl.quenvar.org/{version}/win/", "https://dl.quenvar.org/",
                  "https://dl.quenvar.org/$version/win/Quenvar-$version-win32.zip")]
        for address, checkver, update in cases:
            with self.subTest(address=address):
                manifest = self.scoop(address)
                self.assertEqual(checkver, manifest["checkver"]["url"])
                self.assertEqual(update, manifest["autoupdate"]["url"])
                self.assertEqual([], check_release.schema_errors(manifest,
                                                                 check_release.SCOOP_SCHEMA))

    def test_the_scoop_schema_catches_broken_manifests(self):
        manifest = self.scoop()
        cases = [({k: v for k, v in manifest.items() if k != "version"}, "(top)"),
                 (dict(manifest, hash="xyz"), "hash"),
                 (dict(manifest, shortcuts=[["Quenvar.exe"]]), "shortcuts"),
                 (dict(manifest, autoupdate=dict(manifest["autoupdate"], sha="x")), "autoupdate"),
                 (dict(manifest, checkver={"url": manifest["checkver"]["url"], "rx": "x"}),
                  "checkver"),
                 (dict(manifest, homepages="https://quenvar.org/"), "(top)")]
        for doc, where in cases:
            with self.subTest(where=where):
                errors = check_release.schema_errors(doc, check_release.SCOOP_SCHEMA)
                self.assertTrue(any(e.startswith(where) for e in errors), errors)


class ReadMe(unittest.TestCase):
    def test_a_draft_says_so_first(self):
        text = "\ufeffQuenvar 1.0.0\r\n".encode()
        draft = release.readme_bytes(text, True)
        self.assertTrue(draft.startswith("\ufeffDRAFT".encode()))
        self.assertTrue(draft.endswith(text[3:]))
        self.assertEqual(text, release.readme_bytes(text, False))


if __name__ == "__main__":
    unittest.main()
