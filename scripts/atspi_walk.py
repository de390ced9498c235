#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Walks the main window's tree as a screen reader sees it over AT-SPI and checks the
# names, roles and ranges. Run by scripts/atspi-check, which starts the accessibility
# bus, a display and the program.  atspi_walk.py [language]   (ja or en)
import sys
import time

import pyatspi

language = sys.argv[1] if len(sys.argv) > 1 else "ja"

# name said, AT-SPI role, (minimum, maximum) for spin boxes
EXPECTED = {
    "ja": [
        ("場所", "combo box", None),
        ("フォルダ", "list", None),
        ("写真ファイル", "list", None),
        ("小・横サイズ", "spin button", (0, 85)),
        ("小・縦サイズ", "spin button", (0, 64)),
        ("中・横サイズ", "spin button", (0, 90)),
        ("中・縦サイズ", "spin button", (0, 127)),
        ("大・横サイズ", "spin button", (0, 169)),
        ("大・縦サイズ", "spin button", (0, 127)),
        ("印刷調整・右へ (+X)", "spin button", (0, 99)),
        ("印刷調整・下へ (+Y)", "spin button", (0, 99)),
        ("余白・上", "text", None),
        ("スロット 1", "push button", None),
        ("スロット 8", "push button", None),
        ("印刷", "push button", None),
        ("小・FIT", "push button", None),
        ("ツールバー", "tool bar", None),
    ],
    "en": [
        ("Place", "combo box", None),
        ("Folders", "list", None),
        ("Photo files", "list", None),
        ("Small width", "spin button", (0, 85)),
        ("Medium width", "spin button", (0, 90)),
        ("Large height", "spin button", (0, 127)),
        ("Print shift right (+X)", "spin button", (0, 99)),
        ("Slot 1", "push button", None),
        ("Print", "push button", None),
    ],
}[language]


def find_app():
    for _ in range(100):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == "zunela":
                return app
        time.sleep(0.1)
    return None


def walk(node, out, depth=0):
    if node is None or depth > 40:
        return
    out.append(node)
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), out, depth + 1)


app = find_app()
if app is None:
    print("FAIL: the program is not on the accessibility bus")
    sys.exit(1)
nodes = []
walk(app, nodes)
by_name = {}
for n in nodes:
    by_name.setdefault(n.name, []).append(n)
failures = 0
for name, role, value_range in EXPECTED:
    found = [n for n in by_name.get(name, []) if n.getRoleName() == role]
    if not found:
        roles = [n.getRoleName() for n in by_name.get(name, [])]
        print(f"FAIL: {name!r} as {role}: found {roles or 'nothing'}")
        failures += 1
        continue
    line = f"ok: {name!r} {role}"
    if value_range:
        v = found[0].queryValue()
        got = (int(v.minimumValue), int(v.maximumValue))
        line += f" value {v.currentValue:g} range {got[0]}..{got[1]}"
        if got != value_range:
            print(f"FAIL: {name!r} range {got}, wanted {value_range}")
            failures += 1
            continue
    print(line)
controls = [n for n in nodes if n.getRoleName() in ("push button", "spin button", "combo box",
                                                    "list", "check box", "text", "tool bar")]
unnamed = [f"{n.getRoleName()} in {n.parent.getRoleName() if n.parent else '-'} "
           f"{n.parent.name if n.parent else ''!r} showing={n.getState().contains(pyatspi.STATE_SHOWING)}"
           for n in controls
           if not n.name.strip() and n.getState().contains(pyatspi.STATE_SHOWING)]
print(f"{len(nodes)} objects, {len(controls)} controls, {len(unnamed)} unnamed: {unnamed}")
if unnamed:
    failures += 1
print("PASS" if failures == 0 else f"{failures} FAILED")
sys.exit(1 if failures else 0)
