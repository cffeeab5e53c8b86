"""Starts the built emulator for end-to-end tests, points the client's
settings at it, and checks the signature of every request it received."""

import json
import os
import select
import signal
import subprocess
import time

from harness import BUILD_DIR, ClientTestCase
from sigv4_verify import signature_problem

EMULATOR = os.path.join(BUILD_DIR, "cirrun-emulator")

ACCESS_KEY_ID = "AKIDE2E"
ACCESS_KEY_SECRET = "e2e-secret-value"
REGION = "cn-north-1"
WORKSPACE = "ws-e2e"

START_TIMEOUT = 10
STOP_TIMEOUT = 10


def settings_text(endpoint, region=REGION, workspace=WORKSPACE,
                  access_key_id=ACCESS_KEY_ID, secret=ACCESS_KEY_SECRET):
    return (f'[Properties]\nAccessKeyId = "{access_key_id}"\n'
            f'AccessKeySecret = "{secret}"\nRegion = "{region}"\n'
            f'Endpoint = "{endpoint}"\nWorkspaceId = "{workspace}"\n')


def write_settings(conf_dir, endpoint, **keys):
    """Writes conf_dir/connection.properties for the client and the
    emulator: the e2e key, region and workspace, and `endpoint`."""
    with open(os.path.join(conf_dir, "connection.properties"), "w",
              encoding="utf-8") as f:
        f.write(settings_text(endpoint, **keys))


class EmulatorProcess:
    """One running emulator, listening on a free port of 127.0.0.1, with
    the settings of `conf_dir` and every request recorded to `record`."""

    def __init__(self, conf_dir, record, script=None, args=()):
        self.record = record
        command = [EMULATOR, "--port", "0", "--conf", conf_dir,
                   "--record", record, *args]
        if script is not None:
            command += ["--script", script]
        self.proc = subprocess.Popen(command, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE)
        line = self._first_line()
        prefix = b"listening on 127.0.0.1:"
        if not line.startswith(prefix):
            self.proc.kill()
            _, err = self.proc.communicate(timeout=STOP_TIMEOUT)
            raise RuntimeError(f"emulator did not start: {line!r} {err!r}")
        self.port = int(line[len(prefix):])
        self.endpoint = f"http://127.0.0.1:{self.port}"

    def _first_line(self):
        line = b""
        deadline = time.monotonic() + START_TIMEOUT
        while not line.endswith(b"\n"):
            left = deadline - time.monotonic()
            ready, _, _ = select.select([self.proc.stdout], [], [],
                                        max(left, 0))
            if not ready:
                break
            chunk = os.read(self.proc.stdout.fileno(), 1)
            if not chunk:
                break
            line += chunk
        return line

    def stop(self):
        """Stops it with SIGTERM; returns its exit status, or None when it
        had to be killed."""
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(timeout=STOP_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait(timeout=STOP_TIMEOUT)
            return None
        finally:
            self.proc.stdout.close()
            self.proc.stderr.close()
        return self.proc.returncode

    def requests(self):
        """Every request received so far, oldest first, as recorded."""
        if not os.path.exists(self.record):
            return []
        with open(self.record, encoding="utf-8") as f:
            return [json.loads(line) for line in f]


def header(recorded, name):
    """The value of header `name` (any case) of a recorded request."""
    for h in recorded["headers"]:
        if h["name"].lower() == name.lower():
            return h["value"]
    return None


class EmulatorTestCase(ClientTestCase):
    """A client test with an emulator of its own, started before each test.
    Its settings point the client at the emulator. When the test ends, the
    emulator must stop cleanly and botocore must accept the signature of
    every request it received."""

    EMULATOR_ARGS = ()

    def setUp(self):
        super().setUp()
        self.emulator = None
        self.start_emulator()

    def tearDown(self):
        try:
            self.stop_emulator()
        finally:
            super().tearDown()

    def start_emulator(self, script=None, args=None):
        """(Re)starts the emulator, optionally with a reply script (a dict,
        written as the --script file) and extra arguments."""
        self.stop_emulator()
        write_settings(self.conf, "http://127.0.0.1:9")
        script_path = None
        if script is not None:
            script_path = os.path.join(self.root, "script.json")
            with open(script_path, "w", encoding="utf-8") as f:
                json.dump(script, f)
        record = os.path.join(self.root, "requests.jsonl")
        if os.path.exists(record):
            os.remove(record)
        self.emulator = EmulatorProcess(
            self.conf, record, script_path,
            self.EMULATOR_ARGS if args is None else args)
        write_settings(self.conf, self.emulator.endpoint)

    def stop_emulator(self):
        if self.emulator is None:
            return
        emulator, self.emulator = self.emulator, None
        status = emulator.stop()
        self.assertEqual(status, 0, "the emulator stops cleanly on SIGTERM")
        for recorded in emulator.requests():
            problem = signature_problem(recorded, ACCESS_KEY_ID,
                                        ACCESS_KEY_SECRET, REGION)
            self.assertIsNone(problem, recorded["target"])

    def requests(self):
        return self.emulator.requests()
