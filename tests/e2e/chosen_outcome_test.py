"""Job runs whose submission chose how they end, read back by the built
client and by a request of our own: the chosen State, ErrorReason and an
end time, for Spark and Ray alike."""

import http.client
import json
import re
import unittest

from botocore.auth import SigV4Auth
from botocore.awsrequest import AWSRequest
from botocore.credentials import Credentials

from emulator import (ACCESS_KEY_ID, ACCESS_KEY_SECRET, REGION, WORKSPACE,
                      EmulatorTestCase)

TIME = r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d"

CHOSEN = ["--conf", "cirrun.emulator.outcome=FAILED",
          "--conf", "cirrun.emulator.error-reason=boom"]
SPARK_SUBMIT = ["--name", "pi", "--class", "org.example.Pi",
                "--driver-cores", "1", "--driver-memory", "1g",
                "--executor-cores", "1", "--executor-memory", "1g",
                "--num-executors", "1", *CHOSEN, "app.jar"]
RAY_SUBMIT = ["--engine", "ray", "--name", "train", "--head-cores", "1",
              "--head-memory", "1g", "--worker-cores", "1",
              "--worker-memory", "1g", "--num-workers", "1",
              "--entrypoint-cmd", "python main.py", *CHOSEN]

class ChosenOutcomeTest(EmulatorTestCase):
    """Runs start at once and end after 300 ms."""

    EMULATOR_ARGS = ("--pending-ms", "0", "--running-ms", "300")

    def submit(self, args):
        run = self.run_client(*args)
        self.assertEqual(run.status, 0, run.stdout)
        return re.search(r"JobRunId: (jr-\d+)", run.stdout).group(1)

    def read_run(self, action, job_run_id):
        """The Data of the emulator's reply to `action`, asked with a
        request that botocore signs."""
        body = json.dumps({"Action": action, "Version": "2024-08-14",
                           "Region": REGION, "WorkspaceId": WORKSPACE,
                           "JobRunId": job_run_id}).encode()
        request = AWSRequest(
            method="POST", url=f"{self.emulator.endpoint}/", data=body,
            headers={"Action": action, "Content-Type": "application/json"})
        SigV4Auth(Credentials(ACCESS_KEY_ID, ACCESS_KEY_SECRET), "vxo",
                  REGION).add_auth(request)
        connection = http.client.HTTPConnection("127.0.0.1",
                                                self.emulator.port,
                                                timeout=30)
        try:
            connection.request("POST", "/", body=body,
                               headers=dict(request.headers.items()))
            reply = json.loads(connection.getresponse().read())
        finally:
            connection.close()
        self.assertEqual(reply["Code"], 0, reply)
        return reply["Data"]

    def test_spark_and_ray_runs_end_failed_with_the_chosen_reason(self):
        cases = [("spark", SPARK_SUBMIT, "GetJobRun"),
                 ("ray", RAY_SUBMIT, "GetRayJobRun")]
        for engine, submit, action in cases:
            with self.subTest(engine):
                job_run_id = self.submit(submit)
                self.wait_for_state(job_run_id, "FAILED", "--engine", engine)

                run = self.run_client("--engine", engine, "--detail",
                                      job_run_id)
                self.assertEqual(run.status, 0, run.stdout)
                self.assertRegex(run.stdout, r"\n  状态 +\| FAILED +\n")
                self.assertRegex(run.stdout, rf"\n  结束时间 +\| {TIME} +\n")

                data = self.read_run(action, job_run_id)
                self.assertEqual(data["State"], "FAILED")
                self.assertEqual(data["ErrorReason"], "boom")
                self.assertRegex(data["EndTime"], f"^{TIME}$")


if __name__ == "__main__":
    unittest.main()
