"""Starts the built emulator for end-to-end tests, points the client's
settings at it, and checks the signature of every request it received."""

import json
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time

from harness import BUILD_DIR, WAIT_TIMEOUT, ClientTestCase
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
        """Every request received so far, oldest first, as recorded; a
        line still being written is left for the next look."""
        if not os.path.exists(self.record):
            return []
        with open(self.record, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.endswith("\n")]


def header(recorded, name):
    """The value of header `name` (any case) of a recorded request."""
    for h in recorded["headers"]:
        if h["name"].lower() == name.lower():
            return h["value"]
    return None


def run_end_script(action, state, reason=""):
    """A script answering `action` for jr-1, the first run of an emulator:
    RUNNING at the first read, ended in `state` with `reason` at every
    later one, so that a wait sees both however its reads are timed."""
    running = {"JobRunId": "jr-1", "State": "RUNNING"}
    ended = dict(running, State=state, ErrorReason=reason,
                 EndTime="2026-01-01 00:00:02")
    return {"Actions": [{"Action": action, "Replies": [
        {"Body": json.dumps({"Code": 0, "Data": data})}
        for data in (running, ended)]}]}


class Service:
    """An emulator with client folders of its own beside the test's, for
    runs that overlap the test's own: start_client(..., env=service.env,
    cwd=service.cwd) runs against it."""

    def __init__(self, emulator, conf, cwd):
        self.emulator = emulator
        self.env = {"SPARK_CONF_DIR": conf}
        self.cwd = cwd


class EmulatorTestCase(ClientTestCase):
    """A client test with an emulator of its own, started before each test.
    Its settings point the client at the emulator. When the test ends, each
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

    def launch(self, folder, conf, script, args):
        """An emulator with the keys of the settings in `conf` and its
        script and record in `folder`; then points the settings at it."""
        write_settings(conf, "http://127.0.0.1:9")
        script_path = None
        if script is not None:
            script_path = os.path.join(folder, "script.json")
            with open(script_path, "w", encoding="utf-8") as f:
                json.dump(script, f)
        record = os.path.join(folder, "requests.jsonl")
        if os.path.exists(record):
            os.remove(record)
        emulator = EmulatorProcess(
            conf, record, script_path,
            self.EMULATOR_ARGS if args is None else args)
        write_settings(conf, emulator.endpoint)
        return emulator

    def start_emulator(self, script=None, args=None):
        """(Re)starts the emulator, optionally with a reply script (a dict,
        written as the --script file) and extra arguments."""
        self.stop_emulator()
        self.emulator = self.launch(self.root, self.conf, script, args)

    def start_service(self, script=None, args=None):
        """Another emulator, as start_emulator starts one, with client
        folders of its own (a Service); stopped and checked at the end."""
        folder = tempfile.mkdtemp(dir=self.root, prefix="service-")
        conf = os.path.join(folder, "conf")
        cwd = os.path.join(folder, "work")
        os.makedirs(conf)
        os.makedirs(cwd)
        shutil.copy(os.path.join(self.conf, "appversion"), conf)
        service = Service(self.launch(folder, conf, script, args), conf, cwd)
        self.addCleanup(self.check_stopped, service.emulator)
        return service

    def stop_emulator(self):
        if self.emulator is None:
            return
        emulator, self.emulator = self.emulator, None
        self.check_stopped(emulator)

    def check_stopped(self, emulator):
        status = emulator.stop()
        self.assertEqual(status, 0, "the emulator stops cleanly on SIGTERM")
        for recorded in emulator.requests():
            problem = signature_problem(recorded, ACCESS_KEY_ID,
                                        ACCESS_KEY_SECRET, REGION)
            self.assertIsNone(problem, recorded["target"])

    def requests(self):
        return self.emulator.requests()

    def wait_for_requests(self, done):
        """Polls the requests recorded so far until `done(requests)` holds;
        fails after WAIT_TIMEOUT seconds."""
        self.wait_until(lambda: done(self.requests()),
                        "the requests waited for")

    def state(self, job_run_id, *engine):
        """The State that --status prints for the run; `engine` holds the
        options naming the engine, if any."""
        run = self.run_client(*engine, "--status", job_run_id)
        self.assertEqual(run.status, 0, run.stdout)
        return re.search(r"Status: 【(\w*)】", run.stdout).group(1)

    def wait_for_state(self, job_run_id, wanted, *engine):
        """Asks for the run's State until it is `wanted`; returns the states
        seen, in order, each once. Fails after WAIT_TIMEOUT seconds."""
        seen = []
        deadline = time.monotonic() + WAIT_TIMEOUT
        while time.monotonic() < deadline:
            state = self.state(job_run_id, *engine)
            if not seen or seen[-1] != state:
                seen.append(state)
            if state == wanted:
                return seen
            time.sleep(0.05)
        self.fail(f"{job_run_id} never reached {wanted}: {seen}")
