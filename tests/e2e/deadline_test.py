"""--timeout ends the wait's request in flight: against a service that
answers the first read and then says nothing, and against one that stops
taking connections, a wait of 3 s ends with 124 within 5 s."""

import json
import socket
import threading
import time
import unittest

from emulator import write_settings
from harness import ClientTestCase

RUNNING = json.dumps({"Code": 0, "Message": "success", "RequestId": "r-1",
                      "Data": {"JobRunId": "jr-1", "State": "RUNNING"}})
TIMED_OUT = ("等待超时：作业运行【jr-1】仍未结束，状态：【RUNNING】。继续等待："
             "spark-submit --status jr-1 --wait\n")


class FirstReplyOnly:
    """Answers the first request with a running job run, then goes quiet:
    with `keep`, it holds every connection open and never answers again;
    without, it closes the first one and takes no connection after it, so
    that a new one stalls while connecting."""

    def __init__(self, keep):
        self.keep = keep
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(0)
        self.port = self.listener.getsockname()[1]
        self.held = []
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        conn, _ = self.listener.accept()
        self.held.append(conn)
        data = b""
        while b"\r\n\r\n" not in data:
            data += conn.recv(65536)
        body = RUNNING.encode()
        conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n%s\r\n%s" % (
            len(body), b"" if self.keep else b"Connection: close\r\n", body))
        if not self.keep:
            conn.close()
            # The accept queue full of connections of our own: the kernel
            # drops the client's handshake, and its connect waits.
            for _ in range(4):
                filler = socket.socket()
                filler.setblocking(False)
                filler.connect_ex(("127.0.0.1", self.port))
                self.held.append(filler)
            return
        while True:
            try:
                more, _ = self.listener.accept()
            except OSError:
                return
            self.held.append(more)

    def close(self):
        self.listener.close()
        for conn in self.held:
            conn.close()


class TimeoutEndsTheRequestInFlightTest(ClientTestCase):

    def test_silent_service_and_stalled_connect_end_at_the_deadline(self):
        for keep in (True, False):
            with self.subTest("silent" if keep else "stalled connect"):
                server = FirstReplyOnly(keep)
                self.addCleanup(server.close)
                write_settings(self.conf, f"http://127.0.0.1:{server.port}")
                started = time.monotonic()
                run = self.run_client("--status", "jr-1", "--wait",
                                      "--timeout", "3s", timeout=30)
                took = time.monotonic() - started
                self.assertEqual(run.status, 124, run.stdout)
                self.assertTrue(run.stdout.endswith(TIMED_OUT), run.stdout)
                self.assertLess(took, 5)


if __name__ == "__main__":
    unittest.main()
