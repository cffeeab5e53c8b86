"""The Spark suite again over the libcurl path: through an HTTP proxy, and
over https through a TLS terminator trusted by way of SSL_CERT_FILE."""

import tempfile
import unittest

import spark_commands_test as plain
from emulator import header, write_settings
from relays import HttpProxy, TlsTerminator, make_test_authority

SUITES = (plain.SparkCommandsTest, plain.SparkLifeCycleTest,
          plain.SparkLogsTest, plain.SparkServiceFailureTest)

NO_PROXY_VARIABLES = {name: None for name in (
    "http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
    "no_proxy", "NO_PROXY", "SSL_CERT_FILE", "SSL_CERT_DIR",
    "CURL_CA_BUNDLE")}


class Proxied:
    """Every client run has http_proxy set, so libcurl sends through the
    proxy."""

    def start_emulator(self, *args, **kwargs):
        super().start_emulator(*args, **kwargs)
        if getattr(self, "proxy", None) is None:
            self.proxy = HttpProxy()
            self.addCleanup(self.proxy.close)

    def stop_emulator(self):
        # The proxy marks what it forwards; nothing may bypass it.
        for recorded in self.emulator.requests() if self.emulator else []:
            self.assertEqual(header(recorded, "Connection"), "close",
                             recorded["target"])
        super().stop_emulator()

    def env(self, extra=None):
        return super().env({**NO_PROXY_VARIABLES,
                            "http_proxy": f"http://127.0.0.1:{self.proxy.port}",
                            **(extra or {})})


class OverTls:
    """The settings name an https endpoint: a TLS terminator in front of the
    emulator, its authority given by SSL_CERT_FILE."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls._authority_dir = tempfile.TemporaryDirectory()
        cls.ca, cls.cert, cls.key = make_test_authority(
            cls._authority_dir.name)

    @classmethod
    def tearDownClass(cls):
        cls._authority_dir.cleanup()
        super().tearDownClass()

    def start_emulator(self, *args, **kwargs):
        super().start_emulator(*args, **kwargs)
        self.tls = TlsTerminator(self.cert, self.key, self.emulator.port)
        self.addCleanup(self.tls.close)
        write_settings(self.conf, f"https://127.0.0.1:{self.tls.port}")

    def env(self, extra=None):
        return super().env({**NO_PROXY_VARIABLES, "SSL_CERT_FILE": self.ca,
                            **(extra or {})})


for suite in SUITES:
    for relay in (Proxied, OverTls):
        name = f"{suite.__name__}{relay.__name__}"
        globals()[name] = type(name, (relay, suite), {})
# Else the loader would find the last plain suite here and run it again.
del suite, relay, name


class TlsTrustTest(OverTls, plain.SparkTestCase):

    def test_refused_without_the_authority_and_accepted_with_it(self):
        run = self.run_client("--status", "jr-1", env={"SSL_CERT_FILE": None})
        self.assertEqual(run.status, 1)
        self.assertIn("certificate", run.stdout)
        self.assertEqual(self.requests(), [])
        # The terminator may see the handshake fail after the client ended.
        self.wait_until(lambda: self.tls.handshakes_failed > 0,
                        "the failed handshake")

        run = self.run_client("--status", "jr-1")
        self.assertEqual(len(self.requests()), 1)
        self.assertIn("失败，错误信息：", run.stdout)  # an unknown run, answered


class ProxyPasswordTest(plain.SparkTestCase):
    """libcurl quotes a proxy setting it cannot use in its error text."""

    PASSWORD = "Pr0xy-S3cret"

    def test_the_password_of_a_bad_proxy_setting_appears_nowhere(self):
        self.start_emulator()
        for variable, setting in (
                ("http_proxy", f"socks9://user:{self.PASSWORD}@127.0.0.1:1"),
                ("ALL_PROXY", f"http://user:{self.PASSWORD}@[bad:1"),
                ("all_proxy", "socks9://user:Pr0xy%2DS3cret@127.0.0.1:1")):
            for mode in ([], ["--output", "json"]):
                with self.subTest(variable=variable, mode=mode):
                    run = self.run_client_json(
                        "--status", "jr-1", *mode,
                        env={**NO_PROXY_VARIABLES, variable: setting})
                    self.assertEqual(run.status, 1, run.stdout)
                    self.assertIn("Unsupported proxy", run.stdout + run.stderr)
                    for where in (run.stdout, run.stderr, run.log):
                        self.assertNotIn(self.PASSWORD, where)
                        self.assertNotIn("Pr0xy%2DS3cret", where)


if __name__ == "__main__":
    unittest.main()
