"""--output json against the emulator: per engine and action the document is
the reply's Data with every declared field, stdout holds nothing else, and
each kind of failure leaves stdout empty and one error object on stderr."""

import json
import signal
import subprocess
import unittest

from emulator import (ACCESS_KEY_SECRET, EmulatorTestCase, header,
                      run_end_script)
from harness import CLIENT

SPARK_SUBMIT = ["--name", "pi", "--class", "org.example.Pi",
                "--driver-cores", "1", "--driver-memory", "1g",
                "--executor-cores", "2", "--executor-memory", "2g",
                "--num-executors", "2"]
RAY_SUBMIT = ["--engine", "ray", "--name", "train", "--head-cores", "2",
              "--head-memory", "4g", "--worker-cores", "1",
              "--worker-memory", "8G", "--num-workers", "3",
              "--entrypoint-cmd", "python main.py"]
VOLUME_CREATE = ["--engine", "tarn", "--name", "demo", "--token", "tk-volume",
                 "--sub-path", "/data", "--storage-size", "100Gi"]
SYNC_START = ["--engine", "sync", "--name", "demo", "--token", "tk-volume",
              "--sub-path", "/dir/", "--qvs-url", "bucket/dir/",
              "--qvs-secret-key", "qvs-secret"]
JSON = ["--output", "json"]
MASK = "******"

# A Spark job run as the service may send it, credentials echoed back.
SPARK_RUN = {
    "JobRunId": "jr-9", "Name": "pi", "WorkspaceId": "ws-e2e",
    "State": "RUNNING", "WebUI": "http://ui", "ErrorReason": "",
    "ResourceUsage": 12,
    "SparkSubmitData": {"Name": "pi", "SparkDriverCores": 2,
                        "Params": {"--token": "tk-echoed", "--name": "pi"}},
}


def reply(data, code=0, message="success", request_id="req-1"):
    return json.dumps({"Code": code, "Message": message,
                       "RequestId": request_id, "Data": data})


def script(*actions):
    return {"Actions": [{"Action": action, "Replies": [{"Body": body}]}
                        for action, body in actions]}


class JsonOutputTestCase(EmulatorTestCase):
    # Job runs stay PENDING, so every document is stable.
    EMULATOR_ARGS = ("--pending-ms", "600000")

    def document(self, *args):
        """The document of a successful JSON-mode run."""
        run = self.run_client_json(*JSON, *args)
        self.assertEqual((run.status, run.stderr), (0, ""), run.stdout)
        self.assertTrue(run.stdout.endswith("}\n") or
                        run.stdout.endswith("]\n"), run.stdout)
        # Exactly one document: json.loads refuses anything around it.
        return json.loads(run.stdout)

    def assert_data(self, document, data, masked=()):
        """Every member of the reply's `data`, at any depth, is in
        `document` with its value; the keys in `masked` hold the mask."""
        for key, value in data.items():
            if isinstance(value, dict):
                self.assert_data(document[key], value, masked)
            else:
                want = MASK if key in masked else value
                self.assertEqual(document[key], want, key)

    def failure(self, run, status=1):
        """The error object of a failed JSON-mode run."""
        self.assertEqual(run.status, status, run.stderr)
        self.assertEqual(run.stdout, "")
        lines = run.stderr.splitlines(keepends=True)
        self.assertTrue(lines[-1].endswith("\n"))
        error = json.loads(lines[-1])
        self.assertEqual(list(error), ["Error"])
        self.assertEqual(list(error["Error"]), ["Message", "Code",
                                                "RequestId"])
        return error["Error"]


class DocumentTest(JsonOutputTestCase):

    def test_job_run_actions_of_both_engines(self):
        for engine in ([], ["--engine", "ray"]):
            with self.subTest(engine=engine):
                submit = RAY_SUBMIT if engine else [*SPARK_SUBMIT, "app.jar"]
                started = self.document(*submit)
                self.assertEqual(started["State"], "PENDING")
                run_id = started["JobRunId"]
                self.assertTrue(run_id.startswith("jr-"), started)
                status = self.document(*engine, "--status", run_id)
                detail = self.document(*engine, "--detail", run_id)
                self.assertEqual(status, detail)
                self.assertEqual(status["JobRunId"], run_id)
                self.assertEqual(started["Name"], detail["Name"])
                listed = self.document(*engine, "--list", "10")
                # Spark's list spells the id as its service does.
                id_key = "JobRunId" if engine else "jobRunId"
                self.assertEqual(listed["JobRuns"][0][id_key], run_id)
                self.assertIn("TotalCount", listed)
                self.assertEqual(self.document(*engine, "--kill", run_id),
                                 {"JobRunIds": [run_id]})
        # The cancel reply names no run: the document lists the request's
        # ids, in their order.
        ids = [self.document(*SPARK_SUBMIT, "app.jar")["JobRunId"]
               for _ in range(2)]
        self.assertEqual(self.document("--kill", ",".join(ids[::-1])),
                         {"JobRunIds": ids[::-1]})

    def test_only_the_clients_own_last_output_option_counts(self):
        # After the application resource, --output is the application's.
        own = self.run_client_json(*SPARK_SUBMIT, "app.py", "--output",
                                   "json")
        self.assertEqual((own.status, own.stderr), (0, ""))
        self.assertTrue(own.stdout.startswith("正在执行【SUBMIT】操作..."),
                        own.stdout)
        submitted = [r["body"] for r in self.requests()
                     if header(r, "Action") == "StartJobRun"][-1]
        self.assertIn('"ExtraArgs":["--output","json"]', submitted)
        last_text = self.run_client_json("--list", *JSON, "--output", "text")
        self.assertTrue(last_text.stdout.startswith("正在执行【LIST】操作..."),
                        last_text.stdout)
        last_json = self.run_client_json("--output", "text", "--list", *JSON)
        self.assertIn("TotalCount", json.loads(last_json.stdout))

    def test_documents_are_the_replies_data_with_credentials_masked(self):
        # The workspace's own fields stand among the others.
        workspace = {"WorkspaceId": "ws-e2e", "SparkUser": "u", "SparkPassword": "pw-echoed",
                     "EndPoint": "e", "UsedResources": 3}
        self.start_emulator(script=script(
            ("GetJobRun", reply(SPARK_RUN)),
            ("DetailWorkspace", reply(workspace)),
            ("CreateJuiceFs", reply({"JuiceFsId": "jfs-7"})),
            ("DeleteJuiceFs", reply({"JuiceFsId": "jfs-7"})),
            ("CreateJuiceFsJob", reply({"JobId": "sync-7"})),
            ("ListJuiceFs", reply({"TotalCount": 1, "JuiceFss": [
                {"JuiceFsId": "jfs-7", "Name": "demo", "Token": "tk-x"}]}))))
        run = self.document("--detail", "jr-9")
        self.assert_data(run, SPARK_RUN, masked={"--token"})
        self.assertEqual(run["SparkSubmitData"]["Params"],
                         {"--token": MASK, "--name": "pi"})
        self.assertEqual(run["SparkSubmitData"]["Jars"], [])
        self.assertEqual(self.document("--status", "jr-9"), run)

        detail = self.document("--detail-workspace")
        self.assert_data(detail, workspace, masked={"SparkPassword"})

        self.assertEqual(self.document(*VOLUME_CREATE),
                         {"JuiceFsId": "jfs-7"})
        self.assertEqual(
            self.document("--engine", "tarn", "--delete", "jfs-7"),
            {"JuiceFsId": "jfs-7"})
        self.assertEqual(self.document(*SYNC_START), {"JobId": "sync-7"})
        volumes = self.document("--engine", "tarn", "--list", "5")
        self.assertEqual(volumes["TotalCount"], 1)
        self.assertEqual(volumes["JuiceFss"][0]["Token"], MASK)
        self.assertEqual(volumes["JuiceFss"][0]["Status"], "")

    def test_every_declared_field_and_empty_lists(self):
        for engine in ([], ["--engine", "ray"], ["--engine", "tarn"],
                       ["--engine", "sync"]):
            with self.subTest(engine=engine):
                listed = self.document(*engine, "--list", "10")
                lists = [v for v in listed.values() if isinstance(v, list)]
                self.assertEqual(lists, [[]], listed)
        run = self.document(*SPARK_SUBMIT, "app.jar")
        # Omitted on the wire when empty, present here.
        for key in ("ErrorReason", "EndTime"):
            self.assertIn(key, run)

    def test_version_and_both_spellings(self):
        text = self.run_client("--version", "--output", "text")
        version = text.stdout.split("Client Version: ")[1].rstrip("\n")
        self.assertEqual(self.document("--version"), {"Version": version})
        run = self.run_client_json("--version", "--output=json")
        self.assertEqual((run.status, json.loads(run.stdout), run.stderr),
                         (0, {"Version": version}, ""))


class FailureTest(JsonOutputTestCase):

    def test_each_failure_kind(self):
        refusal = reply({}, code=404, message="no such run",
                        request_id="req-404")
        self.start_emulator(script=script(("GetJobRun", refusal),
                                          ("ListJobRuns", "<html>")))
        error = self.failure(self.run_client_json("--status", "jr-1", *JSON))
        self.assertEqual(error, {"Message": "no such run", "Code": 404,
                                 "RequestId": "req-404"})
        error = self.failure(self.run_client_json("--list", "3", *JSON))
        self.assertEqual((error["Code"], error["RequestId"]), (0, ""))
        self.assertTrue(error["Message"].startswith("rsp body: "), error)

        error = self.failure(self.run_client_json("--logs", "jr-1", *JSON))
        self.assertEqual(error["Message"],
                         "option --output json does not apply to driver logs")
        error = self.failure(self.run_client_json(
            "--engine", "tarn", "--wait", *JSON))
        self.assertEqual(error["Code"], 0)

        self.write_settings("not settings")
        error = self.failure(self.run_client_json("--status", "jr-1", *JSON))
        self.assertEqual(error["Code"], 0)
        self.assertNotEqual(error["Message"], "")

        self.write_settings(
            '[Properties]\nAccessKeyId = "AKIDE2E"\n'
            f'AccessKeySecret = "{ACCESS_KEY_SECRET}"\n'
            'Region = "cn-north-1"\nEndpoint = "http://127.0.0.1:9"\n'
            'WorkspaceId = "ws-e2e"\n')
        error = self.failure(self.run_client_json("--status", "jr-1", *JSON))
        self.assertEqual((error["Code"], error["RequestId"]), (0, ""))
        self.assertNotEqual(error["Message"], "")


class WaitTest(JsonOutputTestCase):
    """Runs stay PENDING 200 ms, then RUNNING 1.5 s."""

    EMULATOR_ARGS = ("--pending-ms", "200", "--running-ms", "1500")

    def test_a_run_that_fails(self):
        # Read RUNNING, then FAILED, however the reads are timed.
        self.start_emulator(
            script=run_end_script("GetJobRun", "FAILED", "boom"))
        run = self.run_client_json(*SPARK_SUBMIT, "--wait", *JSON, "app.jar")
        self.assertEqual(run.status, 2, run.stderr)
        document = json.loads(run.stdout)
        self.assertEqual((document["State"], document["ErrorReason"]),
                         ("FAILED", "boom"))
        run_id = document["JobRunId"]
        closing = f"作业运行【{run_id}】未成功结束，状态：【FAILED】，原因：boom"
        lines = run.stderr.splitlines()
        self.assertEqual(lines[:-1], [
            f"Get JobRunId: 【{run_id}】 Status: 【RUNNING】",
            f"Get JobRunId: 【{run_id}】 Status: 【FAILED】", closing])
        self.assertEqual(json.loads(lines[-1]), {"Error": {
            "Message": closing, "Code": 0, "RequestId": ""}})
        self.assertNotIn("\x1b", run.stderr)

    def test_a_time_out_still_gives_the_run(self):
        self.start_emulator(args=("--pending-ms", "600000"))
        run_id = self.document(*SPARK_SUBMIT, "app.jar")["JobRunId"]
        run = self.run_client_json("--status", run_id, "--wait",
                                   "--timeout", "1s", *JSON)
        self.assertEqual(run.status, 124, run.stderr)
        self.assertEqual(json.loads(run.stdout)["State"], "PENDING")
        error = json.loads(run.stderr.splitlines()[-1])["Error"]
        self.assertTrue(error["Message"].startswith("等待超时："), error)
        self.assertIn("spark-submit --status", error["Message"])

    def test_an_interrupt_still_gives_the_run(self):
        self.start_emulator(args=("--pending-ms", "0",
                                  "--running-ms", "600000"))
        run_id = self.document(*SPARK_SUBMIT, "app.jar")["JobRunId"]
        waiting = subprocess.Popen(
            [CLIENT, "--status", run_id, "--wait", *JSON], cwd=self.cwd,
            env=self.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.addCleanup(waiting.kill)
        # The first read of the wait: it is waiting, and catching SIGINT.
        self.wait_for_requests(lambda requests: [
            header(r, "Action") for r in requests].count("GetJobRun") >= 2)
        waiting.send_signal(signal.SIGINT)
        out, err = waiting.communicate(timeout=30)
        self.assertEqual(waiting.returncode, 130, err)
        self.assertEqual(json.loads(out)["State"], "RUNNING")
        error = json.loads(err.decode().splitlines()[-1])["Error"]
        self.assertEqual(error["Message"],
                         f"已停止等待：作业运行【{run_id}】仍未结束，状态：【RUNNING】。"
                         f"继续等待：spark-submit --status {run_id} --wait")


if __name__ == "__main__":
    unittest.main()
