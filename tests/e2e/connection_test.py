"""One connection per run: a wait that follows the driver log polls the
emulator over a single connection, and the requests arrive as before."""

import os
import re
import unittest

from emulator import EmulatorTestCase, header

RESOURCES = ["--driver-cores", "1", "--driver-memory", "1g",
             "--executor-cores", "1", "--executor-memory", "1g",
             "--num-executors", "1"]
ACCEPTED = re.compile(r"connection (\d+) accepted$", re.M)


class OneConnectionTest(EmulatorTestCase):

    def test_a_followed_wait_polls_over_one_connection(self):
        log = os.path.join(self.root, "emulator.log")
        self.start_emulator(args=["--pending-ms", "200", "--running-ms",
                                  "10000", "--log", log])
        run = self.run_client(*RESOURCES, "--wait", "-f", "app.py")
        self.assertEqual(run.status, 0, run.stdout)
        requests = self.emulator.requests()
        self.stop_emulator()
        self.assertGreaterEqual(len(requests), 12)
        with open(log, encoding="utf-8") as f:
            self.assertEqual(ACCEPTED.findall(f.read()), ["1"])
        # Keeping the connection is the server's to allow: the client asks
        # for nothing, and every request bears the headers it always bore.
        names = {tuple(h["name"].lower() for h in r["headers"])
                 for r in requests if r["method"] == "GET"}
        self.assertEqual(len(names), 1, names)
        for recorded in requests:
            self.assertIsNone(header(recorded, "Connection"))


if __name__ == "__main__":
    unittest.main()
