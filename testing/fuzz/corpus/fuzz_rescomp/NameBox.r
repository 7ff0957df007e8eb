# The words of the name box's selection size: after the number of rows,
# after the number of columns ("3R x 2C").
resource 'STR#' kStrNameBoxWords = 12364 {
    "R"
    "C"
}

# The name box at the left end of a sheet's horizontal scroll bar. Head
# (command, x, y, width, height), reserved, tab width.
resource 'XTXT' kNameBoxTemplate = 128 {
    int32 511  int32 0  int32 0  int32 72  int32 16
    int16 0    int16 0
}
