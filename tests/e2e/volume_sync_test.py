"""The built client's volume (tarn) and sync commands against the emulator:
output, exit status and the exact requests, then scripted service
failures."""

import re
import unittest

from emulator import ACCESS_KEY_SECRET, EmulatorTestCase, header

UUID = re.compile(r"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-"
                  r"[0-9a-f]{12}")
TIME = re.compile(r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d")

ENVELOPE = '"Version":"2024-08-14","Region":"cn-north-1","WorkspaceId":"ws-e2e"'
KEYS = '"AccessKeyId":"AKIDE2E","AccessKeySecret":"e2e-secret-value"'
FAILED = "执行【{}】失败，错误信息：{}\n"

CREATE = ["--engine", "tarn", "--name", "demo", "--token", "tk-volume",
          "--sub-path", "/data", "--storage-size", "100Gi"]
START = ["--engine", "sync", "--name", "demo", "--token", "tk-volume",
         "--qvs-url", "bucket/dir/", "--sub-path", "/dir/"]


def normalised(text):
    return TIME.sub("<time>", UUID.sub("<id>", text))


def reply_script(action, *replies):
    return {"Actions": [{"Action": action, "Replies": list(replies)}]}


class VolumeSyncTestCase(EmulatorTestCase):
    EMULATOR_ARGS = ("--pending-ms", "600000")

    def bodies(self, action):
        return [r["body"] for r in self.requests()
                if header(r, "Action") == action]


class VolumeCommandsTest(VolumeSyncTestCase):

    def test_create_list_and_delete(self):
        run = self.run_client(*CREATE)
        self.assertEqual(run.status, 0, run.stdout)
        self.assertEqual(
            normalised(run.stdout),
            "正在执行【SUBMIT】操作...\n"
            'body:  {"Code":0,"Message":"success","RequestId":"<id>",'
            '"Data":{"JuiceFsId":"jfs-1"}}\n')
        self.assertEqual(
            self.bodies("CreateJuiceFs"),
            ['{"Action":"CreateJuiceFs",' + ENVELOPE + "," + KEYS +
             ',"Name":"demo","Token":"tk-volume","PathPattern":"/data",'
             '"StorageSize":"100Gi"}'])
        self.assertNotIn("tk-volume", run.log)
        self.assertNotIn(ACCESS_KEY_SECRET, run.log)
        self.assertIn("Unknown option: --engine", run.log)

        self.assertEqual(self.run_client("--engine", "tarn", "--name", "bare",
                                         "--sub-path", "/b").status, 0)
        run = self.run_client("--engine", "tarn", "--list")
        self.assertEqual(run.status, 0, run.stdout)
        self.assertEqual(
            run.stdout,
            "正在执行【LIST】操作...\n"
            "Total JuiceFs Num: 【2】, List : 【10】\n"
            "ID   |TarnId |Name  |Status    |Token  |PathPattern "
            "|StorageSize |\n"
            "---- |-----  |----- |-----     |-----  |----------- "
            "|----------- |\n"
            "1    |jfs-2  |bare  |AVAILABLE |       |/b          "
            "|            |\n"
            "2    |jfs-1  |demo  |AVAILABLE |****** |/data       "
            "|100Gi       |\n")
        self.assertNotIn("tk-volume", run.stdout)
        self.assertEqual(self.bodies("ListJuiceFs"),
                         ['{"Action":"ListJuiceFs",' + ENVELOPE +
                          ',"MaxResults":10}'])

        run = self.run_client("--engine", "tarn", "--delete", "jfs-1")
        self.assertEqual(run.status, 0, run.stdout)
        self.assertEqual(
            normalised(run.stdout),
            "正在执行【KILL】操作...\n"
            'body:  {"Code":0,"Message":"success","RequestId":"<id>",'
            '"Data":{"JuiceFsId":"jfs-1"}}\n')
        self.assertEqual(self.bodies("DeleteJuiceFs"),
                         ['{"Action":"DeleteJuiceFs",' + ENVELOPE +
                          ',"JuiceFsId":"jfs-1"}'])

    def test_list_of_zero_sends_no_count_and_an_empty_list(self):
        run = self.run_client("--engine", "tarn", "--list", "0")
        self.assertEqual(run.status, 0, run.stdout)
        self.assertEqual(self.bodies("ListJuiceFs"),
                         ['{"Action":"ListJuiceFs",' + ENVELOPE + "}"])
        self.assertTrue(run.stdout.endswith(
            "ID   |TarnId |Name  |Status |Token |PathPattern |StorageSize |\n"
            "---- |-----  |----- |-----  |----- |----------- |----------- |\n"),
            run.stdout)

    def test_invalid_create_sends_nothing(self):
        run = self.run_client("--engine", "tarn", "--name", "demo",
                              "--sub-path", "data")
        self.assertEqual((run.status, run.stdout), (1,
            "参数错误：invalid value for option: --sub-path, must be a path\n"))
        self.assertEqual(self.requests(), [])


class SyncCommandsTest(VolumeSyncTestCase):

    def test_start_and_list(self):
        self.assertEqual(self.run_client(*CREATE).status, 0)
        run = self.run_client(*START, "--worker-num", "5", "--to-qvs")
        self.assertEqual(run.status, 0, run.stdout)
        self.assertEqual(
            normalised(run.stdout),
            "正在执行【SUBMIT】操作...\n"
            'body:  {"Code":0,"Message":"success","RequestId":"<id>",'
            '"Data":{"JobId":"sync-1"}}\n')
        self.assertEqual(
            self.bodies("CreateJuiceFsJob"),
            ['{"Action":"CreateJuiceFsJob",' + ENVELOPE + "," + KEYS +
             ',"JuiceFsName":"demo","JuiceFsToken":"tk-volume",'
             '"JuiceFsPath":"/dir/","QvsUrl":"bucket/dir/","ToQvs":true,'
             '"WorkerNum":5,"WorkerCpu":0,"WorkerMem":0}'])
        self.assertNotIn("tk-volume", run.log)

        run = self.run_client("--engine", "sync", "--list", "3")
        self.assertEqual(run.status, 0, run.stdout)
        self.assertEqual(
            normalised(run.stdout),
            "正在执行【LIST】操作...\n"
            "Recent [3] tarn sync jobs:\n"
            "JobId  |QvsUrl      |ToQvs |Name |SubPath |Status  "
            "|CreatedAt           |StoppedAt |\n"
            "-----  |------      |----- |---- |------- |------  "
            "|---------           |--------- |\n"
            "sync-1 |bucket/dir/ |true  |demo |/dir/   |PENDING "
            "|<time> |          |\n")
        self.assertEqual(self.bodies("ListJuiceFsSyncJob"),
                         ['{"Action":"ListJuiceFsSyncJob",' + ENVELOPE +
                          ',"MaxResults":3}'])

    def test_list_heading_names_the_count_asked_for(self):
        run = self.run_client("--engine", "sync", "--list", "0")
        self.assertEqual(run.status, 0, run.stdout)
        self.assertEqual(
            run.stdout,
            "正在执行【LIST】操作...\nRecent [0] tarn sync jobs:\n"
            "JobId |QvsUrl |ToQvs |Name |SubPath |Status |CreatedAt "
            "|StoppedAt |\n"
            "----- |------ |----- |---- |------- |------ |--------- "
            "|--------- |\n")
        self.assertEqual(self.bodies("ListJuiceFsSyncJob"),
                         ['{"Action":"ListJuiceFsSyncJob",' + ENVELOPE +
                          ',"MaxResults":0}'])

    def test_start_without_object_store_keys_sends_only_the_settings_keys(self):
        self.start_emulator(script=reply_script(
            "CreateJuiceFsJob", {"Body": '{"Code":0}'}))
        run = self.run_client(*START)
        self.assertEqual((run.status, run.stdout), (0,
            '正在执行【SUBMIT】操作...\nbody:  {"Code":0}\n'))
        self.assertEqual(
            self.bodies("CreateJuiceFsJob"),
            ['{"Action":"CreateJuiceFsJob",' + ENVELOPE + "," + KEYS +
             ',"JuiceFsName":"demo","JuiceFsToken":"tk-volume",'
             '"JuiceFsPath":"/dir/","QvsUrl":"bucket/dir/","ToQvs":false,'
             '"WorkerNum":0,"WorkerCpu":0,"WorkerMem":0}'])


class ShownReplyFailureTest(VolumeSyncTestCase):
    """Create, delete and start show the body as received, then judge it."""

    COMMANDS = [
        ("create", "CreateJuiceFs", "SUBMIT", CREATE),
        ("delete", "DeleteJuiceFs", "KILL",
         ["--engine", "tarn", "--delete", "jfs-1"]),
        ("start", "CreateJuiceFsJob", "SUBMIT", START),
    ]

    def test_replies_are_shown_then_judged(self):
        echoed = ('{"Code":0,"Data":{"Token":"tk-volume",'
                  '"JuiceFsToken":"tk-volume","QvsAccessKeySecret":"qk"}}')
        replies = [
            ("success", 200, echoed, 0,
             'body:  {"Code":0,"Data":{"Token":"******",'
             '"JuiceFsToken":"******","QvsAccessKeySecret":"******"}}\n', ""),
            ("code", 200, '{"Code":409,"Message":"exists"}', 1,
             'body:  {"Code":409,"Message":"exists"}\n', "exists"),
            ("html page", 502, "<html>Bad Gateway</html>", 1,
             "body:  <html>Bad Gateway</html>\n",
             "rsp body: <html>Bad Gateway</html>"),
        ]
        for name, action, shown_action, args in self.COMMANDS:
            for reply, status, body, exit_status, body_line, error in replies:
                with self.subTest(command=name, reply=reply):
                    self.start_emulator(script=reply_script(
                        action, {"Status": status, "Body": body}))
                    run = self.run_client(*args)
                    want = (f"正在执行【{shown_action}】操作...\n" + body_line
                            + (FAILED.format(shown_action, error)
                               if exit_status else ""))
                    self.assertEqual((run.status, run.stdout),
                                     (exit_status, want))
                    self.assertNotIn("tk-volume", run.stdout + run.log)
                    self.assertEqual(len(self.requests()), 1)


if __name__ == "__main__":
    unittest.main()
