"""The emulator as a process: start-up, what its HTTP layer refuses,
requests signed by botocore, reply delays, recording, and stopping."""

import contextlib
import http.client
import json
import os
import select
import signal
import socket
import subprocess
import tempfile
import threading
import time
import unittest

from botocore.auth import SigV4Auth
from botocore.awsrequest import AWSRequest
from botocore.credentials import Credentials

from emulator import (ACCESS_KEY_ID, ACCESS_KEY_SECRET, EMULATOR, REGION,
                      WORKSPACE, EmulatorProcess, write_settings)


class EmulatorProcessTest(unittest.TestCase):

    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory()
        self.root = self._tmp.name
        write_settings(self.root, "http://unused")
        self.record = os.path.join(self.root, "requests.jsonl")

    def tearDown(self):
        self._tmp.cleanup()

    def start(self, script=None, args=()):
        script_path = None
        if script is not None:
            script_path = os.path.join(self.root, "script.json")
            with open(script_path, "w", encoding="utf-8") as f:
                json.dump(script, f)
        emulator = EmulatorProcess(self.root, self.record, script_path, args)
        self.addCleanup(emulator.stop)
        return emulator

    def send(self, emulator, method, body=b"", headers=None):
        connection = http.client.HTTPConnection("127.0.0.1", emulator.port,
                                                timeout=30)
        try:
            connection.request(method, "/", body=body, headers=headers or {})
            reply = connection.getresponse()
            return reply.status, reply.read()
        finally:
            connection.close()

    def test_refusals_are_json_envelopes_with_a_code(self):
        emulator = self.start()
        cases = [
            ("unsigned", "POST", b'{"Action":"GetJobRun"}', 403, 403,
             "signature check failed: missing Authorization header"),
            ("oversized body", "POST", b"x" * (1024 * 1024 + 1), 400, 400,
             "request body exceeds 1048576 bytes"),
            ("other method", "PUT", b"{}", None, None, "cannot serve PUT /"),
        ]
        for name, method, body, status, code, message in cases:
            with self.subTest(name):
                got_status, got_body = self.send(emulator, method, body)
                reply = json.loads(got_body)
                self.assertEqual(reply["Message"], message)
                self.assertEqual(reply["Code"], got_status)
                if status is not None:
                    self.assertEqual(got_status, status)
                    self.assertEqual(reply["Code"], code)

    @staticmethod
    def signed(emulator, action, **members):
        """The body and headers of a POST of `action`, with `members` in its
        body, signed by botocore."""
        body = json.dumps({"Action": action, "Version": "2024-08-14",
                           **members})
        request = AWSRequest(
            method="POST", url=f"http://127.0.0.1:{emulator.port}/",
            data=body.encode(),
            headers={"Action": action, "Content-Type": "application/json"})
        SigV4Auth(Credentials(ACCESS_KEY_ID, ACCESS_KEY_SECRET), "vxo",
                  REGION).add_auth(request)
        return body.encode(), dict(request.headers.items())

    def signed_post(self, emulator, action):
        """A POST of `action` signed by botocore, as http.client sends it."""
        return self.send(emulator, "POST", *self.signed(emulator, action))

    def test_records_requests_and_plays_scripted_replies_with_delay(self):
        emulator = self.start(script={"Actions": [{
            "Action": "GetJobRun",
            "Replies": [{"Status": 503, "Body": "<p>slow</p>",
                         "DelayMs": 400}]}]})
        started = time.monotonic()
        status, body = self.signed_post(emulator, "GetJobRun")
        self.assertGreaterEqual(time.monotonic() - started, 0.4)
        self.assertEqual((status, body), (503, b"<p>slow</p>"))

        recorded = emulator.requests()
        self.assertEqual(len(recorded), 1)
        self.assertEqual(recorded[0]["method"], "POST")
        self.assertEqual(recorded[0]["target"], "/")
        self.assertEqual(recorded[0]["body"],
                         '{"Action": "GetJobRun", "Version": "2024-08-14"}')
        self.assertIn({"name": "Action", "value": "GetJobRun"},
                      recorded[0]["headers"])
        self.assertEqual(os.stat(self.record).st_mode & 0o777, 0o600)

    @staticmethod
    def raw_exchange(emulator, body, headers):
        """Every byte the emulator sends back to one POST until it closes;
        the POST is sent as http.client sends it, Host first, on a
        connection kept open as the client keeps it. The emulator must
        close it soon: long before its 30 s keep-alive limit."""
        head = f"Host: 127.0.0.1:{emulator.port}\r\n" + "".join(f"{name}: {value}\r\n"
                       for name, value in headers.items())
        with socket.create_connection(("127.0.0.1", emulator.port),
                                      timeout=5) as connection:
            connection.sendall(
                f"POST / HTTP/1.1\r\n{head}Content-Length: {len(body)}\r\n"
                "\r\n".encode() + body)
            received = b""
            while chunk := connection.recv(4096):
                received += chunk
            return received

    def test_faults_answer_in_place_of_the_action_then_stop(self):
        emulator = self.start(args=(
            "--fault", "GetJobRun:503", "--fault", "StartJobRun:reset",
            "--fault=StartJobRun:reset-after"))
        get = self.signed(emulator, "GetJobRun", WorkspaceId=WORKSPACE,
                          JobRunId="jr-1")
        connection = http.client.HTTPConnection("127.0.0.1", emulator.port,
                                                timeout=30)
        with contextlib.closing(connection):
            connection.request("POST", "/", body=get[0], headers=get[1])
            reply = connection.getresponse()
            self.assertEqual(reply.status, 503)
            self.assertEqual(reply.getheader("Retry-After"), "1")
            self.assertEqual(json.loads(reply.read())["Code"], 503)
        self.assertEqual(self.send(emulator, "POST", *get)[0], 404)

        start = self.signed(emulator, "StartJobRun", WorkspaceId=WORKSPACE,
                            ReleaseVersion="3.4.3",
                            SparkSubmitData={"SparkDriverCores": 1})
        self.assertEqual(self.raw_exchange(emulator, *start), b"")
        self.assertEqual(self.send(emulator, "POST", *get)[0], 404,
                         "a reset comes before the run is created")
        self.assertEqual(self.raw_exchange(emulator, *start), b"")
        status, body = self.send(emulator, "POST", *get)
        self.assertEqual((status, json.loads(body)["Code"]), (200, 0),
                         "reset-after created the run")

    def test_secret_file_wins_over_the_settings(self):
        write_settings(self.root, "http://unused", secret="not-this-one")
        secret_file = os.path.join(self.root, "secret")
        with open(secret_file, "w", encoding="utf-8") as f:
            f.write(ACCESS_KEY_SECRET + "\r\n")
        emulator = self.start(script={"Actions": [{
            "Action": "GetJobRun", "Replies": [{"Status": 200,
                                                 "Body": "signed"}]}]},
            args=("--access-key-secret-file", secret_file))
        self.assertEqual(self.signed_post(emulator, "GetJobRun"),
                         (200, b"signed"))

    def test_idle_connections_neither_stay_nor_hold_up_others(self):
        emulator = self.start(script={"Actions": [{
            "Action": "GetJobRun", "Replies": [{"Status": 200,
                                                 "Body": "served"}]}]},
            args=("--idle-ms", "3000"))
        # Signed beforehand: between the idle connections' start and the
        # check that they are open, there is only the request to serve.
        request = self.signed(emulator, "GetJobRun")
        # More idle connections than a small pool of workers would have.
        idle = [socket.create_connection(("127.0.0.1", emulator.port),
                                         timeout=30) for _ in range(24)]
        try:
            self.assertEqual(self.send(emulator, "POST", *request),
                             (200, b"served"))
            # Served while every idle connection was still open: none of
            # them had to be dropped first to make room.
            readable, _, _ = select.select(idle, [], [], 0)
            self.assertEqual(readable, [])
            for connection in idle:
                connection.settimeout(20)
                self.assertEqual(connection.recv(1), b"")
        finally:
            for connection in idle:
                connection.close()

    def test_a_silent_connection_is_closed_after_the_idle_limit_given(self):
        emulator = self.start(args=("--idle-ms", "100"))
        opened = time.monotonic()
        connection = socket.create_connection(("127.0.0.1", emulator.port),
                                              timeout=30)
        with connection:
            self.assertEqual(connection.recv(1), b"")
        # Far sooner than after the default 5 s.
        self.assertLess(time.monotonic() - opened, 4)

    def test_a_stop_cuts_a_scripted_delay_short(self):
        emulator = self.start(script={"Actions": [{
            "Action": "GetJobRun", "Replies": [{"DelayMs": 60000}]}]})
        waiting = threading.Thread(
            target=lambda: self.signed_post(emulator, "GetJobRun"))
        waiting.start()
        deadline = time.monotonic() + 10
        while not emulator.requests() and time.monotonic() < deadline:
            time.sleep(0.05)
        started = time.monotonic()
        emulator.proc.send_signal(signal.SIGTERM)
        self.assertEqual(emulator.proc.wait(timeout=10), 0)
        self.assertLess(time.monotonic() - started, 5)
        waiting.join(timeout=10)

    def test_a_stop_ends_open_connections_instead_of_waiting_them_out(self):
        log = os.path.join(self.root, "emulator.log")
        emulator = self.start(args=("--idle-ms", "60000", "--log", log))
        kept = socket.create_connection(("127.0.0.1", emulator.port),
                                        timeout=30)
        kept.sendall(b"GET /_emulator/health HTTP/1.1\r\nHost: e\r\n\r\n")
        reply = b""
        while not reply.endswith(b'{"Status":"ok"}'):
            reply += kept.recv(4096)
        silent = socket.create_connection(("127.0.0.1", emulator.port),
                                          timeout=30)
        half_head = socket.create_connection(("127.0.0.1", emulator.port),
                                             timeout=30)
        half_head.sendall(b"GET /_emulator/health HTTP/1.1\r\n")
        # Accepted, not just queued by the kernel: a queued one is reset.
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            with open(log, encoding="utf-8") as f:
                if "connection 3 accepted" in f.read():
                    break
            time.sleep(0.05)
        with kept, silent, half_head:
            emulator.proc.send_signal(signal.SIGTERM)
            # Each would hold the stop for its 60 s idle limit (or the
            # 10 s head deadline).
            self.assertEqual(emulator.proc.wait(timeout=8), 0)
            for connection in (kept, silent):
                self.assertEqual(connection.recv(1), b"")
            # Its head ended by the stop, answered or not, but closed.
            while half_head.recv(4096):
                pass

    def test_stops_cleanly_on_interrupt(self):
        emulator = self.start()
        emulator.proc.send_signal(signal.SIGINT)
        self.assertEqual(emulator.proc.wait(timeout=10), 0)

    def test_start_up_failures_are_reported_on_standard_error(self):
        bad_script = os.path.join(self.root, "bad.json")
        with open(bad_script, "w", encoding="utf-8") as f:
            f.write('{"Actions":[{"Action":"A"}]}')
        secret = os.path.join(self.root, "secret")
        with open(secret, "w", encoding="utf-8") as f:
            f.write("S\n")
        empty = os.path.join(self.root, "empty")
        with open(empty, "w", encoding="utf-8") as f:
            f.write("\nS\n")
        cases = [
            (["--bogus"], 2, "cirrun-emulator: unknown option --bogus\n"),
            (["--port", "70000"], 2,
             'cirrun-emulator: --port must be 0..65535, got "70000"\n'),
            (["--time-scale", "0"], 2,
             'cirrun-emulator: --time-scale must be 1..1000, got "0"\n'),
            (["--max-runs", "-1"], 2,
             'cirrun-emulator: --max-runs must be 1..1024, got "-1"\n'),
            (["--idle-ms=3600001"], 2,
             'cirrun-emulator: --idle-ms must be 1..3600000, '
             'got "3600001"\n'),
            (["--fault", "GetJobRun:500"], 2,
             "cirrun-emulator: --fault KIND must be 503, 429, html502, "
             'reset or reset-after, got "GetJobRun:500"\n'),
            (["--access-key-secret", "S"], 2,
             "cirrun-emulator: unknown option --access-key-secret\n"),
            (["--access-key-id", "A", "--access-key-secret-file", secret,
              "--region", "r"], 1,
             "cirrun-emulator: no workspace (--workspace or --conf)\n"),
            (["--access-key-secret-file", empty], 1,
             f"cirrun-emulator: {empty}: no secret on the first line\n"),
            (["--access-key-secret-file", self.root], 1,
             f"cirrun-emulator: open {self.root}: not a regular file\n"),
            (["--conf", self.root, "--script", bad_script], 1,
             "cirrun-emulator: script: action A has no replies\n"),
        ]
        for args, status, first_line in cases:
            with self.subTest(args=args):
                proc = subprocess.run([EMULATOR, *args], capture_output=True,
                                      timeout=30, check=False)
                self.assertEqual(proc.returncode, status)
                self.assertEqual(proc.stdout, b"")
                self.assertTrue(proc.stderr.decode().startswith(first_line),
                                proc.stderr)


if __name__ == "__main__":
    unittest.main()
