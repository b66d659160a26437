#!/usr/bin/env python3
"""The Debian package, built and unpacked as a user would get it.

Builds pelko-scope_<version>_<arch>.deb with cpack from the build tree, unpacks it into a
scratch root (dpkg-deb -x), checks its files, links and dependencies, then starts the
unpacked programs against the unpacked simulator: PelkoScope (offscreen) finds its panel
file beside its real path and connects with the settings of the user's configuration
directory, pelko-cli reads the same settings, and neither writes beside the programs;
the installed factory password command refuses a user's settings. The README and the
guides it links to are installed, with every link of theirs leading to a file of the
package. Needs neither root nor the network.
"""

import argparse
import os
import re
import select
import signal
import stat
import subprocess
import sys
import tempfile
import time

LIB = "usr/lib/pelko-scope"
EXPECTED_FILES = {
    LIB + "/PelkoScope",
    LIB + "/PelkoV47.uir",
    LIB + "/pelko-cli",
    LIB + "/pelko-sim",
    LIB + "/pelko-factory-password",
    LIB + "/pelko-dashboard",
    LIB + "/system-wide-install",
    "usr/bin/pelko-scope",
    "usr/bin/pelko-cli",
    "usr/bin/pelko-sim",
    "usr/sbin/pelko-factory-password",
    "usr/bin/pelko-dashboard",
    "usr/share/applications/pelko-scope.desktop",
    "usr/share/icons/hicolor/scalable/apps/pelko-scope.svg",
    "usr/share/doc/pelko-scope/README.md",
    "usr/share/doc/pelko-scope/CHANGELOG.md",
    "usr/share/doc/pelko-scope/docs/operator.md",
    "usr/share/doc/pelko-scope/docs/troubleshooting.md",
    "usr/share/doc/pelko-scope/docs/installing.md",
    "usr/share/doc/pelko-scope/docs/simulator.md",
    "usr/share/doc/pelko-scope/examples/pelko-publish.conf.example",
    "usr/lib/systemd/system/pelko-publish@.service",
    "usr/share/doc/pelko-scope/examples/pelko-dashboard.conf.example",
    "usr/lib/systemd/system/pelko-dashboard.service",
}
LINKS = {
    "usr/bin/pelko-scope": "../lib/pelko-scope/PelkoScope",
    "usr/bin/pelko-cli": "../lib/pelko-scope/pelko-cli",
    "usr/bin/pelko-sim": "../lib/pelko-scope/pelko-sim",
    "usr/sbin/pelko-factory-password": "../lib/pelko-scope/pelko-factory-password",
    "usr/bin/pelko-dashboard": "../lib/pelko-scope/pelko-dashboard",
}
DOC = "usr/share/doc/pelko-scope/"
# Where a Debian package may put files.
STANDARD_PLACES = ("usr/bin/", "usr/sbin/", "usr/lib/pelko-scope/", "usr/share/applications/",
                   "usr/share/icons/hicolor/", "usr/share/doc/pelko-scope/",
                   "usr/lib/systemd/system/")
RUNTIME_PACKAGES = ("libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6network6",
                    "libqt6serialport6", "libmosquitto1",
                    "libqt6websockets6", "libjs-chart.js")
LIMIT = 60.0  # seconds for any one wait


class Failed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failed(message)


def run(args, **kw):
    result = subprocess.run(args, capture_output=True, text=True, timeout=300, **kw)
    check(result.returncode == 0,
          "%s failed (%d):\n%s%s" % (" ".join(args), result.returncode, result.stdout,
                                      result.stderr))
    return result.stdout


def wait_for(condition, what, limit=LIMIT):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.05)
    raise Failed("no %s within %.0f s" % (what, limit))


def read_line(process, limit=LIMIT):
    deadline = time.monotonic() + limit
    line = b""
    while not line.endswith(b"\n"):
        left = deadline - time.monotonic()
        check(left > 0, "no line from %s within %.0f s" % (process.args[0], limit))
        ready, _, _ = select.select([process.stdout], [], [], left)
        if ready:
            byte = os.read(process.stdout.fileno(), 1)
            check(byte, "%s ended early" % process.args[0])
            line += byte
    return line.decode().strip()


def build_package(build_dir, out_dir):
    run(["cpack", "-G", "DEB", "--config", os.path.join(build_dir, "CPackConfig.cmake"),
         "-B", out_dir])
    debs = [f for f in os.listdir(out_dir) if f.endswith(".deb")]
    check(len(debs) == 1, "one package expected, found %s" % debs)
    return os.path.join(out_dir, debs[0])


def check_control(deb):
    fields = {}
    for name in ("Package", "Version", "Architecture", "Depends"):
        fields[name] = run(["dpkg-deb", "-f", deb, name]).strip()
    arch = run(["dpkg", "--print-architecture"]).strip()
    check(fields["Package"] == "pelko-scope", "package name %r" % fields["Package"])
    check(fields["Architecture"] == arch, "architecture %r" % fields["Architecture"])
    expected_name = "pelko-scope_%s_%s.deb" % (fields["Version"], arch)
    check(os.path.basename(deb) == expected_name,
          "file name %s, expected %s" % (os.path.basename(deb), expected_name))
    depends = [d.strip().split(" ")[0] for d in fields["Depends"].split(",")]
    for package in RUNTIME_PACKAGES:
        check(package in depends, "%s missing from Depends: %s" % (package, fields["Depends"]))


def check_unit(root, unit_name, settings, program, example_name):
    """A unit runs a packaged program with its settings file, and the example settings
    file names every variable the unit uses."""
    unit = open(os.path.join(root, "usr/lib/systemd/system", unit_name)).read()
    lines = dict(l.split("=", 1) for l in unit.splitlines() if "=" in l and not l.startswith("#"))
    check(lines.get("EnvironmentFile") == settings,
          "%s reads %r" % (unit_name, lines.get("EnvironmentFile")))
    exec_start = lines.get("ExecStart", "").split()
    check(exec_start[:1] == program[:1] and all(w in exec_start for w in program[1:]),
          "%s starts %r" % (unit_name, exec_start))
    check(os.path.islink(os.path.join(root, exec_start[0].lstrip("/"))),
          "%s is not in the package" % exec_start[0])
    example = open(os.path.join(root, "usr/share/doc/pelko-scope/examples", example_name)).read()
    for word in exec_start:
        name = word.strip("${}")
        if word.startswith("$"):
            check(name + "=" in example, "the example settings lack %s" % name)


def check_publish_unit(root):
    check_unit(root, "pelko-publish@.service", "/etc/pelko/%i.conf",
               ["/usr/bin/pelko-cli", "publish"], "pelko-publish.conf.example")
    check_unit(root, "pelko-dashboard.service", "/etc/pelko/dashboard.conf",
               ["/usr/bin/pelko-dashboard"], "pelko-dashboard.conf.example")


def check_doc_links(root):
    """Every relative link of the installed README and guides leads to an installed file."""
    for top, _, files in os.walk(os.path.join(root, DOC)):
        for name in files:
            if not name.endswith(".md"):
                continue
            text = open(os.path.join(top, name), encoding="utf-8").read()
            for target in re.findall(r"\]\(([^)\s]+)\)", text):
                path = target.split("#")[0]
                if not path or re.match(r"[a-z]+:", path):
                    continue
                check(os.path.exists(os.path.join(top, path)),
                      "%s links to %s, which is not installed" %
                      (os.path.relpath(os.path.join(top, name), root), target))


def check_contents(root):
    found = set()
    for top, _, files in os.walk(root):
        for name in files:
            found.add(os.path.relpath(os.path.join(top, name), root))
    # The guides may grow; the ones named above must be there.
    guides = {f for f in found if f.startswith(DOC + "docs/")}
    check(found - guides == EXPECTED_FILES - guides and EXPECTED_FILES <= found,
          "files differ:\n  missing %s\n  unexpected %s" %
          (sorted(EXPECTED_FILES - found), sorted(found - EXPECTED_FILES - guides)))
    for path in found:
        check(path.startswith(STANDARD_PLACES), "%s is outside the standard places" % path)
    for link, target in LINKS.items():
        check(os.path.islink(os.path.join(root, link)), "%s is not a link" % link)
        check(os.readlink(os.path.join(root, link)) == target, "%s points elsewhere" % link)
    for program in ("PelkoScope", "pelko-cli", "pelko-sim", "pelko-factory-password",
                    "pelko-dashboard"):
        mode = os.stat(os.path.join(root, LIB, program)).st_mode
        check(mode & stat.S_IXOTH, "%s is not executable for all" % program)
    check_publish_unit(root)
    check_doc_links(root)
    entry = open(os.path.join(root, "usr/share/applications/pelko-scope.desktop")).read()
    for line in ("Name=PELKO-Scope", "Exec=pelko-scope", "Icon=pelko-scope", "Type=Application"):
        check(line + "\n" in entry, "desktop entry lacks %s" % line)


def start_simulator(root, log):
    sim = subprocess.Popen([os.path.join(root, "usr/bin/pelko-sim"), "--tcp", "0",
                            "--no-noise", "--log", log], stdout=subprocess.PIPE)
    port = None
    try:
        while True:
            line = read_line(sim)
            if line.startswith("tcp "):
                port = line.split()[2]
            if line == "ready":
                break
        check(port, "the simulator named no TCP port")
    except Failed:
        sim.kill()
        sim.wait()
        raise
    return sim, port


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=LIMIT)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            raise Failed("%s did not end on SIGTERM" % process.args[0])


def run_programs(root, scratch):
    home = os.path.join(scratch, "home")
    config = os.path.join(scratch, "config")
    settings = os.path.join(config, "PelkoScope")
    os.makedirs(home)
    os.makedirs(settings)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=config, QT_QPA_PLATFORM="offscreen")
    log = os.path.join(scratch, "sim.log")
    beside = sorted(os.listdir(os.path.join(root, LIB)))

    sim, port = start_simulator(root, log)
    try:
        with open(os.path.join(settings, "ComSettings.cfg"), "wb") as f:
            f.write(b"1\r\n1\r\n1\r\n127.0.0.1\r\n" + port.encode() + b"\r\n")

        output_path = os.path.join(scratch, "program.out")
        output = open(output_path, "wb")
        program = subprocess.Popen([os.path.join(root, "usr/bin/pelko-scope")], env=env,
                                   stdout=output, stderr=subprocess.STDOUT)
        output.close()
        try:
            # The line check ends with teach row 30 (00 1E) of the upload.
            last_row = "ORD_GETVEC 00 55 00 04 00 1E"

            def connected():
                if program.poll() is not None:
                    raise Failed("PelkoScope ended (%s): %s" %
                                 (program.returncode, open(output_path).read()))
                return os.path.exists(log) and last_row in open(log).read()

            wait_for(connected, "connection from the unpacked PelkoScope")
        finally:
            stop(program)

        # The tool finds the same settings.
        out = run([os.path.join(root, "usr/bin/pelko-cli"), "id"], env=env)
        check(out == "PELKO GS-100 V4.7 SIM\n", "pelko-cli id printed %r" % out)
        # The overview runs from the package with the libraries it names.
        out = run([os.path.join(root, "usr/bin/pelko-dashboard"), "--version"], env=env)
        check(out.startswith("pelko-dashboard "), "pelko-dashboard --version printed %r" % out)
    finally:
        stop(sim)

    # The installed program reads the factory password only from the system file, so its
    # command will not write a user's settings, where it would count for nothing.
    before = sorted(os.listdir(settings))
    refused = subprocess.run([os.path.join(root, "usr/sbin/pelko-factory-password")],
                             input="abcdef\n", capture_output=True, text=True, env=env,
                             timeout=LIMIT)
    check(refused.returncode == 2 and "--system" in refused.stderr,
          "the installed pelko-factory-password answered %d: %s" %
          (refused.returncode, refused.stderr))
    check(sorted(os.listdir(settings)) == before, "pelko-factory-password wrote settings")

    check(sorted(os.listdir(os.path.join(root, LIB))) == beside,
          "files were written beside the programs: %s" % os.listdir(os.path.join(root, LIB)))
    written = sorted(os.listdir(settings))
    check("ComSettings.cfg" in written, "settings directory lost ComSettings.cfg")
    # The port numbering is written when the machine has serial ports to number; every
    # settings file is for its user only.
    for name in written:
        mode = stat.S_IMODE(os.stat(os.path.join(settings, name)).st_mode)
        check(name == "ComSettings.cfg" or mode == 0o600,
              "%s has mode %o, readable by others" % (name, mode))
    print("settings directory holds: %s" % ", ".join(written))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="pelko-package-") as scratch:
        try:
            deb = build_package(os.path.abspath(args.build_dir), os.path.join(scratch, "out"))
            check_control(deb)
            root = os.path.join(scratch, "root")
            run(["dpkg-deb", "-x", deb, root])
            check_contents(root)
            run_programs(root, scratch)
        except Failed as failure:
            print("FAILED: %s" % failure)
            return 1
    print("package %s: contents, dependencies and the unpacked programs are right"
          % os.path.basename(deb))
    return 0


if __name__ == "__main__":
    sys.exit(main())
