"""Retries against the emulator's faults: reads are sent again on a
failure the service cannot have acted on, writes only when nothing of them
was sent or the service said it did not act, and nothing is ever repeated
without MaxAttempts."""

import os
import signal
import time
import unittest

from emulator import EmulatorTestCase, header

RESOURCES = ["--driver-cores", "1", "--driver-memory", "1g",
             "--executor-cores", "1", "--executor-memory", "1g",
             "--num-executors", "1"]
SUBMIT = [*RESOURCES, "app.py"]
# Each engine's list: its options and the action it is sent under.
LISTS = [
    ("spark", [], "ListJobRuns"),
    ("ray", ["--engine", "ray"], "ListRayJobRuns"),
    ("tarn", ["--engine", "tarn"], "ListJuiceFs"),
    ("sync", ["--engine", "sync"], "ListJuiceFsSyncJob"),
]


def attempts(n):
    return {"CIRRUN_MAX_ATTEMPTS": str(n)}


class RetryTest(EmulatorTestCase):

    def actions(self):
        return [header(r, "Action") for r in self.emulator.requests()]

    def run_fresh(self, *args, env=None):
        """A run whose log holds its own lines only."""
        log = os.path.join(self.cwd, "log.log")
        if os.path.exists(log):
            os.remove(log)
        return self.run_client(*args, env=env)

    def test_a_read_answered_503_twice_is_sent_a_third_time(self):
        for name, engine, action in LISTS:
            with self.subTest(name):
                self.start_emulator(args=("--fault", f"{action}:503:2"))
                run = self.run_fresh(*engine, "--list", "5", env=attempts(3))
                self.assertEqual(run.status, 0, run.stdout)
                self.assertEqual(self.actions(), [action] * 3)
                self.assertIn("retry 2 of 3 in ", run.log)
                self.assertIn("retry 3 of 3 in ", run.log)
                self.assertIn(": HTTP status 503", run.log)

    def test_without_max_attempts_every_fault_fails_at_once(self):
        for kind in ("503", "429", "html502", "reset"):
            with self.subTest(kind):
                self.start_emulator(args=("--fault", f"ListJobRuns:{kind}"))
                run = self.run_fresh("--list", "5")
                self.assertEqual(run.status, 1, run.stdout)
                self.assertEqual(self.actions(), ["ListJobRuns"])
                self.assertNotIn("retry ", run.log)

    def test_retry_after_is_waited_for(self):
        self.start_emulator(args=("--fault", "ListJobRuns:429"))
        started = time.monotonic()
        run = self.run_fresh("--list", "5", env=attempts(2))
        self.assertGreaterEqual(time.monotonic() - started, 1.0)
        self.assertEqual(run.status, 0, run.stdout)
        self.assertEqual(self.actions(), ["ListJobRuns"] * 2)
        self.assertIn("retry 2 of 2 in 1000ms: HTTP status 429", run.log)

    def test_a_read_whose_connection_was_reset_is_sent_again(self):
        for kind in ("reset", "html502"):
            with self.subTest(kind):
                self.start_emulator(args=("--fault", f"ListJobRuns:{kind}"))
                run = self.run_fresh("--list", "5", env=attempts(2))
                self.assertEqual(run.status, 0, run.stdout)
                self.assertEqual(self.actions(), ["ListJobRuns"] * 2)

    def test_a_submit_that_reached_the_service_is_not_sent_again(self):
        # Either way nothing tells the client whether the service acted.
        for kind, runs in (("reset", "0"), ("reset-after", "1")):
            with self.subTest(kind):
                self.start_emulator(args=("--fault", f"StartJobRun:{kind}"))
                run = self.run_fresh(*SUBMIT, env=attempts(3))
                self.assertEqual(run.status, 1, run.stdout)
                self.assertEqual(self.actions(), ["StartJobRun"])
                self.assertNotIn("retry ", run.log)
                listed = self.run_client("--list", "5")
                self.assertIn(f"Total Application Num: 【{runs}】", listed.stdout)

    def test_a_submit_the_service_did_not_act_on_is_sent_again(self):
        for fault in ("StartJobRun:503", "StartJobRun:429"):
            with self.subTest(fault):
                self.start_emulator(args=("--fault", fault))
                run = self.run_fresh(*SUBMIT, env=attempts(2))
                self.assertEqual(run.status, 0, run.stdout)
                self.assertEqual(self.actions(), ["StartJobRun"] * 2)

    def test_a_submit_answered_500_is_not_sent_again(self):
        self.start_emulator(script={"Actions": [{
            "Action": "StartJobRun",
            "Replies": [{"Status": 500, "Body": "{\"Code\":500}"}]}]})
        run = self.run_fresh(*SUBMIT, env=attempts(3))
        self.assertEqual(run.status, 1, run.stdout)
        self.assertEqual(self.actions(), ["StartJobRun"])

    def test_a_submit_to_a_closed_port_is_tried_every_attempt(self):
        self.write_settings(open(os.path.join(self.conf,
                                              "connection.properties"),
                                 encoding="utf-8").read().replace(
            self.emulator.endpoint, "http://127.0.0.1:9"))
        run = self.run_fresh(*SUBMIT, env=attempts(3))
        self.assertEqual(run.status, 1, run.stdout)
        self.assertIn("retry 2 of 3 in ", run.log)
        self.assertIn("retry 3 of 3 in ", run.log)
        self.assertEqual(self.actions(), [])

    def test_an_interrupt_in_a_pause_ends_the_run_at_once(self):
        # Nine pauses of a second each: the signal comes inside one. A wait
        # reports it and exits 130 or 143; any other action ends by the
        # signal itself, which a shell reports as the same status.
        cases = [
            ("wait", [*RESOURCES, "--wait", "app.py"], "GetJobRun",
             (130, 143)),
            ("list", ["--list", "5"], "ListJobRuns", (-2, -15)),
        ]
        for name, args, action, statuses in cases:
            for stop, status in zip((signal.SIGINT, signal.SIGTERM),
                                    statuses):
                with self.subTest(name, signal=stop.name):
                    self.start_emulator(args=("--fault", f"{action}:429:9"))
                    started = self.start_client(*args, env=attempts(10))
                    self.wait_until(
                        lambda: self.actions().count(action) >= 2,
                        "a second attempt")
                    time.sleep(0.3)
                    signalled = time.monotonic()
                    started.proc.send_signal(stop)
                    run = started.finish()
                    self.assertLess(time.monotonic() - signalled, 1.0)
                    self.assertEqual(run.status, status, run.stdout)
                    self.assertLess(self.actions().count(action), 9)

    def test_max_attempts_out_of_range_fails_loading(self):
        for value in ("0", "11", "x"):
            with self.subTest(value):
                run = self.run_fresh("--list", "5", env=attempts(value))
                self.assertEqual(run.status, 1)
                self.assertIn(f"invalid MaxAttempts {value}: must be an "
                              "integer from 1 to 10", run.stdout)
        self.assertEqual(self.actions(), [])


if __name__ == "__main__":
    unittest.main()
