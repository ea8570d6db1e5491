#!/usr/bin/env python3
"""windows_ctrl_c_test.py CLI_EXE WINE_RUN WINEPREFIX

Ctrl+C typed at lumistrand-cli.exe's console while it saves. Wine gives a
program a console only when it runs on a terminal, so the program runs on a
pseudo-terminal here, and the Ctrl+C is typed into it; Wine turns it into
the console's CTRL_C_EVENT.

Targa files, uncompressed, take long enough to write that the Ctrl+C
arrives while they are written, however loaded the machine: a PNG of a
barcode is so small that its save can be over before the console passes
the key on.

- A single save: the old file stays as it was, nothing is left beside it,
  and the program ends as an interrupted console program does
  (STATUS_CONTROL_C_EXIT, of which Wine passes on the low byte).
- A batch: its summary says what was written and that Ctrl+C ended it,
  which only the program's own handler can say, and no temporary file of
  its workers is left.
"""
import os
import pty
import re
import select
import shutil
import sys
import tempfile
import time

INTERRUPTED_STATUS = 0xC000013A & 0xFF
WAIT_SECONDS = 120
OLD_IMAGE = b"the old image, which must survive the interruption"


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def windows_path(path):
    # Wine shows the build machine's root as drive Z:.
    return "Z:" + path.replace("/", "\\")


def started_writing(folder, kept):
    for name in os.listdir(folder):
        if name in kept:
            continue
        try:
            if os.path.getsize(os.path.join(folder, name)) > 0:
                return True
        except FileNotFoundError:
            pass
    return False


def run_until_interrupted(command, ready):
    """Runs command on a pseudo-terminal, types Ctrl+C once ready() holds,
    and returns the exit status and everything the program showed."""
    pid, terminal = pty.fork()
    if pid == 0:
        os.execv(command[0], command)
    shown = b""
    deadline = time.monotonic() + WAIT_SECONDS
    while not ready():
        if time.monotonic() > deadline:
            fail("the save never started writing")
        finished, _ = os.waitpid(pid, os.WNOHANG)
        if finished:
            fail("the program ended before it could be interrupted")
        readable, _, _ = select.select([terminal], [], [], 0.001)
        if readable:
            try:
                shown += os.read(terminal, 4096)
            except OSError:
                break
    os.write(terminal, b"\x03")
    while True:
        readable, _, _ = select.select([terminal], [], [], WAIT_SECONDS)
        if not readable:
            break
        try:
            data = os.read(terminal, 4096)
        except OSError:
            break
        if not data:
            break
        shown += data
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status), shown.decode("utf-8", "replace")


def single_save(cli, wine_run, work):
    folder = os.path.join(work, "single")
    os.mkdir(folder)
    old = os.path.join(folder, "old.tga")
    with open(old, "wb") as file:
        file.write(OLD_IMAGE)
    status, shown = run_until_interrupted(
        [wine_run, cli, "--dpi", "3000", "--zoom", "200", "--output", windows_path(old)],
        lambda: started_writing(folder, {"old.tga"}))
    if status != INTERRUPTED_STATUS:
        fail(f"a single save ended with status {status}, not {INTERRUPTED_STATUS}: {shown!r}")
    if sorted(os.listdir(folder)) != ["old.tga"]:
        fail(f"a single save left {sorted(os.listdir(folder))}")
    with open(old, "rb") as file:
        if file.read() != OLD_IMAGE:
            fail("the old file has changed")


def batch(cli, wine_run, work):
    folder = os.path.join(work, "batch")
    os.mkdir(folder)
    listed = os.path.join(work, "list.txt")
    with open(listed, "w") as file:
        for line in range(40):
            file.write(f"5901234123457,label{line}.tga\n")
    status, shown = run_until_interrupted(
        [wine_run, cli, "--dpi", "3000", "--zoom", "100", "--jobs", "2", "--batch", windows_path(listed),
         "--output-dir", windows_path(folder)],
        lambda: started_writing(folder, set()))
    if status != INTERRUPTED_STATUS:
        fail(f"a batch ended with status {status}, not {INTERRUPTED_STATUS}: {shown!r}")
    names = sorted(os.listdir(folder))
    if any(not name.startswith("label") or not name.endswith(".tga") for name in names):
        fail(f"the batch left {names}")
    summary = re.search(r"([0-9]+) written, 0 failed; interrupted by Ctrl\+C", shown)
    if not summary:
        fail(f"the batch did not say that Ctrl+C ended it: {shown!r}")
    # A file counted is in place; one in place may not have been counted yet.
    if int(summary.group(1)) > len(names):
        fail(f"the batch counted {summary.group(1)} files written, but only {names} are there")
    if len(names) >= 40:
        fail("the batch ended before Ctrl+C")


def main():
    cli, wine_run, prefix = sys.argv[1:4]
    os.environ["WINEPREFIX"] = prefix
    work = tempfile.mkdtemp()
    try:
        single_save(cli, wine_run, work)
        batch(cli, wine_run, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("PASS")


if __name__ == "__main__":
    main()
