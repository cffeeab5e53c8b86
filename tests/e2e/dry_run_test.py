"""--dry-run against the emulator: for command lines of every engine and
action, the request shown is the one the same command line sends without
--dry-run, credentials masked, and nothing connects to the endpoint."""

import json
import select
import socket
import unittest
import urllib.parse

from emulator import ACCESS_KEY_SECRET, EmulatorTestCase, write_settings
from harness import ClientTestCase

MASK = "******"
TOKEN = "tk-dry-volume"
QVS_SECRET = "qvs-dry-secret"
SECRETS = (ACCESS_KEY_SECRET, TOKEN, QVS_SECRET)

SPARK_SUBMIT = ["--name", "pi", "--class", "org.example.Pi",
                "--driver-cores", "1", "--driver-memory", "1g",
                "--executor-cores", "2", "--executor-memory", "2g",
                "--num-executors", "2", "--conf", "spark.a=b<&>",
                "--queue", "q1", "--token", TOKEN, "pi.py", "10", "--x"]
RAY_SUBMIT = ["--engine", "ray", "--name", "train", "--head-cores", "2",
              "--head-memory", "4g", "--worker-cores", "1",
              "--worker-memory", "8G", "--num-workers", "3",
              "--entrypoint-cmd", "python main.py", "--conf", "a=1"]
VOLUME_CREATE = ["--engine", "tarn", "--name", "demo", "--token", TOKEN,
                 "--sub-path", "/data", "--storage-size", "100Gi"]
SYNC_START = ["--engine", "sync", "--name", "demo", "--token", TOKEN,
              "--sub-path", "/dir/", "--qvs-url", "bucket/dir/",
              "--qvs-access-key", "qak", "--qvs-secret-key", QVS_SECRET,
              "--worker-num", "2", "--to-qvs"]

# Command lines that send the same first request whether or not the run
# then goes on.
COMMAND_LINES = [
    SPARK_SUBMIT,
    ["--status", "jr-1"],
    ["--detail", "jr-1"],
    ["--kill", "jr-1,jr-2"],
    ["--list", "5"],
    ["--logs", "jr-1", "-n", "3"],
    ["--version"],
    ["--detail-workspace"],
    RAY_SUBMIT,
    ["--engine", "ray", "--status", "jr-1"],
    ["--engine", "ray", "--detail", "jr-1"],
    ["--engine", "ray", "--kill", "jr-1"],
    ["--engine", "ray", "--list"],
    ["--engine", "ray", "--detail-workspace"],
    VOLUME_CREATE,
    ["--engine", "tarn", "--delete", "jfs-1"],
    ["--engine", "tarn", "--list", "4"],
    SYNC_START,
    ["--engine", "sync", "--list", "3"],
]

# Command lines that go on after their first request, or follow a log:
# with --dry-run they show that request and end.
GOING_ON = [
    SPARK_SUBMIT[:-3] + ["--wait", "--timeout", "1h", "-f", "pi.py"],
    ["--status", "jr-1", "--wait", "--cancel-on-exit"],
    ["--logs", "jr-1", "-f"],
    ["--logs", "jr-1", "--wait"],
    ["--engine", "ray", "--status", "jr-1", "--wait"],
]


def shown_requests(stdout):
    """The requests a text-mode dry run printed: (method, url, headers as
    [name, value] lists, body), after whatever the run printed before."""
    text = stdout[stdout.index("DRY RUN "):]
    head, body = text.split("\n\n", 1)
    lines = head.split("\n")
    _, _, method, url = lines[0].split(" ", 3)
    headers = [line.split(": ", 1) for line in lines[1:]]
    assert body.endswith("\n"), body
    return method, url, headers, body[:-1]


def masked(text):
    for secret in SECRETS:
        text = text.replace(secret, MASK)
    return text


class DryRunTest(EmulatorTestCase):
    EMULATOR_ARGS = ("--pending-ms", "600000")

    def dry_run(self, args, json_mode=False):
        """The standard output of a successful dry run of `args`, parsed in
        JSON mode; no secret is in it."""
        if json_mode:
            run = self.run_client_json("--dry-run", "--output", "json", *args)
            self.assertEqual((run.status, run.stderr), (0, ""), run.stdout)
        else:
            run = self.run_client("--dry-run", *args)
            self.assertEqual(run.status, 0, run.stdout)
        for secret in SECRETS:
            self.assertNotIn(secret, run.stdout)
            self.assertNotIn(secret, run.log)
        return json.loads(run.stdout) if json_mode else run.stdout

    def test_shows_what_the_same_command_line_sends(self):
        for args in COMMAND_LINES:
            with self.subTest(args=args):
                before = len(self.requests())
                method, url, headers, body = shown_requests(
                    self.dry_run(args))
                self.assertEqual(len(self.requests()), before)

                self.run_client(*args)
                sent = self.requests()[before]
                self.assertEqual(method, sent["method"])
                split = urllib.parse.urlsplit(url)
                self.assertEqual(
                    (split.path or "/") + ("?" + split.query
                                           if split.query else ""),
                    sent["target"])
                self.assertEqual(split.netloc,
                                 self.emulator.endpoint.split("//")[1])
                # The emulator keeps the names, not their order.
                self.assertEqual(sorted(name for name, _ in headers),
                                 sorted(h["name"] for h in sent["headers"]))
                self.assertEqual(body, masked(sent["body"]))
                authorization = dict(headers)["Authorization"]
                self.assertTrue(authorization.endswith("Signature=" + MASK),
                                authorization)
                length = dict(headers).get("Content-Length")
                if method == "POST":
                    want = MASK if body != sent["body"] else str(len(body))
                    self.assertEqual(length, want)

    def test_json_mode_shows_the_same_request(self):
        # JSON mode parses strictly: no name Spark passes on unread.
        spark_submit = [a for a in SPARK_SUBMIT
                        if a not in ("--queue", "q1", "--token", TOKEN)]
        for args in (spark_submit, ["--version"], SYNC_START):
            with self.subTest(args=args):
                method, url, headers, body = shown_requests(
                    self.dry_run(args))
                document = self.dry_run(args, json_mode=True)
                self.assertEqual(len(document), 1)
                shown = document[0]
                self.assertEqual(list(shown),
                                 ["Method", "URL", "Headers", "Body"])
                self.assertEqual((shown["Method"], shown["URL"],
                                  shown["Body"]), (method, url, body))
                # The date and the request id differ between the two runs.
                self.assertEqual([h[0] for h in shown["Headers"]],
                                 [h[0] for h in headers])
        self.assertEqual(self.requests(), [])


class NoConnectionTest(ClientTestCase):
    """Every dry run against an endpoint that only listens: none connects,
    and the runs that would go on end after the request."""

    def setUp(self):
        super().setUp()
        self.listener = socket.socket()
        self.addCleanup(self.listener.close)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(16)
        write_settings(self.conf, self.endpoint())

    def endpoint(self):
        return f"http://127.0.0.1:{self.listener.getsockname()[1]}"

    def assert_shows_one_request_unsent(self, run):
        self.assertEqual(run.status, 0, run.stdout)
        self.assertEqual(run.stdout.count("DRY RUN "), 1, run.stdout)
        _, url, _, _ = shown_requests(run.stdout)
        self.assertTrue(url.startswith(self.endpoint()), url)
        # A connection the client made would wait in the backlog.
        ready, _, _ = select.select([self.listener], [], [], 0)
        self.assertEqual(ready, [])

    def test_no_dry_run_connects(self):
        for args in COMMAND_LINES + GOING_ON:
            with self.subTest(args=args):
                self.assert_shows_one_request_unsent(
                    self.run_client("--dry-run", *args))

    def test_a_dry_run_an_option_took_for_its_value_connects_neither(self):
        # Options that take whatever follows them, which ray, tarn and sync
        # do with every name of the table they do not handle; Spark's
        # --high-priority passes even a strict parse.
        resources = SPARK_SUBMIT[2:14]
        cases = [
            (["--high-priority", "--dry-run", *resources, "pi.py"],
             {"CIRRUN_STRICT": "1"}),
            (["--name", "--dry-run", *resources, "pi.py"], None),
            (["--engine", "ray", "--list", "-f", "--dry-run"], None),
            (VOLUME_CREATE + ["--follow", "--dry-run=1"], None),
            (["--engine", "sync", "--list", "--version", "--dry-run"], None),
        ]
        for args, env in cases:
            with self.subTest(args=args):
                # A run that sent would wait for the reply that never comes.
                self.assert_shows_one_request_unsent(
                    self.run_client(*args, env=env, timeout=10))


if __name__ == "__main__":
    unittest.main()
