#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026-2027 the Quillbox authors

"""Writes the two category trees of the skin pages from the platform's list of skin item IDs (a TSV
of major, minor and identifier):

    python3 data/skincategories/generate.py ../shared/data/skin-item-ids.tsv data/skincategories

resources.txt and colours.txt are compiled into the program as they stand; edit the rules below and
run this again rather than editing them.

Each record is one line, numbered from 0 (the root): "category FIRST LAST NAME", whose children are
the records FIRST..LAST (an empty range when FIRST > LAST), or a leaf, "leaf MAJOR FIRST LAST" for
resources (a minor ID range) and "leaf MAJOR TABLE FIRST LAST" for colours (a colour table's minor ID
and a range of colour indices). Leaves carry no name and are never shown; a comment after "#" names
the items a resource leaf covers.

A resource category takes every item whose identifier matches one of its patterns (a regular
expression over the whole identifier). Items whose minor IDs follow each other in the list are
joined into one leaf, except in categories marked ONE_EACH, which get a leaf per item. An item may
lie in several categories; "Other List Icons" takes the list icons that no other list icon category
took.
"""

import importlib.util
import os
import re
import sys

# The item list is read as the skin items database generator reads it.
_spec = importlib.util.spec_from_file_location(
    "skinitems", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "skinitems", "generate.py"))
skinitems = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(skinitems)

ONE_EACH = "one each"
REST_OF_LIST_ICONS = "rest of list icons"

# (name, patterns or children, flags). Children are tuples of the same form.
LIST_ICONS = [
    ("Media Gallery Icons", [r"QgnProp(Mg|Gallery|Image|Video|Photo|Fmgr|File|Drm|Mos|Mop)\w*"]),
    ("Messaging Icons", [r"QgnProp(Mce|Mms|Sms|Email|Cmail|Im|Msg|Unified)\w*", r"QgnFse?Email\w*"]),
    ("Setting Icons", [r"QgnPropSet\w*", r"QgnPropCp(?!Diag|DevDiag)\w*"]),
    ("Voice Command Icons", [r"QgnPropVc\w*", r"QgnPropVoice\w*"]),
    ("Pinboard Icons", [r"QgnPropPinb\w*"]),
    ("Log and GPRS Icons", [r"QgnPropLog\w*", r"QgnProp\w*Gprs\w*"]),
    ("Diagnostic Icons", [r"QgnPropCp(Dev)?Diag\w*"]),
    ("Other List Icons", [r"QgnProp\w*"], REST_OF_LIST_ICONS),
]

TOOLBAR_ICONS = [
    ("Telephone", [r"QgnIndiTb(Call|Dialler|Handset|Bthf|Ihf|Microphone|AvailContacts|Voip|Pb|SwapImages"
                   r"|SendVideo|PauseSendVideo|Video|VideoDisable)\w*", r"QgnIndiTpDialler"]),
    ("Messaging", [r"QgnIndiTb(Mce|Msg|Email|AddRecipient|RetrieveMms|BusinessCard|Slide|Template|Note"
                   r"|ExpandInsert|Smiley|Conversation|FollowUp|HighPriority|LowPriority|Show|Hide"
                   r"|CharGrid|ChangeStatus)\w*"]),
    ("Browser", [r"QgnIndiTb(Back|Next|Find|Zoom|Scroll|Sheet|DocNew)\w*"]),
    ("Camera", [r"QgnIndiCams?Tb\w*", r"QgnIndiCam4Tb\w*", r"QgnIndiTbCam\w*", r"Cam4Tb\w*"]),
    ("Media Player", [r"QgnIndiTb(Play|FfwFrew|Playlist|Radio|Fullscreen)\w*"]),
    ("General", [r"QgnIndiTb(Appsgrid|Profiles|Extension|Remove|EditModel|ModelPreview|Swupd|Fmgr"
                 r"|Loc|Map|Modes|Msgboard|CollapseAll|ExpandAll|FolderSettings|AddHomecity"
                 r"|AddLocation|NewTimer|StpWatch)\w*", r"QgnIndiTpToolbar"]),
    ("Calendar", [r"QgnIndiTbCale\w*"]),
    ("HWR", [r"\w*Hwr\w*"]),
    ("Media Gallery", [r"QgnIndiMgTb\w*", r"QgnIndiTb(Gallery|NewAlbum|Slideshow|Mark|Unmark|Upload"
                       r"|Delete|Rename)\w*"]),
    ("Image Viewer", [r"QgnIndiIv\w*", r"QgnIndiViewer\w*"]),
]

RESOURCES = [
    ("Background", [r"QsnBgScreen", r"QsnBgScreenIdle"]),
    ("Areas", [
        ("Status Area", [r"QsnBgScreen", r"QsnBgScreenIdle", r"QsnBgAreaStatus\w*",
                         r"QsnBgAreaStacon\w*", r"QsnFrStatus\w*", r"QsnBgNavipane\w*"], ONE_EACH),
        ("Main Area", [r"QsnBgAreaMain\w*", r"QsnBgScreenMp", r"QsnBgColumn\w*", r"QsnBgSlice\w*",
                       r"QsnBgPopup\w*", r"QsnFrTitle\w*", r"Wallpaper"], ONE_EACH),
        ("Control Area", [r"QsnBgAreaControl\w*"], ONE_EACH),
    ]),
    ("Icons", [
        ("Folder Icons", [r"QgnPropFolder\w*"]),
        ("List Icons", LIST_ICONS),
        ("Note Icons", [
            ("Note Icons (Still)", [r"QgnNote(?!\w*Anim$)\w*", r"QgnGrafNote\w*"]),
            ("Note Icons (Animated)", [r"QgnNote\w*Anim"]),
        ]),
        ("Toolbar Icons", TOOLBAR_ICONS),
        ("Miscellaneous Icons", [
            ("Find Pane Indicators", [r"QgnIndiFind\w*"]),
            ("Idle Item Indicators", [r"QgnIndiAi\w*", r"QgnPropAi\w*"]),
        ]),
        # The platform's list holds no eSWT icons, so this category stays hidden.
        ("eSWT Icons", [r"QgnIndiEswt\w*", r"QgnPropEswt\w*"]),
    ]),
    ("Highlights", [
        ("List Highlight", [r"QsnFrList\w*"]),
        ("Grid Highlight", [r"QsnFrGrid\w*"]),
        ("Input Highlight", [r"QsnFrInput\w*"]),
    ]),
    ("Pop-up Windows", [
        ("General Window", [r"QsnFrPopup\w*"]),
        ("Touch Nine piece", [r"QsnFrButton\w*"]),
        ("Call Handling Window", [r"QsnFrCall\w*"]),
        ("Lower Screen Area", [r"QsnFr(Keypad|Function|Take5?|Itut)\w*"]),
    ]),
    ("Indicators", [
        ("Volume Indicators", [r"QgnGrafVolume\w*", r"QgnIndiSpeaker\w*", r"QsnCp\w*Volume\w*"]),
        ("Tabs Indicators", [r"QgnGrafTab\w*"]),
        ("Signal/Battery Indicators", [r"QgnIndiSignal\w*", r"QgnIndiBatt\w*", r"QgnPropBatt\w*"]),
        ("Slider Indicators", [r"\w*Slider\w*"]),
        ("Music Player Indicators", [r"QgnIndiMup\w*"]),
        ("Navigation Indicators", [r"QgnIndiNavi\w*", r"QgnIndiScroll\w*"]),
        ("Wait/Progress Bar Indicators", [r"QgnGraf(Wait|Progress|Bar)\w*", r"QgnIndiWait\w*"]),
        ("Call Indicators", []),
    ]),
    ("Scroll Bars and Lines", [
        ("Scroll Bars", [r"QsnCpScroll\w*", r"QgnGrafScroll\w*", r"QsnFrScroll\w*"]),
        ("Lines", [r"QsnFrSeparator\w*", r"QgnGrafLine\w*"]),
    ]),
    ("Applications", [
        ("Clocks", [r"QsnCpClock\w*", r"QsnBigclock\w*"]),
        ("Pinboard", [r"\w*Pinb\w*"]),
        ("Calendar", [r"\w*Cale(?!nd)\w*", r"\w*Calendar\w*"]),
        ("Settings", [r"QsnCpSet\w*", r"QsnFrSet\w*", r"QsnAnimSet\w*"]),
        ("Calculator", [r"\w*Calc\w*"]),
        ("Notepad", [r"QsnFrNotepad\w*"]),
        ("Music Player", [r"Qgn(Indi|Graf|Prop)Mup(?![234])\w*"]),
        ("Music Player 2", [r"Qgn(Indi|Graf|Prop)Mup2\w*"]),
        ("Music Player 3", [r"Qgn(Indi|Graf|Prop)Mup3\w*"]),
        ("Music Player 4", [r"Qgn(Indi|Graf|Prop)Mup4\w*"]),
        ("Navigation", [r"QgnProp(Blid|Bild)\w*", r"QgnIndiNavi\w*", r"QgnGrafBlid\w*"]),
        ("Dialer", [r"QgnIndiDialer\w*", r"\w*Easydial\w*"]),
        ("Input", [r"QgnIndiInput\w*", r"QgnIndiFep\w*", r"QgnGrafFep\w*"]),
        ("Java", [r"\w*(Java|Midp|Midlet)\w*"]),
        # Named by the platform's tools but holding no items of their own.
        ("Browser Connecting", []),
        ("Multimedia", []),
    ]),
]

# Colour categories: (name, [(colour table identifier, first index, last index), ...]). The item list
# names the tables but not their colours, so the index ranges follow the platform's numbering of
# colour groups (icon colour CG1 is index 0, text colour T1 index 0, and so on), kept within the
# table sizes real themes carry (icons 31, texts 73, lines 14, others 16, highlights 3; the
# E-series tables 30, 5, 18 and 6).
COLOURS = [
    ("Active Tab Items", [("QsnIconColors", 7, 7), ("QsnTextColors", 2, 2)]),
    ("Calculator View Items", [("QsnTextColors", 29, 30), ("QsnOtherColors", 2, 2)]),
    ("Calendar View Items", [("QsnTextColors", 36, 41), ("QsnLineColors", 8, 9),
                             ("QsnOtherColors", 3, 6)]),
    ("Call Handling Colours", [("QsnTextColors", 42, 47), ("QsnIconColors", 16, 17)]),
    ("Cut\\Copy\\Paste Highlight", [("QsnHighlightColors", 0, 0)]),
    ("Cut\\Copy\\Paste Highlight. Items", [("QsnTextColors", 23, 23), ("QsnIconColors", 15, 15)]),
    ("eSWT", [("QsnTextColors", 70, 72), ("QsnLineColors", 13, 14)]),
    ("Highlighted Items", [("QsnTextColors", 9, 11), ("QsnIconColors", 9, 10)]),
    ("Input Frame Items", [("QsnTextColors", 24, 26), ("QsnIconColors", 14, 14)]),
    ("Landscape Items", [("QsnTextColors", 62, 63), ("QsnIconColors", 23, 23)]),
    ("Link Highlight Indications", [("QsnHighlightColors", 1, 2), ("QsnTextColors", 27, 28)]),
    ("Main Area Items", [("QsnTextColors", 5, 8), ("QsnIconColors", 4, 5), ("QsnLineColors", 0, 0)]),
    ("MIDP Colours", [("QsnTextColors", 48, 49), ("QsnOtherColors", 7, 8)]),
    ("Music Player Colours", [("QsnTextColors", 50, 53), ("QsnIconColors", 18, 18)]),
    ("Navi Pane Items", [("QsnTextColors", 1, 1), ("QsnIconColors", 1, 2)]),
    ("Passive Tab Items", [("QsnIconColors", 8, 8), ("QsnTextColors", 3, 3)]),
    ("Pop-up Window Items", [("QsnTextColors", 18, 22), ("QsnIconColors", 11, 12),
                             ("QsnLineColors", 1, 2)]),
    ("Primary Item Indications", [("QsnTextColors", 31, 31), ("QsnIconColors", 19, 19)]),
    ("Secondary Item Indications", [("QsnTextColors", 32, 32), ("QsnIconColors", 20, 20)]),
    ("Setting Option Highlighted Items", [("QsnTextColors", 16, 17)]),
    ("Setting Option Items", [("QsnTextColors", 14, 15), ("QsnIconColors", 13, 13)]),
    ("Softkey Texts", [("QsnTextColors", 12, 13)]),
    ("Status Pane Items", [("QsnTextColors", 0, 0), ("QsnIconColors", 0, 0), ("QsnIconColors", 3, 3)]),
    ("Texts On Power Save", [("QsnTextColors", 33, 35)]),
    ("Background Area", [("QsnOtherColors", 0, 1), ("QsnIconColors", 6, 6), ("QsnTextColors", 4, 4)]),
    ("Touch Input", [("QsnTextColors", 54, 61), ("QsnIconColors", 21, 22), ("QsnLineColors", 10, 11),
                     ("QsnOtherColors", 9, 12)]),
    ("Main Pane", [("QsnTextColors", 64, 67), ("QsnIconColors", 24, 26), ("QsnLineColors", 3, 7)]),
    ("Others", [("QsnTextColors", 68, 69), ("QsnOtherColors", 13, 15), ("QsnScrollColors", 0, 1),
                ("QsnParentColors", 0, 0), ("QsnLineColors", 12, 12)]),
    ("ESeries Text Colours", [("FsTextColors", 0, 29)]),
    ("ESeries Highlight Colours", [("FsHighlightColors", 0, 5)]),
    ("ESeries Line Colours", [("FsLineColors", 0, 4)]),
    ("ESeries Other Colours", [("FsOtherColors", 0, 17)]),
    # No Samsung colour table is among the platform's items.
    ("Samsung Text Colours", []),
]

SENTINELS = (0x00000000, 0xFFFFFFFF)


def read_ids(path):
    return [row for row in skinitems.read_ids(path) if row[0] not in SENTINELS]


class Node:
    def __init__(self, name, children=None, leaves=None):
        self.name = name
        self.children = children or []
        self.leaves = leaves or []  # tuples written after "leaf", plus an optional comment


def runs(items, one_each):
    """Leaves over (major, minor, name) items in list order: consecutive minors of one major join."""
    leaves = []
    for major, minor, name in items:
        last = leaves[-1] if leaves else None
        if not one_each and last and last[0] == major and last[2] + 1 == minor:
            leaves[-1] = (major, last[1], minor, last[3], name)
        else:
            leaves.append((major, minor, minor, name, name))
    return [((major, first, last), first_name if first == last else first_name + ".." + last_name)
            for major, first, last, first_name, last_name in leaves]


def resource_node(rule, rows, taken_list_icons):
    name, body = rule[0], rule[1]
    flags = rule[2:] if len(rule) > 2 else ()
    if body and isinstance(body[0], tuple):
        return Node(name, children=[resource_node(child, rows, taken_list_icons) for child in body])
    patterns = [re.compile(p) for p in body]
    items = [row for row in rows if any(p.fullmatch(row[2]) for p in patterns)]
    if REST_OF_LIST_ICONS in flags:
        items = [row for row in items if row not in taken_list_icons]
    elif rule in LIST_ICONS:
        taken_list_icons.update(items)
    return Node(name, leaves=runs(items, ONE_EACH in flags))


def colour_node(rule, tables):
    name, ranges = rule
    leaves = []
    for table, first, last in ranges:
        major, minor = tables[table]
        leaves.append(((major, minor, first, last), table))
    return Node(name, leaves=leaves)


def records(root):
    """Lays the tree out breadth-first so that each category's children are consecutive records."""
    out = [None]
    queue = [(root, 0)]
    while queue:
        node, index = queue.pop(0)
        first = len(out)
        for child in node.children:
            out.append(None)
            queue.append((child, len(out) - 1))
        for leaf in node.leaves:
            out.append(("leaf",) + leaf)
        last = len(out) - 1
        out[index] = ("category", first, last, node.name)
    # An empty category points at an empty range right after the last record.
    return [("category", len(out), len(out) - 1, r[3]) if r[0] == "category" and r[1] > r[2] else r
            for r in out]


def write(path, title, recs, leaf_format, hex_fields):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("# %s, written by generate.py from the platform's skin item IDs.\n" % title)
        out.write("# index: category FIRST LAST NAME | leaf %s\n" % leaf_format)
        for index, rec in enumerate(recs):
            if rec[0] == "category":
                out.write("%d\tcategory\t%d\t%d\t%s\n" % (index, rec[1], rec[2], rec[3]))
            else:
                values, comment = rec[1], rec[2]
                fields = "\t".join(("0x%08X" if i < hex_fields else "%d") % v for i, v in enumerate(values))
                out.write("%d\tleaf\t%s\t# %s\n" % (index, fields, comment))


def main():
    rows = read_ids(sys.argv[1])
    folder = sys.argv[2]
    tables = {name: (major, minor) for major, minor, name in rows if name.endswith("Colors")}

    taken = set()
    resources = Node("", children=[resource_node(rule, rows, taken) for rule in RESOURCES])
    colours = Node("", children=[colour_node(rule, tables) for rule in COLOURS])
    # IDs are written in hexadecimal, colour indices in decimal.
    write(os.path.join(folder, "resources.txt"), "Resource categories", records(resources),
          "MAJOR FIRST_MINOR LAST_MINOR", 3)
    write(os.path.join(folder, "colours.txt"), "Colour categories", records(colours),
          "MAJOR TABLE_MINOR FIRST_INDEX LAST_INDEX", 2)


if __name__ == "__main__":
    main()
