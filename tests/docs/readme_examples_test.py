#!/usr/bin/env python3
"""Runs the shell examples of the README's simulator section against pelko-sim.

The simulator is started with the README's own options, its fixed ports and pseudo-terminal
link swapped for free ports and a link in a temporary directory, and every example is run
with sh as written (with the same swaps, and build/bin/ for the programs of the build under
test). An example shown with `$ ` and its output must print exactly that output; one shown
without output must succeed and print something.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

TCP_PORT, CONTROL_PORT, LINK = "5000", "5001", '"$XDG_RUNTIME_DIR/pelko-sensor"'
BUILD_BIN = "build/bin/"


def simulator_section(readme):
    text = open(readme, encoding="utf-8").read()
    start = text.index("## The sensor simulator")
    end = text.find("\n## ", start + 1)
    return text[start:end if end >= 0 else len(text)]


def sh_blocks(section):
    return re.findall(r"```sh\n(.*?)```", section, re.S)


def examples(block):
    """(command, expected output or None) pairs of one block."""
    lines = block.rstrip("\n").split("\n")
    if not any(line.startswith("$ ") for line in lines):
        commands = []
        for line in lines:
            if commands and commands[-1][-1].endswith("\\"):
                commands[-1].append(line)
            else:
                commands.append([line])
        return [("\n".join(c), None) for c in commands]
    found = []
    i = 0
    while i < len(lines):
        if not lines[i].startswith("$ "):
            raise SystemExit(f"output without its command in:\n{block}")
        command = [lines[i][2:]]
        i += 1
        while command[-1].endswith("\\") and i < len(lines):
            command.append(lines[i])
            i += 1
        output = []
        while i < len(lines) and not lines[i].startswith("$ "):
            output.append(lines[i])
            i += 1
        found.append(("\n".join(command), "\n".join(output)))
    return found


def main():
    readme, sim = sys.argv[1], sys.argv[2]
    bin_dir = os.path.dirname(os.path.abspath(sim)) + "/"
    for tool in ("socat", "xxd"):
        if shutil.which(tool) is None:
            print(f"{tool} is not installed; skipped")
            return 77
    runs = [e for block in sh_blocks(simulator_section(readme)) for e in examples(block)]
    start = [c for c, _ in runs if c.startswith(BUILD_BIN + "pelko-sim ")]
    if len(start) != 1:
        print("the section must start the simulator once with build/bin/pelko-sim")
        return 1
    runs = [(c, out) for c, out in runs if c not in start and not c.startswith("cmake ")]
    if not runs:
        print("no examples found")
        return 1

    tmp = tempfile.mkdtemp(prefix="readme-examples-")
    link = os.path.join(tmp, "pelko-sensor")
    args = start[0].split()[1:]
    args = ["0" if a in (TCP_PORT, CONTROL_PORT) else link if a == LINK else a for a in args]
    if "--log" in args:  # keep standard output for the lines that say where it listens
        args[args.index("--log") + 1] = os.path.join(tmp, "frames.log")
    proc = subprocess.Popen([sim] + args, stdout=subprocess.PIPE, text=True)
    failures = 0
    try:
        ports = {}
        deadline = time.monotonic() + 20
        while "tcp" not in ports or "control" not in ports or not os.path.exists(link):
            if time.monotonic() > deadline or proc.poll() is not None:
                print(f"the simulator did not come up: {ports}")
                return 1
            line = proc.stdout.readline().split()
            if line and line[0] == "tcp":
                ports["tcp"] = line[-1]
            elif line and line[0] == "control":
                ports["control"] = line[-1]

        for command, expected in runs:
            command = (command.replace(f"127.0.0.1:{TCP_PORT}", f"127.0.0.1:{ports['tcp']}")
                       .replace(f"127.0.0.1:{CONTROL_PORT}", f"127.0.0.1:{ports['control']}")
                       .replace(LINK, link)
                       .replace(BUILD_BIN, bin_dir))
            try:
                done = subprocess.run(["sh", "-c", command], capture_output=True, text=True,
                                      timeout=15)
            except subprocess.TimeoutExpired:
                print(f"FAIL (no end within 15 s): {command}")
                failures += 1
                continue
            got = done.stdout.rstrip("\n")
            if done.returncode != 0:
                print(f"FAIL (exit {done.returncode}): {command}\n{done.stderr}")
                failures += 1
            elif expected is not None and got != expected.rstrip("\n"):
                print(f"FAIL: {command}\nexpected:\n{expected}\ngot:\n{got}")
                failures += 1
            elif expected is None and not got:
                print(f"FAIL (no output): {command}")
                failures += 1
            else:
                print(f"ok: {command.splitlines()[0]}")
    finally:
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
        shutil.rmtree(tmp, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
