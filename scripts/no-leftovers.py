#!/usr/bin/env python3
# Runs a command as the subreaper of everything it starts: a process that leaves its parent (a
# detached office engine, a daemon) is reparented here rather than to init, so that once the command
# has ended, every process it started that is still running is a descendant of this one. Those are
# listed, ended by their process ids and fail the run (exit 1); otherwise the command's own exit code
# is passed on. Processes that existed before, and those of other users or sessions, are never among
# them.
#   scripts/no-leftovers.py COMMAND [ARGUMENT...]
import ctypes
import os
import signal
import sys
import time

PR_SET_CHILD_SUBREAPER = 36
# Processes that are on their way out (an engine told to quit) get this long to go by themselves.
GRACE_SECONDS = 5


def children_of(parent):
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as stat:
                fields = stat.read().rsplit(b")", 1)[1].split()
        except OSError:
            continue
        # fields[0] is the state, fields[1] the parent's id; zombies are only waiting to be reaped.
        if int(fields[1]) == parent and fields[0] != b"Z":
            found.append(int(entry))
    return found


def descendants():
    pending, found = [os.getpid()], []
    while pending:
        for child in children_of(pending.pop()):
            found.append(child)
            pending.append(child)
    return found


def reap():
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
            return cmdline.read().replace(b"\0", b" ").decode(errors="replace").strip()
    except OSError:
        return "?"


def main():
    if len(sys.argv) < 2:
        print(__doc__ or "usage: no-leftovers.py COMMAND [ARGUMENT...]", file=sys.stderr)
        return 2
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        print("no-leftovers: cannot become a subreaper", file=sys.stderr)
        return 2
    command = os.fork()
    if command == 0:
        os.execvp(sys.argv[1], sys.argv[1:])
    # Orphans reparented here are reaped as they end, until the command itself has ended.
    while True:
        pid, status = os.waitpid(-1, 0)
        if pid == command:
            break
    code = os.waitstatus_to_exitcode(status)

    deadline = time.monotonic() + GRACE_SECONDS
    left = descendants()
    while left and time.monotonic() < deadline:
        time.sleep(0.1)
        reap()
        left = descendants()
    if not left:
        return code
    print(f"no-leftovers: {len(left)} process(es) started by the run are still running:", file=sys.stderr)
    for pid in left:
        print(f"  {pid} {command_line(pid)}", file=sys.stderr)
    for pid in left:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    time.sleep(0.2)
    reap()
    return 1


if __name__ == "__main__":
    sys.exit(main())
