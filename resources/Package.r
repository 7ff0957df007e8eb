# What start-up reads from the plug-in's resource file: the package header,
# the routine names the host shows to its programmers, and the package texts.

# The package header. Its name is the package's name. With fewer than 10 bytes
# the package's resource id is this resource's own id, so no byte order question
# arises; the bytes themselves are never read.
resource 'NBNX' kPackageResourceId = 12250 "SheetPack" {
    hex "0000"
}

# Routine n is named by item n. A name beginning with "_" or "%" marks an area
# routine, so item 1 (the area, whose name without the mark is also the title
# of its document window) is the only one that may; the scan for area routines
# stops at the first empty item, so none of the others may be empty either.
# "SA" (sheet area) leads every language routine, at most 31 characters each.
resource 'STR#' kStrRoutineNames = 12250 {
    "_Sheet Area"                    # 1
    "SA Execute Command"             # 2
    "SA Get Last Error"              # 3
    "SA Load From Field"             # 4
    "SA Save To Field"               # 5
    "SA Open Document File"          # 6
    "SA Save Document File"          # 7
    "SA Set Drawing Enabled"         # 8
    "SA Set Command Restricted"      # 9
    "SA Set New Area Defaults"       # 10
    "SA Make Cell Reference"         # 11
    "SA Split Cell Reference"        # 12
    "SA Offset Cell Reference"       # 13
    "SA Get Cell Distance"           # 14
    "SA Make Color"                  # 15
    "SA Split Color"                 # 16
    "SA Insert Columns Or Rows"      # 17
    "SA Delete Columns Or Rows"      # 18
    "SA Set Header Footer Text"      # 19
    "SA Set Print Margins"           # 20
    "SA Print Area"                  # 21
    "SA Print Cell Listing"          # 22
    "SA Set Selection Format"        # 23
    "SA Set Selection Alignment"     # 24
    "SA Set Selection Font"          # 25
    "SA Set Selection Protection"    # 26
    "SA Get Cell Protection"         # 27
    "SA Set Column Or Row Size"      # 28
    "SA Set Cell Name"               # 29
    "SA Find Named Cell"             # 30
    "SA Get Cell Name"               # 31
    "SA Set Selection Borders"       # 32
    "SA Set Border Defaults"         # 33
    "SA Set Target Font"             # 34
    "SA Set Default Alignment"       # 35
    "SA Set Default Colors"          # 36
    "SA Show Headers"                # 37
    "SA Show Window Bars"            # 38
    "SA Set Auto Recompute"          # 39
    "SA Fill From Field"             # 40
    "SA Fill From Fields"            # 41
    "SA Move Current Cell"           # 42
    "SA Select Range"                # 43
    "SA Select Cell"                 # 44
    "SA Get Selection"               # 45
    "SA Get Current Cell"            # 46
    "SA Center Current Cell"         # 47
    "SA Scroll To Current Cell"      # 48
    "SA Get Used Extent"             # 49
    "SA Enter Cell Long Text"        # 50
    "SA Enter Cell Text"             # 51
    "SA Get Cell Long Text"          # 52
    "SA Get Cell Text"               # 53
    "SA Get Cell Formula"            # 54
    "SA Fill From Array"             # 55
    "SA Copy To Array"               # 56
    "SA Set Header Title"            # 57
    "SA Get Header Title"            # 58
    "SA Set Cell Picture"            # 59
    # 60 to 63, 83 and 85 only keep old methods running: they change nothing.
    "SA Obsolete 60"                 # 60
    "SA Obsolete 61"                 # 61
    "SA Obsolete 62"                 # 62
    "SA Obsolete 63"                 # 63
    "SA Fit Columns Or Rows"         # 64
    "SA Find Text"                   # 65
    "SA Select Matches"              # 66
    "SA Clear Cells"                 # 67
    "SA Paste Cells"                 # 68
    "SA Get Or Set Displayed Size"   # 69
    "SA Insert Fields Report"        # 70
    "SA Insert Field Report"         # 71
    "SA Save To Picture"             # 72
    "SA Load From Picture"           # 73
    "SA Get Cell Real"               # 74
    "SA Enter Cell Real"             # 75
    "SA Get Cell Date"               # 76
    "SA Enter Cell Date"             # 77
    "SA Set Area Restriction"        # 78
    "SA New Document Window"         # 79
    "SA Close Document Window"       # 80
    "SA Get Range Picture"           # 81
    "SA Get Command State"           # 82
    "SA Obsolete 83"                 # 83
    "SA Get Pending Events"          # 84
    "SA Obsolete 85"                 # 85
    "SA Set Command Method"          # 86
    "SA Set Error Method"            # 87
    "SA Redraw Now"                  # 88
    "SA Get Font Number"             # 89
    "SA Get Font Name"               # 90
    "SA Show Scroll Bars"            # 91
    "SA Set Grid Lines"              # 92
    "SA Get Palette Index"           # 93
    "SA Get Palette Color"           # 94
    "SA Add Custom Format"           # 95
    "SA Delete Custom Format"        # 96
    "SA Set Changed Flag"            # 97
    "SA Get Cell Rectangle"          # 98
    "SA Get Printable Page Size"     # 99
    "SA Get First Visible Cell"      # 100
    "SA Set Entry Direction"         # 101
    "SA Set Automatic Sizing"        # 102
    "SA Set Area Event Method"       # 103
    "SA Set Print Flags"             # 104
    "SA Get Area Binding"            # 105
    "SA Set Scroll Position"         # 106
    "SA Get Scroll Position"         # 107
    "SA Sort Range"                  # 108
    "SA Get Changed Flag"            # 109
    "SA Set Template Flags"          # 110
    "SA Show Pictures"               # 111
    "SA Routines Available"          # 112
}

# Texts of the package: item 1 names a new document, 2 asks whether the
# changes to the document named by its "$" are saved, 29, 43 and 44 guard
# template files and saving, items 17 and 18 show
# the line kinds "no line" and "none" (17 also names the "none" entries of
# popups), items 22 to 24 head the clipboard options dialog for a cut, a
# paste and a clear, 21 asks whether empty print ranges are printed, 31
# heads the text of a formula error, 47 tells that an opened document could
# not be read, 46, 48 and 49
# refuse or question a paste or a clear, and 50 and 51 refuse a start-up.
# The empty items keep their numbers for texts still to come.
resource 'STR#' kStrPackageTexts = 12260 {
    "Untitled"                       # 1
    "Save the changes to \"$\"?"     # 2
    ""                               # 3
    ""                               # 4
    ""                               # 5
    ""                               # 6
    ""                               # 7
    ""                               # 8
    ""                               # 9
    ""                               # 10
    ""                               # 11
    ""                               # 12
    ""                               # 13
    ""                               # 14
    ""                               # 15
    ""                               # 16
    "None"                           # 17
    "Mixed"                          # 18
    ""                               # 19
    ""                               # 20
    "A print range holds no cells to print. Print the empty ranges too?" # 21
    "Choose what the cut takes from the cells:" # 22
    "Choose what the paste puts into the cells:" # 23
    "Choose what to clear from the cells:" # 24
    ""                               # 25
    ""                               # 26
    ""                               # 27
    ""                               # 28
    "A template file of this name exists. Replace it?" # 29
    ""                               # 30
    "Formula error"                  # 31
    ""                               # 32
    ""                               # 33
    ""                               # 34
    ""                               # 35
    ""                               # 36
    ""                               # 37
    ""                               # 38
    ""                               # 39
    ""                               # 40
    ""                               # 41
    "Fields"                         # 42 heads the formula bar's host fields
    "The template file could not be written." # 43
    "The file could not be created." # 44
    ""                               # 45
    "The cells on the clipboard do not fit the selection." # 46
    "The document could not be read; the sheet is left empty." # 47
    "Locked cells cannot be changed." # 48
    "This paste changes 300 cells or more and cannot be undone. Paste anyway?" # 49
    "SheetPack needs a newer version of Norvo."                        # 50
    "This version of SheetPack cannot run with this version of Norvo."  # 51
}

# Routine error messages, by message number, 80 characters at most: routine
# 3 answers them, and so does the error method a routine installs.
resource 'STR#' kStrErrorMessages = 12268 {
    "The document could not be read or written." # 1
    "The column lies outside the area."          # 2
    "The row lies outside the area."             # 3
    "The display format cannot be used."         # 4
    "The field does not exist or cannot hold a picture." # 5
    "The cell name is not valid."                # 6
    "The alignment is not valid."                # 7
    "A value is not valid."                      # 8
    "The rotation is not valid."                 # 9
    "The cell cannot be selected."               # 10
    "The direction is not valid."                # 11
    "There is no table of that number."          # 12
    "The field has no kind that can hold values." # 13
    "The size is not valid."                     # 14
    "A value lies outside its range."            # 15
    "The array cannot be used."                  # 16
    "The arrays do not match."                   # 17
    "The count is not valid."                    # 18
    "The statistic is not valid."                # 19
    "The report cannot be made."                 # 20
    "A report cannot go into the table that holds the area." # 21
    "The table has no records to use."           # 22
    "There is no selection of that number."      # 23
    "The command cannot be used by a routine."   # 24
    "The border is not valid."                   # 25
    "The style is not valid."                    # 26
    "The area cannot be used."                   # 27
    "No picture was given, or it cannot be used." # 28
    "The font is not valid."                     # 29
    "The header or footer position is not valid." # 30
    "The margins are not valid."                 # 31
    "The sheet cannot be printed."               # 32
    "The file cannot be used."                   # 33
    "The name is not valid."                     # 34
    "The entry direction is not valid."          # 35
    "The sort range or the sort keys are not valid." # 36
    "The colour is not valid."                   # 37
    "The parameter must be 0."                   # 38
    "The cells cannot be changed."               # 39
    "The clipboard holds nothing to paste."      # 40
    "The routine could not be carried out."      # 41
}

# Routine error texts, by error number: the alert of an unknown routine
# number and the error method receive them. Items 1, 19, 76 to 78 and 80
# also tell why a sheet was not saved into its field, 18 reports a field
# whose values cannot be brought into the cells and 81 that a sheet has
# nothing to print.
resource 'STR#' kStrExchangeTexts = 12269 {
    "The field cannot be opened."                # 1
    "The command number is unknown."             # 2
    "This command cannot be used by a routine."  # 3
    "A parameter that must be 0 is not."         # 4
    "A value lies outside its range."            # 5
    "The array is not of a kind that can be used." # 6
    "An array of numbers is needed."             # 7
    "The report needs arrays of numbers."        # 8
    "The report needs an array of texts for its titles." # 9
    "The count is 0 or less, or more than the array holds." # 10
    "The arrays are of different sizes."         # 11
    "The array's kind cannot be used here."      # 12
    "No picture was given."                      # 13
    "The area reference names no area."          # 14
    "The area cannot be used."                   # 15
    "The area is not a Talo area."               # 16
    "The area cannot be used now."               # 17
    "A field of the table cannot be imported."   # 18
    "The sheet cannot be written into its field." # 19
    "The data is not a sheet document."          # 20
    "The data is a document of the other edition." # 21
    "The SYLK data has no ID record."            # 22
    "The document cannot be opened as a file of that type." # 23
    "The document was written by a newer version." # 24
    "The document holds data of an unknown kind." # 25
    "The file exists and may not be replaced."   # 26
    "The file does not exist."                   # 27
    "The routine could not be carried out."      # 28
    "The routine could not be carried out."      # 29
    "The entry direction must be 0, 1 or 2."     # 30
    "The routine could not be carried out."      # 31
    "The routine could not be carried out."      # 32
    "The routine could not be carried out."      # 33
    "The routine could not be carried out."      # 34
    "The routine could not be carried out."      # 35
    "The border line is not valid."              # 36
    "The border colour is not valid."            # 37
    "The attribute target must be 0, 1 or 2."    # 38
    "The move direction must be 1 to 4."         # 39
    "The alignment must be -1 to 3."             # 40
    "The rotation must be -1 to 4."              # 41
    "The border scheme must be 0 to 8."          # 42
    "The header or footer position must be 1 to 6." # 43
    "The cell cannot be selected."               # 44
    "The picture cannot be used."                # 45
    "The palette index must be 1 to 256."        # 46
    "The routine could not be carried out."      # 47
    "The routine could not be carried out."      # 48
    "The routine could not be carried out."      # 49
    "There is no custom format of that number."  # 50
    "The routine could not be carried out."      # 51
    "The display format cannot be used."         # 52
    "The routine could not be carried out."      # 53
    "There is no selection of that number."      # 54
    "The routine could not be carried out."      # 55
    "The routine could not be carried out."      # 56
    "The routine could not be carried out."      # 57
    "The routine could not be carried out."      # 58
    "The routine could not be carried out."      # 59
    "The column lies outside the area."          # 60
    "The row lies outside the area."             # 61
    "The routine could not be carried out."      # 62
    "The routine could not be carried out."      # 63
    "The columns or rows cannot be fitted."      # 64
    "The count is 0 or less, or reaches past the area." # 65
    "The area refused the entry."                # 66
    "The routine could not be carried out."      # 67
    "The routine could not be carried out."      # 68
    "The cell name is not valid."                # 69
    "The routine could not be carried out."      # 70
    "The routine could not be carried out."      # 71
    "The routine could not be carried out."      # 72
    "The routine could not be carried out."      # 73
    "The routine could not be carried out."      # 74
    "The picture field does not exist."          # 75
    "There is no table of that number."          # 76
    "The field has no kind that can hold a sheet." # 77
    "Only a picture or a blob field can hold a sheet." # 78
    "The table has no selected records."         # 79
    "The table has no current record."           # 80
    "There is nothing to print."                 # 81
    "The statistic must be 0 to 4."              # 82
    "The report cannot be made."                 # 83
    "A report cannot go into the table that holds the area." # 84
    "The routine could not be carried out."      # 85
    "The routine could not be carried out."      # 86
    "The sort range or the sort keys are not valid." # 87
}

# Texts of the package's prompts: item 152 warns before a sheet read from an
# older format is saved in the current one. The empty items keep their
# numbers for texts still to come.
resource 'STR#' kStrPromptTexts = 12356 {
    ""                               # 1
    ""                               # 2
    ""                               # 3
    ""                               # 4
    ""                               # 5
    ""                               # 6
    ""                               # 7
    ""                               # 8
    ""                               # 9
    ""                               # 10
    ""                               # 11
    ""                               # 12
    ""                               # 13
    ""                               # 14
    ""                               # 15
    ""                               # 16
    ""                               # 17
    ""                               # 18
    ""                               # 19
    ""                               # 20
    ""                               # 21
    ""                               # 22
    ""                               # 23
    ""                               # 24
    ""                               # 25
    ""                               # 26
    ""                               # 27
    ""                               # 28
    ""                               # 29
    ""                               # 30
    ""                               # 31
    ""                               # 32
    ""                               # 33
    ""                               # 34
    ""                               # 35
    ""                               # 36
    ""                               # 37
    ""                               # 38
    ""                               # 39
    ""                               # 40
    ""                               # 41
    ""                               # 42
    ""                               # 43
    ""                               # 44
    ""                               # 45
    ""                               # 46
    ""                               # 47
    ""                               # 48
    ""                               # 49
    ""                               # 50
    ""                               # 51
    ""                               # 52
    ""                               # 53
    ""                               # 54
    ""                               # 55
    ""                               # 56
    ""                               # 57
    ""                               # 58
    ""                               # 59
    ""                               # 60
    ""                               # 61
    ""                               # 62
    ""                               # 63
    ""                               # 64
    ""                               # 65
    ""                               # 66
    ""                               # 67
    ""                               # 68
    ""                               # 69
    ""                               # 70
    ""                               # 71
    ""                               # 72
    ""                               # 73
    ""                               # 74
    ""                               # 75
    ""                               # 76
    ""                               # 77
    ""                               # 78
    ""                               # 79
    ""                               # 80
    ""                               # 81
    ""                               # 82
    ""                               # 83
    ""                               # 84
    ""                               # 85
    ""                               # 86
    ""                               # 87
    ""                               # 88
    ""                               # 89
    ""                               # 90
    ""                               # 91
    ""                               # 92
    ""                               # 93
    ""                               # 94
    ""                               # 95
    ""                               # 96
    ""                               # 97
    ""                               # 98
    ""                               # 99
    ""                               # 100
    ""                               # 101
    ""                               # 102
    ""                               # 103
    ""                               # 104
    ""                               # 105
    ""                               # 106
    ""                               # 107
    ""                               # 108
    ""                               # 109
    ""                               # 110
    ""                               # 111
    ""                               # 112
    ""                               # 113
    ""                               # 114
    ""                               # 115
    ""                               # 116
    ""                               # 117
    ""                               # 118
    ""                               # 119
    ""                               # 120
    ""                               # 121
    ""                               # 122
    ""                               # 123
    ""                               # 124
    ""                               # 125
    ""                               # 126
    ""                               # 127
    ""                               # 128
    ""                               # 129
    ""                               # 130
    ""                               # 131
    ""                               # 132
    ""                               # 133
    ""                               # 134
    ""                               # 135
    ""                               # 136
    ""                               # 137
    ""                               # 138
    ""                               # 139
    ""                               # 140
    ""                               # 141
    ""                               # 142
    ""                               # 143
    ""                               # 144
    ""                               # 145
    ""                               # 146
    ""                               # 147
    ""                               # 148
    ""                               # 149
    ""                               # 150
    ""                               # 151
    "This sheet comes from an older version and will be saved in the current format."  # 152
}
