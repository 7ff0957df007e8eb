# Texts that users see, one STR# list per concern. A template names a text
# with `ref <list>, <index>`.

# Key names of shortcut texts ("Ctrl+Shift+S"): items 2 to 4 the
# modifiers, then the keys that show a name rather than their character.
# Items 1, 32 and 36 name nothing and stay empty.
resource 'STR#' kStrKeyNames = 9000 {
    ""
    "Ctrl"
    "Alt"
    "Shift"
    "F1"
    "F2"
    "F3"
    "F4"
    "F5"
    "F6"
    "F7"
    "F8"
    "F9"
    "F10"
    "F11"
    "F12"
    "F13"
    "F14"
    "F15"
    "Help"
    "Del"
    "Home"
    "End"
    "PgUp"
    "PgDn"
    "Left"
    "Right"
    "Up"
    "Down"
    "Tab"
    "Space"
    ""
    "Backspace"
    "Enter"
    "Esc"
    ""
    "Return"
}

# The edit menu's undo and redo texts: items 1 and 2 while the step can be
# taken, items 3 and 4 while it cannot.
resource 'STR#' kStrUndoTexts = 9002 {
    "Undo"
    "Redo"
    "Cannot Undo"
    "Cannot Redo"
}

# How truth values are shown and typed: item 1 false, item 2 true.
resource 'STR#' kStrBooleanTexts = 9003 {
    "False"
    "True"
}

# The pattern choice's text for "no pattern" (value 1).
resource 'STR ' kStrNoPattern = 9016 {
    "None"
}

# The built-in display formats: item n is format number n. The host's
# formatting routine reads them, so they are written in its grammar. Talo
# areas take the second list; the two are alike for now. Only item 17 holds
# ";" (its positive, negative and zero sections): the SYLK export quotes
# that item alone, so a ";" anywhere else would split its record.
resource 'STR#' kStrDisplayFormats = 12261 {
    "0"
    "0.00"
    "###,##0"
    "###,##0.00"
    "0%"
    "0.00%"
    "0.0"
    "0.000"
    "###,##0.0"
    "###,##0.000"
    "0.0%"
    "$###,##0"
    "$###,##0.00"
    "0.0000"
    "###,##0.0000"
    "$###,##0.0"
    "###,##0.00;(###,##0.00);0.00"
}

resource 'STR#' kStrTaloDisplayFormats = 12281 {
    "0"
    "0.00"
    "###,##0"
    "###,##0.00"
    "0%"
    "0.00%"
    "0.0"
    "0.000"
    "###,##0.0"
    "###,##0.000"
    "0.0%"
    "$###,##0"
    "$###,##0.00"
    "0.0000"
    "###,##0.0000"
    "$###,##0.0"
    "###,##0.00;(###,##0.00);0.00"
}

# What stands between the date and the time of a timestamp, by date/time
# code: item 1 for codes up to 12, items 2 to 5 for codes 13 to 16.
resource 'STR#' kStrTimestampSeparators = 12263 {
    " "
    " "
    " "
    " "
    " "
}
