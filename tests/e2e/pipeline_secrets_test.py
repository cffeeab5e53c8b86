"""Secrets for pipelines against the emulator: the access key from the
environment or from a helper command, volume tokens from owner-only files
and secret --conf settings. Each signs or reaches the request, and none of
them reaches standard output, standard error or ./log.log."""

import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from unittest import mock

from emulator import (ACCESS_KEY_ID, ACCESS_KEY_SECRET, REGION, WORKSPACE,
                      EmulatorProcess, EmulatorTestCase, header,
                      settings_text)
from harness import CLIENT, log_text

LOAD_FAILED = "加载连接失败：{}\n"
INVALID = "参数错误：{}\n"
# Printed by every helper that fails: no failure text may quote it.
MARK = "helper-printed-this"

SPARK_SUBMIT = ["--name", "pi", "--driver-cores", "1", "--driver-memory",
                "1g", "--executor-cores", "1", "--executor-memory", "1g",
                "--num-executors", "1"]


class PipelineTestCase(EmulatorTestCase):
    EMULATOR_ARGS = ("--pending-ms", "600000")

    def settings_without_keys(self, extra=""):
        """The client's settings point at the emulator but hold no access
        key (the emulator read its own at start)."""
        return (f'[Properties]\nRegion = "{REGION}"\n'
                f'Endpoint = "{self.emulator.endpoint}"\n'
                f'WorkspaceId = "{WORKSPACE}"\n' + extra)

    def helper(self, name, body):
        """An executable helper script of `body` (Python), as its path."""
        path = os.path.join(self.root, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(f"#!{sys.executable}\nimport sys, time\n{body}\n")
        os.chmod(path, 0o700)
        return path

    def assert_nowhere(self, secret, *runs):
        for run in runs:
            for where, text in (("stdout", run.stdout), ("stderr", run.stderr),
                                ("log.log", run.log or "")):
                self.assertNotIn(secret, text, where)

    def bodies(self, action):
        return [r["body"] for r in self.requests()
                if header(r, "Action") == action]


class EnvironmentKeyTest(PipelineTestCase):

    def test_the_pair_signs_with_no_key_in_the_file(self):
        env = {"CIRRUN_ACCESS_KEY_ID": ACCESS_KEY_ID,
               "CIRRUN_ACCESS_KEY_SECRET": ACCESS_KEY_SECRET}
        # The emulator, too, takes the key from the environment when it
        # shares the client's keyless settings.
        self.stop_emulator()
        self.write_settings(settings_text("http://127.0.0.1:9", secret="",
                                          access_key_id=""))
        with mock.patch.dict(os.environ, env):
            self.emulator = EmulatorProcess(
                self.conf, os.path.join(self.root, "requests.jsonl"), None,
                self.EMULATOR_ARGS)
        self.write_settings(self.settings_without_keys())
        workspace = self.run_client_json("--detail-workspace", env=env)
        create = self.run_client_json("--engine", "tarn", "--name", "v",
                                      "--sub-path", "/v", env=env)
        self.assertEqual((workspace.status, create.status), (0, 0),
                         workspace.stdout + create.stdout)
        # botocore checks every signature when the emulator stops.
        self.assertEqual(len(self.requests()), 2)
        self.assertIn(f'"AccessKeyId":"{ACCESS_KEY_ID}","AccessKeySecret":'
                      f'"{ACCESS_KEY_SECRET}"', self.bodies("CreateJuiceFs")[0])
        self.assert_nowhere(ACCESS_KEY_SECRET, workspace, create)

    def test_one_variable_alone_fails_and_sends_nothing(self):
        for name in ("CIRRUN_ACCESS_KEY_ID", "CIRRUN_ACCESS_KEY_SECRET"):
            with self.subTest(variable=name):
                run = self.run_client_json("--detail-workspace",
                                           env={name: "value-alone"})
                self.assertEqual(run.status, 1)
                self.assertEqual(run.stdout, LOAD_FAILED.format(
                    "CIRRUN_ACCESS_KEY_ID and CIRRUN_ACCESS_KEY_SECRET must "
                    "be set together"))
        self.assertEqual(self.requests(), [])


class CredentialProcessTest(PipelineTestCase):

    def test_a_helper_printing_the_key_signs(self):
        helper = self.helper("vault", (
            'sys.stderr.write("helper-note\\n")\n'
            f'print(\'{{"AccessKeyId": "{ACCESS_KEY_ID}", '
            f'"AccessKeySecret": "\' + sys.argv[1] + \'", "Expiry": 1}}\')'))
        self.write_settings(self.settings_without_keys(
            f"CredentialProcess = \"'{helper}' {ACCESS_KEY_SECRET}\"\n"))
        run = self.run_client_json("--engine", "ray", "--list")
        self.assertEqual(run.status, 0, run.stdout)
        self.assertEqual(len(self.requests()), 1)
        self.assertEqual(run.stderr, "helper-note\n")
        self.assertNotIn(ACCESS_KEY_SECRET, run.stdout + (run.log or ""))

    def test_an_interrupt_ends_the_helper_too(self):
        pid_file = os.path.join(self.root, "helper.pid")
        helper = self.helper("slow", (
            "import os\n"
            f"open({pid_file!r}, 'w').write(str(os.getpid()))\n"
            "time.sleep(120)"))
        self.write_settings(self.settings_without_keys(
            f'CredentialProcess = "{helper}"\n'))
        proc = subprocess.Popen([CLIENT, "--list"], cwd=self.cwd,
                                env=self.env(), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        self.addCleanup(proc.kill)
        self.wait_until(lambda: os.path.exists(pid_file) and
                        os.path.getsize(pid_file) > 0, "the helper")
        with open(pid_file, encoding="ascii") as f:
            helper_pid = int(f.read())
        self.addCleanup(self.end_process, helper_pid)
        proc.send_signal(signal.SIGINT)
        self.assertEqual(proc.wait(timeout=10), -signal.SIGINT)

        def helper_ended():
            try:
                with open(f"/proc/{helper_pid}/stat", encoding="ascii") as f:
                    return f.read().rsplit(")", 1)[1].split()[0] == "Z"
            except FileNotFoundError:
                return True
        deadline = time.monotonic() + 5
        while not helper_ended() and time.monotonic() < deadline:
            time.sleep(0.02)
        self.assertTrue(helper_ended(), "the helper ended with the client")

    @staticmethod
    def end_process(pid):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass

    def test_failing_helpers_fail_with_their_text_within_the_limit(self):
        missing = os.path.join(self.root, "no-such-helper")
        cases = [
            ("exit-status", f"print('{MARK}'); sys.exit(3)", "exit status 3"),
            ("garbage", f"print('{MARK} {{')",
             "output is not a JSON object with AccessKeyId and "
             "AccessKeySecret"),
            ("sleeps", f"print('{MARK}', flush=True); time.sleep(20)",
             "timed out after 10s"),
            ("cannot be found", None,
             "cannot start: no such file or directory"),
        ]
        started = []
        for name, body, reason in cases:
            program = missing if body is None else self.helper(name, body)
            folder = tempfile.mkdtemp(dir=self.root)
            with open(os.path.join(folder, "connection.properties"), "w",
                      encoding="utf-8") as f:
                f.write(self.settings_without_keys(
                    f'CredentialProcess = "{program} --profile ci"\n'))
            with open(os.path.join(folder, "appversion"), "w") as f:
                f.write("1.0.0\n")
            # One run at a time would spend the helper's 10 s once anyway;
            # together they spend it once in all.
            proc = subprocess.Popen(
                [CLIENT, "--list"], cwd=folder,
                env=self.env({"SPARK_CONF_DIR": folder}),
                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            self.addCleanup(proc.kill)
            started.append((name, program, reason, folder, proc,
                            time.monotonic()))
        for name, program, reason, folder, proc, start in started:
            with self.subTest(helper=name):
                out, err = proc.communicate(timeout=30)
                self.assertLess(time.monotonic() - start, 11)
                self.assertEqual(proc.returncode, 1)
                self.assertEqual(out.decode(), LOAD_FAILED.format(
                    f"credential process {program}: {reason}"))
                text = out.decode() + err.decode() + (log_text(folder) or "")
                self.assertNotIn(MARK, text)
        self.assertEqual(self.requests(), [])


class TokenFileTest(PipelineTestCase):

    def token_file(self, name, content, mode=0o600):
        path = os.path.join(self.root, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(content)
        os.chmod(path, mode)
        return path

    def test_an_owner_only_file_gives_the_token(self):
        path = self.token_file("token", "tk-from-file-1\n")
        run = self.run_client("--engine", "tarn", "--name", "demo",
                              "--sub-path", "/data", "--token-file", path)
        self.assertEqual(run.status, 0, run.stdout)
        self.assertIn('"Token":"tk-from-file-1"',
                      self.bodies("CreateJuiceFs")[0])
        self.assertIn(f"--token-file {path}", run.log)
        key = self.token_file("key", "qk-from-file-2\r\n")
        run2 = self.run_client("--engine", "sync", "--name", "demo",
                               "--qvs-url", "b/d/", "--sub-path", "/d/",
                               f"--token-file={path}",
                               "--qvs-secret-key-file", key)
        self.assertEqual(run2.status, 0, run2.stdout)
        body = json.loads(self.bodies("CreateJuiceFsJob")[0])
        self.assertEqual((body["JuiceFsToken"], body["QvsAccessKeySecret"]),
                         ("tk-from-file-1", "qk-from-file-2"))
        for run_ in (run, run2):
            self.assertNotIn("tk-from-file-1", run_.stdout + run_.log)
            self.assertNotIn("qk-from-file-2", run_.stdout + run_.log)

    def test_files_that_are_not_private_small_and_regular_are_refused(self):
        fifo = os.path.join(self.root, "fifo")
        os.mkfifo(fifo, 0o600)
        folder = os.path.join(self.root, "folder")
        os.mkdir(folder, 0o700)
        cases = [
            (self.token_file("shared", "tk\n", 0o644),
             "must be readable by its owner only (chmod 600)"),
            (folder, "not a regular file"),
            (fifo, "not a regular file"),
            (self.token_file("big", "t" * (1 << 20)), "larger than 64 KiB"),
            (self.token_file("empty", ""), "it is empty"),
        ]
        for path, reason in cases:
            with self.subTest(reason=reason, path=path):
                run = self.run_client("--engine", "tarn", "--name", "demo",
                                      "--sub-path", "/data", "--token-file",
                                      path, timeout=10)
                self.assertEqual(run.status, 1)
                self.assertEqual(run.stdout, INVALID.format(
                    f"cannot use --token-file {path}: {reason}"))
        run = self.run_client("--engine", "tarn", "--sub-path", "/d",
                              "--token", "t", "--token-file", fifo)
        self.assertEqual(run.stdout, INVALID.format(
            "options --token and --token-file exclude each other"))
        self.assertEqual(self.requests(), [])


class ConfSecretTest(PipelineTestCase):

    def test_a_secret_setting_is_masked_in_every_text_and_sent(self):
        secret = "s3a-conf-secret"
        args = SPARK_SUBMIT + [
            "--conf", f"spark.hadoop.fs.s3a.secret.key={secret}",
            f"--conf=spark.hadoop.fs.s3a.access.key=AK", "app.py"]
        run = self.run_client_json(*args)
        self.assertEqual(run.status, 0, run.stdout)
        self.assertIn("spark.hadoop.fs.s3a.secret.key=******", run.log)
        self.assertIn("spark.hadoop.fs.s3a.access.key=******", run.log)
        body = json.loads(self.bodies("StartJobRun")[0])
        self.assertEqual(body["SparkSubmitData"]["Conf"],
                         [f"spark.hadoop.fs.s3a.secret.key={secret}",
                          "spark.hadoop.fs.s3a.access.key=AK"])
        job_run_id = "jr-1"  # the emulator's first run
        detail = self.run_client_json("--detail", job_run_id)
        document = self.run_client_json("--detail", job_run_id,
                                        "--output", "json")
        self.assertEqual((detail.status, document.status), (0, 0))
        self.assertIn("spark.hadoop.fs.s3a.access.key=******", detail.stdout)
        self.assertIn("spark.hadoop.fs.s3a.secret.key=******",
                      document.stdout)
        self.assert_nowhere(secret, run, detail, document)


if __name__ == "__main__":
    unittest.main()
