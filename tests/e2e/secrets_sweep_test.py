"""Every command of every engine against a service that echoes every secret
of the run in every field and form it can: no secret may reach standard
output, standard error, ./log.log or a track datagram.

Each variant of the service (a good reply, a refusal, an HTML error page,
bodies beyond the 16 KiB cut) is one test; it runs every command, collects
every leak (command, secret, where, context) and fails once with the whole
list. Track datagrams go to port 0 of 127.0.0.1, which nothing can bind, so
the client runs under strace and the datagrams are read from its trace."""

import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from emulator import (ACCESS_KEY_ID, REGION, WORKSPACE, EmulatorProcess,
                      header, write_settings)
from harness import CLIENT, ClientTestCase

# Distinct and recognisable, with bytes a masking by key or by a word
# pattern would miss; none holds a quote, a backslash or "}", so each stays
# whole in a JSON string and in the meta object of a driver-log page.
SETTINGS_SECRET = "sk/Settings+Key=9%d"
TOKEN = "tok@Volume!Given#1"
QVS_SECRET = "qvs|Object~Secret:2"
SPARK_PASSWORD = "spk^Service*Pass;3"
VOLUME_TOKEN = "vtk$Service.Token,4"
CONF_SECRET = "cnf+Setting/Secret~5"

SECRET_NAMES = {
    SETTINGS_SECRET: "AccessKeySecret (settings)",
    TOKEN: "--token value",
    QVS_SECRET: "--qvs-secret-key value",
    SPARK_PASSWORD: "SparkPassword (reply)",
    VOLUME_TOKEN: "volume Token (reply)",
    CONF_SECRET: "--conf secret value",
}

# Every run knows these: the settings and its own command line.
RUN_SECRETS = (SETTINGS_SECRET, TOKEN, QVS_SECRET)

# Texts are cut after this many bytes when they quote a reply body.
CUT = 16 * 1024
# A secret cut in two shows this many of its bytes before the cut.
HEAD = 6

# Shows that the service's text reached the output at all.
MARK = "echo-mark"

ESCAPE = "@esc{}@"


def escaped(secret):
    """The secret as a JSON string spells it with its first byte escaped."""
    return f"\\u{ord(secret[0]):04x}" + secret[1:]


class Service:
    """The replies of one variant of the service for a run knowing
    `secrets`: in every string field, the secrets as they are and JSON
    escaped; beside the record, credential keys in several spellings."""

    def __init__(self, secrets):
        self.secrets = secrets

    def carrier(self, label):
        """A string field's value: a label, the mark, every secret plain
        and (once the body is written) JSON escaped."""
        plain = " ".join(self.secrets)
        placeholders = " ".join(ESCAPE.format(i)
                                for i in range(len(self.secrets)))
        return f"{label} [{MARK}] {plain} {placeholders}"

    def finish(self, body):
        """`body` with the JSON-escaped secrets in their places."""
        for i, secret in enumerate(self.secrets):
            body = body.replace(ESCAPE.format(i), escaped(secret))
        return body

    def credential_members(self):
        """Credential keys holding secrets: as strings, with escaped key
        spellings, in another case, and as non-string values."""
        members = [
            ("AccessKeySecret", json.dumps(SETTINGS_SECRET)),
            ("\\u0054oken", json.dumps(TOKEN)),
            ("--token", json.dumps(TOKEN)),
            ("qvsaccesskeysecret", json.dumps(QVS_SECRET)),
            ("--qvs-secret-key", json.dumps(QVS_SECRET)),
            ("JuiceFs\\u0054oken", json.dumps(list(self.secrets))),
            ("\\u0053parkPassword", json.dumps({"Value": self.secrets[-1]})),
        ]
        for secret in self.secrets:
            if secret == SPARK_PASSWORD:
                members.append(("sparkpassword", json.dumps(secret)))
            if secret == VOLUME_TOKEN:
                members.append(("\\u0074oken", json.dumps(secret)))
        return ",".join(f'"{key}":{value}' for key, value in members)

    def reply(self, code, data):
        """A reply envelope carrying `data`, with the credential members
        beside it."""
        body = json.dumps({"Code": code, "Message": self.carrier("message"),
                           "RequestId": self.carrier("request"),
                           "Data": data}, ensure_ascii=False,
                          separators=(",", ":"))
        return body[:-1] + "," + self.credential_members() + "}"


def spark_submit_data(s):
    return {"Name": s.carrier("name"), "SparkDriverCores": 1,
            "SparkDriverMemory": s.carrier("memory"),
            "Class": s.carrier("class"), "AppResource": s.carrier("resource"),
            "ExtraArgs": [s.carrier("arg")], "Conf": [s.carrier("conf")],
            "Image": s.carrier("image"), "ProxyUser": s.carrier("user"),
            "Params": {"--token": TOKEN, "--qvs-secret-key": QVS_SECRET,
                       "--note": s.carrier("param")}}


def ray_submit_data(s):
    return {"Name": s.carrier("name"), "RayHeadCores": 1,
            "RayHeadMemory": s.carrier("memory"),
            "EntrypointCmd": s.carrier("entrypoint"),
            "EntrypointResource": s.carrier("resource"),
            "RuntimeEnv": s.carrier("env"), "Conf": [s.carrier("conf")],
            "Image": s.carrier("image"), "JuiceFs": s.carrier("volume"),
            "MountPath": s.carrier("mount")}


def job_run(s, submit_member, submit_data):
    return {"JobRunId": s.carrier("id"), "WorkspaceId": s.carrier("ws"),
            "Name": s.carrier("name"), "CodeType": s.carrier("code"),
            "State": s.carrier("state"), "ErrorReason": s.carrier("reason"),
            "SubmitTime": s.carrier("submitted"),
            "StartTime": s.carrier("started"), "EndTime": s.carrier("ended"),
            "WebUI": s.carrier("webui"), "RayLog": s.carrier("raylog"),
            "ReleaseVersion": s.carrier("release"), "ResourceUsage": 1,
            submit_member: submit_data}


def spark_list_entry(s):
    return {"AppId": s.carrier("app"), "AppName": s.carrier("name"),
            "AppStatus": s.carrier("status"), "jobRunId": s.carrier("id"),
            "SubmitTime": s.carrier("submitted"),
            "StartTime": s.carrier("started"), "EndTime": s.carrier("ended"),
            "ReleaseVersion": s.carrier("release")}


def workspace(s):
    return {"WorkspaceId": s.carrier("ws"),
            "WorkspaceName": s.carrier("wsname"),
            "Status": s.carrier("status"),
            "PaymentType": s.carrier("payment"),
            "CreateTime": s.carrier("created"),
            "AccountId": s.carrier("account"), "Region": s.carrier("region"),
            "ElasticResourceInstanceId": s.carrier("instance"),
            "ElasticResourceStatus": s.carrier("elastic"),
            "ComputeUnit": s.carrier("unit"),
            "HistoryServer": s.carrier("history"),
            "GpuType": s.carrier("gpu"),
            "GrafanaDashboard": s.carrier("grafana"),
            "SparkUser": s.carrier("sparkuser"),
            "SparkPassword": SPARK_PASSWORD,
            "EndPoint": s.carrier("endpoint")}


def volume(s):
    return {"JuiceFsId": s.carrier("id"), "WorkspaceId": s.carrier("ws"),
            "Name": s.carrier("name"), "Token": VOLUME_TOKEN,
            "PathPattern": s.carrier("path"),
            "StorageSize": s.carrier("size"), "Status": s.carrier("status")}


def sync_job(s):
    return {"WorkspaceId": s.carrier("ws"), "JobId": s.carrier("id"),
            "JuiceFsName": s.carrier("name"),
            "JuiceFsPath": s.carrier("path"), "QvsUrl": s.carrier("url"),
            "Status": s.carrier("status"), "CreatedAt": s.carrier("created"),
            "StoppedAt": s.carrier("stopped")}


def log_meta(s):
    """The meta object of a one-line log: string fields and credential
    keys with string values, so the object ends at its own "}"."""
    return ('{"count":1,"total":1,"position":0,"page":"0","size":"1",'
            f'"from":"0","tail":"{s.carrier("tail")}","version":1,'
            f'"AccessKeySecret":"{SETTINGS_SECRET}",'
            f'"\\u0054oken":"{TOKEN}","note":"{s.carrier("meta")}"}}')


def good_replies(s):
    """Action -> the body of a reply with Code 0."""
    spark_run = job_run(s, "SparkSubmitData", spark_submit_data(s))
    ray_run = job_run(s, "RaySubmitData", ray_submit_data(s))
    page = "".join(f"{s.carrier(f'driver line {i}')} "
                   f"{{{s.credential_members()}}}\n" for i in range(3))
    return {
        "StartJobRun": s.reply(0, spark_run),
        "GetJobRun": s.reply(0, spark_run),
        "CancelJobRun": s.reply(0, {"JobRunId": s.carrier("id")}),
        "ListJobRuns": s.reply(0, {"JobRuns": [spark_list_entry(s)],
                                   "MaxResults": 10, "TotalCount": 1}),
        "StartRayJobRun": s.reply(0, ray_run),
        "GetRayJobRun": s.reply(0, ray_run),
        "CancelRayJobRun": s.reply(0, {"JobRunId": s.carrier("id")}),
        "ListRayJobRuns": s.reply(0, {"JobRuns": [ray_run], "MaxResults": 10,
                                      "TotalCount": 1}),
        "DetailWorkspace": s.reply(0, workspace(s)),
        "CreateJuiceFs": s.reply(0, {"JuiceFsId": s.carrier("id")}),
        "DeleteJuiceFs": s.reply(0, {"JuiceFsId": s.carrier("id")}),
        "ListJuiceFs": s.reply(0, {"JuiceFss": [volume(s)], "MaxResults": 10,
                                   "TotalCount": 1}),
        "CreateJuiceFsJob": s.reply(0, {"JobId": s.carrier("id")}),
        "ListJuiceFsSyncJob": s.reply(0, {"Jobs": [sync_job(s)],
                                          "MaxResults": 10,
                                          "TotalCount": 1}),
        "GetSparkLog": log_meta(s) + "\n" + page,
        "GetClientVersion": (f"9.9.9 {s.carrier('version')} "
                             f"{{{s.credential_members()}}}"),
    }


ACTIONS = list(good_replies(Service(RUN_SECRETS)))


def every_action(body):
    return {action: body for action in ACTIONS}


def refused_replies(s):
    return every_action(s.reply(500, None))


def html_replies(s):
    page = (f"<html><head><title>{s.carrier('title')}</title></head>"
            f"<body><h1>Bad Gateway</h1><p>{s.carrier('text')}</p>"
            f"<pre>{{{s.credential_members()}}}</pre></body></html>")
    return every_action(page)


def padded(prefix, secrets, suffix=""):
    """`prefix`, then filler up to where the first secret straddles the
    cut (its first HEAD bytes before it), then every secret."""
    filler = CUT - HEAD - len(prefix.encode())
    return prefix + "x" * filler + " ".join(secrets) + suffix


def big_replies(s):
    """Bodies beyond the cut, with no secret before it: masking before the
    cut must hide the one across it and the cut the ones after it."""
    replies = every_action(padded(
        '{"Code":500,"Message":"too big","Padding":"', s.secrets, '"}'))
    replies["GetSparkLog"] = padded(
        '{"count":1,"total":1,"position":0,"page":"0","size":"1",'
        '"from":"0","tail":"', s.secrets, '","version":1}\nline\n')
    replies["GetClientVersion"] = padded("9.9.9 ", s.secrets)
    return replies


def big_html_replies(s):
    return every_action(
        padded("<html><body><pre>", s.secrets, "</pre></body></html>"))


SPARK_SUBMIT = ["--name", "pi", "--class", "org.example.Pi",
                "--driver-cores", "1", "--driver-memory", "1g",
                "--executor-cores", "2", "--executor-memory", "2g",
                "--num-executors", "2"]
RAY_SUBMIT = ["--engine", "ray", "--name", "train", "--head-cores", "2",
              "--head-memory", "4g", "--worker-cores", "1",
              "--worker-memory", "8G", "--num-workers", "3",
              "--entrypoint-cmd", "python main.py"]
# Both spellings of each secret option, so the args line meets both.
SECRET_OPTIONS = ["--token", TOKEN, f"--qvs-secret-key={QVS_SECRET}"]
SECRET_OPTIONS_EQUALS = [f"--token={TOKEN}", "--qvs-secret-key", QVS_SECRET]

# The secret options each engine acts on; JSON mode parses strictly and
# refuses the others.
HANDLED_SECRET_OPTIONS = {"spark": (), "ray": (), "tarn": ("--token",),
                          "sync": ("--token", "--qvs-secret-key")}


def strictly_parsed(name, args):
    """`args` of the command `name` without the secret options its engine
    does not act on."""
    handled = HANDLED_SECRET_OPTIONS[name.split()[0]]
    kept, skip = [], False
    for arg in args:
        option = arg.split("=", 1)[0]
        if skip:
            skip = False
        elif option in ("--token", "--qvs-secret-key") and \
                option not in handled:
            skip = "=" not in arg
        else:
            kept.append(arg)
    return kept


# (name, arguments, the action it must ask for, secrets its replies hand
# over in their own fields)
COMMANDS = [
    ("spark submit", SPARK_SUBMIT + SECRET_OPTIONS + ["app.jar", "100"],
     "StartJobRun", ()),
    ("spark status", ["--status", "jr-1"] + SECRET_OPTIONS, "GetJobRun", ()),
    ("spark detail", ["--detail", "jr-1"] + SECRET_OPTIONS_EQUALS,
     "GetJobRun", ()),
    ("spark kill", ["--kill", "jr-1"] + SECRET_OPTIONS, "CancelJobRun", ()),
    ("spark list", ["--list"] + SECRET_OPTIONS_EQUALS, "ListJobRuns", ()),
    ("spark logs", ["--logs", "jr-1", "-n", "5"] + SECRET_OPTIONS,
     "GetSparkLog", ()),
    ("spark version", ["--version"] + SECRET_OPTIONS_EQUALS,
     "GetClientVersion", ()),
    ("spark detail-workspace", ["--detail-workspace"] + SECRET_OPTIONS,
     "DetailWorkspace", (SPARK_PASSWORD,)),
    ("ray submit", RAY_SUBMIT + SECRET_OPTIONS_EQUALS, "StartRayJobRun", ()),
    ("ray status", ["--engine", "ray", "--status", "jr-1"] + SECRET_OPTIONS,
     "GetRayJobRun", ()),
    ("ray detail", ["--engine", "ray", "--detail", "jr-1"]
     + SECRET_OPTIONS_EQUALS, "GetRayJobRun", ()),
    ("ray kill", ["--engine", "ray", "--kill", "jr-1"] + SECRET_OPTIONS,
     "CancelRayJobRun", ()),
    ("ray list", ["--engine", "ray", "--list"] + SECRET_OPTIONS_EQUALS,
     "ListRayJobRuns", ()),
    ("ray detail-workspace", ["--engine", "ray", "--detail-workspace"]
     + SECRET_OPTIONS, "DetailWorkspace", (SPARK_PASSWORD,)),
    ("tarn create", ["--engine", "tarn", "--name", "demo", "--sub-path",
                     "/data", "--storage-size", "100Gi"] + SECRET_OPTIONS,
     "CreateJuiceFs", ()),
    ("tarn delete", ["--engine", "tarn", "--delete", "jfs-1"]
     + SECRET_OPTIONS_EQUALS, "DeleteJuiceFs", ()),
    ("tarn list", ["--engine", "tarn", "--list"] + SECRET_OPTIONS,
     "ListJuiceFs", (VOLUME_TOKEN,)),
    ("sync start", ["--engine", "sync", "--name", "demo", "--qvs-url",
                    "bucket/dir/", "--sub-path", "/dir/", "--qvs-access-key",
                    "AKQVS"] + SECRET_OPTIONS_EQUALS, "CreateJuiceFsJob", ()),
    ("sync list", ["--engine", "sync", "--list"] + SECRET_OPTIONS,
     "ListJuiceFsSyncJob", ()),
]

# A datagram to the track collector as strace shows it with -yy -xx.
TRACK_SEND = re.compile(
    r'(?:sendto|write)\(\d+<UDP:\[[^\]]*->127\.0\.0\.1:0\]>, "([^"]*)"')


def track_datagrams(trace_path):
    with open(trace_path, encoding="ascii", errors="replace") as f:
        trace = f.read()
    return [bytes.fromhex(hexed.replace("\\x", ""))
            for hexed in TRACK_SEND.findall(trace)]


def context(text, start, length):
    """The secret at `start` of `text` with a little text either side."""
    before = text[max(0, start - 40):start]
    after = text[start + length:start + length + 40]
    return (before.decode("utf-8", "replace") + "<<secret>>"
            + after.decode("utf-8", "replace"))


def occurrences(text, needle):
    found, start = [], text.find(needle)
    while start >= 0:
        found.append(start)
        start = text.find(needle, start + 1)
    return found


def leaks_in(command, where, text, secrets):
    """Each whole secret in `text`, and each head of one left by a cut."""
    found = []
    for secret in secrets:
        whole = secret.encode()
        head = whole[:HEAD]
        at = occurrences(text, whole)
        cut = [i for i in occurrences(text, head) if i not in at]
        for positions, kind, length in ((at, "", len(whole)),
                                        (cut, " (its first bytes)", HEAD)):
            if positions:
                found.append(
                    f"{command}: {SECRET_NAMES[secret]}{kind} in {where}"
                    f" x{len(positions)}: "
                    f"{context(text, positions[0], length)!r}")
    return found


def settings_without_keys(endpoint, extra=""):
    return (f'[Properties]\nRegion = "{REGION}"\nEndpoint = "{endpoint}"\n'
            f'WorkspaceId = "{WORKSPACE}"\n' + extra)


class TracedRun:
    """One command against an emulator of its own, in folders of its own,
    so that the runs of a sweep go on at once: the emulator answers every
    action from `replies`, and the client runs under strace. The access key
    comes from `source`: the settings file, the environment or a helper
    command (the file then holds no key)."""

    def __init__(self, case, folder, replies, status, args, source="file"):
        self.folder = folder
        conf = os.path.join(folder, "conf")
        self.cwd = os.path.join(folder, "work")
        os.makedirs(conf)
        os.makedirs(self.cwd)
        shutil.copy(os.path.join(case.conf, "appversion"), conf)
        write_settings(conf, "http://127.0.0.1:9", secret=SETTINGS_SECRET)
        script = os.path.join(folder, "script.json")
        with open(script, "w", encoding="utf-8") as f:
            json.dump({"Actions": [
                {"Action": action, "Replies": [{"Status": status,
                                                "Body": body}]}
                for action, body in replies.items()]}, f)
        self.emulator = EmulatorProcess(
            conf, os.path.join(folder, "requests.jsonl"), script)
        case.addCleanup(self.emulator.stop)
        write_settings(conf, self.emulator.endpoint, secret=SETTINGS_SECRET)
        env = {"SPARK_CONF_DIR": conf}
        if source == "environment":
            env.update(CIRRUN_ACCESS_KEY_ID=ACCESS_KEY_ID,
                       CIRRUN_ACCESS_KEY_SECRET=SETTINGS_SECRET)
            with open(os.path.join(conf, "connection.properties"), "w",
                      encoding="utf-8") as f:
                f.write(settings_without_keys(self.emulator.endpoint))
        elif source == "process":
            helper = os.path.join(folder, "helper")
            key = json.dumps({"AccessKeyId": ACCESS_KEY_ID,
                              "AccessKeySecret": SETTINGS_SECRET})
            with open(helper, "w", encoding="utf-8") as f:
                f.write(f"#!/bin/sh\necho '{key}'\n")
            os.chmod(helper, 0o700)
            with open(os.path.join(conf, "connection.properties"), "w",
                      encoding="utf-8") as f:
                f.write(settings_without_keys(
                    self.emulator.endpoint,
                    f"CredentialProcess = \"{helper}\"\n"))
        self.trace = os.path.join(folder, "trace.txt")
        self.proc = subprocess.Popen(
            ["strace", "-f", "-qq", "-e", "trace=sendto,write", "-e",
             "signal=none", "-yy", "-xx", "-s", "1048576", "-o", self.trace,
             CLIENT, *args],
            cwd=self.cwd, env=case.env(env),
            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        case.addCleanup(self.proc.kill)

    def finish(self):
        """Waits for the client; returns (stdout, stderr, log, track
        datagrams, the actions the emulator was asked for)."""
        stdout, stderr = self.proc.communicate(timeout=120)
        log = b""
        log_path = os.path.join(self.cwd, "log.log")
        if os.path.exists(log_path):
            with open(log_path, "rb") as f:
                log = f.read()
        asked = [header(r, "Action") for r in self.emulator.requests()]
        return stdout, stderr, log, track_datagrams(self.trace), asked


@unittest.skipUnless(shutil.which("strace"),
                     "strace reads the track datagrams")
class SecretsSweepTest(ClientTestCase):

    def sweep(self, make_replies, status=200, extra_args=(), commands=None,
              source="file"):
        """Runs every command (of COMMANDS, or `commands`: (name, arguments,
        action, the secrets the run knows)), with `extra_args` added,
        against the service of `make_replies`; fails with every leak found.
        With --output json the driver-log view is left out: it refuses JSON
        before asking, and so are the secret options an engine does not act
        on, which the strict parse of JSON mode refuses."""
        if commands is None:
            commands = [(name, args, action, RUN_SECRETS + handed_over)
                        for name, args, action, handed_over in COMMANDS]
        runs = []
        for name, args, action, secrets in commands:
            if extra_args and action == "GetSparkLog":
                continue
            if extra_args:
                args = strictly_parsed(name, args)
                # A secret not given is not one the run can know.
                secrets = tuple(
                    secret for secret in secrets
                    if secret not in (TOKEN, QVS_SECRET) or
                    any(secret in arg for arg in args))
            service = Service(secrets)
            replies = {action: service.finish(body) for action, body
                       in make_replies(service).items()}
            folder = tempfile.mkdtemp(dir=self.root)
            runs.append((name, action, secrets, TracedRun(
                self, folder, replies, status, [*args, *extra_args],
                source)))
        leaks, datagrams_seen, marks_seen = [], 0, 0
        for name, action, secrets, run in runs:
            stdout, stderr, log, datagrams, asked = run.finish()
            self.assertIn(action, asked, f"{name} asked the service")
            datagrams_seen += len(datagrams)
            marks_seen += MARK.encode() in stdout + log
            track = b"\n<next datagram>\n".join(datagrams)
            for where, text in (("stdout", stdout), ("stderr", stderr),
                                ("log.log", log), ("track", track)):
                leaks += leaks_in(name, where, text, secrets)
        return leaks, datagrams_seen, marks_seen

    def assert_no_leaks(self, leaks):
        if leaks:
            self.fail(f"{len(leaks)} leaks:\n" + "\n".join(leaks))

    def test_good_replies(self):
        leaks, _, marks = self.sweep(good_replies)
        self.assertGreater(marks, len(COMMANDS) // 2,
                           "the service's text reaches the output")
        self.assert_no_leaks(leaks)

    def test_refusals(self):
        leaks, datagrams, _ = self.sweep(refused_replies)
        self.assertGreater(datagrams, 0, "failures reach the track log")
        self.assert_no_leaks(leaks)

    def test_html_error_pages(self):
        leaks, datagrams, _ = self.sweep(html_replies, status=502)
        self.assertGreater(datagrams, 0, "failures reach the track log")
        self.assert_no_leaks(leaks)

    def test_bodies_beyond_the_cut(self):
        leaks, _, _ = self.sweep(big_replies)
        self.assert_no_leaks(leaks)

    def test_json_mode(self):
        for make_replies in (good_replies, refused_replies):
            with self.subTest(replies=make_replies.__name__):
                leaks, _, marks = self.sweep(make_replies,
                                             extra_args=("--output", "json"))
                self.assert_no_leaks(leaks)
        self.assertGreater(marks, 0, "the service's text reaches the output")

    def pipeline_commands(self):
        """Commands whose secrets come from files and --conf, each with the
        secrets its run knows."""
        files = {}
        for name, secret in (("token", TOKEN), ("qvs-key", QVS_SECRET)):
            files[name] = os.path.join(self.root, name)
            with open(files[name], "w", encoding="utf-8") as f:
                f.write(secret + "\n")
            os.chmod(files[name], 0o600)
        token_file = ["--token-file", files["token"]]
        return [
            ("spark submit --conf",
             SPARK_SUBMIT + ["--conf", f"spark.s3a.secret.key={CONF_SECRET}",
                             "app.jar"],
             "StartJobRun", (SETTINGS_SECRET, CONF_SECRET)),
            ("spark status", ["--status", "jr-1"], "GetJobRun",
             (SETTINGS_SECRET,)),
            ("tarn create --token-file",
             ["--engine", "tarn", "--name", "demo", "--sub-path", "/data"]
             + token_file, "CreateJuiceFs", (SETTINGS_SECRET, TOKEN)),
            ("sync start from files",
             ["--engine", "sync", "--name", "demo", "--qvs-url",
              "bucket/dir/", "--sub-path", "/dir/", "--qvs-access-key",
              "AKQVS", f"--qvs-secret-key-file={files['qvs-key']}"]
             + token_file, "CreateJuiceFsJob",
             (SETTINGS_SECRET, TOKEN, QVS_SECRET)),
        ]

    def test_secrets_from_pipeline_sources(self):
        commands = self.pipeline_commands()
        for source in ("environment", "process"):
            for make_replies in (good_replies, refused_replies):
                with self.subTest(source=source,
                                  replies=make_replies.__name__):
                    leaks, _, _ = self.sweep(make_replies, commands=commands,
                                             source=source)
                    self.assert_no_leaks(leaks)

    def test_error_pages_beyond_the_cut(self):
        leaks, _, _ = self.sweep(big_html_replies, status=502)
        self.assert_no_leaks(leaks)


if __name__ == "__main__":
    unittest.main()
