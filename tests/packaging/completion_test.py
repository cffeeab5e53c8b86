"""The generated bash and zsh completion, driven as the shells would."""

import os
import shutil
import subprocess
import tempfile
import unittest

BUILD = os.environ["CIRRUN_BUILD_DIR"]
BASH_SCRIPT = os.path.join(BUILD, "completion", "spark-submit")
ZSH_SCRIPT = os.path.join(BUILD, "completion", "_spark-submit")

# Sources the script, fills the completion variables from the arguments and
# prints the candidates one per line.
BASH_DRIVER = """
source "$1"
shift
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
_spark_submit
printf '%s\\n' "${COMPREPLY[@]}"
"""

RAY_HE = ["--head-cores", "--head-memory"]
TARN = ["--delete", "--engine", "--list", "--name", "--output",
        "--storage-size", "--sub-path", "--token", "--token-file"]


class BashCompletionTest(unittest.TestCase):

    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.conf = os.path.join(self.dir, "conf")
        os.mkdir(self.conf)
        self.work = os.path.join(self.dir, "work")
        os.mkdir(self.work)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def settings(self, engine_line):
        with open(os.path.join(self.conf, "connection.properties"), "w") as f:
            f.write('[Properties]\nRegion = "r"\n' + engine_line + "\n")

    def complete(self, line, conf_dir=None):
        words = ["spark-submit"] + line.split()
        if line == "" or line.endswith(" "):
            words.append("")
        env = {"PATH": os.environ["PATH"]}
        if conf_dir is not None:
            env["SPARK_CONF_DIR"] = conf_dir
        run = subprocess.run(
            ["bash", "--norc", "--noprofile", "-c", BASH_DRIVER, "driver",
             BASH_SCRIPT] + words,
            cwd=self.work, env=env, capture_output=True, text=True,
            check=True)
        return sorted(w for w in run.stdout.split("\n") if w)

    def test_candidates_per_command_line(self):
        cases = [
            ("--en", ["--engine"]),
            ("--engine r", ["ray"]),
            ("--engine ", ["ray", "spark", "sync", "tarn"]),
            ("--engine ray --he", RAY_HE),
            ("--engine Ray --list --he", RAY_HE),
            ("--engine SyNc --to", ["--to-qvs", "--token", "--token-file"]),
            ("--engine sync --qvs-s",
             ["--qvs-secret-key", "--qvs-secret-key-file"]),
            ("--tok", []),  # spark keeps the file options in Params only
            ("--engine tarn --", TARN),
            ("--name x --driver-c", ["--driver-cores"]),
            ("--he", []),  # spark has no head
            ("--engine ray --version", []),  # the ray parser ignores it
        ]
        for line, want in cases:
            with self.subTest(line=line):
                self.assertEqual(self.complete(line, self.conf), want)

    def test_nothing_after_an_option_that_takes_a_value(self):
        for line in ("--name ", "--name a", "--engine ray --entrypoint-cmd ",
                     "-n ", "--engine tarn --class ", "--name=",
                     "--name=x"):
            with self.subTest(line=line):
                self.assertEqual(self.complete(line, self.conf), [])

    def test_engine_from_the_settings_unless_the_command_line_names_one(self):
        self.settings('EngineType = "ray"')
        self.assertEqual(self.complete("--he", self.conf), RAY_HE)
        # "spark" names no engine the client switches to: ray stays.
        self.assertEqual(self.complete("--engine spark --he", self.conf),
                         RAY_HE)
        self.assertEqual(self.complete("--engine tarn --sto", self.conf),
                         ["--storage-size"])
        # Only a separate --engine argument selects.
        self.assertEqual(self.complete("--engine=tarn --sto", self.conf), [])

    def test_settings_key_in_any_case_value_exact(self):
        self.settings('enginetype = "tarn"')
        self.assertEqual(self.complete("--sto", self.conf), ["--storage-size"])
        self.settings('EngineType = "RAY"')
        self.assertEqual(self.complete("--he", self.conf), [])

    def test_settings_folder_defaults_to_conf_beside_the_working_folder(self):
        self.settings('EngineType = "sync"')
        self.assertEqual(self.complete("--qvs-u"), ["--qvs-url"])
        self.assertEqual(self.complete("--qvs-u", ""), ["--qvs-url"])

    def test_file_options_complete_to_files(self):
        open(os.path.join(self.work, "token.txt"), "w").close()
        for line in ("--engine tarn --token-file to",
                     "--engine sync --qvs-secret-key-file to"):
            with self.subTest(line=line):
                self.assertEqual(self.complete(line, self.conf),
                                 ["token.txt"])

    def test_spark_words_that_are_no_option_complete_to_files(self):
        open(os.path.join(self.work, "app.py"), "w").close()
        self.assertEqual(self.complete("--name x ap", self.conf), ["app.py"])
        self.assertEqual(self.complete("--engine ray ap", self.conf), [])


@unittest.skipUnless(shutil.which("zsh"), "zsh is not installed")
class ZshCompletionTest(unittest.TestCase):

    def test_script_parses_and_chooses_the_engine_like_bash(self):
        subprocess.run(["zsh", "-n", ZSH_SCRIPT], check=True)
        with tempfile.TemporaryDirectory() as conf:
            with open(os.path.join(conf, "connection.properties"), "w") as f:
                f.write('[Properties]\nEngineType = "tarn"\n')
            # The shared functions, without the trailing call of the
            # completion function (only valid inside the completion system).
            with open(ZSH_SCRIPT) as f:
                shared = f.read().rsplit("\n_spark-submit ", 1)[0]
            for words, want in ((["--engine", "RAY"], "ray"),
                                (["--engine", "spark"], "tarn"),
                                ([], "tarn")):
                with self.subTest(words=words):
                    run = subprocess.run(
                        ["zsh", "-f", "-c",
                         shared + '\n_spark_submit_engine "$@"', "zsh",
                         conf] + words,
                        capture_output=True, text=True, check=True)
                    self.assertEqual(run.stdout, want + "\n")


if __name__ == "__main__":
    unittest.main()
