#!/usr/bin/env python3
"""Tables of cases for packaging/release.py's parts that need no build: the release address,
the version rule, the YAML it writes, the zip's bytes, the codes and the manifests' fields.
(scripts/package.sh checks a whole release set with check_release.py.)"""

import io
import json
import os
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


class Manifests(unittest.TestCase):
    MSI_SUM = "ab" * 32
    ZIP_SUM = "cd" * 32

    def test_winget_addresses_follow_the_release_address(self):
        for address in ["https://example.com/q/{version}/", "https://dl.example.org/quenvar"]:
            base = release.release_base(address, "2.3.4")
            files = release.winget_manifests("2.3.4", "http://www.example.com/",
                                             base + "Quenvar-2.3.4.msi", self.MSI_SUM,
                                             COMMIT_TIME)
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
            self.assertEqual(("msi", "user", "2026-12-24"),
                             (docs[1]["InstallerType"], docs[1]["Scope"], docs[1]["ReleaseDate"]))

    def test_scoop(self):
        text = release.scoop_manifest("2.3.4", "http://www.example.com/",
                                      "https://example.com/q/2.3.4/Quenvar-2.3.4-win32.zip",
                                      self.ZIP_SUM, "Quenvar-2.3.4-win32")
        self.assertEqual({"version": "2.3.4",
                          "description": release.SHORT_DESCRIPTION,
                          "homepage": "http://www.example.com/", "license": "MIT",
                          "url": "https://example.com/q/2.3.4/Quenvar-2.3.4-win32.zip",
                          "hash": self.ZIP_SUM, "extract_dir": "Quenvar-2.3.4-win32",
                          "bin": "quenvar-calc.exe", "shortcuts": [["Quenvar.exe", "Quenvar"]]},
                         json.loads(text))
        self.assertTrue(text.endswith("}\n"))


if __name__ == "__main__":
    unittest.main()
