#!/usr/bin/env python3
"""scripts/package.sh as a packager runs it, in tables of cases (after the Windows and the
WebAssembly builds, which it reuses; scripts/test.sh runs it after the release set):

  - --out: an absolute folder, one relative to the folder the command is run from (with ".."
    and a trailing slash), each written and checked where it was asked for; the repository
    and the root refused;
  - --release: unset, placeholder, plain-http and version-less addresses refused before
    anything is built, each with a message that names the setting;
  - --sign: a throw-away self-signed code-signing certificate made with openssl signs both
    programs and the MSI; osslsigncode verifies every signature against it; two signed builds
    are the same bytes; a wrong or missing password stops the run; the password shows in no
    output;
  - --timestamp: a time-stamp server of the test's own (openssl ts behind a small HTTP server
    on 127.0.0.1) stamps the signatures; every stamp verifies, and two stamped builds differ
    in the signatures only.

    python3 tests/release/package_test.py     # work folder build/package-test
"""

import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest
import zipfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "packaging"))
sys.path.insert(0, str(ROOT / "tests" / "release"))
import release  # noqa: E402
from check_release import without_signature  # noqa: E402

WORK = ROOT / "build" / "package-test"
PACKAGE = ROOT / "scripts" / "package.sh"
# A password with the characters that a careless command line would break on.
PASSWORD = "pa ss$word;'1"
VERSION = release.read_inputs(ROOT / "build/win32/package/release-inputs.txt")["version"]


def package(*args, cwd=ROOT, env=None):
    """package.sh --no-setup ARGS in `cwd`: (exit code, stdout and stderr together)."""
    environment = {k: v for k, v in os.environ.items()
                   if k not in ("QUENVAR_RELEASE_URL", "QUENVAR_SOURCE_URL",
                                "QUENVAR_SIGN_PASSWORD")}
    environment.update(env or {})
    result = subprocess.run([str(PACKAGE), "--no-setup", *args], cwd=cwd, env=environment,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            timeout=600)
    return result.returncode, result.stdout


def set_files(folder):
    return {str(p.relative_to(folder)): p.read_bytes()
            for p in sorted(Path(folder).rglob("*")) if p.is_file()}


class Out(unittest.TestCase):
    def setUp(self):
        WORK.mkdir(parents=True, exist_ok=True)
        self.tmp = Path(tempfile.mkdtemp(prefix="out-", dir=WORK))

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def test_the_set_is_written_and_checked_where_asked(self):
        caller = self.tmp / "caller" / "sub"
        caller.mkdir(parents=True)
        cases = [  # (folder run from, --out, where the set must be)
            (ROOT, str(self.tmp / "absolute"), self.tmp / "absolute"),
            (caller, "relative/set", caller / "relative" / "set"),
            (caller, "../up", self.tmp / "caller" / "up"),
            (caller, str(self.tmp / "slash") + "/", self.tmp / "slash"),
            (caller, ".", caller),
        ]
        for cwd, out, where in cases:
            with self.subTest(out=out, cwd=str(cwd)):
                code, output = package("--out", out, cwd=cwd)
                self.assertEqual(0, code, output)
                self.assertIn(f"release set {where}: all checks held", output)
                self.assertIn(f"Quenvar-{VERSION}.msi", set_files(where))
                if cwd != ROOT and not Path(out).is_absolute():
                    self.assertFalse((ROOT / out / "SHA256SUMS").exists(),
                                     f"{out} taken from the repository's root")
                self.assertFalse(Path(str(where) + ".check").exists(), "the unpacked zip is left")

    def test_folders_that_would_empty_the_repository_are_refused(self):
        for out, cwd in [(str(ROOT), self.tmp), ("/", self.tmp), (".", ROOT),
                         ("..", ROOT / "scripts")]:
            with self.subTest(out=out, cwd=str(cwd)):
                code, output = package("--out", out, cwd=cwd)
                self.assertEqual(2, code, output)
                self.assertIn("would empty the repository", output)
        self.assertTrue((ROOT / "CMakeLists.txt").is_file())


class Release(unittest.TestCase):
    """The builds are configured with the draft website (http://www.example.com/), so every
    --release run is refused for it too; each case checks its own message besides."""

    def test_refusals(self):
        real = "https://dl.quenvar.org/q/{version}/"
        source = "https://git.quenvar.org/quenvar/src/tag/v{version}/"
        cases = [  # (arguments, environment, words of the message)
            ([], {}, ["QUENVAR_RELEASE_URL) is not set", "QUENVAR_SOURCE_URL) is not set"]),
            (["--release-url", "https://www.example.com/quenvar/releases/{version}/",
              "--source-url", source], {}, ["QUENVAR_RELEASE_URL", "placeholder"]),
            ([], {"QUENVAR_RELEASE_URL": "https://downloads.example.org/{version}/",
                  "QUENVAR_SOURCE_URL": source}, ["QUENVAR_RELEASE_URL", "placeholder"]),
            (["--release-url", "https://dl.quenvar.org/latest/", "--source-url", source], {},
             ["lacks {version}"]),
            (["--release-url", "http://dl.quenvar.org/{version}/", "--source-url", source], {},
             ["QUENVAR_RELEASE_URL", "https"]),
            (["--release-url", "https://localhost:8443/{version}/", "--source-url", source], {},
             ["QUENVAR_RELEASE_URL", "placeholder"]),
            (["--release-url", real, "--source-url", "https://127.0.0.1/src/"], {},
             ["QUENVAR_SOURCE_URL", "placeholder"]),
            (["--release-url", real, "--source-url", source], {},
             ["QUENVAR_WEBSITE", "not an https address"]),
        ]
        WORK.mkdir(parents=True, exist_ok=True)
        for args, env, words in cases:
            with self.subTest(args=args, env=env):
                out = WORK / "refused"
                shutil.rmtree(out, ignore_errors=True)
                code, output = package("--release", *args, "--out", str(out), env=env)
                self.assertNotEqual(0, code, output)
                self.assertIn("not a release", output)
                self.assertIn("QUENVAR_WEBSITE", output)
                for word in words:
                    self.assertIn(word, output)
                self.assertFalse(out.exists(), "a refused release wrote files")

    def test_a_release_with_real_settings_is_made_and_checked(self):
        """release.py set --release, as package.sh runs it, with inputs that name a real
        website and a changelog whose version section links to the release folder (the
        builds themselves carry the draft website): no draft notice, and the checks of a
        release hold."""
        tmp = Path(tempfile.mkdtemp(prefix="release-", dir=WORK))
        try:
            inputs_file = ROOT / "build/win32/package/release-inputs.txt"
            address = "https://dl.quenvar.org/q/{version}/"
            source = "https://git.quenvar.org/quenvar/src/tag/v{version}/"
            text = (ROOT / "CHANGELOG.md").read_text(encoding="utf-8")
            text = text.replace(f"[{VERSION}]: https://www.example.com/quenvar/releases/"
                                f"{VERSION}/", f"[{VERSION}]: https://dl.quenvar.org/q/{VERSION}/")
            (tmp / "CHANGELOG.md").write_text(text, encoding="utf-8")
            lines = []
            for line in inputs_file.read_text(encoding="utf-8").splitlines():
                key = line.partition("=")[0]
                lines.append({"website": "website=https://quenvar.org/",
                              "changelog": f"changelog={tmp / 'CHANGELOG.md'}"}.get(key, line))
            (tmp / "inputs.txt").write_text("\n".join(lines) + "\n", encoding="utf-8")
            page = ROOT / "build/web/src/app/quenvar.html"
            epoch = "1798761600"
            common = ["--inputs", str(tmp / "inputs.txt"), "--page", str(page),
                      "--release-url", address, "--source-url", source, "--epoch", epoch]
            for changelog_ok in (True, False):
                with self.subTest(changelog_ok=changelog_ok):
                    if not changelog_ok:  # the link of the section is not the release folder
                        (tmp / "CHANGELOG.md").write_text(
                            text.replace("https://dl.quenvar.org/q/", "https://dl.quenvar.org/x/"),
                            encoding="utf-8")
                    out = tmp / f"set-{changelog_ok}"
                    made = subprocess.run([sys.executable, str(ROOT / "packaging/release.py"),
                                           "set", "--release", *common, "--out", str(out)],
                                          capture_output=True, text=True)
                    if not changelog_ok:
                        self.assertNotEqual(0, made.returncode)
                        self.assertIn("not the release's folder", made.stderr)
                        self.assertFalse(out.exists())
                        continue
                    self.assertEqual(0, made.returncode, made.stderr)
                    checked = subprocess.run(
                        [sys.executable, str(ROOT / "tests/release/check_release.py"),
                         "--release", str(out), "--release-set", *common],
                        capture_output=True, text=True)
                    self.assertEqual(0, checked.returncode, checked.stdout + checked.stderr)
                    with zipfile.ZipFile(out / f"Quenvar-{VERSION}-win32.zip") as archive:
                        readme = archive.read(f"Quenvar-{VERSION}-win32/README.txt")
                    self.assertFalse(readme.decode("utf-8-sig").startswith("DRAFT"))
        finally:
            shutil.rmtree(tmp, ignore_errors=True)

    def test_a_draft_says_so(self):
        out = WORK / "draft"
        code, output = package("--out", str(out))
        self.assertEqual(0, code, output)
        self.assertIn("draft set in", output)
        with zipfile.ZipFile(out / f"Quenvar-{VERSION}-win32.zip") as archive:
            readme = archive.read(f"Quenvar-{VERSION}-win32/README.txt").decode("utf-8-sig")
        self.assertTrue(readme.startswith("DRAFT - not a release"), readme[:80])


def make_certificate(folder):
    """A self-signed code-signing certificate and its key, in a PKCS#12 file under PASSWORD;
    returns (the .pfx, the certificate in PEM)."""
    key, cert, pfx = folder / "key.pem", folder / "cert.pem", folder / "signer.pfx"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-sha256", "-days", "2",
                    "-nodes", "-subj", "/CN=Quenvar test signer", "-addext",
                    "extendedKeyUsage=codeSigning", "-addext", "keyUsage=digitalSignature",
                    "-keyout", str(key), "-out", str(cert)], check=True, capture_output=True)
    subprocess.run(["openssl", "pkcs12", "-export", "-inkey", str(key), "-in", str(cert),
                    "-out", str(pfx), "-passout", "env:QUENVAR_TEST_PASS"], check=True,
                   capture_output=True, env=dict(os.environ, QUENVAR_TEST_PASS=PASSWORD))
    return pfx, cert


def verify(path, cert):
    """osslsigncode verify against the test certificate: (exit code, its report)."""
    result = subprocess.run(["osslsigncode", "verify", "-in", str(path), "-CAfile", str(cert)],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return result.returncode, result.stdout


class Sign(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        WORK.mkdir(parents=True, exist_ok=True)
        cls.tmp = Path(tempfile.mkdtemp(prefix="sign-", dir=WORK))
        cls.pfx, cls.cert = make_certificate(cls.tmp)
        cls.runs = []
        for name in ("first", "second"):
            out = cls.tmp / name
            code, output = package("--sign", str(cls.pfx), "--out", str(out),
                                   env={"QUENVAR_SIGN_PASSWORD": PASSWORD})
            cls.runs.append((out, code, output))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_the_signed_set_is_made_and_checked(self):
        for out, code, output in self.runs:
            with self.subTest(out=out.name):
                self.assertEqual(0, code, output)
                self.assertIn(f"release set {out}: all checks held", output)
                self.assertIn("signed draft set in", output)

    def test_every_signature_verifies(self):
        out = self.runs[0][0]
        with zipfile.ZipFile(out / f"Quenvar-{VERSION}-win32.zip") as archive:
            for name in ("Quenvar.exe", "quenvar-calc.exe"):
                (self.tmp / name).write_bytes(archive.read(f"Quenvar-{VERSION}-win32/{name}"))
        for path in [self.tmp / "Quenvar.exe", self.tmp / "quenvar-calc.exe",
                     out / f"Quenvar-{VERSION}.msi"]:
            with self.subTest(file=path.name):
                code, report = verify(path, self.cert)
                self.assertEqual(0, code, report)
                self.assertIn("Signature verification: ok", report)
                self.assertIn("Quenvar test signer", report)
                self.assertIn("sha256", report.lower())

    def test_an_unsigned_program_fails_the_same_verification(self):
        """The verification above would catch a missing signature."""
        built = ROOT / "build/win32/src/app/quenvar-calc.exe"
        code, report = verify(built, self.cert)
        self.assertNotEqual(0, code, report)

    def test_two_signed_builds_are_the_same_bytes(self):
        first, second = set_files(self.runs[0][0]), set_files(self.runs[1][0])
        self.assertEqual(sorted(first), sorted(second))
        for name in first:
            with self.subTest(file=name):
                self.assertEqual(first[name], second[name])

    def test_sums_are_of_the_signed_files(self):
        out = self.runs[0][0]
        sums = dict(reversed(line.split("  ")) for line in
                    (out / "SHA256SUMS").read_text().splitlines())
        msi = (out / f"Quenvar-{VERSION}.msi").read_bytes()
        self.assertEqual(release.sha256(msi), sums[f"Quenvar-{VERSION}.msi"])
        self.assertIn(b"DigitalSignature".decode().encode("utf-16-le")[:8], msi)

    def test_refusals_and_the_password_kept_out_of_sight(self):
        cases = [  # (arguments, environment, exit code or None for any failure, words)
            (["--sign", str(self.pfx)], {"QUENVAR_SIGN_PASSWORD": "wrong"}, None,
             ["could not sign"]),
            (["--sign", str(self.pfx)], {}, 2, ["QUENVAR_SIGN_PASSWORD"]),
            (["--sign", str(self.tmp / "missing.pfx")], {"QUENVAR_SIGN_PASSWORD": PASSWORD},
             None, ["no certificate file"]),
            (["--timestamp", "https://tsa.quenvar.org/"], {}, 2, ["--timestamp needs --sign"]),
        ]
        for args, env, expected, words in cases:
            with self.subTest(args=args, env=sorted(env)):
                out = self.tmp / "refused"
                code, output = package(*args, "--out", str(out), env=env)
                self.assertNotEqual(0, code, output)
                if expected is not None:
                    self.assertEqual(expected, code, output)
                for word in words:
                    self.assertIn(word, output)
                self.assertNotIn(PASSWORD, output)
                self.assertFalse((out / "SHA256SUMS").exists(), "a refused run made a set")
        for _, _, output in self.runs:
            self.assertNotIn(PASSWORD, output)


TSA_CONFIG = """[ tsa ]
default_tsa = tsa_config
[ tsa_config ]
serial = {folder}/serial
signer_cert = {folder}/tsa.crt
signer_key = {folder}/tsa.key
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256
accuracy = secs:1
ordering = no
tsa_name = no
ess_cert_id_chain = no
ess_cert_id_alg = sha256
"""


class TimeStampServer:
    """An RFC 3161 time-stamp server on 127.0.0.1: each POSTed request is answered by
    `openssl ts -reply` with a throw-away certificate of its own."""

    def __init__(self, folder):
        self.folder = folder
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-sha256", "-days", "2",
                        "-nodes", "-subj", "/CN=Quenvar test TSA", "-addext",
                        "extendedKeyUsage=critical,timeStamping", "-addext",
                        "keyUsage=critical,digitalSignature", "-keyout", str(folder / "tsa.key"),
                        "-out", str(folder / "tsa.crt")], check=True, capture_output=True)
        (folder / "serial").write_text("01\n")
        (folder / "tsa.cnf").write_text(TSA_CONFIG.format(folder=folder))
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                query = self.rfile.read(int(self.headers["Content-Length"]))
                with tempfile.TemporaryDirectory(dir=server.folder) as tmp:
                    request, reply = Path(tmp, "request.tsq"), Path(tmp, "reply.tsr")
                    request.write_bytes(query)
                    subprocess.run(["openssl", "ts", "-reply", "-config",
                                    str(server.folder / "tsa.cnf"), "-queryfile", str(request),
                                    "-out", str(reply)], check=True, capture_output=True)
                    body = reply.read_bytes()
                self.send_response(200)
                self.send_header("Content-Type", "application/timestamp-reply")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class TimeStamp(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        WORK.mkdir(parents=True, exist_ok=True)
        cls.tmp = Path(tempfile.mkdtemp(prefix="stamp-", dir=WORK))
        cls.pfx, cls.cert = make_certificate(cls.tmp)
        cls.tsa = TimeStampServer(cls.tmp)
        cls.runs = []
        for name in ("first", "second"):
            out = cls.tmp / name
            code, output = package("--sign", str(cls.pfx), "--timestamp", cls.tsa.url,
                                   "--out", str(out), env={"QUENVAR_SIGN_PASSWORD": PASSWORD})
            cls.runs.append((out, code, output))

    @classmethod
    def tearDownClass(cls):
        cls.tsa.close()
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def programs(self, out):
        with zipfile.ZipFile(out / f"Quenvar-{VERSION}-win32.zip") as archive:
            return {name: archive.read(f"Quenvar-{VERSION}-win32/{name}")
                    for name in ("Quenvar.exe", "quenvar-calc.exe")}

    def test_every_signature_carries_a_verified_stamp(self):
        for out, code, output in self.runs:
            self.assertEqual(0, code, output)
            self.assertNotIn(PASSWORD, output)
            files = dict(self.programs(out))
            files[f"Quenvar-{VERSION}.msi"] = (out / f"Quenvar-{VERSION}.msi").read_bytes()
            for name, data in files.items():
                with self.subTest(run=out.name, file=name):
                    path = self.tmp / f"check-{name}"
                    path.write_bytes(data)
                    result = subprocess.run(["osslsigncode", "verify", "-in", str(path),
                                             "-CAfile", str(self.cert), "-TSA-CAfile",
                                             str(self.tmp / "tsa.crt")],
                                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                            text=True)
                    self.assertEqual(0, result.returncode, result.stdout)
                    self.assertIn("Timestamp Server Signature verification: ok", result.stdout)
                    self.assertIn("Signature verification: ok", result.stdout)

    def test_stamped_builds_differ_in_the_signatures_only(self):
        first, second = (self.programs(out) for out, _, _ in self.runs)
        for name in first:
            with self.subTest(file=name):
                built = (ROOT / "build/win32/src/app" / name).read_bytes()
                self.assertNotEqual(first[name], second[name], "the two stamps are the same")
                self.assertEqual(built, without_signature(first[name]))
                self.assertEqual(built, without_signature(second[name]))
        page = f"quenvar-{VERSION}.html"
        self.assertEqual(set_files(self.runs[0][0])[page], set_files(self.runs[1][0])[page])


if __name__ == "__main__":
    unittest.main(verbosity=2)
