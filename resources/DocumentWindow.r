# The document window's set (12257): its dock, its commands and their keys,
# and the list of what its dock configuration is made of. Every document
# window takes this set, whatever its window id.

# --- The dock ('XDOK': menu bar, status bar, the tool bars) --------------------
resource 'XDOK' kDocumentDock = 12257 {
    int16 kDocumentMenuBar  int16 0
    list16 {
        { int16 kFormulaBar }
    }
}

# --- Bars ----------------------------------------------------------------------
# 'XMBA': edge, flags, x, y, title, two menu-bar texts, the items. At the
# top, shown; its menus come with the commands' menus.
resource 'XMBA' kDocumentMenuBar = 12000 {
    uint8 2  uint8 0x80  int32 0  int32 0
    pstring[32] "Menu Bar"
    pstring[32] ""
    pstring[32] ""
    list16 { }
}
# The formula bar: the window makes its one item, the entry field of the
# current cell. At the top, shown, the whole width.
resource 'XBAR' kFormulaBar = 12007 {
    uint8 2  uint8 0x90  int32 0  int32 0
    pstring[32] "Formula Bar"
    list16 {
        { fourcc 'FOED' int16 0 }
    }
}

# --- Commands ------------------------------------------------------------------
resource 'XCOM' kDocumentCommands = 12257 {
    list16 {
        { int32 1    pstring[32] "Undo" }
        { int32 2    pstring[32] "Redo" }
        { int32 3    pstring[32] "Cut" }
        { int32 4    pstring[32] "Copy" }
        { int32 5    pstring[32] "Paste" }
        { int32 6    pstring[32] "Clear" }
        { int32 7    pstring[32] "Select All" }
        { int32 10   pstring[32] "About" }
        { int32 20   pstring[32] "Detach Window" }
        { int32 30   pstring[32] "Toolbar" }
        { int32 31   pstring[32] "Hide" }
        { int32 32   pstring[32] "Dock and show" }
        { int32 33   pstring[32] "Toolbars" }
        { int32 50   pstring[32] "Cancel Entry" }
        { int32 51   pstring[32] "Accept Entry" }
        { int32 52   pstring[32] "Formula" }
        { int32 101  pstring[32] "Close" }
        { int32 102  pstring[32] "Open" }
        { int32 103  pstring[32] "Save" }
        { int32 104  pstring[32] "Save As" }
        { int32 106  pstring[32] "Save as Template" }
        { int32 108  pstring[32] "Print Settings" }
        { int32 109  pstring[32] "Page Setup" }
        { int32 110  pstring[32] "Print" }
        { int32 111  pstring[32] "Print Cell Listing" }
        { int32 114  pstring[32] "Print Preview" }
        { int32 209  pstring[32] "Anchor Reference" }
        { int32 211  pstring[32] "Insert" }
        { int32 212  pstring[32] "Delete" }
        { int32 213  pstring[32] "Fill Down" }
        { int32 214  pstring[32] "Fill Right" }
        { int32 216  pstring[32] "Move Cells" }
        { int32 217  pstring[32] "Sort" }
        { int32 223  pstring[32] "Formula" }
        { int32 250  pstring[32] "Cut" }
        { int32 251  pstring[32] "Copy without Text" }
        { int32 252  pstring[32] "Paste" }
        { int32 301  pstring[32] "Formats" }
        { int32 302  pstring[32] "Alignment" }
        { int32 303  pstring[32] "Styles" }
        { int32 304  pstring[32] "Cell Attributes" }
        { int32 306  pstring[32] "Column Width" }
        { int32 307  pstring[32] "Row Height" }
        { int32 309  pstring[32] "Cell Name" }
        { int32 310  pstring[32] "Go to Name" }
        { int32 311  pstring[32] "Go to End" }
        { int32 312  pstring[32] "Find" }
        { int32 314  pstring[32] "Borders" }
        { int32 315  pstring[32] "Apply Borders" }
        { int32 317  pstring[32] "Paste Picture" }
        { int32 401  pstring[32] "Default Styles" }
        { int32 402  pstring[32] "Preferences" }
        { int32 405  pstring[32] "Grid Lines On" }
        { int32 406  pstring[32] "Grid Lines Off" }
        { int32 407  pstring[32] "Set Print Ranges" }
        { int32 408  pstring[32] "Select Print Ranges" }
        { int32 410  pstring[32] "Headers" }
        { int32 411  pstring[32] "Page Breaks" }
        { int32 412  pstring[32] "Menu Bar" }
        { int32 414  pstring[32] "Recompute Now" }
        { int32 415  pstring[32] "Automatic Recompute" }
        { int32 416  pstring[32] "Manual Recompute" }
        { int32 501  pstring[32] "Import Fields" }
        { int32 502  pstring[32] "Report Table" }
        { int32 509  pstring[32] "Set Output Ranges" }
        { int32 510  pstring[32] "Select Output Ranges" }
    }
}

# --- Keys ('XKEY': command, key, flags; 0x80 the command key) -------------------
resource 'XKEY' kDocumentKeys = 12257 {
    list16 {
        { int32 1    uint8 90  uint8 0x80 }
        { int32 3    uint8 88  uint8 0x80 }
        { int32 4    uint8 67  uint8 0x80 }
        { int32 5    uint8 86  uint8 0x80 }
        { int32 7    uint8 65  uint8 0x80 }
        { int32 102  uint8 79  uint8 0x80 }
        { int32 103  uint8 83  uint8 0x80 }
        { int32 110  uint8 80  uint8 0x80 }
        { int32 312  uint8 70  uint8 0x80 }
    }
}

# --- What the window's dock configuration holds ('XPRF') ------------------------
# Raise the version when the set changes: every saved layout is then
# assembled anew.
resource 'XPRF' kDocumentWindowPreferences = 12257 {
    int32 1
    list16 {
        { fourcc 'XDOK' int16 12257  int16 12257 }
        { fourcc 'XCOM' int16 12257  int16 12257 }
        { fourcc 'XKEY' int16 12257  int16 12257 }
        { fourcc 'XMBA' int16 12000  int16 12000 }
        { fourcc 'XBAR' int16 12007  int16 12007 }
    }
}

# The name of the detach command (20) as the window is: detach (1) and
# re-attach (2), and the Talo window's (3 and 4).
resource 'STR#' kStrDetachCommand = 12264 {
    "Detach"
    "Reattach"
    "Detach Window"
    "Reattach Window"
}
