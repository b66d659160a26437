#!/usr/bin/env python3
"""The live loop of the Windows PelkoScope under Wine beside the Linux PelkoScope's, in one
run against one Linux pelko-sim over TCP on loopback: each program on the same Xvfb
display, driven as an operator drives it (GO, F11; STOP, F12), with the scope showing NORM.
Over SECONDS of the loop it prints the frames per second the simulator answered (from the
timestamps of its frame log) as a ratio of the line's limit (the 10 ms pause; TCP adds no
line time; goal >= 0.97), and the CPU the program took as a share of one core (from
/proc); for the Windows program also that of Wine's server, through which its system calls
pass.

Usage: bench/wine/live_loop.py [SECONDS] [--linux-bin build/bin] [--windows-bin build-win/bin]"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(REPO, "tests", "wine"))
from winetest import Process, Simulator, Timeout, Xserver, wait_until  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")
TITLE = "PELKO-Scope V4.7"
LIMIT = 1.0 / 0.010


def cpu_seconds(pid):
    """User and system time of a process so far, from /proc."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def wine_process(prefix, name):
    """The process id of the program name (as /proc shows it, cut to 15 characters) in
    the Wine prefix."""
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/comm" % entry) as f:
                if not f.read().startswith(name[:15]):
                    continue
            with open("/proc/%s/environ" % entry, "rb") as f:
                if b"WINEPREFIX=" + prefix.encode() + b"\0" in f.read():
                    return int(entry)
        except OSError:
            continue
    return None


class Bench:
    def __init__(self, args):
        self.args = args
        self.work = tempfile.mkdtemp(prefix="pelko-live-bench.")
        self.x = Xserver()
        self.sim = Simulator(os.path.join(args.linux_bin, "pelko-sim"), self.work)
        self.prefix_file = os.path.join(self.work, "wine-prefix-path")
        self.env = dict(os.environ, DISPLAY=self.x.display, PELKO_WINE_DISPLAY=self.x.display,
                        PELKO_WINE_PREFIX_FILE=self.prefix_file)
        self.env.pop("QT_QPA_PLATFORM", None)

    def close(self):
        subprocess.run([os.path.join(REPO, "scripts", "wine-prefix.sh"), "stop",
                        self.prefix_file], env=self.env, timeout=60)
        self.sim.stop()
        self.x.stop()
        if os.environ.get("PELKO_BENCH_KEEP"):
            print("frame log kept in", self.sim.log)
        else:
            shutil.rmtree(self.work, True)

    def folder(self, name, source, files):
        folder = os.path.join(self.work, name)
        os.makedirs(folder)
        for entry in os.listdir(source):
            path = os.path.join(source, entry)
            if entry in files or entry.endswith(".dll"):
                shutil.copy(path, folder)
            elif entry in ("platforms", "styles") and os.path.isdir(path):
                shutil.copytree(path, os.path.join(folder, entry))
        with open(os.path.join(folder, "ComSettings.cfg"), "wb") as f:
            f.write(b"1\r\n1\r\n1\r\n127.0.0.1\r\n%d\r\n" % self.sim.port)
        return folder

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                              timeout=20)

    def window(self, title):
        found = self.xdotool("search", "--name", "^%s$" % title).stdout.split()
        return found[0] if found else None

    def press(self, window, key, started):
        for _ in range(20):
            self.xdotool("windowfocus", "--sync", window)
            self.xdotool("key", key)
            try:
                return wait_until(started, 3, key)
            except Timeout:
                continue
        raise Timeout("%s not taken" % key)

    def data_times(self):
        """Timestamps of the data requests the simulator took."""
        with open(self.sim.log) as f:
            return [float(line.split()[0]) for line in f
                    if " RX " in line and "ORD_GETDATA" in line]

    def measure(self, name, args, cwd, key_window, measured=None, servers=lambda: []):
        before = len(self.data_times())
        program = Process(args, cwd=cwd, env=self.env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
        try:
            received = self.sim.received
            start = len(received())
            wait_until(lambda: received()[start:].count("ORD_GETVEC") >= 31, 120, "start-up")
            wait_until(lambda: self.window(TITLE), 60, "window")
            window = wait_until(lambda: self.window(key_window), 10, "window for the keys")
            self.press(window, "F11", lambda: len(self.data_times()) > before)
            time.sleep(1.0)  # the loop settles: paints of the first frames, caches
            server_pids = [pid for pid in servers() if pid]
            pid = measured() if measured else program.popen.pid
            cpu0 = cpu_seconds(pid)
            server0 = sum(cpu_seconds(p) for p in server_pids)
            frames0 = len(self.data_times())
            wall0 = time.monotonic()
            time.sleep(float(self.args.seconds))
            times = self.data_times()
            cpu = (cpu_seconds(pid) - cpu0) / (time.monotonic() - wall0)
            server = sum(cpu_seconds(p) for p in server_pids) - server0
            server /= time.monotonic() - wall0
            window_times = times[frames0:]
            rate = (len(window_times) - 1) / (window_times[-1] - window_times[0])
            count = len(self.data_times())
            self.xdotool("windowfocus", "--sync", window)
            self.xdotool("key", "F12")
            del count
            line = ("%-28s NORM %6.1f frames/s  limit %5.1f  ratio %.3f (goal >= 0.97)  "
                    "CPU %4.1f %% of a core" % (name, rate, LIMIT, rate / LIMIT, 100 * cpu))
            if server_pids:
                line += "  wineserver %4.1f %%" % (100 * server)
            print(line, flush=True)
        finally:
            program.stop()

    def run(self):
        linux = self.folder("linux", self.args.linux_bin, ("PelkoScope", "PelkoV47.uir"))
        self.measure("Linux PelkoScope (xcb)", [os.path.join(linux, "PelkoScope")], linux,
                     TITLE)
        windows = self.folder("windows", self.args.windows_bin, ("PelkoScope.exe",
                                                                 "PelkoV47.uir"))
        subprocess.run([os.path.join(REPO, "scripts", "wine-prefix.sh"), "start",
                        self.prefix_file], env=self.env, check=True, stdout=subprocess.DEVNULL,
                       timeout=180)
        with open(self.prefix_file) as f:
            prefix = f.read().strip()
        self.measure("Windows PelkoScope (Wine)",
                     [os.path.join(REPO, "scripts", "wine-run.sh"), "explorer",
                      "/desktop=bench,1280x1024", os.path.join(windows, "PelkoScope.exe")],
                     windows, "bench - Wine desktop",
                     measured=lambda: wine_process(prefix, "PelkoScope.exe"),
                     servers=lambda: [wine_process(prefix, "wineserver")])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("seconds", nargs="?", default="10")
    parser.add_argument("--linux-bin", default=os.path.join(REPO, "build", "bin"))
    parser.add_argument("--windows-bin", default=os.path.join(REPO, "build-win", "bin"))
    bench = Bench(parser.parse_args())
    try:
        bench.run()
    finally:
        bench.close()


if __name__ == "__main__":
    main()
