# The progress dialog that long picture conversions show, and its texts.

# The dialog's text when the caller set none, by text number: 1 while a
# picture is compressed, 3 while a picture file is processed, 4 while the
# compressed image is copied out.
resource 'STR#' kStrProgressTexts = 9004 {
    "Compressing the picture"
    "Converting the picture"
    "Processing the picture file"
    "Copying the picture"
}

# 280 x 90, without a title; made hidden, then centred on the screen and
# shown.
resource 'DLOG' kDlogProgress = 9002 {
    int16 0  int16 0  int16 90  int16 280    # top, left, bottom, right
    int16 1                                  # dialog frame
    uint8 0  uint8 0                         # hidden; filler
    uint8 0  uint8 0                         # no close box; filler
    int32 0                                  # reference value
    int16 kDitlProgress
    pstring ""                               # title
}

# Item 1 stops the conversion; item 2 shows the text (the first parameter
# text); item 3, 100 pixels wide, is the bar, drawn by the progress
# routine. Each item's data has an even length, so no filler byte follows.
resource 'DITL' kDitlProgress = 9002 {
    list16minus1 {
        # reserved, top, left, bottom, right, kind, data
        { int32 0  int16 55  int16 190  int16 75  int16 260  uint8 4    pstring "Stop" }
        { int32 0  int16 10  int16 15   int16 42  int16 265  uint8 136  pstring "^0" }
        { int32 0  int16 58  int16 15   int16 70  int16 115  uint8 128  pstring "" }
    }
}
