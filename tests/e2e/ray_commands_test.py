"""The built client's Ray commands against the emulator: output, exit
status and the exact requests, then scripted service failures."""

import json
import re
import unittest

from emulator import ACCESS_KEY_SECRET, EmulatorTestCase, header

TIME = re.compile(r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d")
UUID = re.compile(r"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-"
                  r"[0-9a-f]{12}")

SUBMIT_ARGS = ["--engine", "ray", "--name", "train", "--head-cores", "2",
               "--head-memory", "4g", "--worker-cores", "1",
               "--worker-memory", "8G", "--num-workers", "3",
               "--entrypoint-cmd", "python main.py", "--conf", "a=1"]

SUBMIT_DATA = (
    '{"Name":"train","RayHeadCores":2,"RayHeadMemory":"4Gi",'
    '"RayWorkerCores":1,"RayWorkerMemory":"8Gi","RayWorkerNum":3,'
    '"RayWorkerGpus":0,"EntrypointCmd":"python main.py",'
    '"EntrypointResource":"","RuntimeEnv":"","Conf":["a=1"],"Image":"",'
    '"JuiceFs":"","MountPath":"","HighPriority":false}')

FAILED = "执行【{}】失败，错误信息：{}\n"


def normalised(text):
    """`text` with its times and request ids replaced by placeholders."""
    return UUID.sub("<id>", TIME.sub("<time>", text))


def reply_script(action, *replies):
    return {"Actions": [{"Action": action, "Replies": list(replies)}]}


class RayTestCase(EmulatorTestCase):
    # Job runs stay PENDING, so every output is stable.
    EMULATOR_ARGS = ("--pending-ms", "600000")

    def ray(self, *args):
        return self.run_client("--engine", "ray", *args)

    def bodies(self, action):
        return [r["body"] for r in self.requests()
                if header(r, "Action") == action]


class RayCommandsTest(RayTestCase):

    def test_submit_prints_the_body_then_the_run(self):
        run = self.run_client(*SUBMIT_ARGS)
        self.assertEqual(run.status, 0, run.stdout)
        self.assertEqual(
            normalised(run.stdout),
            "正在执行【SUBMIT】操作...\n"
            'body:  {"Code":0,"Message":"success","RequestId":"<id>",'
            '"Data":{"JobRunId":"jr-1","WorkspaceId":"ws-e2e","Name":"train",'
            '"State":"PENDING","ErrorReason":"","SubmitTime":"<time>",'
            '"EndTime":"","WebUI":"http://ray-dashboard.cirrun.test/ws-e2e/'
            'jr-1","ReleaseVersion":"2.30.0","RaySubmitData":'
            + SUBMIT_DATA + "}}\n"
            "result:  {0 success <id> {jr-1 ws-e2e train PENDING  <time>   0 "
            "http://ray-dashboard.cirrun.test/ws-e2e/jr-1 2.30.0 "
            "{train 2 4Gi 1 8Gi 3 0 python main.py   [a=1]    false}}}\n"
            "作业提交成功, JobRunId: jr-1\n"
            "+-----------+----------------------------------------------+\n"
            "|   属性    |                      值                      |\n"
            "+-----------+----------------------------------------------+\n"
            "| 作业ID    | jr-1                                         |\n"
            "| 作业名称  | train                                        |\n"
            "| WorkSpace | ws-e2e                                       |\n"
            "| WebUi地址 | http://ray-dashboard.cirrun.test/ws-e2e/jr-1 |\n"
            "+-----------+----------------------------------------------+\n"
            f"  提交参数  |  {SUBMIT_DATA}\n")
        self.assertEqual(
            self.bodies("StartRayJobRun"),
            ['{"Action":"StartRayJobRun","Version":"2024-08-14",'
             '"Region":"cn-north-1","WorkspaceId":"ws-e2e",'
             '"AccessKeyId":"AKIDE2E","AccessKeySecret":"e2e-secret-value",'
             '"ReleaseVersion":"2.30.0","RaySubmitData":' + SUBMIT_DATA + "}"])
        self.assertIn("Unknown option: --engine", run.log)
        self.assertNotIn(ACCESS_KEY_SECRET, run.log)

    def test_status_detail_list_and_kill(self):
        self.assertEqual(self.run_client(*SUBMIT_ARGS).status, 0)

        run = self.ray("--status", "jr-1")
        self.assertEqual((run.status, run.stdout), (0,
            "正在执行【STATUS】操作...\nGet JobRunId: 【jr-1】 Status: 【PENDING】\n"))

        run = self.ray("--detail", "jr-1")
        self.assertEqual(run.status, 0, run.stdout)
        self.assertEqual(
            normalised(run.stdout),
            "正在执行【DETAIL】操作...\n"
            "Detail JobRunId: 【jr-1】\n"
            "       属性       |                      值                       \n"
            "------------------+-----------------------------------------------\n"
            "  作业ID          | jr-1                                          \n"
            "  作业名称        | train                                         \n"
            "  WorkSpace       | ws-e2e                                        \n"
            "  状态            | PENDING                                       \n"
            "  提交时间        | <time>                           \n"
            "  开始时间        |                                               \n"
            "  结束时间        |                                               \n"
            "  WebUi地址       | http://ray-dashboard.cirrun.test/ws-e2e/jr-1  \n"
            "  RayLog地址      | http://ray-log.cirrun.test/ws-e2e/jr-1        \n"
            "  版本            | 2.30.0                                        \n"
            "  CU最大资源占用  | 0                                             \n"
            "  GPU最大资源占用 | 0                                             \n"
            f"  提交参数  |  {SUBMIT_DATA}\n")
        self.assertRegex(run.log, r"\[I\] .*: result: \{0 success ")

        run = self.ray("--list")
        self.assertEqual(run.status, 0, run.stdout)
        self.assertEqual(
            normalised(run.stdout),
            "正在执行【LIST】操作...\n"
            "Total Application Num: 【1】, List : 【10】\n"
            "ID   |JobId |JobName  |AppStatus |SubmitTime          "
            "|StartTime  |EndTime |ReleaseVersion |ResourceUsage  "
            "|GpuResourceUsage |\n"
            "---- |----- |-------- |-------   |---------           "
            "|---------- |------  |-------------- |-------------- "
            "|--------------   |\n"
            "1    |jr-1  |train    |PENDING   |<time> "
            "|           |        |2.30.0         |0              "
            "|0                |\n")

        run = self.ray("--kill", "jr-1")
        self.assertEqual((run.status, run.stdout), (0,
            "正在执行【KILL】操作...\nKill JobRunId: 【jr-1】 Success\n"))

        self.assertEqual(
            [json.loads(b) for b in self.bodies("GetRayJobRun")],
            [{"Action": "GetRayJobRun", "Version": "2024-08-14",
              "Region": "cn-north-1", "WorkspaceId": "ws-e2e",
              "JobRunId": "jr-1"}] * 2)
        self.assertEqual(self.bodies("ListRayJobRuns"),
                         ['{"Action":"ListRayJobRuns","Version":"2024-08-14",'
                          '"Region":"cn-north-1","WorkspaceId":"ws-e2e",'
                          '"MaxResults":10}'])
        self.assertEqual(self.bodies("CancelRayJobRun"),
                         ['{"Action":"CancelRayJobRun","Version":"2024-08-14",'
                          '"Region":"cn-north-1","WorkspaceId":"ws-e2e",'
                          '"JobRunIds":[{"JobRunId":"jr-1","JobType":"ray"}]}'])

    def test_list_of_zero_sends_no_count(self):
        run = self.ray("--list", "0")
        self.assertEqual(run.status, 0, run.stdout)
        self.assertEqual(self.bodies("ListRayJobRuns"),
                         ['{"Action":"ListRayJobRuns","Version":"2024-08-14",'
                          '"Region":"cn-north-1","WorkspaceId":"ws-e2e"}'])

    def test_workspace_detail_masks_the_spark_password(self):
        run = self.ray("--detail-workspace")
        self.assertEqual(run.status, 0, run.stdout)
        self.assertIn("Detail Workspace: 【ws-e2e】\nresult:  {0 success ",
                      run.stdout)
        self.assertIn(" spark ****** http://", run.stdout)
        self.assertIn("  History地址   | http://spark-history", run.stdout)

    def test_a_parse_failure_shows_the_ray_usage(self):
        run = self.ray("--head-cores", "two")
        self.assertEqual(run.status, 1)
        self.assertTrue(run.stdout.startswith(
            "参数错误：--head-cores, Invalid value for option: two, must int\n"
            "--engine string\n\tSelect compute engine (ray or spark)\n"),
            run.stdout)
        run = self.ray()
        self.assertEqual((run.status, run.stdout), (1,
            "参数错误：submit App Must Specify --head-cores\n"))
        self.assertEqual(self.requests(), [])


class RayServiceFailureTest(RayTestCase):

    def test_kill_sends_every_piece_as_given(self):
        self.start_emulator(script=reply_script(
            "CancelRayJobRun", {"Body": '{"Code":0}'}))
        run = self.ray("--kill", "r1, r2,")
        self.assertEqual((run.status, run.stdout), (0,
            "正在执行【KILL】操作...\nKill JobRunId: 【r1, r2,】 Success\n"))
        self.assertEqual(
            json.loads(self.bodies("CancelRayJobRun")[0])["JobRunIds"],
            [{"JobRunId": "r1", "JobType": "ray"},
             {"JobRunId": " r2", "JobType": "ray"}, {"JobType": "ray"}])

    def test_submit_shows_the_body_before_judging_it(self):
        echoed = ('{"Code":500,"Message":"quota exceeded","Data":{'
                  '"AccessKeySecret":"e2e-secret-value"}}')
        cases = [
            ("code", 200, echoed, "body:  " + echoed.replace(
                ACCESS_KEY_SECRET, "******") + "\n"
             + FAILED.format("SUBMIT", "quota exceeded")),
            ("html page", 502, "<html>Bad Gateway</html>",
             "body:  <html>Bad Gateway</html>\n"
             + FAILED.format("SUBMIT", "rsp body: <html>Bad Gateway</html>")),
            ("echoed secret in an undecodable body", 200,
             '{"Token":"tk-1","AccessKeySecret":"e2e-secret-value",',
             'body:  {"Token":"******","AccessKeySecret":"******",\n'
             + FAILED.format("SUBMIT", 'rsp body: {"Token":"******",'
                             '"AccessKeySecret":"******",')),
            ("empty body", 200, "",
             "body:  \n" + FAILED.format("SUBMIT", "rsp body: ")),
        ]
        for name, status, body, want in cases:
            with self.subTest(name):
                self.start_emulator(script=reply_script(
                    "StartRayJobRun", {"Status": status, "Body": body}))
                run = self.run_client(*SUBMIT_ARGS)
                self.assertEqual(run.status, 1)
                self.assertEqual(run.stdout, "正在执行【SUBMIT】操作...\n" + want)
                self.assertNotIn(ACCESS_KEY_SECRET, run.stdout)
                self.assertNotIn(ACCESS_KEY_SECRET, run.log)
                self.assertNotIn("tk-1", run.log)

    def test_detail_failures_keep_the_first_line(self):
        self.start_emulator(script=reply_script(
            "GetRayJobRun", {"Body": '{"Code":404,"Message":"no such run"}'}))
        run = self.ray("--detail", "jr-9")
        self.assertEqual((run.status, run.stdout), (1,
            "正在执行【DETAIL】操作...\nDetail JobRunId: 【jr-9】\n"
            + FAILED.format("DETAIL", "no such run")))
        self.assertIn("result: {404 no such run", run.log)
        self.assertIn("result code: 404, message: no such run", run.log)

    def test_status_is_judged_by_code_not_http_status(self):
        self.start_emulator(script=reply_script(
            "GetRayJobRun",
            {"Status": 500, "Body": '{"Data":{"State":""}}'}))
        run = self.ray("--status", "jr-1")
        self.assertEqual((run.status, run.stdout), (0,
            "正在执行【STATUS】操作...\nGet JobRunId: 【jr-1】 Status: 【】\n"))


if __name__ == "__main__":
    unittest.main()
