#!/usr/bin/python3
"""Reads the app's accessibility tree over AT-SPI, and drives the app through it.

Run with Debian's python3 (python3-pyatspi) inside the app's D-Bus session, with the app
started with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 (tests/app/atspi_session.sh sets all of it up).

  atspi_dump.py dump [--all]              the tree of showing nodes (--all: hidden ones too)
  atspi_dump.py wait ROLE:NAME [-t SECS]  until a showing node matches
  atspi_dump.py click ROLE:NAME           clicks the middle of the first showing match (xdotool)
  atspi_dump.py names                     showing nodes a user can act on, with empty names first

ROLE:NAME matches a node's role name and name, each part a case-insensitive substring
("push button:Login", "text:Account", ":Conversations"). Qt 6.4's text fields offer no
EditableText interface: to type, click the field, then `xdotool type`.
Exit status 1 when the app or the node is not found.
"""

import argparse
import subprocess
import sys
import time

import pyatspi

ACTIONABLE = {
    "push button", "toggle button", "check box", "radio button", "text", "password text",
    "entry", "combo box", "link", "menu item", "page tab", "slider", "spin button", "list item",
}


def find_app(name, timeout):
    deadline = time.monotonic() + timeout
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and name.lower() in (app.name or "").lower():
                return app
        if time.monotonic() > deadline:
            return None
        time.sleep(0.5)


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def walk(node, depth=0, all_nodes=False):
    """Yields (depth, node) for the node and its descendants; hidden subtrees are skipped."""
    yield depth, node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        if child is None or (not all_nodes and not showing(child)):
            continue
        yield from walk(child, depth + 1, all_nodes)


def describe(node):
    role = node.getRoleName()
    text = f"{role} {node.name!r}"
    if node.description:
        text += f" description={node.description!r}"
    ident = getattr(node, "accessibleId", "") or ""
    if ident:
        text += f" id={ident}"
    states = node.getState()
    flags = [flag for flag, state in (("focused", pyatspi.STATE_FOCUSED), ("checked", pyatspi.STATE_CHECKED))
             if states.contains(state)]
    if role in ACTIONABLE and not states.contains(pyatspi.STATE_ENABLED):
        flags.append("disabled")
    if flags:
        text += " [" + ",".join(flags) + "]"
    return text


def matches(node, pattern):
    role, _, name = pattern.partition(":")
    return role.lower() in node.getRoleName().lower() and name.lower() in (node.name or "").lower()


def find(app, pattern):
    for _, node in walk(app):
        if node is not app and matches(node, pattern):
            return node
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("command", choices=["dump", "wait", "click", "names"])
    parser.add_argument("pattern", nargs="?", default="")
    parser.add_argument("--app", default="Orvane", help="part of the application's name")
    parser.add_argument("--all", action="store_true", help="include nodes that are not showing")
    parser.add_argument("-t", "--timeout", type=float, default=20)
    args = parser.parse_args()

    app = find_app(args.app, args.timeout)
    if app is None:
        print(f"no application named like {args.app!r} on the accessibility bus", file=sys.stderr)
        return 1

    if args.command == "dump":
        for depth, node in walk(app, all_nodes=args.all):
            print("  " * depth + describe(node))
        return 0

    if args.command == "names":
        rows = [(bool(node.name), describe(node)) for _, node in walk(app)
                if node.getRoleName() in ACTIONABLE]
        for named, text in sorted(rows, key=lambda r: r[0]):
            print(("   " if named else "NO NAME ") + text)
        return 0

    deadline = time.monotonic() + args.timeout
    node = find(app, args.pattern)
    while node is None and time.monotonic() < deadline:
        time.sleep(0.3)
        node = find(app, args.pattern)
    if node is None:
        print(f"nothing showing matches {args.pattern!r}", file=sys.stderr)
        return 1
    print(describe(node))
    if args.command == "click":
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x, y = box.x + box.width // 2, box.y + box.height // 2
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
