"""Runs the built client in a temporary working and settings folder."""

import os
import pty
import select
import subprocess
import tempfile
import time
import unittest

BUILD_DIR = os.environ.get("CIRRUN_BUILD_DIR", os.path.join(
    os.path.dirname(__file__), "..", "..", "build"))
# CIRRUN_CLIENT names another program to run instead (the Windows build
# behind a Wine wrapper, for one).
CLIENT = os.environ.get("CIRRUN_CLIENT") or os.path.join(BUILD_DIR,
                                                         "spark-submit")

WAIT_TIMEOUT = 30  # seconds a test waits for something it expects

DEFAULT_SETTINGS = """[Properties]
AccessKeyId = "AKIDE2E"
AccessKeySecret = "e2e-secret-value"
Region = "cn-north-1"
Endpoint = "http://127.0.0.1:9"
WorkspaceId = "ws-e2e"
"""


class Run:
    """The outcome of one client run."""

    def __init__(self, status, stdout, log, stderr=""):
        self.status = status
        self.stdout = stdout
        self.log = log
        self.stderr = stderr


def log_text(cwd):
    """./log.log of a run in `cwd`, or None when there is none."""
    path = os.path.join(cwd, "log.log")
    if not os.path.isfile(path):  # a FIFO there would block the read
        return None
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


class Started:
    """A client run going on in the background, so that independent runs
    can overlap: start them all, then finish each."""

    def __init__(self, case, proc, cwd, timeout):
        self._case = case
        self.proc = proc
        self._cwd = cwd
        self._timeout = timeout
        self._read = b""

    def read_until(self, done):
        """Reads standard output as it comes until `done(text so far)`
        holds; fails when it ends first or after the time-out."""
        deadline = time.monotonic() + self._timeout
        fd = self.proc.stdout.fileno()
        while not done(self._read.decode("utf-8", errors="replace")):
            left = deadline - time.monotonic()
            ready, _, _ = select.select([fd], [], [], max(left, 0))
            chunk = os.read(fd, 65536) if ready else b""
            if not chunk:
                self._case.fail(f"output stopped early: {self._read!r}")
            self._read += chunk
        return self._read.decode("utf-8")

    def finish(self):
        """Waits for the end (killing the client after its time-out) and
        checks that it wrote nothing to standard error. The output holds
        what read_until read too."""
        try:
            out, err = self.proc.communicate(timeout=self._timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.communicate()
            raise
        self._case.assertEqual(err, b"", "standard error is never written")
        return Run(self.proc.returncode, (self._read + out).decode("utf-8"),
                   log_text(self._cwd))


def _kill_if_running(proc):
    if proc.poll() is None:
        proc.kill()
        proc.communicate()


class ClientTestCase(unittest.TestCase):
    """Each test gets a fresh working folder with a conf folder beside it,
    named WORK_FOLDER and CONF_FOLDER."""

    WORK_FOLDER = "work"
    CONF_FOLDER = "conf"

    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory()
        self.root = self._tmp.name
        self.cwd = os.path.join(self.root, self.WORK_FOLDER)
        self.conf = os.path.join(self.root, self.CONF_FOLDER)
        os.makedirs(self.cwd)
        os.makedirs(self.conf)
        self.write_settings(DEFAULT_SETTINGS)
        self.write_conf("appversion", "1.0.0\n")

    def tearDown(self):
        self._tmp.cleanup()

    def write_conf(self, name, text):
        with open(os.path.join(self.conf, name), "w", encoding="utf-8") as f:
            f.write(text)

    def write_settings(self, text):
        self.write_conf("connection.properties", text)

    def env(self, extra=None):
        env = {k: v for k, v in os.environ.items()
               if k not in ("NO_COLOR", "TERM", "ZVK_SPARK_SUBMIT_LOG_LEVEL",
                            "RUNEWIDTH_EASTASIAN", "CIRRUN_ACCESS_KEY_ID",
                            "CIRRUN_ACCESS_KEY_SECRET")}
        env["SPARK_CONF_DIR"] = self.conf
        env.update(extra or {})
        return {k: v for k, v in env.items() if v is not None}

    def log_text(self):
        return log_text(self.cwd)

    def wait_until(self, done, what):
        """Polls `done()` until it holds; fails, saying that `what` never
        came, after WAIT_TIMEOUT seconds."""
        deadline = time.monotonic() + WAIT_TIMEOUT
        while not done():
            if time.monotonic() > deadline:
                self.fail(f"{what} never came")
            time.sleep(0.02)

    def start_client(self, *args, env=None, cwd=None, timeout=60,
                     client=CLIENT):
        """Starts a run in `cwd` (the test's working folder when None); its
        `env` may name another SPARK_CONF_DIR. A run left unfinished is
        killed when the test ends."""
        cwd = cwd or self.cwd
        proc = subprocess.Popen([client, *args], cwd=cwd, env=self.env(env),
                                stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        self.addCleanup(_kill_if_running, proc)
        return Started(self, proc, cwd, timeout)

    def run_client(self, *args, env=None, timeout=60, client=CLIENT):
        return self.start_client(*args, env=env, timeout=timeout,
                                 client=client).finish()

    def run_client_json(self, *args, env=None, timeout=60):
        """Runs in JSON mode, the one mode that writes to standard error:
        the arguments should hold --output json."""
        proc = subprocess.run([CLIENT, *args], cwd=self.cwd, env=self.env(env),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=timeout, check=False)
        return Run(proc.returncode, proc.stdout.decode("utf-8"),
                   self.log_text(), proc.stderr.decode("utf-8"))

    def run_client_on_terminal(self, *args, env=None, timeout=60,
                               stream="stdout"):
        """Runs with standard output (or `stream` "stderr": standard error,
        the other one then read as the run's stderr or stdout) on a
        pseudo-terminal."""
        main, sub = pty.openpty()
        on_stderr = stream == "stderr"
        proc = subprocess.Popen([CLIENT, *args], cwd=self.cwd,
                                env=self.env(env),
                                stdout=subprocess.PIPE if on_stderr else sub,
                                stderr=sub if on_stderr else subprocess.PIPE)
        os.close(sub)
        chunks = []
        while True:
            ready, _, _ = select.select([main], [], [], timeout)
            if not ready:
                proc.kill()
                self.fail("client did not finish")
            try:
                chunk = os.read(main, 65536)
            except OSError:
                break
            if not chunk:
                break
            chunks.append(chunk)
        os.close(main)
        status = proc.wait(timeout=timeout)
        # A terminal turns "\n" into "\r\n".
        text = b"".join(chunks).decode("utf-8").replace("\r\n", "\n")
        if on_stderr:
            stdout = proc.stdout.read().decode("utf-8")
            proc.stdout.close()
            return Run(status, stdout, self.log_text(), stderr=text)
        stderr = proc.stderr.read().decode("utf-8")
        proc.stderr.close()
        return Run(status, text, self.log_text(), stderr=stderr)
