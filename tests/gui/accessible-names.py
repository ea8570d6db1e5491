#!/usr/bin/python3
# Prints what a screen reader is told about the windows of one process:
# each accessible object's role and name, tab-separated, one a line, depth
# first. The desktop app's figures line is read this way from outside.
# Usage: accessible-names.py PID
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def walk(node, out):
    try:
        out.append(f"{node.get_role_name()}\t{node.get_name()}")
        count = node.get_child_count()
    except GLib.Error:
        return   # gone while it was read: the next poll sees the new tree
    for i in range(count):
        child = node.get_child_at_index(i)
        if child is not None:
            walk(child, out)


def main():
    pid = int(sys.argv[1])
    desktop = Atspi.get_desktop(0)
    lines = []
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is None or app.get_process_id() != pid:
                continue
        except GLib.Error:
            continue
        walk(app, lines)
    print("\n".join(lines))


main()
