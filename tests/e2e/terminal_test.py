"""Hostile service text on a terminal and in a pipe, a refused version, and
an interrupted log view whose standard output nobody reads."""

import fcntl
import json
import os
import signal
import subprocess
import termios
import time
import unittest

import spark_commands_test as spark
from harness import CLIENT, WAIT_TIMEOUT

# A reply message that would clear the screen and change colours if shown
# as received: ESC, CR, BEL, DEL and the C1 CSI (U+009B).
HOSTILE = "x\u001b[2J\r\u0007\u007f\u009b1m"
HOSTILE_SHOWN = "x\\x1b[2J\\x0d\\x07\\x7f\\x9b1m"
RED, RESET = "\x1b[31m", "\x1b[0m"
FAILED = "执行【{}】失败，错误信息：{}\n"


def reply_script(action, body):
    return spark.reply_script(action, {"Status": 200, "Body": body})


class ServiceTextTest(spark.SparkTestCase):

    def test_terminal_shows_controls_escaped_a_pipe_gets_every_byte(self):
        message = json.dumps({"Code": 500, "Message": HOSTILE})
        self.start_emulator(script=reply_script("GetJobRun", message))
        on_terminal = self.run_client_on_terminal("--status", "jr-1")
        self.assertEqual(on_terminal.status, 1)
        self.assertTrue(on_terminal.stdout.endswith(
            RED + FAILED.format("STATUS", HOSTILE_SHOWN) + RESET),
            ascii(on_terminal.stdout))
        in_pipe = self.run_client("--status", "jr-1")
        self.assertEqual(in_pipe.status, 1)
        self.assertTrue(in_pipe.stdout.endswith(
            FAILED.format("STATUS", HOSTILE)), ascii(in_pipe.stdout))

    def test_state_and_submitted_id_lines_escaped_on_a_terminal(self):
        run = {"JobRunId": "jr-1" + HOSTILE, "State": "RUNNING" + HOSTILE}
        self.start_emulator(script={"Actions": [
            {"Action": action, "Replies": [{"Status": 200, "Body": json.dumps(
                {"Code": 0, "Message": "success", "Data": run})}]}
            for action in ("GetJobRun", "StartJobRun")]})
        cases = (
            (("--status", "jr-1"),
             "Get JobRunId: 【jr-1】 Status: 【RUNNING{}】"),
            (spark.SUBMIT_ARGS, "作业提交成功, JobRunId: jr-1{}"))
        for args, line in cases:
            with self.subTest(args[0]):
                on_terminal = self.run_client_on_terminal(*args)
                self.assertEqual(on_terminal.status, 0, on_terminal.stdout)
                self.assertIn(line.format(HOSTILE_SHOWN), on_terminal.stdout)
                self.assertNotIn("\x1b[2J", on_terminal.stdout)
                in_pipe = self.run_client(*args)
                self.assertIn(line.format(HOSTILE), in_pipe.stdout)

    def test_submission_data_line_escapes_what_json_leaves(self):
        # JSON escapes ESC, but not DEL nor the C1 CSI.
        run = {"JobRunId": "jr-1", "State": "RUNNING",
               "SparkSubmitData": {"Name": "n\u007f\u009b2J"}}
        self.start_emulator(script=reply_script("GetJobRun", json.dumps(
            {"Code": 0, "Message": "success", "Data": run})))
        on_terminal = self.run_client_on_terminal("--detail", "jr-1")
        self.assertEqual(on_terminal.status, 0, on_terminal.stdout)
        self.assertIn('  提交参数  |  {"Name":"n\\x7f\\x9b2J",',
                      on_terminal.stdout)
        self.assertNotIn("\u009b", on_terminal.stdout)
        in_pipe = self.run_client("--detail", "jr-1")
        self.assertIn('{"Name":"n\u007f\u009b2J",', in_pipe.stdout)

    def test_wait_after_a_submit_shows_the_services_id_escaped(self):
        # The id comes from the submit's reply, the cancel's failure from
        # its own: every line of the wait shows both escaped.
        def replies(action, *bodies):
            return {"Action": action, "Replies": [
                {"Status": 200, "Body": json.dumps(body)} for body in bodies]}
        run = {"JobRunId": "jr-1" + HOSTILE, "State": "RUNNING"}
        self.start_emulator(script={"Actions": [
            replies("StartJobRun",
                    {"Code": 0, "Data": dict(run, State="PENDING")}),
            replies("GetJobRun", {"Code": 0, "Data": run}),
            replies("CancelJobRun", {"Code": 500, "Message": HOSTILE})]})
        on_terminal = self.run_client_on_terminal(
            *spark.SUBMIT_ARGS[:-2], "--wait", "--timeout", "3",
            "--cancel-on-exit", *spark.SUBMIT_ARGS[-2:])
        self.assertEqual(on_terminal.status, 124, on_terminal.stdout)
        self.assertNotIn("\x1b[2J", on_terminal.stdout)
        shown_id = "jr-1" + HOSTILE_SHOWN
        for line in (f"Get JobRunId: 【{shown_id}】 Status: 【RUNNING】",
                     f"取消作业运行【{shown_id}】失败：{HOSTILE_SHOWN}",
                     f"spark-submit --status {shown_id} --wait"):
            self.assertIn(line, on_terminal.stdout)

    def test_json_wait_lines_escaped_by_standard_errors_own_terminal(self):
        run = json.dumps({"Code": 0, "Message": "success", "Data": {
            "JobRunId": "jr-1", "State": HOSTILE, "EndTime": "2026-01-01",
            "ErrorReason": HOSTILE}})
        self.start_emulator(script=reply_script("GetJobRun", run))
        ended = "作业运行【jr-1】未成功结束，状态：【{0}】，原因：{0}\n"
        args = ("--status", "jr-1", "--wait", "--output", "json")
        on_terminal = self.run_client_on_terminal(*args, stream="stderr")
        self.assertEqual(on_terminal.status, 2)
        self.assertIn(ended.format(HOSTILE_SHOWN), on_terminal.stderr)
        self.assertEqual(json.loads(on_terminal.stdout)["State"], HOSTILE)
        # Standard output on a terminal does not make the lines escaped.
        in_pipe = self.run_client_on_terminal(*args)
        self.assertEqual(in_pipe.status, 2)
        self.assertIn(ended.format(HOSTILE), in_pipe.stderr)

    def test_version_on_a_terminal_and_in_a_pipe(self):
        self.start_emulator(script=reply_script("GetClientVersion",
                                                "9.9\u009b\u001b]0;t\u0007"))
        on_terminal = self.run_client_on_terminal("--version")
        self.assertEqual(on_terminal.status, 0)
        self.assertTrue(on_terminal.stdout.endswith(
            "Client Version: 9.9\\x9b\\x1b]0;t\\x07\n"),
            ascii(on_terminal.stdout))
        in_pipe = self.run_client("--version")
        self.assertTrue(in_pipe.stdout.endswith(
            "Client Version: 9.9\u009b\u001b]0;t\u0007\n"),
            ascii(in_pipe.stdout))

    def test_refused_version_fails_like_any_refused_call(self):
        self.start_emulator(script=reply_script(
            "GetClientVersion", '{"Code":403,"Message":"denied"}'))
        run = self.run_client("--version")
        self.assertEqual(run.status, 1)
        self.assertEqual(run.stdout, "正在执行【VERSION】操作...\n"
                         + FAILED.format("VERSION", "denied"))


class InterruptedLogViewTest(spark.SparkTestCase):
    """Runs start at once and write their long log in 2 s, on a clock ten
    times as fast as the wall clock."""

    EMULATOR_ARGS = ("--pending-ms", "0", "--running-ms", "2000",
                     "--time-scale", "10")

    def test_interrupt_ends_the_view_when_nobody_reads_the_output(self):
        job_run_id = self.submit(name="long-log-etl")
        self.wait_for_state(job_run_id, "SUCCEEDED")
        for stop in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(stop.name):
                self.interrupt_with_unread_output(job_run_id, stop)

    def interrupt_with_unread_output(self, job_run_id, stop):
        asked_before = len(self.queries("GetSparkLog"))
        unread, output = os.pipe()
        proc = subprocess.Popen(
            [CLIENT, "--logs", job_run_id, "-n", "20000", "-f"],
            cwd=self.cwd, env=self.env(), stdout=output,
            stderr=subprocess.DEVNULL)
        os.close(output)
        try:
            # Interrupt once the pipe is full (its pieces need not fill every
            # page of it) and stays so: the client is then stuck on its
            # output.
            capacity = fcntl.fcntl(unread, 1032)  # F_GETPIPE_SZ
            deadline = time.monotonic() + WAIT_TIMEOUT
            pending = [-1, self.pending_bytes(unread)]
            while pending[-1] < capacity // 2 or pending[-1] != pending[-2]:
                self.assertLess(time.monotonic(), deadline, "pipe never full")
                time.sleep(0.2)
                pending.append(self.pending_bytes(unread))
            proc.send_signal(stop)
            # The client has 2 s to hand its output over; then it ends.
            status = proc.wait(timeout=WAIT_TIMEOUT)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
            os.close(unread)
        self.assertEqual(status, 0)
        # Nothing is followed after an interrupted tail: at most the length
        # and the three pages of the tail were asked for.
        pages = self.queries("GetSparkLog")[asked_before:]
        self.assertLessEqual(len(pages), 4, pages)

    @staticmethod
    def pending_bytes(fd):
        buf = bytearray(4)
        fcntl.ioctl(fd, termios.FIONREAD, buf)
        return int.from_bytes(buf, "little")


if __name__ == "__main__":
    unittest.main()
