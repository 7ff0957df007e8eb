# Texts that users see, one STR# list per concern. A template names a text
# with `ref <list>, <index>`.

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
