"""The manual pages render cleanly and document every option there is."""

import os
import re
import subprocess
import unittest

SOURCE = os.environ["CIRRUN_SOURCE_DIR"]
PAGES = {name: os.path.join(SOURCE, "man", name + ".1")
         for name in ("spark-submit", "cirrun-emulator")}


def render(page, *options):
    """The page as text, without overstriking; `options` go to groff."""
    run = subprocess.run(["groff", "-man", "-Tutf8", "-ww", *options, page],
                         capture_output=True, text=True,
                         env={"PATH": os.environ["PATH"], "LC_ALL": "C.UTF-8"})
    run.stdout = re.sub(r".\x08", "", run.stdout)
    return run


def table(path, pattern):
    with open(os.path.join(SOURCE, path)) as f:
        return re.findall(pattern, f.read())


def client_options():
    """The names of `opts`, from its definition."""
    with open(os.path.join(SOURCE, "src/engines/options/opts.h")) as f:
        body = f.read().split(" opts = {", 1)[1].split("};", 1)[0]
    return re.findall(r'"(-[^"]+)"', body)


def emulator_options():
    """The options the emulator's usage text lists."""
    usage = table("src/emulator/main/command_line.cc",
                  r'(?s)kUsage = R"\((.*?)\)"')[0]
    return re.findall(r"^ +(?:-h, )?(--[a-z-]+)", usage, re.M)


class ManualPageTest(unittest.TestCase):

    def test_pages_render_without_warnings(self):
        for name, page in PAGES.items():
            with self.subTest(page=name):
                run = render(page)
                self.assertEqual(run.returncode, 0)
                self.assertEqual(run.stderr, "")
                self.assertIn("\nEXIT STATUS\n", run.stdout)

    def assert_documents(self, page, names):
        # No hyphenation and long lines: no name is split at a line end.
        text = render(PAGES[page], "-rHY=0", "-rLL=500n").stdout
        # Some formatters render a hyphen as U+2212.
        text = text.replace("\u2212", "-")
        missing = [name for name in names
                   if not re.search(r"(?<![\w-])" + re.escape(name) +
                                    r"(?![\w-])", text)]
        self.assertEqual(missing, [], "not in the manual page")

    def test_every_client_option_is_documented(self):
        names = client_options()
        self.assertEqual(len(names), 59)
        self.assert_documents("spark-submit", names)

    def test_environment_and_files_are_documented(self):
        self.assert_documents("spark-submit", [
            "SPARK_CONF_DIR", "ZVK_SPARK_SUBMIT_LOG_LEVEL", "NO_COLOR",
            "TERM", "RUNEWIDTH_EASTASIAN", "CIRRUN_ACCESS_KEY_ID",
            "CIRRUN_ACCESS_KEY_SECRET", "CredentialProcess", "http_proxy",
            "https_proxy",
            "all_proxy", "no_proxy", "SSL_CERT_FILE", "SSL_CERT_DIR",
            "CURL_CA_BUNDLE", "connection.properties", "appversion",
            "./log.log", "cirrun-emulator"])

    def test_every_emulator_option_is_documented(self):
        names = emulator_options()
        self.assertIn("--running-ms", names)
        self.assert_documents("cirrun-emulator", names + ["-h"])


if __name__ == "__main__":
    unittest.main()
