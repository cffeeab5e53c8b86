"""The built client's Spark commands against the emulator: output, exit
status and the exact requests, then scripted service failures."""

import datetime
import json
import re
import signal
import socket
import unittest

from emulator import (ACCESS_KEY_SECRET, EmulatorTestCase, header,
                      write_settings)

SUBMIT_ARGS = ["--name", "pi", "--class", "org.example.Pi",
               "--driver-cores", "1", "--driver-memory", "1g",
               "--executor-cores", "2", "--executor-memory", "2g",
               "--num-executors", "2", "app.jar", "100"]

SUBMIT_DATA = (
    '{"Name":"pi","SparkDriverCores":1,"SparkDriverMemory":"1g",'
    '"SparkExecutorCores":2,"SparkExecutorMemory":"2g","SparkNumExecutors":2,'
    '"Class":"org.example.Pi","AppResource":"app.jar","ExtraArgs":["100"],'
    '"Conf":null,"Jars":null,"Files":null,"PyFiles":null,"Archives":null,'
    '"Packages":null,"CacheFile":null,"Image":"","ProxyUser":"",'
    '"Params":{},"HighPriority":false}')

SUBMIT_ENVELOPE = (
    '{"Action":"StartJobRun","Version":"2024-08-14","Region":"cn-north-1",'
    '"WorkspaceId":"ws-e2e","AccessKeyId":"AKIDE2E",'
    '"AccessKeySecret":"e2e-secret-value","ReleaseVersion":"3.4.3",'
    '"SparkSubmitData":')

TIME = r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d"
LOG_LINE = re.compile(TIME + r"\.\d{3} INFO driver: step (\d+)")


def meta(count, total, position, page, size, offset):
    return ("meta: " + json.dumps(
        {"count": count, "total": total, "position": position,
         "page": str(page), "size": str(size), "from": str(offset),
         "tail": "false", "version": 1}, separators=(",", ":")) + "\n")


def log_steps(stdout):
    """The step numbers of the driver-log lines in `stdout`, in order."""
    return [int(m.group(1)) for m in LOG_LINE.finditer(stdout)]


class SparkTestCase(EmulatorTestCase):

    def submit(self, *extra, name="pi"):
        """Submits SUBMIT_ARGS with `extra` options before the resource."""
        args = list(SUBMIT_ARGS)
        args[1] = name
        run = self.run_client(*args[:-2], *extra, *args[-2:])
        self.assertEqual(run.status, 0, run.stdout)
        return re.search(r"JobRunId: (jr-\d+)", run.stdout).group(1)

    def bodies(self, action):
        return [r["body"] for r in self.requests()
                if header(r, "Action") == action]

    def queries(self, action):
        return [r["target"] for r in self.requests()
                if header(r, "Action") == action]


class SparkCommandsTest(SparkTestCase):
    """Job runs stay PENDING, so every output is stable."""

    EMULATOR_ARGS = ("--pending-ms", "600000")

    def test_submit_prints_the_run_and_sends_the_parsed_command_line(self):
        run = self.run_client(*SUBMIT_ARGS)
        self.assertEqual(run.status, 0, run.stdout)
        self.assertEqual(
            run.stdout,
            "正在执行【SUBMIT】操作...\n"
            "作业提交成功, JobRunId: jr-1\n"
            "+-----------+-----------------------------------------+\n"
            "|   属性    |                   值                    |\n"
            "+-----------+-----------------------------------------+\n"
            "| 作业ID    | jr-1                                    |\n"
            "| 作业名称  | pi                                      |\n"
            "| WorkSpace | ws-e2e                                  |\n"
            "| WebUi地址 | http://spark-ui.cirrun.test/ws-e2e/jr-1 |\n"
            "| 资源状态  | PENDING                                 |\n"
            "+-----------+-----------------------------------------+\n"
            f"  提交参数  |  {SUBMIT_DATA}\n")
        self.assertEqual(self.bodies("StartJobRun"),
                         [SUBMIT_ENVELOPE + SUBMIT_DATA + "}"])
        self.assertNotIn(ACCESS_KEY_SECRET, run.stdout)
        self.assertNotIn(ACCESS_KEY_SECRET, run.log)

    def test_submit_with_conf_sends_settings_and_the_rest_as_conf(self):
        self.submit("--conf", "spark.sql.shuffle.partitions=8",
                    "--conf", "cirrun.spark.image=spark:3.4",
                    "--conf", "spark.driver.cores=3")
        sent = json.loads(self.bodies("StartJobRun")[0])["SparkSubmitData"]
        self.assertEqual(sent["Conf"], ["spark.sql.shuffle.partitions=8",
                                        "spark.driver.cores=3"])
        self.assertEqual(sent["Image"], "spark:3.4")
        self.assertEqual(sent["SparkDriverCores"], 1)
        self.assertEqual(
            self.bodies("StartJobRun")[0],
            SUBMIT_ENVELOPE + SUBMIT_DATA.replace(
                '"Conf":null',
                '"Conf":["spark.sql.shuffle.partitions=8",'
                '"spark.driver.cores=3"]').replace(
                    '"Image":""', '"Image":"spark:3.4"') + "}")

    def test_status_detail_and_list_show_submitted_runs(self):
        self.submit(name="first")
        self.submit(name="second")

        run = self.run_client("--status", "jr-1")
        self.assertEqual(run.status, 0)
        self.assertEqual(run.stdout, "正在执行【STATUS】操作...\n"
                                     "Get JobRunId: 【jr-1】 Status: 【PENDING】\n")

        run = self.run_client("--detail", "jr-2")
        self.assertEqual(run.status, 0, run.stdout)
        self.assertRegex(
            run.stdout,
            r"^正在执行【DETAIL】操作...\nDetail JobRunId: 【jr-2】\n"
            r"(.*\n)*  作业ID +\| jr-2 +\n  作业名称 +\| second +\n"
            r"  WorkSpace +\| ws-e2e +\n  状态 +\| PENDING +\n"
            rf"  提交时间 +\| {TIME} +\n  开始时间 +\| +\n(.*\n)*"
            r"  CU最大资源占用 +\| 0 +\n")
        self.assertTrue(run.stdout.endswith(
            "  提交参数  |  " + SUBMIT_DATA.replace('"pi"', '"second"', 1)
            + "\n"), run.stdout)

        run = self.run_client("--list")
        self.assertEqual(run.status, 0, run.stdout)
        lines = run.stdout.splitlines()
        self.assertEqual(lines[:2], ["正在执行【LIST】操作...",
                                     "Total Application Num: 【2】, List : 【10】"])
        self.assertTrue(lines[2].startswith("ID "))
        self.assertRegex(lines[4], r"^1 +\| +\|second +\|PENDING +\|jr-2 +\|")
        self.assertRegex(lines[5], r"^2 +\| +\|first +\|PENDING +\|jr-1 +\|")
        self.assertEqual(len(lines), 6)
        self.assertEqual(json.loads(self.bodies("ListJobRuns")[0])["MaxResults"],
                         10)

    def test_kill_sends_every_piece_and_reports_the_whole_text(self):
        job_run_id = self.submit()
        run = self.run_client("--kill", "a,,b")
        self.assertEqual(run.status, 1)
        self.assertEqual(run.stdout, "正在执行【KILL】操作...\n"
                                     "执行【KILL】失败，错误信息："
                                     "job run not found: a, , b\n")
        self.assertEqual(
            self.bodies("CancelJobRun"),
            ['{"Action":"CancelJobRun","Version":"2024-08-14",'
             '"Region":"cn-north-1","WorkspaceId":"ws-e2e","JobRunIds":['
             '{"JobRunId":"a","JobType":"spark"},{"JobType":"spark"},'
             '{"JobRunId":"b","JobType":"spark"}]}'])

        run = self.run_client("--kill", job_run_id)
        self.assertEqual(run.status, 0)
        self.assertEqual(run.stdout, "正在执行【KILL】操作...\n"
                                     "Kill JobRunId: 【jr-1】 Success\n")
        self.assertEqual(self.state(job_run_id), "CANCELLED")

    def test_workspace_detail_masks_the_spark_password(self):
        run = self.run_client("--detail-workspace")
        self.assertEqual(run.status, 0, run.stdout)
        self.assertTrue(run.stdout.startswith(
            "正在执行【DETAIL-WORKSPACE】操作...\nDetail Workspace: 【ws-e2e】\n"
            "result:  {0 success "), run.stdout)
        self.assertIn(" spark ****** ", run.stdout)
        self.assertNotIn("emulator-spark-password", run.stdout)
        self.assertNotIn("emulator-spark-password", run.log)
        self.assertRegex(run.stdout, r"\n  WorkspaceID +\| ws-e2e +\n")
        self.assertRegex(run.stdout, r"\n  CU资源配额 +\| 64 +\n")

    def test_version_asks_with_the_own_version_and_prints_the_answer(self):
        run = self.run_client("--version")
        self.assertEqual(run.status, 0)
        self.assertEqual(run.stdout,
                         "正在执行【VERSION】操作...\nClient Version: 1.2.0\n")
        self.assertEqual(self.queries("GetClientVersion"),
                         ["/?Action=GetClientVersion&Region=cn-north-1"
                          "&Version=2024-08-14&version=1.0.0"])


class SparkLifeCycleTest(SparkTestCase):
    """Runs are pending for 2 s, then running for 2 s, on a clock ten times
    as fast as the wall clock. Which states a poll catches depends on when
    it lands, so the checks hold for any timing: the submit answers at the
    moment of submission, the polls never see a state go back, and the
    detail view's times lie one phase apart."""

    EMULATOR_ARGS = ("--pending-ms", "2000", "--running-ms", "2000",
                     "--time-scale", "10")
    STATES = ["PENDING", "RUNNING", "SUCCEEDED"]

    def detail_time(self, stdout, label):
        text = re.search(rf"\n  {label} +\| ({TIME}) +\n", stdout).group(1)
        return datetime.datetime.strptime(text, "%Y-%m-%d %H:%M:%S")

    def test_a_run_goes_from_pending_through_running_to_succeeded(self):
        run = self.run_client(*SUBMIT_ARGS)
        self.assertEqual(run.status, 0, run.stdout)
        self.assertRegex(run.stdout, r"\n\| 资源状态  \| PENDING +\|\n")
        job_run_id = re.search(r"JobRunId: (jr-\d+)", run.stdout).group(1)

        seen = self.wait_for_state(job_run_id, "SUCCEEDED")
        self.assertEqual(seen, [s for s in self.STATES if s in seen])

        run = self.run_client("--detail", job_run_id)
        submitted, started, ended = (
            self.detail_time(run.stdout, label)
            for label in ("提交时间", "开始时间", "结束时间"))
        self.assertEqual(started - submitted, datetime.timedelta(seconds=2))
        self.assertEqual(ended - started, datetime.timedelta(seconds=2))
        self.assertRegex(run.stdout, r"\n  CU最大资源占用 +\| 5 +\n")

    def test_a_twenty_minute_run_ends_in_seconds_on_a_faster_clock(self):
        # Within the wait's bound only when the clock runs faster; by then
        # the emulated clock is further ahead than a signature's date may
        # be, which signatures are not checked against.
        self.start_emulator(args=("--pending-ms", "0", "--running-ms",
                                  "1200000", "--time-scale", "1000"))
        job_run_id = self.submit()
        self.wait_for_state(job_run_id, "SUCCEEDED")
        run = self.run_client("--detail", job_run_id)
        self.assertEqual(run.status, 0, run.stdout)
        started, ended = (self.detail_time(run.stdout, label)
                          for label in ("开始时间", "结束时间"))
        self.assertEqual(ended - started, datetime.timedelta(minutes=20))

    def test_a_run_without_pending_time_runs_at_once(self):
        self.start_emulator(args=("--pending-ms", "0", "--running-ms",
                                  "600000"))
        self.assertEqual(self.state(self.submit()), "RUNNING")


class SparkLogsTest(SparkTestCase):
    """Runs start at once and write one line each 200 ms for 2 s, on a
    clock ten times as fast as the wall clock."""

    EMULATOR_ARGS = ("--pending-ms", "0", "--running-ms", "2000",
                     "--time-scale", "10")

    def finished_run(self, name="pi"):
        job_run_id = self.submit(name=name)
        self.wait_for_state(job_run_id, "SUCCEEDED")
        return job_run_id

    def test_tail_of_a_finished_log(self):
        job_run_id = self.finished_run()
        run = self.run_client("--logs", job_run_id, "-n", "5")
        self.assertEqual(run.status, 0, run.stdout)
        self.assertEqual(re.sub(LOG_LINE, r"step \1", run.stdout),
                         "正在执行【LOGS】操作...\nPrint driver logs\n"
                         + meta(1, 10, 0, 0, 1, 0)
                         + meta(5, 10, 5, 0, 10000, 5)
                         + "step 6\nstep 7\nstep 8\nstep 9\nstep 10\n\n")
        self.assertEqual(
            self.queries("GetSparkLog"),
            [f"/?Action=GetSparkLog&Region=cn-north-1&Version=2024-08-14"
             f"&from={offset}&page=0&pod={job_run_id}-driver&size={size}"
             for offset, size in ((0, 1), (5, 10000))])

    def test_tail_longer_than_a_page_is_fetched_page_by_page(self):
        job_run_id = self.finished_run(name="long-log-etl")
        run = self.run_client("--logs", job_run_id, "-n", "20000")
        self.assertEqual(run.status, 0, run.stdout)
        self.assertEqual(
            re.findall(r"^meta: .*\n", run.stdout, re.MULTILINE),
            [meta(1, 35010, 0, 0, 1, 0),
             meta(4990, 35010, 15010, 1, 10000, 5010),
             meta(10000, 35010, 20000, 2, 10000, 0),
             meta(5010, 35010, 30000, 3, 10000, 0)])
        self.assertEqual(log_steps(run.stdout), list(range(15011, 35011)))
        self.assertEqual(
            [re.search(r"from=(\d+)&page=(\d+)", q).groups()
             for q in self.queries("GetSparkLog")],
            [("0", "0"), ("5010", "1"), ("0", "2"), ("0", "3")])

    def test_log_of_an_unknown_run_has_no_values(self):
        run = self.run_client("--logs", "jr-404")
        self.assertEqual(run.status, 0)
        self.assertEqual(run.stdout,
                         "正在执行【LOGS】操作...\nPrint driver logs\n"
                         + meta(0, 0, 0, 0, 1, 0) + "No Values.\n")

    def test_follow_prints_new_lines_until_interrupted(self):
        self.start_emulator(args=("--pending-ms", "0", "--running-ms",
                                  "60000"))
        # A long log, so that there is always a tail page to print.
        job_run_id = self.submit(name="long-log-follow")
        follow = self.start_client("--logs", job_run_id, "-f")
        # The first follow page comes 1 s after the tail, the next 3 s
        # later; interrupt once both have been printed.
        follow.read_until(lambda out: out.count("meta: ") >= 4)
        follow.proc.send_signal(signal.SIGINT)
        run = follow.finish()
        stdout = run.stdout
        self.assertEqual(run.status, 0, stdout)
        steps = log_steps(stdout)
        self.assertGreater(len(steps), 10, stdout)
        self.assertEqual(steps, list(range(steps[0], steps[0] + len(steps))),
                         "each line once, in order")
        self.assertNotIn("stop follow logs", stdout)
        self.assertGreaterEqual(len(self.queries("GetSparkLog")), 4)


def reply_script(action, *replies):
    return {"Actions": [{"Action": action, "Replies": list(replies)}]}


class SparkServiceFailureTest(SparkTestCase):
    """How the client reports what a failing service answers."""

    FAILED_STATUS = "正在执行【STATUS】操作...\n执行【STATUS】失败，错误信息："

    def status_with_reply(self, status, body):
        self.start_emulator(script=reply_script(
            "GetJobRun", {"Status": status, "Body": body}))
        return self.run_client("--status", "jr-1")

    def test_replies_are_judged_by_their_code_not_the_http_status(self):
        cases = [
            ("code and message", 200, '{"Code":500,"Message":"job is busy"}',
             1, self.FAILED_STATUS + "job is busy\n"),
            ("code without message", 200, '{"Code":500}',
             1, self.FAILED_STATUS + "\n"),
            ("html page", 502, "<html><body>Bad Gateway</body></html>",
             1, self.FAILED_STATUS
             + "rsp body: <html><body>Bad Gateway</body></html>\n"),
            ("literal null", 200, "null",
             1, self.FAILED_STATUS + "rsp body: null\n"),
            ("code 0 with http 500", 500,
             '{"Code":0,"Data":{"JobRunId":"jr-1","State":"RUNNING"}}',
             0, "正在执行【STATUS】操作...\n"
                "Get JobRunId: 【jr-1】 Status: 【RUNNING】\n"),
        ]
        for name, status, body, exit_status, stdout in cases:
            with self.subTest(name):
                run = self.status_with_reply(status, body)
                self.assertEqual(run.status, exit_status)
                self.assertEqual(run.stdout, stdout)
                self.assertEqual(len(self.requests()), 1)

    def test_unreachable_service(self):
        # A port bound but not listening refuses connections, and no other
        # program can take it while the client runs.
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
            write_settings(self.conf, f"http://127.0.0.1:{port}")
            run = self.run_client("--detail", "jr-1")
        self.assertEqual(run.status, 1)
        self.assertRegex(run.stdout,
                         r"^正在执行【DETAIL】操作...\nDetail JobRunId: 【jr-1】\n"
                         r"执行【DETAIL】失败，错误信息：.+\n$")
        self.assertIn(str(port), run.stdout)
        self.assertEqual(self.requests(), [])


if __name__ == "__main__":
    unittest.main()
