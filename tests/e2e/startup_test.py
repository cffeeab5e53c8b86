"""Start-up of the client: usage, settings, engine selection, log, colour."""

import os
import socket
import subprocess
import unittest

from harness import CLIENT, ClientTestCase, DEFAULT_SETTINGS

SPARK_VALIDATION = "参数错误：submit App Must Specify --driver-cores\n"




class UsageTest(ClientTestCase):

    def test_no_arguments_prints_usage_and_fails_without_log(self):
        run = self.run_client()
        self.assertEqual(run.status, 1)
        self.assertTrue(run.stdout.startswith(
            'Use "-h, -help" for more information about a given command\n'
            "Usage: ray engine\nOptions:\n--engine string\n"))
        self.assertTrue(run.stdout.endswith("-help \n\tShow help\n\n"))
        self.assertIsNone(run.log, "nothing is logged before start-up")

    def test_help_flags_succeed_with_the_same_text(self):
        bare = self.run_client().stdout
        for flag in ("-h", "-help"):
            with self.subTest(flag=flag):
                run = self.run_client(flag)
                self.assertEqual(run.status, 0)
                self.assertEqual(run.stdout, bare)
        for heading in ("ray", "spark", "tarn", "sync"):
            self.assertIn(f"Usage: {heading} engine\nOptions:\n", bare)
        self.assertIn("\tShow the latest version of the client \n", bare)

    def test_double_dash_help_is_parsed_like_any_command_line(self):
        run = self.run_client("--help")
        self.assertEqual(run.status, 1)
        self.assertEqual(run.stdout, SPARK_VALIDATION)

    def test_engine_block_after_parse_failure_matches_top_level_text(self):
        top = self.run_client("-h").stdout
        run = self.run_client("--engine", "tarn", "unknown")
        self.assertEqual(run.status, 1)
        first, block = run.stdout.split("\n", 1)
        self.assertTrue(first.startswith("参数错误："))
        self.assertTrue(block.endswith("\n\n"))
        self.assertIn("Usage: tarn engine\nOptions:\n" + block, top)


class SettingsTest(ClientTestCase):

    def test_missing_settings_file_fails_in_red_with_log_line(self):
        os.remove(os.path.join(self.conf, "connection.properties"))
        run = self.run_client("--status", "jr-1")
        self.assertEqual(run.status, 1)
        self.assertTrue(run.stdout.startswith("加载连接失败："), run.stdout)
        self.assertIn("connection.properties", run.stdout)
        self.assertRegex(run.log, r"\[E\] [^\n]*: Failed to load connection\S")

    def test_endpoint_with_a_password_fails_unsent_and_unrepeated(self):
        with socket.socket() as listener:
            listener.bind(("127.0.0.1", 0))
            listener.listen(1)
            listener.setblocking(False)
            port = listener.getsockname()[1]
            self.write_settings(DEFAULT_SETTINGS.replace(
                "http://127.0.0.1:9",
                f"http://someone:pa55word@127.0.0.1:{port}"))
            run = self.run_client("--status", "jr-1")
            with self.assertRaises(BlockingIOError, msg="nothing was sent"):
                listener.accept()
        self.assertEqual(run.status, 1)
        self.assertEqual(
            run.stdout,
            "加载连接失败：error decoding default config file: "
            "Properties.Endpoint: a URL must not hold a user name or "
            "password\n")
        self.assertNotIn("pa55word", run.log)

    def test_missing_appversion_fails(self):
        os.remove(os.path.join(self.conf, "appversion"))
        run = self.run_client("--status", "jr-1")
        self.assertEqual(run.status, 1)
        self.assertTrue(run.stdout.startswith("加载连接失败："), run.stdout)
        self.assertIn("Failed to open appversion file: ", run.log)


class EngineSelectionTest(ClientTestCase):
    """The engine shows in what the run prints after parsing."""

    CASES = [
        # (arguments, EngineType in the settings or None, engine)
        (["--engine"], None, "spark"),
        (["--engine"], "ray", "ray"),
        (["--engine", "RAY"], None, "ray"),
        (["--engine", "Ray"], None, "ray"),
        (["--engine", "rAy"], None, "spark"),
        (["--engine", "SYNC"], None, "sync"),
        (["--engine", "Sync"], None, "sync"),
        (["--engine", "TARN"], None, "spark"),
        (["--engine", "tarn"], None, "tarn"),
        (["--engine=ray"], None, "spark"),
        (["--engine", "spark"], "ray", "ray"),
        (["--name", "x"], "RAY", "spark"),
        (["--name", "x"], "tarn", "tarn"),
        (["--engine", "foo", "--engine", "ray"], None, "ray"),
        (["--engine", "--engine", "sync"], None, "sync"),
    ]

    # The first check each engine fails on an empty command line, or the
    # usage block it shows after a parse failure.
    SIGNS = [
        ("spark", SPARK_VALIDATION),
        ("ray", "参数错误：submit App Must Specify --head-cores\n"),
        ("tarn", "参数错误：missing required option: --sub-path\n"),
        ("sync", "参数错误：missing required option: --token\n"),
        ("sync", "\tSelect compute engine (sync)\n"),
    ]

    def engine_of(self, run):
        for engine, sign in self.SIGNS:
            if run.stdout == sign or (sign.startswith("\t")
                                      and sign in run.stdout):
                return engine
        return run.stdout

    def test_engine_selection(self):
        for args, setting, want in self.CASES:
            with self.subTest(args=args, setting=setting):
                settings = DEFAULT_SETTINGS
                if setting is not None:
                    settings += f'EngineType = "{setting}"\n'
                self.write_settings(settings)
                run = self.run_client(*args)
                self.assertEqual(run.status, 1)
                self.assertEqual(self.engine_of(run), want)


class LogTest(ClientTestCase):

    def test_log_level_variable(self):
        for value, logged in (("4", False), ("abc", True), ("", True),
                              ("3", True), ("99999999999999999999", False)):
            with self.subTest(value=value):
                path = os.path.join(self.cwd, "log.log")
                if os.path.exists(path):
                    os.remove(path)
                run = self.run_client(
                    "--help", env={"ZVK_SPARK_SUBMIT_LOG_LEVEL": value})
                self.assertEqual(run.stdout, SPARK_VALIDATION)
                self.assertEqual("args: [--help]" in (run.log or ""), logged)

    def test_credentials_never_reach_the_log(self):
        run = self.run_client("--engine", "tarn", "--token", "tok-SECRET-1",
                              "--qvs-secret-key=qsk-SECRET-2", "--name",
                              "x--token=tok-SECRET-3")
        self.assertEqual(run.status, 1)
        self.assertIn("args: [--engine tarn --token ****** "
                      "--qvs-secret-key=****** --name x--token=******]",
                      run.log)
        self.assertIn("AKIDE2E ******", run.log)
        # The third is no credential to the parser: it is the --name value
        # "x--token=tok-SECRET-3"; only the args line reads it as one.
        for secret in ("tok-SECRET-1", "qsk-SECRET-2", "e2e-secret-value"):
            self.assertNotIn(secret, run.log)
            self.assertNotIn(secret, run.stdout)

    def test_log_file_is_private_and_lines_carry_the_prefix(self):
        self.run_client("--help")
        mode = os.stat(os.path.join(self.cwd, "log.log")).st_mode & 0o777
        self.assertEqual(mode, 0o600)
        self.assertRegex(
            self.log_text(),
            r"^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d \[I\] \S+\.cc:\d+ \(\S+\): "
            r"args: \[--help\]\n")

    def test_a_log_path_that_is_no_plain_file_is_left_alone(self):
        path = os.path.join(self.cwd, "log.log")
        target = os.path.join(self.root, "target")
        places = {
            "link": lambda: os.symlink(target, path),
            "FIFO": lambda: os.mkfifo(path),
            "directory": lambda: os.mkdir(path),
        }
        for kind, place in places.items():
            with self.subTest(kind=kind):
                with open(target, "w", encoding="utf-8") as f:
                    f.write("mine\n")
                place()
                run = self.run_client("--help", timeout=30)
                self.assertEqual((run.status, run.stdout),
                                 (1, SPARK_VALIDATION))
                with open(target, encoding="utf-8") as f:
                    self.assertEqual(f.read(), "mine\n")
                self.assertEqual(os.listdir(self.cwd), ["log.log"])
                if os.path.isdir(path) and not os.path.islink(path):
                    os.rmdir(path)
                else:
                    os.remove(path)

    def test_closed_standard_descriptors_keep_console_text_out_of_the_log(self):
        for closed in ((1,), (0, 1, 2)):
            with self.subTest(closed=closed):
                path = os.path.join(self.cwd, "log.log")
                if os.path.exists(path):
                    os.remove(path)
                proc = subprocess.run(
                    [CLIENT, "--help"], cwd=self.cwd, env=self.env(),
                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL,
                    preexec_fn=lambda: [os.close(fd) for fd in closed],
                    timeout=60, check=False)
                self.assertEqual(proc.returncode, 1)
                log = self.log_text()
                self.assertNotIn("参数错误", log)
                for line in log.splitlines():
                    self.assertRegex(
                        line, r"^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d \[")


class ColourTest(ClientTestCase):

    def test_colour_only_on_a_terminal_without_no_color_or_dumb(self):
        red = "\x1b[31m" + SPARK_VALIDATION + "\x1b[0m"
        self.assertEqual(self.run_client_on_terminal("--help").stdout, red)
        self.assertEqual(self.run_client("--help").stdout, SPARK_VALIDATION)
        for env in ({"NO_COLOR": ""}, {"TERM": "dumb"}):
            with self.subTest(env=env):
                run = self.run_client_on_terminal("--help", env=env)
                self.assertEqual(run.stdout, SPARK_VALIDATION)


if __name__ == "__main__":
    unittest.main()
