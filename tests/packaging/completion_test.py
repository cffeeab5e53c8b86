"""The generated bash, zsh and fish completion, driven as the shells
would."""

import os
import shutil
import subprocess
import tempfile
import unittest

BUILD = os.environ["CIRRUN_BUILD_DIR"]
BASH_SCRIPT = os.path.join(BUILD, "completion", "spark-submit")
ZSH_SCRIPT = os.path.join(BUILD, "completion", "_spark-submit")
FISH_SCRIPT = os.path.join(BUILD, "completion", "spark-submit.fish")

# Completes each command line given after the script, as BASH_DRIVER does,
# and prints each one's candidates followed by a line "--".
BASH_BATCH = """
source "$1"
shift
for line in "$@"; do
  read -ra COMP_WORDS <<<"spark-submit $line"
  if [[ $line == "" || $line == *" " ]]; then
    COMP_WORDS+=("")
  fi
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _spark_submit
  printf '%s\\n' "${COMPREPLY[@]}" --
done
"""

# The same for fish, through its own `complete -C`.
FISH_BATCH = """
source $argv[1]
for line in $argv[2..]
    complete -C "spark-submit $line"
    printf "%s\\n" --
end
"""

RAY_HE = ["--head-cores", "--head-memory"]
TARN = ["--delete", "--dry-run", "--engine", "--list", "--name", "--output",
        "--storage-size", "--sub-path", "--token", "--token-file"]


class CompletionCases:
    """The cases every shell's completion must meet; a subclass names the
    shell in `complete_lines`."""

    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.conf = os.path.join(self.dir, "conf")
        os.mkdir(self.conf)
        self.work = os.path.join(self.dir, "work")
        os.mkdir(self.work)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def settings(self, engine_line, folder=None):
        folder = folder or self.conf
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "connection.properties"), "w") as f:
            f.write('[Properties]\nRegion = "r"\n' + engine_line + "\n")

    def run_batch(self, command, lines, env):
        """The candidates of each line, sorted, from a batch driver."""
        run = subprocess.run(command + lines, cwd=self.work,
                             env={"PATH": os.environ["PATH"], **env},
                             capture_output=True, text=True, check=True)
        blocks = run.stdout.split("--\n")[:-1]
        self.assertEqual(len(blocks), len(lines), run.stdout)
        return [sorted(w.split("\t")[0] for w in b.split("\n") if w)
                for b in blocks]

    def complete(self, line, conf_dir=None, env=None):
        env = dict(env or {})
        if conf_dir is not None:
            env["SPARK_CONF_DIR"] = conf_dir
        return self.complete_lines([line], env)[0]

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

    def test_settings_folder_chosen_as_the_client_chooses_it(self):
        xdg = os.path.join(self.dir, "xdg")
        home = os.path.join(self.dir, "home")
        self.settings('EngineType = "ray"', os.path.join(xdg, "cirrun"))
        self.settings('EngineType = "tarn"',
                      os.path.join(home, ".config", "cirrun"))
        both = {"XDG_CONFIG_HOME": xdg, "HOME": home}
        tarn = ["--storage-size"]
        cases = [
            ("XDG_CONFIG_HOME", both, "--he", RAY_HE),
            ("HOME", {"HOME": home}, "--sto", tarn),
            ("relative XDG_CONFIG_HOME", {"XDG_CONFIG_HOME": "xdg",
                                          "HOME": home}, "--sto", tarn),
            ("SPARK_CONF_DIR wins", {**both, "SPARK_CONF_DIR": self.conf},
             "--he", []),
        ]
        for name, env, line, want in cases:
            with self.subTest(name):
                self.assertEqual(self.complete(line, env=env), want)
        # Settings in ../conf are read before the user's.
        self.settings('EngineType = "sync"')
        self.assertEqual(self.complete("--qvs-u", env=both), ["--qvs-url"])


class BashCompletionTest(CompletionCases, unittest.TestCase):

    def complete_lines(self, lines, env):
        return self.run_batch(
            ["bash", "--norc", "--noprofile", "-c", BASH_BATCH, "driver",
             BASH_SCRIPT], lines, env)


@unittest.skipUnless(shutil.which("fish"), "fish is not installed")
class FishCompletionTest(CompletionCases, unittest.TestCase):

    def complete_lines(self, lines, env):
        return self.run_batch(
            ["fish", "--no-config", "-c", FISH_BATCH, FISH_SCRIPT], lines,
            env)

    def test_every_engine_offers_what_bash_offers(self):
        bash = BashCompletionTest.complete_lines
        tables = subprocess.run(
            ["bash", "-c", 'source "$1"; echo "$_spark_submit_engines"; '
             'echo "$_spark_submit_all"', "tables", BASH_SCRIPT],
            capture_output=True, text=True, check=True).stdout.split("\n")
        engines, options = tables[0].split(), tables[1].split()
        self.assertEqual(len(engines), 4)
        lines = ["", "-", "--engine "]
        for engine in engines:
            lines += [f"--engine {engine} -", f"--engine {engine} --",
                      f"--engine {engine} --list -"]
            # What follows each option shows which take a value.
            lines += [f"--engine {engine} {option} -" for option in options]
        got = self.complete_lines(lines, {"SPARK_CONF_DIR": self.conf})
        want = bash(self, lines, {"SPARK_CONF_DIR": self.conf})
        for line, fish_words, bash_words in zip(lines, got, want):
            with self.subTest(line=line):
                self.assertEqual(fish_words, bash_words)
        self.assertIn(RAY_HE[0], want[lines.index("--engine ray --")])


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
            # With no ../conf beside the working folder (/), the user's.
            for env, want in (({"XDG_CONFIG_HOME": "/x", "HOME": "/h"},
                               "/x/cirrun"),
                              ({"XDG_CONFIG_HOME": "x", "HOME": "/h"},
                               "/h/.config/cirrun"),
                              ({"SPARK_CONF_DIR": conf, "HOME": "/h"},
                               conf)):
                with self.subTest(env=env):
                    run = subprocess.run(
                        ["zsh", "-f", "-c", shared + "\n_spark_submit_conf_dir"],
                        cwd="/", env={"PATH": os.environ["PATH"], **env},
                        capture_output=True, text=True, check=True)
                    self.assertEqual(run.stdout, want + "\n")


if __name__ == "__main__":
    unittest.main()
