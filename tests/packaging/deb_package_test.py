"""The Debian package: its control fields, its files, and the client run from
an extracted copy. Checks the package named by CIRRUN_DEB; scripts/package.sh
builds it and runs this check."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

SOURCE = os.environ.get("CIRRUN_SOURCE_DIR", "")

EXPECTED_FILES = {
    "usr/bin/spark-submit",
    "usr/bin/cirrun-emulator",
    "usr/share/man/man1/spark-submit.1.gz",
    "usr/share/man/man1/cirrun-emulator.1.gz",
    "usr/share/bash-completion/completions/spark-submit",
    "usr/share/zsh/vendor-completions/_spark-submit",
    "usr/share/fish/vendor_completions.d/spark-submit.fish",
    "usr/share/doc/spark-submit/README.md",
    "usr/share/doc/spark-submit/appversion",
    "usr/share/doc/spark-submit/connection.properties.example",
    "usr/share/doc/spark-submit/copyright",
    "usr/share/doc/spark-submit/changelog.gz",
}


def version():
    with open(os.path.join(SOURCE, "conf", "appversion")) as f:
        return f.read().split()[0]


class DebPackageTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp()
        cls.deb = os.environ["CIRRUN_DEB"]
        cls.root = os.path.join(cls.dir, "root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def field(self, name):
        return subprocess.run(["dpkg-deb", "-f", self.deb, name],
                              capture_output=True, text=True,
                              check=True).stdout.strip()

    def test_control_fields(self):
        self.assertEqual(self.field("Package"), "spark-submit")
        self.assertEqual(self.field("Version"), version())
        self.assertIn("Cirrun", self.field("Description"))
        self.assertIn("libc6", self.field("Depends"))
        self.assertIn("libssl3", self.field("Depends"))
        self.assertIn("libcurl4", self.field("Recommends"))

    def test_file_list(self):
        files = set()
        for base, _, names in os.walk(self.root):
            for name in names:
                files.add(os.path.relpath(os.path.join(base, name),
                                          self.root))
        self.assertEqual(files, EXPECTED_FILES)

    def test_extracted_client_and_emulator_run(self):
        env = {"PATH": os.environ["PATH"], "LC_ALL": "C.UTF-8"}
        bin_dir = os.path.join(self.root, "usr", "bin")
        client = subprocess.run(
            [os.path.join(bin_dir, "spark-submit"), "-h"], cwd=self.dir,
            env=env, capture_output=True, text=True)
        self.assertEqual(client.returncode, 0)
        self.assertTrue(client.stdout.startswith(
            'Use "-h, -help" for more information about a given command\n'))
        emulator = subprocess.run(
            [os.path.join(bin_dir, "cirrun-emulator"), "--help"], env=env,
            capture_output=True, text=True)
        self.assertEqual(emulator.returncode, 0)
        self.assertIn("--port", emulator.stdout)

    @unittest.skipUnless(shutil.which("fish"), "fish is not installed")
    def test_installed_fish_completion_completes(self):
        script = os.path.join(
            self.root, "usr/share/fish/vendor_completions.d/spark-submit.fish")
        run = subprocess.run(
            ["fish", "--no-config", "-c",
             'source $argv[1]; complete -C "spark-submit --engine ray --he"',
             script], cwd=self.dir, env={"PATH": os.environ["PATH"]},
            capture_output=True, text=True, check=True)
        self.assertEqual(run.stdout, "--head-cores\n--head-memory\n")

    def test_installed_manual_page_renders(self):
        page = os.path.join(self.root, "usr/share/man/man1/spark-submit.1.gz")
        run = subprocess.run(["man", "-l", "-Tutf8", page],
                             capture_output=True, text=True,
                             env={"PATH": os.environ["PATH"],
                                  "LC_ALL": "C.UTF-8", "MANWIDTH": "80"})
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("--qvs-secret-key", re.sub(r".\x08", "", run.stdout))

    def test_lintian_reports_no_errors(self):
        run = subprocess.run(["lintian", "--no-tag-display-limit", self.deb],
                             capture_output=True, text=True)
        errors = [line for line in run.stdout.splitlines()
                  if line.startswith("E:")]
        self.assertEqual(errors, [], run.stdout + run.stderr)


if __name__ == "__main__":
    unittest.main()
