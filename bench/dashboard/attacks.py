#!/usr/bin/env python3
"""pelko-dashboard under attack on loopback, by hand (not part of the suite).

Starts a mosquitto and pelko-dashboard with one sensor on the page, then runs each
attack for a while from other loopback addresses (127.0.0.2 and up stand for other
hosts). During each: the dashboard's peak resident memory (VmHWM, reset before each
attack), and whether a new browser (Debian's chromium, headless, driven by
dashboard_pagecheck beside the program) is still served the page with its live updates,
checked again and again while the attack lasts.

    bench/dashboard/attacks.py build/bin/pelko-dashboard [SECONDS]
"""

import os
import random
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

PROGRAM = sys.argv[1] if len(sys.argv) > 1 else "build/bin/pelko-dashboard"
SECONDS = float(sys.argv[2]) if len(sys.argv) > 2 else 20.0
CHECKER = os.path.join(os.path.dirname(PROGRAM), "dashboard_pagecheck")
MOSQUITTO = shutil.which("mosquitto") or "/usr/sbin/mosquitto"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def connect(port, host_number):
    s = socket.socket()
    s.bind((f"127.0.0.{host_number}", 0))
    s.settimeout(10)
    s.connect(("127.0.0.1", port))
    return s


class Attack:
    """Threads that each run one attacker loop until stopped."""

    def __init__(self, loop, threads):
        self.stop = threading.Event()
        self.threads = [threading.Thread(target=self.guard, args=(loop, i), daemon=True)
                        for i in range(threads)]

    def guard(self, loop, i):
        while not self.stop.is_set():
            try:
                loop(self.stop, i)
            except (OSError, subprocess.TimeoutExpired):
                time.sleep(0.01)

    def __enter__(self):
        for t in self.threads:
            t.start()
        return self

    def __exit__(self, *args):
        self.stop.set()
        for t in self.threads:
            t.join(15)


def body_stream(port, chunked):
    block = b"b" * (1 << 20)

    def loop(stop, i):
        s = connect(port, 2 + i % 50)
        head = b"POST /state HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        head += b"Transfer-Encoding: chunked\r\n\r\n" if chunked else \
            b"Content-Length: 4294967296\r\n\r\n"
        s.sendall(head)
        while not stop.is_set():
            s.sendall(b"100000\r\n" + block + b"\r\n" if chunked else block)
    return loop


def huge_header(port):
    block = b"a" * (1 << 20)

    def loop(stop, i):
        s = connect(port, 2 + i % 50)
        s.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Fill: ")
        for _ in range(300):
            if stop.is_set():
                break
            s.sendall(block)
    return loop


def pipelined_never_read(port):
    requests = b"GET /state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" * 5000

    def loop(stop, i):
        s = connect(port, 2 + i % 50)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        while not stop.is_set():
            s.sendall(requests)
    return loop


def idle_connections(port, count):
    def loop(stop, i):
        held = []
        while not stop.is_set():
            held = [s for s in held if s.fileno() >= 0]
            try:
                while len(held) < count and not stop.is_set():
                    held.append(connect(port, 2 + (len(held) + i) % 200))
            except OSError:
                pass
            time.sleep(0.2)
        for s in held:
            s.close()
    return loop


def websockets(port, count, read):
    handshake = (b"GET /live HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                 b"Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                 b"Sec-WebSocket-Version: 13\r\n\r\n")

    def loop(stop, i):
        held = []
        while not stop.is_set():
            try:
                while len(held) < count and not stop.is_set():
                    s = connect(port, 2 + len(held) % 4)
                    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
                    s.sendall(handshake)
                    s.setblocking(False)
                    held.append(s)
            except OSError:
                pass
            for s in list(held):
                try:
                    if read:
                        while s.recv(65536):
                            pass
                except BlockingIOError:
                    pass
                except OSError:
                    held.remove(s)
                    s.close()
            time.sleep(0.05)
    return loop


def broker_flood(broker_port, big):
    payload = b"x" * (5 * 1000 * 1000) if big else None

    def loop(stop, i):
        if big:
            args = ["mosquitto_pub", "-h", "127.0.0.1", "-p", str(broker_port), "-q", "0",
                    "-t", f"pelko/big{i}/data", "-s"]
            while not stop.is_set():
                subprocess.run(args, input=payload, check=False, timeout=20)
        else:
            # Small messages of many names, as fast as a client sends them.
            lines = "\n".join(
                '{"seq":%d,"gf":%0.1f}' % (n, random.uniform(0, 100)) for n in range(20000))
            args = ["mosquitto_pub", "-h", "127.0.0.1", "-p", str(broker_port), "-q", "0",
                    "-t", f"pelko/flood{i}-{random.randrange(1 << 30)}/data", "-l"]
            while not stop.is_set():
                subprocess.run(args, input=lines.encode(), check=False, timeout=20)
    return loop


def peak_rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        return int(re.search(r"VmHWM:\s+(\d+)", f.read()).group(1))


def reset_peak(pid):
    with open(f"/proc/{pid}/clear_refs", "w") as f:
        f.write("5")


def browser_served(url, checker):
    """A new headless chromium loads the page: the live updates connect and line1's tile
    shows its values within 30 s. Returns (served, seconds)."""
    start = time.monotonic()
    try:
        done = subprocess.run([checker, url, "30"], capture_output=True, text=True, timeout=90)
    except subprocess.TimeoutExpired:
        return False, time.monotonic() - start
    return done.returncode == 0, time.monotonic() - start


def main():
    # The attackers hold thousands of connections.
    import resource
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    scratch = tempfile.mkdtemp(prefix="pelko-attacks-")
    broker_port = free_port()
    with open(os.path.join(scratch, "mosquitto.conf"), "w") as f:
        f.write(f"listener {broker_port} 127.0.0.1\nallow_anonymous true\n")
    broker = subprocess.Popen([MOSQUITTO, "-c", os.path.join(scratch, "mosquitto.conf")],
                              stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    dashboard = subprocess.Popen([PROGRAM, "--broker", f"127.0.0.1:{broker_port}",
                                  "--listen", "127.0.0.1:0"],
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    url = dashboard.stdout.readline().strip()
    port = int(url.rsplit(":", 1)[1].strip("/"))
    subprocess.run(["mosquitto_pub", "-p", str(broker_port), "-r", "-q", "1", "-t",
                    "pelko/line1/status", "-m",
                    '{"state":"online","id":"PELKO GS-100","band":{"gf":85,"tol":5}}'],
                   check=True)
    for seq in range(1, 50):
        subprocess.run(["mosquitto_pub", "-p", str(broker_port), "-t", "pelko/line1/data",
                        "-m", '{"seq":%d,"gf":%0.1f}' % (seq, 85 + random.gauss(0, 1))],
                       check=True)
    ok, took = browser_served(url, CHECKER)
    print(f"before the attacks: page served to a new browser: {ok} ({took:.1f} s); "
          f"peak resident {peak_rss_kb(dashboard.pid) / 1024:.1f} MB")

    attacks = [
        ("1 bodies of 4 GB streamed (Content-Length), 8 clients", body_stream(port, False), 8),
        ("1 chunked bodies streamed, 8 clients", body_stream(port, True), 8),
        ("1 headers of 300 MB, 8 clients", huge_header(port), 8),
        ("1 5000 pipelined GET /state never read, 16 clients", pipelined_never_read(port), 16),
        ("1 idle connections, 4 x 600 from 200 addresses", idle_connections(port, 600), 4),
        ("2 WebSockets that never read, 4 x 100 from 4 addresses",
         websockets(port, 100, False), 4),
        ("2 WebSockets that read, 4 x 100 from 4 addresses", websockets(port, 100, True), 4),
        ("3 broker: messages of 5 MB, 4 publishers", broker_flood(broker_port, True), 4),
        ("3 broker: small messages of ever new names, 4 publishers",
         broker_flood(broker_port, False), 4),
    ]
    for name, loop, threads in attacks:
        reset_peak(dashboard.pid)
        served = []
        with Attack(loop, threads):
            end = time.monotonic() + SECONDS
            time.sleep(min(3.0, SECONDS / 4))
            while time.monotonic() < end:
                served.append(browser_served(url, CHECKER))
        alive = dashboard.poll() is None
        print(f"{name}: peak resident {peak_rss_kb(dashboard.pid) / 1024:.1f} MB; page served "
              f"to a new browser {sum(1 for s, _ in served if s)} of {len(served)} times "
              f"(slowest {max(t for _, t in served):.1f} s); still running: {alive}")
        time.sleep(2)
    dashboard.terminate()
    broker.terminate()
    dashboard.wait(10)
    broker.wait(10)
    shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
