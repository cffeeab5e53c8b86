"""Strict arguments against the emulator: with CIRRUN_STRICT=1, Strict =
"true" in the settings or JSON output, each mistake is refused with its
text and nothing is sent; without them the same command line runs as it
always did."""

import json
import unittest

from emulator import EmulatorTestCase, header, settings_text

ENGINES = ": must be spark, ray, tarn or sync"
SPARK_RESOURCES = ["--driver-cores", "1", "--driver-memory", "1g",
                   "--executor-cores", "1", "--executor-memory", "1g",
                   "--num-executors", "1"]

# (arguments, the strict refusal, the action the default parse sends)
MISTAKES = [
    (SPARK_RESOURCES + ["--nmae", "pi", "app.py"],
     "unknown option --nmae (did you mean --name?)", "StartJobRun"),
    (["--nmae=x", "--status", "jr-1"],
     "unknown option --nmae (did you mean --name?)", "GetJobRun"),
    (["-o", "json", "--list"], "unknown option -o", "ListJobRuns"),
    (["--list", "abc"], "unknown option abc", "ListJobRuns"),
    (["--engine", "rya", "--list"], "unknown engine rya" + ENGINES,
     "ListJobRuns"),
    (["--engine=ray", "--list"], "unknown engine ray" + ENGINES,
     "ListJobRuns"),
    (["--list", "--status"], "option --status needs a value", "ListJobRuns"),
    (["--queue", "q", "--list"],
     "option --queue does not apply to the spark engine", "ListJobRuns"),
    (["--engine", "ray", "--list", "--version", "x"],
     "option --version does not apply to the ray engine", "ListRayJobRuns"),
    (["--engine", "tarn", "--list", "--detail-workspace"],
     "option --detail-workspace does not apply to the tarn engine",
     "ListJuiceFs"),
    (["--engine", "sync", "--list", "--delete", "j"],
     "option --delete does not apply to the sync engine",
     "ListJuiceFsSyncJob"),
]


class StrictArgsTest(EmulatorTestCase):
    EMULATOR_ARGS = ("--pending-ms", "600000")

    def actions(self):
        return [header(r, "Action") for r in self.requests()]

    def assert_refused(self, run, refusal):
        self.assertEqual(run.status, 1, run.stdout)
        self.assertEqual(run.stdout.split("\n")[0], "参数错误：" + refusal)
        self.assertEqual(self.requests(), [])

    def test_each_mistake_is_refused_and_runs_as_before_without_strict(self):
        for args, refusal, action in MISTAKES:
            with self.subTest(args=args):
                self.start_emulator()
                self.assert_refused(
                    self.run_client(*args, env={"CIRRUN_STRICT": "1"}),
                    refusal)
                run = self.run_client(*args, env={"CIRRUN_STRICT": "0"})
                self.assertNotIn(refusal, run.stdout)
                self.assertEqual(self.actions(), [action], run.stdout)

    def test_the_settings_ask_for_it(self):
        endpoint = self.emulator.endpoint
        for value, strict in (('"true"', True), ('"false"', False)):
            with self.subTest(value=value):
                self.start_emulator()
                self.write_settings(settings_text(self.emulator.endpoint) +
                                    f"Strict = {value}\n")
                run = self.run_client("--nmae", "x", "--list")
                if strict:
                    self.assert_refused(
                        run, "unknown option --nmae (did you mean --name?)")
                else:
                    self.assertEqual(self.actions(), ["ListJobRuns"])
        del endpoint

    def test_json_output_is_strict(self):
        run = self.run_client_json("--output", "json", "--engine", "tarn",
                                   "--list", "--engine", "rya")
        self.assertEqual((run.status, run.stdout), (1, ""))
        self.assertEqual(json.loads(run.stderr), {"Error": {
            "Message": "unknown engine rya" + ENGINES, "Code": 0,
            "RequestId": ""}})
        self.assertEqual(self.requests(), [])


if __name__ == "__main__":
    unittest.main()
