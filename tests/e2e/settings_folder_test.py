"""The user's own settings folder: read when neither SPARK_CONF_DIR nor
../conf holds the settings, never in their place. Under Wine
(CIRRUN_WINE_APPDATA names the Unix path of the prefix's %APPDATA%, which
Wine sets itself) the folder is %APPDATA%\\cirrun; elsewhere a temporary
XDG_CONFIG_HOME holds it."""

import os
import re
import shutil
import unittest

from emulator import EmulatorTestCase

WINE_APPDATA = os.environ.get("CIRRUN_WINE_APPDATA")
MISSING = ("加载连接失败：open ./../conf/connection.properties: "
           "no such file or directory\n")


class UserSettingsFolderTest(EmulatorTestCase):
    """Every folder holds the emulator's settings and a version of its own,
    which `--version` sends: the request shows which folder a run read."""

    def setUp(self):
        super().setUp()
        if WINE_APPDATA:
            self.user = os.path.join(WINE_APPDATA, "cirrun")
            self.user_env = {}
        else:
            xdg = os.path.join(self.root, "xdg")
            self.user = os.path.join(xdg, "cirrun")
            self.user_env = {"XDG_CONFIG_HOME": xdg}
        # A folder left by a run that was killed would hide what is tested.
        shutil.rmtree(self.user, ignore_errors=True)
        shutil.copytree(self.conf, self.user)
        self.addCleanup(shutil.rmtree, self.user, True)
        with open(os.path.join(self.user, "appversion"), "w") as f:
            f.write("7.7.7\n")

    def version_run(self, **env):
        """A --version run without SPARK_CONF_DIR unless `env` names one;
        the run and the version it sent (None: no request)."""
        before = len(self.emulator.requests())
        run = self.run_client("--version", env={
            "SPARK_CONF_DIR": None, **self.user_env, **env})
        sent = [re.search(r"&version=(.*)$", r["target"]).group(1)
                for r in self.emulator.requests()[before:]]
        return run, (sent or [None])[-1]

    def remove_conf(self):
        for name in ("connection.properties", "appversion"):
            os.remove(os.path.join(self.conf, name))

    def test_settings_only_in_the_user_folder_are_read(self):
        self.remove_conf()
        run, sent = self.version_run()
        self.assertEqual(run.status, 0, run.stdout)
        self.assertEqual(sent, "7.7.7")
        self.assertIn("SPARK_CONF_DIR is not set, use default config file\n",
                      run.log)
        self.assertIn("no settings in ./../conf/, using ", run.log)

    def test_spark_conf_dir_and_conf_beside_win_unchanged(self):
        run, sent = self.version_run()
        self.assertEqual((run.status, sent), (0, "1.0.0"), run.stdout)
        self.assertNotIn("no settings in", run.log)
        named = os.path.join(self.root, "named")
        shutil.copytree(self.conf, named)
        with open(os.path.join(named, "appversion"), "w") as f:
            f.write("5.5.5\n")
        self.remove_conf()
        run, sent = self.version_run(SPARK_CONF_DIR=named)
        self.assertEqual((run.status, sent), (0, "5.5.5"), run.stdout)
        # A named folder without settings fails, as it always did.
        os.remove(os.path.join(named, "connection.properties"))
        run, sent = self.version_run(SPARK_CONF_DIR=named)
        self.assertEqual((run.status, sent), (1, None))
        self.assertTrue(run.stdout.startswith("加载连接失败：open "),
                        run.stdout)
        self.assertIn("connection.properties: no such file or directory\n",
                      run.stdout)

    def test_no_settings_anywhere_fails_with_the_same_text(self):
        self.remove_conf()
        os.remove(os.path.join(self.user, "connection.properties"))
        run, sent = self.version_run()
        self.assertEqual((run.status, sent, run.stdout), (1, None, MISSING))
        self.assertNotIn("no settings in", run.log)


if __name__ == "__main__":
    unittest.main()
