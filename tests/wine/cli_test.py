"""pelko-cli for Windows under Wine against the Linux simulator over TCP: the
identification, the parameter set into a file (the same bytes as the Linux pelko-cli
writes), and every frame of a publishing run at a Linux mosquitto.

Usage: cli_test.py BIN_WIN BIN_LINUX"""

import json
import os
import pwd
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from winetest import (Broker, Process, Simulator, read, run_windows,  # noqa: E402
                      temporary_directory, wait_until, wine_path)

BIN_WIN = BIN_LINUX = ""


class CliUnderWine(unittest.TestCase):
    def setUp(self):
        self.dir = temporary_directory(self)
        self.sim = Simulator(os.path.join(BIN_LINUX, "pelko-sim"), self.dir)
        self.addCleanup(self.sim.stop)
        self.line = ["--tcp", "127.0.0.1:%d" % self.sim.port]
        self.cli = os.path.join(BIN_WIN, "pelko-cli.exe")

    def run_cli(self, *args, timeout=60):
        return run_windows(self.cli, [*self.line, *args], timeout, capture_output=True)

    def test_id_prints_the_identification_of_the_sensor(self):
        done = self.run_cli("id")
        self.assertEqual(done.returncode, 0, done.stderr)
        linux = subprocess.run([os.path.join(BIN_LINUX, "pelko-cli"), *self.line, "id"],
                               capture_output=True, timeout=30)
        self.assertEqual(linux.returncode, 0, linux.stderr)
        self.assertTrue(done.stdout.startswith(b"PELKO"), done.stdout)
        # The same bytes as on Linux: no line end turned into CR LF on the way.
        self.assertEqual(done.stdout, linux.stdout)
        self.assertEqual(self.sim.received()[:2], ["ORD_AUTOSEND", "ORD_GETVERSION"])

    def test_get_params_writes_the_file_the_linux_program_writes(self):
        windows_file = os.path.join(self.dir, "windows.ini")
        linux_file = os.path.join(self.dir, "linux.ini")
        done = self.run_cli("get-params", windows_file)
        self.assertEqual(done.returncode, 0, done.stderr)
        linux = subprocess.run([os.path.join(BIN_LINUX, "pelko-cli"), *self.line, "get-params",
                                linux_file], capture_output=True, timeout=30)
        self.assertEqual(linux.returncode, 0, linux.stderr)
        with open(windows_file, "rb") as w, open(linux_file, "rb") as lx:
            windows_bytes, linux_bytes = w.read(), lx.read()
        self.assertEqual(len(windows_bytes.splitlines()), 140)
        self.assertEqual(windows_bytes, linux_bytes)
        # To standard output the same bytes again.
        piped = self.run_cli("get-params")
        self.assertEqual(piped.returncode, 0, piped.stderr)
        self.assertEqual(piped.stdout, linux_bytes)

    def test_get_params_to_a_missing_directory_fails_without_a_file(self):
        target = os.path.join(self.dir, "missing", "line.ini")
        done = self.run_cli("get-params", target)
        self.assertEqual(done.returncode, 6, done.stderr)
        self.assertFalse(os.path.exists(target))

    def test_publish_delivers_every_frame_in_order(self):
        broker = Broker(self.dir)
        self.addCleanup(broker.stop)
        count = 25
        messages = os.path.join(self.dir, "messages")
        with open(messages, "wb") as out:
            subscriber = Process(["mosquitto_sub", "-h", "127.0.0.1", "-p", str(broker.port),
                                  "-q", "1", "-t", "pelko/wine/data", "-C", str(count), "-v"],
                                 stdout=out, stderr=subprocess.STDOUT)
        self.addCleanup(subscriber.stop)
        # Frames published before the subscription stands would not reach it.
        wait_until(lambda: b"Received SUBSCRIBE" in read(broker.out, "rb"), 20,
                   "subscription")
        done = self.run_cli("publish", "--broker", "127.0.0.1:%d" % broker.port, "--sensor-name",
                            "wine", "--interval", "0.05", "--count", str(count), timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        subscriber.popen.wait(30)
        lines = read(messages, "rb").decode().splitlines()
        self.assertEqual(len(lines), count, lines)
        frames = [json.loads(line.split(" ", 1)[1]) for line in lines]
        self.assertEqual([f["seq"] for f in frames], list(range(1, count + 1)))
        self.assertEqual(len({f["run"] for f in frames}), 1)
        # Its queue lies where Windows keeps a program's local data, and nothing waits in
        # it after a run that delivered everything.
        queue = wine_path(os.path.join("users", pwd.getpwuid(os.getuid()).pw_name, "AppData",
                                       "Local", "pelko", "queue", "wine"))
        self.assertTrue(os.path.isdir(queue), queue)
        self.assertEqual([n for n in os.listdir(queue) if n.endswith(".q")], [])


if __name__ == "__main__":
    BIN_WIN, BIN_LINUX = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
