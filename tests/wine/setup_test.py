"""The setup program under Wine: a silent install puts the programs, their DLLs and
plugins, the Start-menu entry and the uninstaller in place; the installed pelko-cli runs,
with the settings an installed program keeps in %APPDATA%\\PelkoScope; a silent uninstall
takes everything it installed away again and leaves the user's settings.

Usage: setup_test.py SETUP_EXE BIN_LINUX"""

import os
import pwd
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from winetest import Simulator, run_windows, temporary_directory, wait_until, wine_path  # noqa: E402

SETUP = BIN_LINUX = ""


class SetupUnderWine(unittest.TestCase):
    def test_silent_install_and_uninstall(self):
        directory = temporary_directory(self)
        folder = wine_path(os.path.join("Program Files", "PelkoScope"))
        menu = wine_path(os.path.join("ProgramData", "Microsoft", "Windows", "Start Menu",
                                      "Programs", "PELKO-Scope"))
        self.assertFalse(os.path.exists(folder))

        done = run_windows(SETUP, ["/S"], 180, capture_output=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        for name in ["PelkoScope.exe", "pelko-cli.exe", "pelko-factory-password.exe",
                     "PelkoV47.uir", "system-wide-install", "Uninstall.exe", "Qt6Core.dll",
                     "Qt6Widgets.dll", "Qt6SerialPort.dll", "libmosquitto.dll",
                     "libstdc++-6.dll", os.path.join("platforms", "qwindows.dll"),
                     os.path.join("styles", "qwindowsvistastyle.dll")]:
            self.assertTrue(os.path.isfile(os.path.join(folder, name)), name)
        self.assertTrue(os.path.isfile(os.path.join(menu, "PELKO-Scope.lnk")))

        # Installed for all users, pelko-cli takes PelkoScope's settings from the user's
        # %APPDATA%\PelkoScope: here TCP/IP to the simulator.
        sim = Simulator(os.path.join(BIN_LINUX, "pelko-sim"), directory)
        self.addCleanup(sim.stop)
        settings = wine_path(os.path.join("users", pwd.getpwuid(os.getuid()).pw_name,
                                          "AppData", "Roaming", "PelkoScope"))
        os.makedirs(settings, exist_ok=True)
        with open(os.path.join(settings, "ComSettings.cfg"), "wb") as f:
            f.write(b"1\r\n1\r\n1\r\n127.0.0.1\r\n%d\r\n" % sim.port)
        identified = run_windows(os.path.join(folder, "pelko-cli.exe"), ["id"], 60,
                                 capture_output=True)
        self.assertEqual(identified.returncode, 0, identified.stderr)
        self.assertTrue(identified.stdout.startswith(b"PELKO"), identified.stdout)

        # The uninstaller hands over to a copy of itself and returns at once: its work is
        # done when the folder is gone.
        removed = run_windows(os.path.join(folder, "Uninstall.exe"), ["/S"], 120,
                              capture_output=True)
        self.assertEqual(removed.returncode, 0, removed.stderr)
        wait_until(lambda: not os.path.exists(folder), 120, "program folder removed")
        wait_until(lambda: not os.path.exists(menu), 60, "Start-menu entry removed")
        self.assertTrue(os.path.isfile(os.path.join(settings, "ComSettings.cfg")))


if __name__ == "__main__":
    SETUP, BIN_LINUX = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
