"""Text beyond ASCII at the edges of a run: arguments, the settings folder
and the working folder (where the log file goes). Run against the Windows
build too (scripts/test-windows.sh), where each of them crosses the system
in UTF-16."""

import json
import os
import re
import unittest

from emulator import EmulatorTestCase, header

# The Windows build behind a launcher that turns each "\uXXXX" of an
# argument into that UTF-16 code unit, so that arguments no UTF-8 command
# line can carry reach the program (set by scripts/test-windows.sh).
WIDE_CLIENT = os.environ.get("CIRRUN_WIDE_CLIENT")

NAMES = [
    ("chinese", "作业"),
    ("accented latin", "é café"),
    ("outside the basic plane", "job-😀"),
    ("mixed", "作业é"),
]


def submit_args(name):
    return ["--name", name, "--class", "org.example.Pi",
            "--driver-cores", "1", "--driver-memory", "1g",
            "--executor-cores", "2", "--executor-memory", "2g",
            "--num-executors", "2", "--conf", f"spark.app.tag={name}",
            "app.jar", name]


class UnicodeTestCase(EmulatorTestCase):
    # A space as well: both must survive quoting on the way to the system.
    WORK_FOLDER = "工作 目录"
    CONF_FOLDER = "配置 目录"

    def submitted(self):
        return [json.loads(r["body"])["SparkSubmitData"]
                for r in self.requests()
                if header(r, "Action") == "StartJobRun"]

    def last_args_line(self, log):
        return re.findall(r"args: \[(.*)\]\n", log)[-1]


class UnicodeArgumentsTest(UnicodeTestCase):

    def test_arguments_reach_the_request_and_the_log_unchanged(self):
        for label, name in NAMES:
            with self.subTest(label):
                run = self.run_client(*submit_args(name))
                self.assertEqual(run.status, 0, run.stdout)
                sent = self.submitted()[-1]
                self.assertEqual(sent["Name"], name)
                self.assertEqual(sent["ExtraArgs"], [name])
                self.assertEqual(sent["Conf"], [f"spark.app.tag={name}"])
                self.assertIn(f"| 作业名称  | {name}", run.stdout)
                self.assertEqual(self.last_args_line(run.log),
                                 " ".join(submit_args(name)))

    @unittest.skipUnless(WIDE_CLIENT, "needs the Windows build")
    def test_lone_surrogate_becomes_the_replacement_character(self):
        run = self.run_client(*submit_args("a\\uD800b"), client=WIDE_CLIENT)
        self.assertEqual(run.status, 0, run.stdout)
        self.assertEqual(self.submitted()[-1]["Name"], "a\ufffdb")
        self.assertEqual(self.last_args_line(run.log),
                         " ".join(submit_args("a\ufffdb")))


class UnicodeFoldersTest(UnicodeTestCase):

    def test_settings_and_log_in_folders_named_beyond_ascii(self):
        run = self.run_client("--status", "jr-404")
        self.assertIn(f"SPARK_CONF_DIR is set to {self.conf}\n", run.log)
        self.assertNotIn("加载连接失败", run.stdout)
        self.assertEqual(len(self.requests()), 1, run.stdout)
        self.assertEqual(sorted(os.listdir(self.cwd)), ["log.log"])


if __name__ == "__main__":
    unittest.main()
