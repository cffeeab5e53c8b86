"""--cancel-on-exit against the emulator: a wait that is stopped or times
out cancels its run once, keeps its exit status and ends promptly."""

import json
import signal
import time
import unittest

from emulator import header
from wait_test import RESOURCES, WaitTestCase


def cancels(requests):
    return [r for r in requests if header(r, "Action") == "CancelJobRun"]


class CancelOnExitTest(WaitTestCase):
    """Runs stay RUNNING for a minute: only the cancel can end them."""

    def setUp(self):
        super().setUp()
        self.start_emulator(args=["--pending-ms", "0", "--running-ms",
                                  "60000"])

    def submit(self):
        return self.submitted_id(self.run_client(*RESOURCES, "app.py"))

    def assert_cancelled_once(self, job_run_id, run, status):
        self.assertEqual(run.status, status, run.stdout)
        self.assertTrue(run.stdout.endswith(
            f"Get JobRunId: 【{job_run_id}】 Status: 【RUNNING】\n"
            f"已取消作业运行【{job_run_id}】\n"), run.stdout)
        self.assertNotIn("Kill JobRunId", run.stdout)
        sent = cancels(self.requests())
        self.assertEqual(len(sent), 1)
        self.assertIn(job_run_id, sent[0]["body"])
        self.assertIn("Status: 【CANCELLED】",
                      self.run_client("--status", job_run_id).stdout)

    def test_sigterm_while_running_cancels_the_run(self):
        job_run_id = self.submit()
        waiting = self.start_client("--status", job_run_id, "--wait",
                                    "--cancel-on-exit")
        # The first read of the wait: it is waiting, and catching the
        # signals.
        self.wait_for_requests(
            lambda requests: [header(r, "Action") for r in requests]
            .count("GetJobRun") >= 2)
        started = time.monotonic()
        waiting.proc.send_signal(signal.SIGTERM)
        run = waiting.finish()
        self.assertLess(time.monotonic() - started, 6)
        self.assert_cancelled_once(job_run_id, run, 143)

    def test_timeout_cancels_the_run(self):
        job_run_id = self.submit()
        run = self.run_client("--status", job_run_id, "--wait", "--timeout",
                              "3s", "--cancel-on-exit")
        self.assert_cancelled_once(job_run_id, run, 124)

    def test_a_driver_log_follow_that_times_out_cancels_the_run(self):
        job_run_id = self.submit()
        run = self.run_client("--logs", job_run_id, "--wait", "--timeout",
                              "3s", "--cancel-on-exit")
        self.assertEqual(run.status, 124, run.stdout)
        self.assertTrue(run.stdout.endswith(
            f"已取消作业运行【{job_run_id}】\n"), run.stdout)
        self.assertNotIn("继续等待", run.stdout)
        self.assertEqual(len(cancels(self.requests())), 1)

    def test_in_json_mode_the_cancel_line_goes_to_standard_error(self):
        job_run_id = self.submit()
        run = self.run_client_json("--status", job_run_id, "--wait",
                                   "--timeout", "3s", "--cancel-on-exit",
                                   "--output", "json")
        self.assertEqual(run.status, 124, run.stderr)
        self.assertEqual(json.loads(run.stdout)["JobRunId"], job_run_id)
        # The cancel line closes the wait, so it is also the error a
        # script reads.
        cancelled = f"已取消作业运行【{job_run_id}】"
        lines = run.stderr.splitlines()
        self.assertEqual(lines[-2], cancelled, run.stderr)
        self.assertEqual(json.loads(lines[-1])["Error"]["Message"], cancelled)
        self.assertEqual(len(cancels(self.requests())), 1)


if __name__ == "__main__":
    unittest.main()
