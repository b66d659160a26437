"""What the tests of the Windows programs under Wine share: a reserved loopback port, the
Linux simulator with its frame log, a Linux mosquitto, an X server, and the Windows
programs started through scripts/wine-run.sh in the run's Wine prefix.

Every wait is a wait for a condition with a deadline that fails the test."""

import fcntl
import os
import random
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import time

from screenfields import Screen

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WINE_RUN = os.path.join(REPO, "scripts", "wine-run.sh")


def read(path, mode="r"):
    with open(path, mode) as f:
        return f.read()


class Timeout(AssertionError):
    pass


def wait_until(condition, seconds, what):
    """Polls condition until it is true; fails with what after seconds."""
    deadline = time.monotonic() + seconds
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Timeout("no %s within %g s" % (what, seconds))
        time.sleep(0.05)


class ReservedPort:
    """A loopback port below the system's range of ephemeral ports, locked for this test as
    tests/testports.h locks them (one file per port in the user's own directory), so that
    no other test of the suite takes it between its choice and its use."""

    def __init__(self):
        low = 32768
        try:
            with open("/proc/sys/net/ipv4/ip_local_port_range") as f:
                low = int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
        directory = "/tmp/pelko-test-ports-%d" % os.getuid()
        os.makedirs(directory, mode=0o700, exist_ok=True)
        info = os.lstat(directory)
        if info.st_uid != os.getuid() or info.st_mode & 0o077:
            raise AssertionError("%s is not the user's own" % directory)
        self.port = 0
        self._lock = None
        for _ in range(200):
            candidate = random.randint(10000, low - 1)
            fd = os.open(os.path.join(directory, str(candidate)),
                         os.O_RDONLY | os.O_CREAT | os.O_NOFOLLOW | os.O_CLOEXEC, 0o600)
            try:
                fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except OSError:
                os.close(fd)
                continue
            if self._bindable(candidate):
                self.port = candidate
                self._lock = fd
                return
            os.close(fd)
        raise AssertionError("no loopback port could be reserved")

    @staticmethod
    def _bindable(port):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        try:
            s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            s.bind(("127.0.0.1", port))
            return True
        except OSError:
            return False
        finally:
            s.close()

    def release(self):
        if self._lock is not None:
            os.close(self._lock)
            self._lock = None


class Process:
    """A program of the test, ended (and waited for) when the test ends."""

    def __init__(self, args, **kwargs):
        self.args = args
        self.popen = subprocess.Popen(args, start_new_session=True, **kwargs)

    def stop(self):
        if self.popen.poll() is None:
            try:
                os.killpg(self.popen.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                self.popen.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.popen.pid, signal.SIGKILL)
                self.popen.wait(10)


class Simulator(Process):
    """The Linux pelko-sim on TCP 127.0.0.1 at a free port, its frame log in a file."""

    def __init__(self, program, directory, extra=()):
        self.log = os.path.join(directory, "frames.log")
        self.out = os.path.join(directory, "sim.out")
        with open(self.out, "wb") as out:
            super().__init__([program, "--tcp", "127.0.0.1:0", "--log", self.log, *extra],
                             stdout=out, stderr=subprocess.STDOUT)
        self.port = wait_until(self._port, 20, "simulator listening")

    def _port(self):
        if self.popen.poll() is not None:
            raise AssertionError("pelko-sim ended: " + read(self.out))
        text = read(self.out)
        if "ready" not in text:
            return None
        for line in text.splitlines():
            fields = line.split()
            if len(fields) >= 3 and fields[0] == "tcp":
                return int(fields[2])
        return None

    def received(self):
        """The orders of the requests the simulator took, in order."""
        try:
            with open(self.log) as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            return []
        return [line.split()[2] for line in lines
                if len(line.split()) > 2 and line.split()[1] == "RX"]


class Broker(Process):
    """A Linux mosquitto on a reserved loopback port."""

    def __init__(self, directory):
        self.reserved = ReservedPort()
        self.port = self.reserved.port
        program = shutil.which("mosquitto") or shutil.which("mosquitto", path="/usr/sbin")
        if program is None:
            raise AssertionError("no mosquitto program")
        config = os.path.join(directory, "mosquitto.conf")
        with open(config, "w") as f:
            f.write("listener %d 127.0.0.1\nallow_anonymous true\nlog_dest stderr\n"
                    "log_type all\n" % self.port)
            if os.getuid() == 0:
                # As root it would become the user mosquitto.
                f.write("user root\n")
        self.out = os.path.join(directory, "mosquitto.out")
        self.reserved.release()  # mosquitto binds it now
        with open(self.out, "wb") as out:
            super().__init__([program, "-c", config], stdout=out, stderr=subprocess.STDOUT)
        wait_until(self._running, 20, "broker running")

    def _running(self):
        if self.popen.poll() is not None:
            raise AssertionError("mosquitto ended: " + read(self.out))
        return " running" in read(self.out)


class Xserver(Process):
    """Xvfb on a display it picks itself. With a directory its screen is kept in a file
    there, which screen() reads (tests/wine/screenfields.py)."""

    def __init__(self, framebuffer_dir=None):
        read, write = os.pipe()
        self.framebuffer_dir = framebuffer_dir
        keep = ["-fbdir", framebuffer_dir] if framebuffer_dir else []
        super().__init__(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                          "-nolisten", "tcp", *keep], pass_fds=(write,),
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or self.popen.poll() is not None:
                raise AssertionError("Xvfb did not start")
            chunk = os.read(read, 16)
            if not chunk:
                raise AssertionError("Xvfb did not name its display")
            number += chunk
        os.close(read)
        self.display = ":" + number.decode().strip()

    def screen(self):
        return Screen(os.path.join(self.framebuffer_dir, "Xvfb_screen0"))


def wine_env(display=None):
    env = dict(os.environ)
    if display:
        env["PELKO_WINE_DISPLAY"] = display
    return env


def run_windows(program, args, timeout, display=None, **kwargs):
    """Runs a Windows program to its end; its completed process."""
    return subprocess.run([WINE_RUN, program, *args], env=wine_env(display), timeout=timeout,
                          **kwargs)


def start_windows(program, args, display=None, **kwargs):
    return Process([WINE_RUN, program, *args], env=wine_env(display), **kwargs)


def wine_path(name):
    """A path inside the run's Wine prefix: drive C: is drive_c."""
    prefix = os.environ.get("WINEPREFIX")
    if not prefix:
        with open(os.environ["PELKO_WINE_PREFIX_FILE"]) as f:
            prefix = f.read().strip()
    return os.path.join(prefix, "drive_c", name)


def temporary_directory(test):
    directory = tempfile.mkdtemp(prefix="pelko-wine-test.")
    test.addCleanup(shutil.rmtree, directory, True)
    return directory


def ids_in(order_names, name):
    return [i for i, n in enumerate(order_names) if n == name]


def order_pattern(order_names):
    """The orders with runs of one order shown once: "GETVERSION GETPARA GETVEC ..."."""
    out = []
    for n in order_names:
        if not out or out[-1] != n:
            out.append(n)
    return " ".join(out)


__all__ = [name for name in dir() if not name.startswith("_") and name not in ("re",)]
