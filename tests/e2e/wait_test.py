"""--wait against the emulator: the closing line and exit status for each
way a run ends, a time-out and an interrupt that leave the run alone, and a
driver-log follow that ends with the run having printed every line once."""

import re
import signal
import unittest

from emulator import EmulatorTestCase, header, run_end_script

RESOURCES = ["--driver-cores", "1", "--driver-memory", "1g",
             "--executor-cores", "1", "--executor-memory", "1g",
             "--num-executors", "1"]
RAY = ["--engine", "ray", "--head-cores", "1", "--head-memory", "1g",
       "--worker-cores", "1", "--worker-memory", "1g", "--num-workers", "1",
       "--entrypoint-cmd", "python main.py"]
FAILED = ["--conf", "cirrun.emulator.outcome=FAILED",
          "--conf", "cirrun.emulator.error-reason=boom"]
STEP = re.compile(r"^\S+ \S+ INFO driver: step (\d+)$", re.M)


def spark_submit(*more):
    return [*RESOURCES, *more, "app.py"]


def actions(requests):
    return [header(r, "Action") for r in requests]


class WaitTestCase(EmulatorTestCase):
    """Runs stay PENDING 200 ms, then RUNNING 1.5 s."""

    EMULATOR_ARGS = ("--pending-ms", "200", "--running-ms", "1500")

    def submitted_id(self, run):
        return re.search(r"JobRunId: (jr-\d+)", run.stdout).group(1)


class WaitEndTest(WaitTestCase):
    """How waits end, on every platform."""

    def tail_after_table(self, run):
        """What a submit printed after its submission data line."""
        return run.stdout.split("\n", 1)[1].split("  提交参数  | ")[1] \
            .split("\n", 1)[1]

    def test_each_end_has_its_line_and_status(self):
        # Each case waits on an emulator of its own, all at once.
        cases = [
            ("spark", spark_submit("--wait"), "GetJobRun", "SUCCEEDED", "", 0,
             "Get JobRunId: 【{id}】 Status: 【RUNNING】\n"
             "Get JobRunId: 【{id}】 Status: 【SUCCEEDED】\n"
             "作业运行【{id}】已结束，状态：【SUCCEEDED】\n"),
            ("spark", spark_submit("--wait"), "GetJobRun", "FAILED", "boom", 2,
             "Get JobRunId: 【{id}】 Status: 【RUNNING】\n"
             "Get JobRunId: 【{id}】 Status: 【FAILED】\n"
             "作业运行【{id}】未成功结束，状态：【FAILED】，原因：boom\n"),
            ("spark", spark_submit("--wait"), "GetJobRun", "Weird", "", 2,
             "Get JobRunId: 【{id}】 Status: 【RUNNING】\n"
             "Get JobRunId: 【{id}】 Status: 【Weird】\n"
             "作业运行【{id}】未成功结束，状态：【Weird】\n"),
            ("ray", [*RAY, "--wait"], "GetRayJobRun", "FAILED", "boom", 2,
             "Get JobRunId: 【{id}】 Status: 【RUNNING】\n"
             "Get JobRunId: 【{id}】 Status: 【FAILED】\n"
             "作业运行【{id}】未成功结束，状态：【FAILED】，原因：boom\n"),
            ("ray", [*RAY, "--wait"], "GetRayJobRun", "SUCCEEDED", "", 0,
             "Get JobRunId: 【{id}】 Status: 【RUNNING】\n"
             "Get JobRunId: 【{id}】 Status: 【SUCCEEDED】\n"
             "作业运行【{id}】已结束，状态：【SUCCEEDED】\n"),
        ]
        waits = []
        for _, args, action, state, reason, _, _ in cases:
            service = self.start_service(run_end_script(action, state, reason))
            waits.append(self.start_client(*args, env=service.env,
                                           cwd=service.cwd))
        for (engine, args, _, state, _, status, tail), wait in zip(cases,
                                                                   waits):
            with self.subTest(engine=engine, state=state):
                run = wait.finish()
                self.assertEqual(run.status, status, run.stdout + run.log)
                job_run_id = self.submitted_id(run)
                self.assertTrue(run.stdout.endswith(
                    tail.format(id=job_run_id)), run.stdout)

    def test_status_of_a_finished_run_answers_at_once(self):
        self.start_emulator(args=["--time-scale", "10",
                                  *self.EMULATOR_ARGS])
        job_run_id = self.submitted_id(self.run_client(*spark_submit()))
        self.wait_for_state(job_run_id, "SUCCEEDED")
        before = len(self.requests())
        run = self.run_client("--status", job_run_id, "--wait")
        self.assertEqual(run.status, 0)
        self.assertEqual(run.stdout,
                         "正在执行【STATUS】操作...\n"
                         f"Get JobRunId: 【{job_run_id}】 Status: 【SUCCEEDED】\n"
                         f"作业运行【{job_run_id}】已结束，状态：【SUCCEEDED】\n")
        self.assertEqual(actions(self.requests()[before:]), ["GetJobRun"])

    def test_a_run_killed_by_another_client_ends_the_wait_with_2(self):
        # Long enough that a slow start (Wine) cannot see it end first.
        self.start_emulator(args=["--pending-ms", "0", "--running-ms",
                                  "60000"])
        job_run_id = self.submitted_id(self.run_client(*spark_submit()))
        waiting = self.start_client("--status", job_run_id, "--wait")
        # Killed once the waiter has seen it run.
        waiting.read_until(lambda out: "Status: 【RUNNING】" in out)
        self.assertEqual(self.run_client("--kill", job_run_id).status, 0)
        run = waiting.finish()
        self.assertEqual(run.status, 2)
        self.assertTrue(run.stdout.endswith(
            f"作业运行【{job_run_id}】未成功结束，状态：【CANCELLED】，"
            "原因：job run was cancelled\n"), run.stdout)

    def test_timeout_leaves_the_run_going(self):
        self.start_emulator(args=["--pending-ms", "0", "--running-ms",
                                  "60000"])
        job_run_id = self.submitted_id(self.run_client(*spark_submit()))
        run = self.run_client("--engine", "spark", "--status", job_run_id,
                              "--wait", "--timeout", "2s")
        self.assertEqual(run.status, 124)
        self.assertTrue(run.stdout.endswith(
            f"等待超时：作业运行【{job_run_id}】仍未结束，状态：【RUNNING】。"
            f"继续等待：spark-submit --status {job_run_id} --wait\n"))
        again = self.run_client("--status", job_run_id)
        self.assertIn("Status: 【RUNNING】", again.stdout)

    def test_follow_until_the_end_prints_every_line_once(self):
        follows = []
        for args in (["--wait"], ["--wait", "-f"]):
            job_run_id = self.submitted_id(
                self.run_client(*spark_submit(*FAILED)))
            follows.append((args, job_run_id, self.start_client(
                "--logs", job_run_id, *args)))
        for args, job_run_id, follow in follows:
            with self.subTest(args=args):
                run = follow.finish()
                self.assertEqual(run.status, 2, run.stdout)
                steps = [int(n) for n in STEP.findall(run.stdout)]
                # 1.5 s of running: a line at every 200 ms before the end.
                self.assertEqual(steps, list(range(1, 8)), run.stdout)
                self.assertTrue(run.stdout.endswith(
                    "\n\n"
                    f"作业运行【{job_run_id}】未成功结束，状态：【FAILED】，"
                    "原因：boom\n"), run.stdout)
                self.assertNotIn("日志可能不完整", run.stdout)

    def test_submit_with_wait_and_follow_shows_the_log_from_its_start(self):
        run = self.run_client(*spark_submit("--wait", "-f"))
        self.assertEqual(run.status, 0, run.stdout)
        job_run_id = self.submitted_id(run)
        tail = self.tail_after_table(run)
        self.assertTrue(tail.startswith("Print driver logs\n"), tail)
        steps = [int(n) for n in STEP.findall(tail)]
        self.assertEqual(steps, list(range(1, 8)), tail)
        self.assertIn(f"Get JobRunId: 【{job_run_id}】 Status: 【SUCCEEDED】\n",
                      tail)
        self.assertTrue(tail.endswith(
            f"\n\n作业运行【{job_run_id}】已结束，状态：【SUCCEEDED】\n"), tail)


class WaitSignalTest(WaitTestCase):
    """Signals sent as POSIX delivers them."""

    def test_interrupt_stops_waiting_without_cancelling(self):
        self.start_emulator(args=["--pending-ms", "0", "--running-ms",
                                  "60000"])
        ray_id = self.submitted_id(self.run_client(*RAY))
        for sig, status in ((signal.SIGINT, 130), (signal.SIGTERM, 143)):
            with self.subTest(signal=sig):
                before = actions(self.requests()).count("GetRayJobRun")
                waiting = self.start_client("--engine", "ray", "--status",
                                            ray_id, "--wait")
                # The first read of the wait: it is waiting, and catching
                # the signals.
                self.wait_for_requests(
                    lambda requests, before=before:
                    actions(requests).count("GetRayJobRun") >= before + 2)
                waiting.proc.send_signal(sig)
                run = waiting.finish()
                self.assertEqual(run.status, status)
                self.assertEqual(
                    run.stdout,
                    "正在执行【STATUS】操作...\n"
                    f"Get JobRunId: 【{ray_id}】 Status: 【RUNNING】\n"
                    f"已停止等待：作业运行【{ray_id}】仍未结束，状态：【RUNNING】。"
                    f"继续等待：spark-submit --engine ray --status {ray_id} "
                    "--wait\n")
        self.assertNotIn("CancelRayJobRun", actions(self.requests()))

    def test_without_wait_follow_sends_what_it_always_sent(self):
        # A long log, so that there is always a tail page to print.
        job_run_id = self.submitted_id(self.run_client(
            *spark_submit("--name", "long-log-follow")))
        before = len(self.requests())
        waiting = self.start_client("--logs", job_run_id, "-f")
        # Interrupted once a follow page has come after the length and the
        # tail.
        waiting.read_until(lambda out: out.count("meta: ") >= 3)
        waiting.proc.send_signal(signal.SIGINT)
        self.assertEqual(waiting.finish().status, 0)
        self.assertEqual(set(actions(self.requests()[before:])),
                         {"GetSparkLog"})


def final_screen(text):
    """The lines a terminal shows once `text` has been written to it:
    colours left out, a carriage return going back to the line's start."""
    lines = []
    for line in re.sub(r"\x1b\[[0-9;]*m", "", text).split("\n"):
        cells, at = [], 0
        for char in line:
            if char == "\r":
                at = 0
                continue
            if at < len(cells):
                cells[at] = char
            else:
                cells.append(char)
            at += 1
        lines.append("".join(cells).rstrip())
    return lines


class WaitStatusLineTest(WaitTestCase):
    """The status line a wait keeps on a terminal."""

    EMULATOR_ARGS = ("--pending-ms", "200", "--running-ms", "2500")

    def test_terminal_shows_the_time_waited_and_the_screen_ends_clean(self):
        run = self.run_client_on_terminal(*spark_submit("--wait"))
        self.assertEqual(run.status, 0, run.stdout)
        drawn = [int(s) for s in re.findall(
            r"等待中：作业运行【jr-\d+】状态：【[A-Z]+】，已等待 (\d+)s",
            run.stdout)]
        self.assertEqual(drawn[0], 0)
        self.assertGreaterEqual(drawn[-1], 2)
        self.assertEqual(drawn, sorted(drawn))
        screen = final_screen(run.stdout)
        self.assertFalse([line for line in screen if "等待中" in line])
        self.assertTrue(screen[-2].startswith("作业运行【jr-"), screen)
        self.assertEqual(screen[-1], "")

    def test_a_pipe_never_gets_the_line(self):
        run = self.run_client(*spark_submit("--wait"))
        self.assertEqual(run.status, 0)
        self.assertNotIn("等待中", run.stdout)
        self.assertNotIn("\r", run.stdout)

    def test_dumb_terminal_never_gets_the_line(self):
        run = self.run_client_on_terminal(*spark_submit("--wait"),
                                          env={"TERM": "dumb"})
        self.assertEqual(run.status, 0)
        self.assertNotIn("等待中", run.stdout)


if __name__ == "__main__":
    unittest.main()
