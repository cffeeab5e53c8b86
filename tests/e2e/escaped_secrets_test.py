"""A settings secret holding bytes that JSON escapes, echoed by a hostile
service in every spelling a JSON writer may give it: no spelling of it
reaches standard output, standard error or ./log.log, in either mode, on a
pipe or a terminal."""

import json
import socket
import threading
import unittest

from emulator import write_settings
from harness import ClientTestCase

SECRET = 'AKS&<>"\\/\x01Z1'
# As TOML's basic string writes it.
SECRET_IN_SETTINGS = 'AKS&<>\\"\\\\/\\u0001Z1'


def spellings(secret):
    """The secret raw, as JSON escapes it, with every escapable byte in
    \\u00XX form (both letter cases), and with its control characters
    shown as \\x.. (the log, a terminal)."""
    def each_byte(lower):
        return "".join(
            (f"\\u{ord(c):04x}" if lower else f"\\u{ord(c):04X}")
            if c in '&<>"\\/' or ord(c) < 0x20 else c for c in secret)
    return [secret, json.dumps(secret)[1:-1], each_byte(True),
            each_byte(False), secret.replace("\x01", "\\x01"),
            json.dumps(secret).replace("\\u0001", "\\x01")[1:-1]]


def refusal():
    """A refusal whose texts hold every spelling, also in the body beside
    them, as a service quoting the request might."""
    echoed = " ".join(spellings(SECRET)[1:4])
    return ('{"Code":403,"Message":"bad key ' + echoed +
            '","RequestId":"req ' + echoed + '","Data":null}')


class Refuser:
    """Answers every request with the refusal."""

    def __init__(self):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        self.port = self.listener.getsockname()[1]
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                conn, _ = self.listener.accept()
            except OSError:
                return
            with conn:
                data = b""
                while b"\r\n\r\n" not in data:
                    chunk = conn.recv(65536)
                    if not chunk:
                        break
                    data += chunk
                body = refusal().encode()
                conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n"
                             b"Connection: close\r\n\r\n%s" % (len(body), body))

    def close(self):
        self.listener.close()


class EscapedSecretTest(ClientTestCase):

    def test_no_spelling_of_the_secret_leaves_the_process(self):
        server = Refuser()
        self.addCleanup(server.close)
        write_settings(self.conf, f"http://127.0.0.1:{server.port}",
                       secret=SECRET_IN_SETTINGS)
        for args in (["--status", "jr-1"],
                     ["--status", "jr-1", "--output", "json"],
                     ["--version"]):
            for terminal in (False, True):
                with self.subTest(args=args, terminal=terminal):
                    run = (self.run_client_on_terminal(*args) if terminal
                           else self.run_client_json(*args))
                    self.assertEqual(run.status, 1, run.stdout)
                    self.assertIn("bad key", run.stdout + run.stderr)
                    for where, text in (("stdout", run.stdout),
                                        ("stderr", run.stderr),
                                        ("log", run.log)):
                        for spelling in spellings(SECRET):
                            self.assertNotIn(spelling, text, where)


if __name__ == "__main__":
    unittest.main()
