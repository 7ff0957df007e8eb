# The programs a SYLK file's "ID;P" field may name: item 2p - 1 is the name
# of program p, the item after it says what reading it changes. A name that
# matches none is program 8, whose "F;P" format numbers change nothing.
# Programs 2 and 3 number their formats as in table A, program 6 as the
# older documents do (table B). Other programs' files are program 8 too:
# their "P" numbers index their own lists of formats.
resource 'STR#' kStrSylkPrograms = 12276 {
    "LUMO"
    "these areas' own files: values only"
    "SHEETA"
    "format numbers of table A"
    "SHEETB"
    "format numbers of table A"
    "PROGRAM4"
    ""
    "PROGRAM5"
    ""
    "TALO"
    "format numbers as the older documents keep them"
    "PROGRAM7"
    ""
    "PROGRAM8"
    ""
}
