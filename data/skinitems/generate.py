#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026-2027 the Quillbox authors

"""Writes skinitems.txt, the readable source of Depot/skinitems.dat, from the platform's list of
skin item IDs (a TSV of major, minor and identifier) and its skin colour tables (a TSV of table,
index, area, item and default colour).

    python3 data/skinitems/generate.py ../shared/data/skin-item-ids.tsv \
        ../shared/data/skin-colours.tsv > data/skinitems/skinitems.txt

Item names are the identifiers as the platform spells them. The application list takes its UIDs
from the menu icon items (their minor IDs are application UIDs) and names only the applications
listed in APPLICATIONS below; the rest are left out rather than guessed.

Every colour of a table is an item: its ID is the platform's index name (EAknsCIQsnTextColorsCG1
for index 0), its description "Area: item" from the table's comments (or the group and number
where they say nothing), its default colour the one the comments give (black where they give
none). The component colours repeat colours of the other tables; a component colour takes the ID
of the colour it repeats, so that the skin pages keep the two alike.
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


# Colour tables by minor ID (all of major 0x10005A26 but the Fs tables of 0x200100FC): the name
# the dialogs show for the group and for one of its colours.
COLOUR_GROUPS = {
    "QsnComponentColors": ("Component colours", "Component colour"),
    "QsnScrollColors": ("Scroll colours", "Scroll colour"),
    "QsnIconColors": ("Icon colours", "Icon colour"),
    "QsnTextColors": ("Text colours", "Text colour"),
    "QsnLineColors": ("Line colours", "Line colour"),
    "QsnOtherColors": ("Other colours", "Other colour"),
    "QsnHighlightColors": ("Highlight colours", "Highlight colour"),
    "QsnParentColors": ("Parent colours", "Parent colour"),
    "FsTextColors": ("E-mail and calendar text colours", "E-mail and calendar text colour"),
    "FsLineColors": ("E-mail and calendar line colours", "E-mail and calendar line colour"),
    "FsOtherColors": ("E-mail and calendar other colours", "E-mail and calendar other colour"),
    "FsHighlightColors": ("E-mail and calendar highlight colours", "E-mail and calendar highlight colour"),
}
COMPONENTS = "QsnComponentColors"

# The colour each component colour repeats (component index: table, index), where every distinct
# skin of the test corpus (the platform's themes and third-party ones) holds the same value in the
# component colour and in exactly one other colour; the platform's comments say nothing here, so
# the others repeat no colour known.
COMPONENT_SOURCES = {
    0: ("QsnIconColors", 0), 2: ("QsnIconColors", 1), 3: ("QsnIconColors", 9),
    4: ("QsnIconColors", 10), 6: ("QsnIconColors", 8), 7: ("QsnLineColors", 0),
    8: ("QsnLineColors", 1), 10: ("QsnTextColors", 0), 16: ("QsnTextColors", 20),
    17: ("QsnHighlightColors", 1), 20: ("QsnOtherColors", 0), 21: ("QsnOtherColors", 1),
    22: ("QsnOtherColors", 2), 23: ("QsnOtherColors", 3),
}


def read_colours(path):
    """Rows of (major, minor, index, group, area, item, RRGGBB or "") in file order."""
    rows = []
    with open(path, encoding="utf-8") as tsv:
        next(tsv)
        for line in tsv:
            major, minor, index, group, area, item, rgb, _ = line.rstrip("\n").split("\t")
            rows.append((int(major, 16), int(minor, 16), int(index), group, area.strip(), item.strip(), rgb))
    return rows


def describe(area, item):
    """"Title pane: title text" from the area and item of the platform's comment."""
    text = area if not item else "%s: %s" % (area, item) if area else item
    return text[:1].upper() + text[1:]


def bgr(rgb):
    """A default colour as the skin tables hold it, 0x00BBGGRR; black where none is given."""
    value = int(rgb, 16) if rgb else 0
    return ((value & 0xFF) << 16) | (value & 0xFF00) | (value >> 16)


def colour_groups(ids, colours):
    """The colour tables: the item IDs ending in "Colors", with the colours of the TSV."""
    by_table = {}
    for row in colours:
        by_table.setdefault((row[0], row[1]), []).append(row)
    named = {}
    for (major, minor), rows in by_table.items():
        for _, _, index, group, area, item, rgb in rows:
            named[(group, index)] = (describe(area, item) if area or item else "", rgb)
    out = []
    tables = sorted((major, minor, name) for major, minor, name in ids if name.endswith("Colors"))
    for major, minor, name in tables:
        group, single = COLOUR_GROUPS[name]
        items = []
        for _, _, index, _, area, item, rgb in by_table.get((major, minor), []):
            ident = "EAknsCI%sCG%d" % (name, index + 1)
            text = describe(area, item) if area or item else "%s %d" % (single, index + 1)
            if name == COMPONENTS and index in COMPONENT_SOURCES:
                source, at = COMPONENT_SOURCES[index]
                ident = "EAknsCI%sCG%d" % (source, at + 1)
                text = "%s %d (%s)" % (single, index + 1, named[(source, at)][0])
                rgb = named[(source, at)][1]
            items.append((index, ident, "EAknsCI%sCG%d" % (name, index + 1), text, bgr(rgb)))
        out.append((major, minor, name, group, items))
    return out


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
    colours = read_colours(sys.argv[2])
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
    for major, minor, name, group, items in colour_groups(rows, colours):
        out.write("\ncolorgroup 0x%08X 0x%08X\t%s\t%s\n" % (major, minor, name, group))
        for index, ident, desc_name, text, colour in items:
            out.write("0x%08X\t%s\t%s\t%s\t0x%08X\n" % (index, ident, desc_name, text, colour))


if __name__ == "__main__":
    main()
