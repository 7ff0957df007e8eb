# The Edit menu's texts for an area's undo steps: items 1 and 2 while there
# is no step to take, items 3 and 4 the words before the step's name.
resource 'STR#' kStrUndoStepTexts = 12277 {
    "Cannot Undo"
    "Cannot Redo"
    "Undo "
    "Redo "
}

# The names of the steps, by action kind. Items 12 to 15 name no kind in
# use and stay empty.
resource 'STR#' kStrUndoStepNames = 12278 {
    "Delete"
    "Insert"
    "Move"
    "Entry"
    "Format"
    "Default Style"
    "Borders"
    "Column Width"
    "Row Height"
    "Selection"
    "Cell Names"
    ""
    ""
    ""
    ""
    "Fill"
}
