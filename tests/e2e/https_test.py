"""https over the client's own socket client: which libraries a run maps,
and an interrupt during a handshake that never ends."""

import os
import signal
import socket
import subprocess
import tempfile
import time
import unittest

import spark_commands_test as plain
from emulator import write_settings
from harness import CLIENT
from relays import TlsTerminator, make_test_authority
from spark_relayed_test import NO_PROXY_VARIABLES


def mapped_libraries(loader_trace):
    """The names of the shared libraries the dynamic loader opened."""
    return {os.path.basename(line.split("file=", 1)[1].split()[0])
            for line in loader_trace.splitlines() if "file=" in line}


class HttpsTest(plain.SparkTestCase):

    def traced_run(self, *args, env=None):
        proc = subprocess.run(
            [CLIENT, *args], cwd=self.cwd,
            env=self.env({**NO_PROXY_VARIABLES, "LD_DEBUG": "libs",
                          **(env or {})}),
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60,
            check=False)
        return proc, mapped_libraries(proc.stderr.decode())

    def test_each_run_maps_only_the_library_its_scheme_needs(self):
        self.start_emulator()
        proc, libraries = self.traced_run("--status", "jr-1")
        self.assertIn("失败，错误信息：", proc.stdout.decode())
        self.assertFalse([name for name in libraries
                          if "libssl" in name or "libcrypto" in name
                          or "libcurl" in name], libraries)

        with tempfile.TemporaryDirectory() as folder:
            ca, cert, key = make_test_authority(folder)
            tls = TlsTerminator(cert, key, self.emulator.port)
            self.addCleanup(tls.close)
            write_settings(self.conf, f"https://127.0.0.1:{tls.port}")
            proc, libraries = self.traced_run("--status", "jr-1",
                                              env={"SSL_CERT_FILE": ca})
        self.assertIn("失败，错误信息：", proc.stdout.decode())
        self.assertIn("libssl.so.3", libraries)
        self.assertFalse([name for name in libraries if "libcurl" in name],
                         libraries)

    def test_interrupt_ends_a_stalled_handshake_at_once(self):
        listener = socket.socket()
        self.addCleanup(listener.close)
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        write_settings(self.conf,
                       f"https://127.0.0.1:{listener.getsockname()[1]}")
        client = subprocess.Popen(
            [CLIENT, "--status", "jr-1"], cwd=self.cwd,
            env=self.env(NO_PROXY_VARIABLES), stdout=subprocess.PIPE,
            stderr=subprocess.PIPE)
        conn, _ = listener.accept()  # the hello is never answered
        self.addCleanup(conn.close)
        # Interrupted once its hello has come: the handshake is under way.
        conn.settimeout(10)
        self.assertNotEqual(conn.recv(1, socket.MSG_PEEK), b"")
        client.send_signal(signal.SIGINT)
        start = time.monotonic()
        try:
            out, err = client.communicate(timeout=5)
        finally:
            client.kill()
        self.assertLess(time.monotonic() - start, 2)
        # Killed by the signal, or (where the run watches for it) a failure.
        self.assertIn(client.returncode, (1, -signal.SIGINT), out)
        self.assertEqual(err, b"")


if __name__ == "__main__":
    unittest.main()
