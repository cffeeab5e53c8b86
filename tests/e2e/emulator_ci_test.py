"""cirrun-emulator as a fixture of a pipeline: a port that is its alone,
the port file and the health answer to wait on, and a workspace that a
restart on the same --state-file brings back as it was."""

import http.client
import json
import os
import re
import signal
import socket
import stat
import subprocess
import tempfile
import time
import unittest

from emulator import (EMULATOR, STOP_TIMEOUT, EmulatorProcess,
                      EmulatorTestCase, write_settings)
from harness import WAIT_TIMEOUT

UUID = re.compile(r"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-"
                  r"[0-9a-f]{12}")
PYTHON = "/usr/bin/python3"
RESOURCES = ["--driver-cores", "1", "--driver-memory", "1g",
             "--executor-cores", "1", "--executor-memory", "1g",
             "--num-executors", "1"]
RAY = ["--engine", "ray", "--head-cores", "1", "--head-memory", "1g",
       "--worker-cores", "1", "--worker-memory", "1g", "--num-workers", "1"]


def get(port, path, method="GET"):
    """(status, body) of an unsigned request."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    try:
        connection.request(method, path)
        reply = connection.getresponse()
        return reply.status, reply.read()
    finally:
        connection.close()


def start_emulator(conf, *args):
    """The emulator started as a pipeline starts it: in the background,
    its output unread."""
    return subprocess.Popen([EMULATOR, "--conf", conf, *args],
                            stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)


def end_group(group):
    """Ends what a run left behind its emulator's SIGKILL."""
    try:
        os.killpg(group, signal.SIGKILL)
    except ProcessLookupError:
        pass


def kill(proc):
    if proc.poll() is None:
        proc.kill()
    proc.communicate(timeout=STOP_TIMEOUT)


class PortTest(unittest.TestCase):

    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self._tmp.cleanup)
        self.root = self._tmp.name
        write_settings(self.root, "http://unused")

    def second_start(self, port, *args):
        """(status, standard error) of an emulator started on `port`."""
        proc = subprocess.run([EMULATOR, "--conf", self.root, "--port",
                               str(port), *args], capture_output=True,
                              timeout=STOP_TIMEOUT, check=False)
        return proc.returncode, proc.stderr.decode()

    def test_a_port_in_use_fails_the_start_and_the_holder_keeps_it(self):
        state_file = os.path.join(self.root, "state.json")
        first = EmulatorProcess(self.root, os.path.join(self.root, "r.jsonl"),
                                args=["--state-file", state_file])
        self.addCleanup(first.stop)
        state = os.stat(state_file)
        wildcard = socket.socket()
        self.addCleanup(wildcard.close)
        for option in (socket.SO_REUSEADDR, socket.SO_REUSEPORT):
            wildcard.setsockopt(socket.SOL_SOCKET, option, 1)
        wildcard.bind(("0.0.0.0", 0))
        wildcard.listen()
        cases = [("another emulator", first.port),
                 ("a listener on every address, sharing allowed",
                  wildcard.getsockname()[1])]
        for name, port in cases:
            with self.subTest(name):
                self.assertEqual(
                    self.second_start(port, "--state-file", state_file),
                    (1, f"cirrun-emulator: port {port} is in use\n"))
                self.assertEqual(os.stat(state_file).st_mtime_ns,
                                 state.st_mtime_ns, "the holder's state")
        for _ in range(8):
            self.assertEqual(get(first.port, "/_emulator/health")[0], 200)

    def test_port_file_and_health_are_there_to_wait_on(self):
        port_file = os.path.join(self.root, "port")
        proc = start_emulator(self.root, "--port-file", port_file)
        self.addCleanup(kill, proc)
        deadline = time.monotonic() + WAIT_TIMEOUT
        while not os.path.exists(port_file):
            self.assertLess(time.monotonic(), deadline, "no port file")
            time.sleep(0.02)
        with open(port_file, encoding="ascii") as f:
            text = f.read()
        self.assertRegex(text, r"^\d+\n$")
        port = int(text)
        self.assertEqual(get(port, "/_emulator/health"),
                         (200, b'{"Status":"ok"}'))
        for method, path in [("GET", "/_emulator/"),
                             ("GET", "/_emulator/ready"),
                             ("POST", "/_emulator/health")]:
            with self.subTest(f"{method} {path}"):
                status, body = get(port, path, method)
                self.assertEqual(status, 404)
                self.assertEqual(json.loads(body)["Message"],
                                 f"no such path: {path}")
        self.assertEqual(os.listdir(self.root).count("port"), 1)
        self.assertEqual([n for n in os.listdir(self.root)
                          if n.startswith("port.")], [], "no leftovers")


class StateFileTestCase(EmulatorTestCase):
    """Each test's emulator keeps its workspace in the test's state file;
    restart() starts it again on the same port and file."""

    EXTRA_ARGS = ()

    def start_emulator(self, script=None, args=None):
        self.state_file = os.path.join(self.root, "state.json")
        super().start_emulator(script, [
            "--state-file", self.state_file, *self.EXTRA_ARGS,
            *(args or [])])

    def restart(self, how):
        """Stops the emulator with signal `how`, then starts it again."""
        port = self.emulator.port
        if how == signal.SIGTERM:
            self.stop_emulator()
        else:
            emulator, self.emulator = self.emulator, None
            emulator.proc.kill()
            emulator.proc.communicate(timeout=STOP_TIMEOUT)
        self.start_emulator(args=["--port", str(port)])
        self.assertEqual(self.emulator.port, port)

    def detail_of(self, job_run_id, *engine):
        run = self.run_client(*engine, "--detail", job_run_id)
        self.assertEqual(run.status, 0, run.stdout)
        return run.stdout


class StateFileTest(StateFileTestCase):
    # Runs go through their whole life in a fraction of a second, on an
    # emulated clock that runs ahead of the wall clock.
    EXTRA_ARGS = ("--time-scale", "50")

    def views(self):
        """What every list, detail and status prints, request ids aside."""
        commands = [["--list"], ["--status", "jr-1"], ["--detail", "jr-1"],
                    ["--detail", "jr-2"], ["--status", "jr-3"],
                    ["--logs", "jr-1"],
                    ["--engine", "ray", "--list"],
                    ["--engine", "ray", "--detail", "jr-4"],
                    ["--engine", "tarn", "--list"],
                    ["--engine", "sync", "--list"]]
        views = {}
        for command in commands:
            run = self.run_client(*command)
            self.assertEqual(run.status, 0, run.stdout)
            views[" ".join(command)] = UUID.sub("<id>", run.stdout)
        return views

    def build_workspace(self):
        submits = [
            [*RESOURCES, "app.jar"],
            [*RESOURCES, "--conf", "cirrun.emulator.outcome=FAILED",
             "--conf", "cirrun.emulator.error-reason=no input", "app.py"],
            [*RESOURCES, "app.jar"],
            [*RAY, "--entrypoint-cmd", "python main.py"],
            ["--engine", "tarn", "--name", "a", "--sub-path", "/a"],
            ["--engine", "tarn", "--name", "b", "--token", "tk-b",
             "--sub-path", "/b"],
            ["--engine", "tarn", "--delete", "jfs-1"],
            ["--engine", "sync", "--name", "b", "--token", "tk-b",
             "--qvs-url", "bucket/dir/", "--sub-path", "/dir/"],
        ]
        for args in submits:
            self.assertEqual(self.run_client(*args).status, 0, args)
        self.assertEqual(self.run_client("--kill", "jr-3").status, 0)
        self.wait_for_state("jr-1", "SUCCEEDED")
        self.wait_for_state("jr-2", "FAILED")
        self.wait_for_state("jr-4", "SUCCEEDED", "--engine", "ray")
        self.wait_until(lambda: "SUCCEEDED" in self.run_client(
            "--engine", "sync", "--list").stdout, "the sync job's end")

    def test_a_restart_answers_as_before_and_numbers_on(self):
        for how in (signal.SIGTERM, signal.SIGKILL):
            with self.subTest(signal.Signals(how).name):
                self.start_emulator()
                if os.path.exists(self.state_file):
                    os.remove(self.state_file)
                self.restart(signal.SIGTERM)
                self.build_workspace()
                before = self.views()
                self.restart(how)
                self.assertEqual(self.views(), before)
                mode = os.stat(self.state_file).st_mode
                self.assertEqual(stat.S_IMODE(mode), 0o600)

                run = self.run_client(*RESOURCES, "app.jar")
                self.assertIn("JobRunId: jr-5", run.stdout)
                run = self.run_client("--engine", "tarn", "--name", "c",
                                      "--sub-path", "/c")
                self.assertIn('"JuiceFsId":"jfs-3"', run.stdout)
                run = self.run_client("--engine", "sync", "--name", "b",
                                      "--token", "tk-b", "--qvs-url", "q/",
                                      "--sub-path", "/")
                self.assertIn('"JobId":"sync-2"', run.stdout)

    def test_a_corrupt_state_file_fails_the_start_and_stays(self):
        self.stop_emulator()
        cases = [("not JSON", b'{"Version":1,'),
                 ("another version", b'{"Version":9}'),
                 ("not text", b"\x00\xff")]
        for name, text in cases:
            with self.subTest(name):
                with open(self.state_file, "wb") as f:
                    f.write(text)
                os.chmod(self.state_file, 0o644)
                before = os.stat(self.state_file)
                proc = subprocess.run(
                    [EMULATOR, "--conf", self.conf, "--state-file",
                     self.state_file], capture_output=True,
                    timeout=STOP_TIMEOUT, check=False)
                self.assertEqual(proc.returncode, 1)
                self.assertTrue(proc.stderr.decode().startswith(
                    f"cirrun-emulator: state file {self.state_file} is "
                    "corrupt: "), proc.stderr)
                self.assertEqual(proc.stdout, b"")
                with open(self.state_file, "rb") as f:
                    self.assertEqual(f.read(), text)
                after = os.stat(self.state_file)
                self.assertEqual((after.st_mtime_ns, after.st_mode),
                                 (before.st_mtime_ns, before.st_mode))


# Prints its process group, then sleeps for as long as it is let.
SLEEPER = """import os, time
print(os.getpgrp(), flush=True)
time.sleep(120)
"""


@unittest.skipUnless(os.path.exists(PYTHON), "needs python3")
class RunJobsStateTest(StateFileTestCase):

    def start_emulator(self, script=None, args=None):
        self.jobs = os.path.join(self.root, "jobs")
        os.makedirs(self.jobs, exist_ok=True)
        for name, text in (("sleeper.py", SLEEPER),
                           ("quick.py", "print('done')\n")):
            with open(os.path.join(self.jobs, name), "w",
                      encoding="utf-8") as f:
                f.write(text)
        super().start_emulator(script, ["--run-jobs", self.jobs,
                                        *(args or [])])

    def group_of(self, job_run_id):
        path = os.path.join(self.jobs, ".runs", job_run_id + ".log")
        deadline = time.monotonic() + WAIT_TIMEOUT
        while time.monotonic() < deadline:
            with open(path, encoding="utf-8") as f:
                text = f.read()
            if text.endswith("\n"):
                return int(text)
            time.sleep(0.05)
        self.fail("the sleeper did not start")

    def test_a_run_that_ends_unobserved_is_written_as_it_ends(self):
        self.assertEqual(self.run_client(*RESOURCES, "quick.py").status, 0)

        def saved_phase():
            with open(self.state_file, encoding="utf-8") as f:
                return json.load(f)["JobRuns"][0]["Local"]["Phase"]
        self.wait_until(lambda: saved_phase() == "completed",
                        "the run's end in the state file")
        self.restart(signal.SIGKILL)
        self.assertEqual(self.state("jr-1"), "SUCCEEDED")
        # Its output in the jobs folder is still its driver log.
        logs = self.run_client("--logs", "jr-1")
        self.assertEqual(logs.status, 0, logs.stdout)
        self.assertIn("\ndone\n", logs.stdout)

    def test_runs_alive_at_the_stop_come_back_failed(self):
        for how in (signal.SIGTERM, signal.SIGKILL):
            with self.subTest(signal.Signals(how).name):
                if os.path.exists(self.state_file):
                    os.remove(self.state_file)
                self.restart(signal.SIGTERM)
                self.assertEqual(self.run_client(
                    *RESOURCES, "quick.py").status, 0)
                self.wait_for_state("jr-1", "SUCCEEDED")
                self.assertEqual(self.run_client(
                    *RESOURCES, "sleeper.py").status, 0)
                group = self.group_of("jr-2")
                self.addCleanup(end_group, group)
                self.wait_for_state("jr-2", "RUNNING")
                done = self.detail_of("jr-1")

                self.restart(how)
                self.assertEqual(self.detail_of("jr-1"), done)
                self.assertEqual(self.state("jr-2"), "FAILED")
                run = self.run_client_json("--detail", "jr-2", "--output",
                                           "json")
                self.assertEqual(run.status, 0, run.stderr)
                ended = json.loads(run.stdout)
                self.assertEqual((ended["State"], ended["ErrorReason"]),
                                 ("FAILED", "emulator restarted"))
                self.assertNotEqual(ended["EndTime"], "")
                detail = self.detail_of("jr-2")
                # Still so after one more restart.
                self.restart(signal.SIGTERM)
                self.assertEqual(self.detail_of("jr-2"), detail)


if __name__ == "__main__":
    unittest.main()
