"""cirrun-emulator --run-jobs: job runs executed as local processes, driven
by the real client: their output followed to the end, their exit status as
the run's State, kills of whole process groups, the queue of --max-runs,
paths kept inside the jobs folder, and no process left after a stop."""

import os
import re
import subprocess
import time
import unittest

from emulator import ACCESS_KEY_SECRET, EmulatorTestCase
from harness import CLIENT

RESOURCES = ["--driver-cores", "1", "--driver-memory", "1g",
             "--executor-cores", "1", "--executor-memory", "1g",
             "--num-executors", "1"]
RAY = ["--engine", "ray", "--head-cores", "1", "--head-memory", "1g",
       "--worker-cores", "1", "--worker-memory", "1g", "--num-workers", "1"]
PYTHON = "/usr/bin/python3"

# Prints N numbered lines, a pause between them, then exits with STATUS.
COUNTER = """import sys, time
count, pause, status = int(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3])
for n in range(1, count + 1):
    print(f"line {n}")
    if n % 3 == 0:
        print(f"note {n}", file=sys.stderr)
    time.sleep(pause)
print("about to end", file=sys.stderr)
sys.exit(status)
"""
# Prints its process group, then sleeps for as long as it is let.
SLEEPER = """import os, time
print(os.getpgrp())
time.sleep(120)
"""
BOUND = 20  # seconds any wait in these tests may take


def spark_submit(app, *args, more=()):
    return [*RESOURCES, *more, app, *args]


def submitted_id(stdout):
    return re.search(r"JobRunId: (jr-\d+)", stdout).group(1)


def group_alive(group):
    try:
        os.killpg(group, 0)
    except ProcessLookupError:
        return False
    return True


def pid_alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    return True


@unittest.skipUnless(os.path.exists(PYTHON), "needs python3")
class RunJobsTest(EmulatorTestCase):
    """Each test has its own jobs folder holding the test jobs."""

    def start_emulator(self, script=None, args=None, max_runs=2):
        self.jobs = os.path.join(self.root, "jobs")
        os.makedirs(self.jobs, exist_ok=True)
        for name, text in (("counter.py", COUNTER), ("sleeper.py", SLEEPER)):
            with open(os.path.join(self.jobs, name), "w",
                      encoding="utf-8") as f:
                f.write(text)
        if args is None:
            args = ["--run-jobs", self.jobs, "--max-runs", str(max_runs)]
        super().start_emulator(script, args)

    def submitted_id(self, run):
        return submitted_id(run.stdout)

    def output_of(self, job_run_id):
        path = os.path.join(self.jobs, ".runs", job_run_id + ".log")
        with open(path, encoding="utf-8") as f:
            return f.read()

    def run_folder(self, job_run_id):
        return os.path.join(self.jobs, ".runs", job_run_id)

    def write_job(self, name, text, mode=0o644):
        path = os.path.join(self.jobs, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        os.chmod(path, mode)
        return path

    def start_emulator_with(self, env, args=None):
        """Starts the emulator with `env` over the test's environment."""
        saved = dict(os.environ)
        os.environ.update(env)
        try:
            self.start_emulator(args=args)
        finally:
            os.environ.clear()
            os.environ.update(saved)

    def group_of(self, job_run_id):
        """The process group a sleeper printed (waits for it, bounded)."""
        deadline = time.monotonic() + BOUND
        while time.monotonic() < deadline:
            text = self.output_of(job_run_id)
            if text.endswith("\n"):
                return int(text)
            time.sleep(0.05)
        self.fail("the sleeper did not start")

    def state_of(self, job_run_id):
        run = self.run_client("--status", job_run_id)
        return re.search(r"Status: 【(\w+)】", run.stdout).group(1)

    def assert_group_ends(self, group):
        deadline = time.monotonic() + BOUND
        while group_alive(group) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertFalse(group_alive(group), "the job's processes are gone")

    def test_follow_shows_every_line_in_order_and_ends_with_status_0(self):
        run = self.run_client(*spark_submit("counter.py", "12", "0.1", "0",
                                            more=["--wait", "-f"]))
        self.assertEqual(run.status, 0, run.stdout)
        job_run_id = self.submitted_id(run)
        log = [line for line in run.stdout.split("\n")
               if re.fullmatch(r"(line|note) \d+|about to end", line)]
        want = []
        for n in range(1, 13):
            want.append(f"line {n}")
            if n % 3 == 0:
                want.append(f"note {n}")
        self.assertEqual(log, [*want, "about to end"], run.stdout)
        self.assertTrue(run.stdout.endswith(
            f"作业运行【{job_run_id}】已结束，状态：【SUCCEEDED】\n"), run.stdout)

    def test_exit_status_3_fails_with_the_reason_and_status_2(self):
        run = self.run_client(*spark_submit("counter.py", "2", "0", "3",
                                            more=["--wait"]))
        self.assertEqual(run.status, 2, run.stdout)
        job_run_id = self.submitted_id(run)
        self.assertTrue(run.stdout.endswith(
            f"作业运行【{job_run_id}】未成功结束，状态：【FAILED】，"
            "原因：exit status 3: about to end\n"), run.stdout)

    def test_kill_ends_the_process_group_and_the_run_is_killed(self):
        job_run_id = self.submitted_id(
            self.run_client(*spark_submit("sleeper.py")))
        group = self.group_of(job_run_id)
        self.assertEqual(self.state_of(job_run_id), "RUNNING")
        self.assertEqual(self.run_client("--kill", job_run_id).status, 0)
        self.assert_group_ends(group)
        run = self.run_client("--status", job_run_id, "--wait")
        self.assertEqual(run.status, 2, run.stdout)
        self.assertIn(f"作业运行【{job_run_id}】未成功结束，状态：【KILLED】",
                      run.stdout)

    def test_ray_entrypoint_is_a_shell_command_with_its_runtime_env(self):
        run = self.run_client(
            *RAY, "--entrypoint-cmd",
            "printf 'b\\na\\n' | sort > sorted.txt; echo \"$RAY_RUNTIME_ENV\"",
            "--runtime-env", '{"pip": ["x"]}', "--wait")
        self.assertEqual(run.status, 0, run.stdout)
        job_run_id = self.submitted_id(run)
        with open(os.path.join(self.run_folder(job_run_id), "sorted.txt"),
                  encoding="utf-8") as f:
            self.assertEqual(f.read(), "a\nb\n")
        self.assertEqual(self.output_of(job_run_id), '{"pip": ["x"]}\n')

    def test_paths_that_leave_the_jobs_folder_are_refused(self):
        with open(os.path.join(self.root, "outside.py"), "w",
                  encoding="utf-8") as f:
            f.write("print('escaped')\n")
        cases = [
            (spark_submit("../outside.py"),
             'path \\"../outside.py\\" leads outside the jobs folder'),
            (spark_submit(os.path.join(self.root, "outside.py")),
             "is absolute: give it relative to the jobs folder"),
            (spark_submit("counter.py", more=["--py-files", "../outside.py"]),
             'path \\"../outside.py\\" leads outside the jobs folder'),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                run = self.run_client(*args)
                self.assertEqual(run.status, 1, run.stdout)
                self.assertIn("执行【SUBMIT】失败", run.stdout)
                self.assertIn(message.replace('\\"', '"'), run.stdout)
        self.assertFalse(os.path.exists(os.path.join(self.jobs, ".runs")))
        self.assertIn("Total Application Num: 【0】",
                      self.run_client("--list").stdout)

    def test_max_runs_1_keeps_the_second_run_pending(self):
        self.start_emulator(max_runs=1)
        first = self.submitted_id(
            self.run_client(*spark_submit("sleeper.py")))
        group = self.group_of(first)
        second = self.submitted_id(
            self.run_client(*spark_submit("counter.py", "1", "0", "0")))
        self.assertEqual(self.state_of(second), "PENDING")
        self.assertEqual(self.run_client("--kill", first).status, 0)
        self.assert_group_ends(group)
        run = self.run_client("--status", second, "--wait")
        self.assertEqual(run.status, 0, run.stdout)
        self.assertEqual(self.output_of(second), "line 1\nabout to end\n")

    def test_stopping_the_emulator_ends_every_run(self):
        job_run_id = self.submitted_id(
            self.run_client(*spark_submit("sleeper.py")))
        group = self.group_of(job_run_id)
        self.stop_emulator()
        self.assertFalse(group_alive(group))

    def test_environment_without_secrets_and_java_not_found(self):
        # A PATH with python3 and without java.
        bin_dir = os.path.join(self.root, "bin")
        os.makedirs(bin_dir)
        os.symlink(PYTHON, os.path.join(bin_dir, "python3"))
        with open(os.path.join(self.jobs, "env.py"), "w",
                  encoding="utf-8") as f:
            f.write("import os\nprint(os.environ.get('PLAIN'), "
                    "os.environ.get('LEAKY'))\n")
        with open(os.path.join(self.jobs, "app.jar"), "wb"):
            pass
        saved = dict(os.environ)
        os.environ.update({"PATH": bin_dir, "PLAIN": "kept",
                           "LEAKY": f"x{ACCESS_KEY_SECRET}x"})
        try:
            self.start_emulator()
        finally:
            os.environ.clear()
            os.environ.update(saved)
        run = self.run_client(*spark_submit("env.py", more=["--wait"]))
        self.assertEqual(run.status, 0, run.stdout)
        self.assertEqual(self.output_of(self.submitted_id(run)),
                         "kept None\n")
        run = self.run_client(*spark_submit(
            "app.jar", more=["--class", "Main", "--wait"]))
        self.assertEqual(run.status, 2, run.stdout)
        self.assertTrue(run.stdout.endswith("原因：java not found\n"),
                        run.stdout)

    def test_twenty_runs_at_once_with_max_runs_2_all_end_complete(self):
        clients = [subprocess.Popen(
            [CLIENT, *spark_submit("counter.py", "15", "0", "0",
                                   more=["--name", f"load-{i}", "--wait",
                                         "-f"])],
            cwd=self.cwd, env=self.env(), stdout=subprocess.PIPE,
            stderr=subprocess.PIPE) for i in range(20)]
        outputs = []
        for client in clients:
            out, err = client.communicate(timeout=120)
            self.assertEqual(err, b"")
            self.assertEqual(client.returncode, 0, out.decode())
            outputs.append(out.decode())
        ids = set()
        for out in outputs:
            job_run_id = submitted_id(out)
            ids.add(job_run_id)
            lines = re.findall(r"^line (\d+)$", out, re.M)
            self.assertEqual(lines, [str(n) for n in range(1, 16)], out)
            self.assertTrue(out.endswith(
                f"作业运行【{job_run_id}】已结束，状态：【SUCCEEDED】\n"), out)
        self.assertEqual(len(ids), 20)

    def test_a_local_spark_runs_the_app_with_the_mapped_options(self):
        spark_home = os.path.join(self.root, "spark")
        # Records its arguments in its working directory, says where that
        # is, and fails.
        self.write_job("../spark/bin/spark-submit",
                       "#!/bin/sh\nprintf '%s\\n' \"$@\" > args.txt\n"
                       "echo \"local spark in $(pwd)\"\n"
                       "echo 'a warning' >&2\nexit 3\n", 0o755)
        # The client's own name, first on PATH: never what runs a job.
        decoy = self.write_job("../decoy/spark-submit",
                               "#!/bin/sh\necho decoy\n", 0o755)
        for name in ("app.py", "dep.py", "data/output.log", "lib.jar",
                     "env.zip"):
            self.write_job(name, "print('python itself')\n")
        self.start_emulator_with({
            "SPARK_HOME": spark_home,
            "PATH": os.path.dirname(decoy) + ":" + os.environ["PATH"]})
        run = self.run_client(
            "--driver-cores", "1", "--driver-memory", "2g",
            "--executor-cores", "2", "--executor-memory", "1g",
            "--num-executors", "3", "--name", "etl",
            "--class", "org.example.Main", "--conf", "spark.x=1",
            "--py-files", "dep.py", "--jars", "lib.jar",
            "--files", "data/output.log", "--archives", "env.zip",
            "--packages", "org.a:b:1", "--wait", "app.py", "--in", "a b")
        self.assertEqual(run.status, 2, run.stdout)
        job_run_id = self.submitted_id(run)
        self.assertTrue(run.stdout.endswith(
            "原因：exit status 3: a warning\n"), run.stdout)
        folder = self.run_folder(job_run_id)
        with open(os.path.join(folder, "args.txt"), encoding="utf-8") as f:
            args = f.read().split("\n")[:-1]
        self.assertEqual(args, [
            "--master", "local[6]", "--name", "etl",
            "--class", "org.example.Main", "--conf", "spark.x=1",
            "--py-files", os.path.join(folder, "dep.py"),
            "--jars", os.path.join(self.jobs, "lib.jar"),
            "--files", os.path.join(folder, "output.log"),
            "--archives", os.path.join(self.jobs, "env.zip"),
            "--packages", "org.a:b:1", "--driver-memory", "2g",
            os.path.join(self.jobs, "app.py"), "--in", "a b"])
        self.assertEqual(self.output_of(job_run_id),
                         f"local spark in {folder}\na warning\n")
        logs = self.run_client("--logs", job_run_id, "-n", "5")
        self.assertIn(f"local spark in {folder}\na warning\n", logs.stdout)

    def test_copies_are_in_the_jobs_own_folder_and_never_on_its_log(self):
        self.start_emulator()
        self.write_job("dep.py", "WORD = 'imported'\n")
        self.write_job("data/output.log", "a copied file\n")
        self.write_job("data/dep.py", "")
        self.write_job("reader.py",
                       "import os, dep\nprint(dep.WORD, os.getcwd())\n"
                       "print(open('output.log').read(), end='')\n")
        run = self.run_client(*spark_submit(
            "reader.py", more=["--py-files", "dep.py",
                               "--files", "data/output.log", "--wait"]))
        self.assertEqual(run.status, 0, run.stdout)
        job_run_id = self.submitted_id(run)
        self.assertEqual(
            self.output_of(job_run_id),
            f"imported {self.run_folder(job_run_id)}\na copied file\n")
        run = self.run_client(*spark_submit(
            "reader.py", more=["--py-files", "dep.py",
                               "--files", "data/dep.py"]))
        self.assertEqual(run.status, 1, run.stdout)
        self.assertIn('files "dep.py" and "data/dep.py" would both be copied '
                      'as "dep.py": give each file to copy a name of its own',
                      run.stdout)

    def test_output_beyond_the_cap_is_dropped_and_long_lines_are_cut(self):
        self.start_emulator(args=["--run-jobs", self.jobs,
                                  "--max-output-bytes", "100000"])
        self.write_job("flood.py", "print('a' * 50000)\nprint('b' * 100000)\n"
                       "print('never kept')\n")
        run = self.run_client(*spark_submit("flood.py", more=["--wait"]))
        self.assertEqual(run.status, 0, run.stdout)
        job_run_id = self.submitted_id(run)
        note = ("cirrun-emulator: the output exceeded 100000 bytes; the rest "
                "is dropped")
        self.assertEqual(self.output_of(job_run_id),
                         "a" * 50000 + "\n" + "b" * 49999 + "\n" + note + "\n")
        logs = self.run_client("--logs", job_run_id, "-n", "3").stdout
        self.assertIn("a" * 32768 + "[... cut: the line has 50000 bytes]\n" +
                      "b" * 32768 + "[... cut: the line has 49999 bytes]\n" +
                      note + "\n", logs)
        self.assertIn(note, self.run_client("--logs", job_run_id, "-n",
                                            "1").stdout)

    def test_a_kill_ends_what_the_job_detached_from_itself(self):
        run = self.run_client(
            *RAY, "--entrypoint-cmd",
            "setsid sleep 60 & echo $! > setsid.pid; "
            "sh -c 'setsid sleep 61 & echo $! > daemon.pid'; echo up; sleep 60")
        job_run_id = self.submitted_id(run)
        pids = []
        for name in ("setsid.pid", "daemon.pid"):
            path = os.path.join(self.run_folder(job_run_id), name)
            deadline = time.monotonic() + BOUND
            while time.monotonic() < deadline and not (
                    os.path.exists(path) and open(path).read().endswith("\n")):
                time.sleep(0.05)
            with open(path, encoding="utf-8") as f:
                pids.append(int(f.read()))
        self.assertEqual(self.run_client("--kill", job_run_id, *RAY).status, 0)
        for pid in pids:
            deadline = time.monotonic() + BOUND
            while pid_alive(pid) and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertFalse(pid_alive(pid), pid)


if __name__ == "__main__":
    unittest.main()
