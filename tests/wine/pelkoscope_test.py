"""PelkoScope for Windows under Wine on Xvfb against the Linux simulator over TCP, driven
through its keys as an operator drives it: the connection check at start, GO (F11) and
STOP (F12), SEND (F9) and GET (F10) with RAM chosen; each checked on the simulator's frame
log. The number fields are read off the screen: each shows its number whole.

Usage: pelkoscope_test.py BIN_WIN BIN_LINUX"""

import os
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screenfields import PanelFile, ShownPanel  # noqa: E402
from winetest import (Simulator, Timeout, Xserver, order_pattern,  # noqa: E402
                      start_windows, temporary_directory, wait_until)

BIN_WIN = BIN_LINUX = ""
TITLE = "PELKO-Scope V4.7"
# The program runs on a Wine desktop of its own: one X window that holds the program's
# windows, made with the X display of the test (the prefix's own desktop was made
# without one) and given the keys.
DESKTOP = "PelkoScope"
# Number fields an operator reads from the start: entries of the parameters (the width of
# their arrows, in the file's units, left out) and displays of the data panel.
NUMBER_FIELDS = [("PARAP", "EditAverage", 20), ("PARAP", "EditIntlim", 20),
                 ("DATAP", "DispNorm", 0), ("DATAP", "DispTemp", 0)]


def program_folder(directory):
    """A copy of the program with everything it loads, in a folder of its own: its
    settings are kept there, as for a program run from a copied folder."""
    folder = os.path.join(directory, "program")
    os.makedirs(folder)
    for name in os.listdir(BIN_WIN):
        source = os.path.join(BIN_WIN, name)
        if name.endswith(".dll") or name in ("PelkoScope.exe", "PelkoV47.uir"):
            shutil.copy(source, folder)
        elif name in ("platforms", "styles"):
            shutil.copytree(source, os.path.join(folder, name))
    return folder


class PelkoScopeUnderWine(unittest.TestCase):
    def setUp(self):
        self.dir = temporary_directory(self)
        self.sim = Simulator(os.path.join(BIN_LINUX, "pelko-sim"), self.dir)
        self.addCleanup(self.sim.stop)
        self.x = Xserver(framebuffer_dir=self.dir)
        self.addCleanup(self.x.stop)
        self.folder = program_folder(self.dir)
        # ComSettings.cfg: TCP/IP, port 1, 19200 baud, the simulator's address and port.
        with open(os.path.join(self.folder, "ComSettings.cfg"), "wb") as f:
            f.write(b"1\r\n1\r\n1\r\n127.0.0.1\r\n%d\r\n" % self.sim.port)

    def xdotool(self, *args):
        env = dict(os.environ, DISPLAY=self.x.display)
        return subprocess.run(["xdotool", *args], env=env, capture_output=True, timeout=20,
                              text=True)

    def window(self, title):
        found = self.xdotool("search", "--name", "^%s$" % title)
        ids = found.stdout.split()
        return ids[0] if found.returncode == 0 and ids else None

    def assert_numbers_shown(self):
        """Each of NUMBER_FIELDS shows its number inside the field, neither missing nor
        cut at an edge (as with a stand-in font that drew outside its lines)."""
        panel_file = PanelFile(os.path.join(self.folder, "PelkoV47.uir"))
        seen = []

        def readable():
            shown = ShownPanel(self.x.screen(), panel_file)
            if not shown.found():
                seen[:] = ["the main panel's banner is not on the screen"]
            else:
                seen[:] = [p for p in (shown.text_problem(*f) for f in NUMBER_FIELDS) if p]
            return not seen

        try:
            wait_until(readable, 30, "number fields showing their numbers")
            return
        except Timeout:
            pass
        self.fail("; ".join(seen))

    def press(self, desktop, key):
        # As an operator: the program's window has the focus, then the key.
        self.assertEqual(self.xdotool("windowfocus", "--sync", desktop).returncode, 0)
        self.assertEqual(self.xdotool("key", "--clearmodifiers", key).returncode, 0)

    def press_until(self, desktop, key, started, what):
        """Presses key until started() tells that the program took it, as an operator
        presses again a button that was still dimmed (the program dims them while it
        talks to the sensor: at the end of the start-up and of the live loop)."""
        deadline = time.monotonic() + 60
        while True:
            self.press(desktop, key)
            try:
                return wait_until(started, 3, what)
            except Timeout:
                if time.monotonic() > deadline:
                    raise

    def test_connection_check_go_stop_send_and_get(self):
        program = start_windows("explorer", ["/desktop=%s,1280x1024" % DESKTOP,
                                             os.path.join(self.folder, "PelkoScope.exe")],
                                display=self.x.display, cwd=self.folder,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(program.stop)
        received = self.sim.received

        # At start: the sensor's automatic sending stopped, its identification asked for,
        # then its parameter set and teach table read.
        rows = 31  # the teach table: vectors 0 to 30
        wait_until(lambda: received().count("ORD_GETVEC") >= rows, 90,
                   "connection check and the parameters read")
        wait_until(lambda: self.window(TITLE), 60, "main window")
        desktop = wait_until(lambda: self.window("%s - Wine desktop" % DESKTOP), 10, "desktop")
        start = received()
        self.assertEqual(order_pattern(start),
                         "ORD_AUTOSEND ORD_GETVERSION ORD_GETPARA ORD_GETVEC")
        self.assertEqual(start.count("ORD_GETVEC"), rows)
        self.assert_numbers_shown()

        # GO: data frames one after another, until STOP.
        before = len(start)
        self.press_until(desktop, "F11", lambda: "ORD_GETDATA" in received()[before:], "GO")
        wait_until(lambda: received()[before:].count("ORD_GETDATA") >= 20, 60,
                   "20 data frames after GO")
        self.press(desktop, "F12")

        # SEND with RAM: the parameters and the teach table into the sensor's RAM, no
        # EEPROM order; then GET from RAM.
        stopped_at = len(received())
        self.press_until(desktop, "F9", lambda: "ORD_SENDPARA" in received()[stopped_at:],
                         "SEND")
        wait_until(lambda: received()[-1:] == ["ORD_SENDVEC"] and
                   received()[stopped_at:].count("ORD_SENDVEC") >= rows, 60,
                   "the parameters and the table sent")
        sent_at = len(received())
        self.press_until(desktop, "F10", lambda: "ORD_GETPARA" in received()[sent_at:], "GET")
        wait_until(lambda: received()[sent_at:].count("ORD_GETVEC") >= rows, 60,
                   "the parameters and the table read")

        orders = received()
        # The live loop's last frame may still have been on the way when STOP was pressed:
        # SEND's first request is the mark of its end.
        send = orders.index("ORD_SENDPARA", stopped_at)
        live = orders[before:send]
        after = orders[send:]
        pattern = order_pattern(after)
        # Nothing but data frames between GO and SEND; none after.
        self.assertEqual(set(live), {"ORD_GETDATA"}, order_pattern(live))
        self.assertGreaterEqual(len(live), 20)
        self.assertEqual(pattern, "ORD_SENDPARA ORD_SENDVEC ORD_GETPARA ORD_GETVEC")
        # One whole set each way (a key pressed again while the program was still busy
        # was not taken twice).
        self.assertEqual(after.count("ORD_SENDPARA"), 1)
        self.assertEqual(after.count("ORD_SENDVEC"), rows)
        self.assertEqual(after.count("ORD_GETPARA"), 1)
        self.assertEqual(after.count("ORD_GETVEC"), rows)
        self.assertIsNone(program.popen.poll(), "PelkoScope ended by itself")
        self.assertIsNotNone(self.window(TITLE), "PelkoScope's window is gone")


if __name__ == "__main__":
    BIN_WIN, BIN_LINUX = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
