#!/usr/bin/env python3
"""Writes skinitems.txt, the readable source of Depot/skinitems.dat, from the platform's list of
skin item IDs (a TSV of major, minor and identifier).

    python3 data/skinitems/generate.py ../shared/data/skin-item-ids.tsv > data/skinitems/skinitems.txt

Item names are the identifiers as the platform spells them. The application list takes its UIDs
from the menu icon items (their minor IDs are application UIDs) and names only the applications
listed in APPLICATIONS below; the rest are left out rather than guessed.
"""

import sys

# The nine groups the skin pages expect, in their order; the third is the application list.
GROUPS = [0x10005A26, 0x100056C6, 0x101F84B6, 0x101F84B7, 0x101F84B8, 0x101F86E3, 0x101F8553,
          0x10005901, 0x1000590B]
APP_GROUP = 0x101F84B6
MENU_ICON_MAJORS = (0x101F84B7, 0x101F84B8)  # QgnMenu...Lst and QgnMenu...Cxt
SENTINELS = (0x00000000, 0xFFFFFFFF)  # "Default" and "None" are not items

# Menu icon stems (QgnMenu<stem>Lst) whose application is known, with the application's name.
APPLICATIONS = {
    "Appsgrid": "Menu",
    "Bt": "Bluetooth",
    "Calc": "Calculator",
    "Cale": "Calendar",
    "Cam": "Camera",
    "Cnv": "Converter",
    "Dm": "Device manager",
    "Help": "Help",
    "Idle": "Phone",
    "Im": "Instant messaging",
    "Ir": "Infrared",
    "Lm": "Landmarks",
    "Log": "Log",
    "Mce": "Messaging",
    "Memory": "Memory",
    "Mode": "Profiles",
    "Note": "Notepad",
    "Phob": "Contacts",
    "Phota": "Photo album",
    "Pinb": "Pinboard",
    "Qdial": "Speed dial",
    "Set": "Settings",
    "Simpd": "SIM directory",
    "Todo": "To-do",
    "Voirec": "Recorder",
    "Wclk": "Clock",
    "Wml": "Web browser",
}


def read_ids(path):
    rows = []
    with open(path, encoding="utf-8") as tsv:
        next(tsv)
        for line in tsv:
            major, minor, name = line.rstrip("\n").split("\t")
            rows.append((int(major, 16), int(minor, 16), name))
    return rows


def applications(rows):
    apps = {}
    for major, minor, name in rows:
        if major not in MENU_ICON_MAJORS or minor < 0x10000000 or not name.startswith("QgnMenu"):
            continue
        stem = name[len("QgnMenu"):-3]
        if stem in APPLICATIONS:
            apps.setdefault(minor, ("QgnMenu" + stem, APPLICATIONS[stem]))
    return sorted(apps.items())


def main():
    rows = read_ids(sys.argv[1])
    by_major = {}
    for major, minor, name in rows:
        if major not in SENTINELS:
            by_major.setdefault(major, []).append((minor, name))
    out = sys.stdout
    out.write("# Skin item names, compiled into Depot/skinitems.dat by tools/skinitems.\n")
    out.write("# Written by generate.py; edit that and run it again rather than this file.\n")
    out.write("# group MAJOR, then one item a line: MINOR, ID, AknSkinDescName, Description\n")
    out.write("# (tab-separated; missing names are the ID). colorgroup MAJOR MINOR, then its name\n")
    out.write("# and description, then items with a default colour 0x00BBGGRR as fifth field.\n")
    out.write("version 1\n")
    extra = [major for major in by_major if major not in GROUPS]
    for major in GROUPS + extra:
        out.write("\ngroup 0x%08X\n" % major)
        if major == APP_GROUP:
            for uid, (ident, app) in applications(rows):
                out.write("0x%08X\t%s\t%s\t%s\n" % (uid, ident, ident, app))
            continue
        for minor, name in by_major.get(major, []):
            out.write("0x%08X\t%s\n" % (minor, name))
    # Colour tables are items whose identifiers end in "Colors"; their default colours are not
    # part of the platform's list, so the groups are named but empty.
    for major, minor, name in rows:
        if name.endswith("Colors"):
            out.write("\ncolorgroup 0x%08X 0x%08X\t%s\t%s\n" % (major, minor, name, name))


if __name__ == "__main__":
    main()
