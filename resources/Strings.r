# Texts that users see, one STR# list per concern. A template names a text
# with `ref <list>, <index>`.

# How truth values are shown and typed: item 1 false, item 2 true.
resource 'STR#' kStrBooleanTexts = 9003 {
    "False"
    "True"
}

# The built-in display formats: item n is format number n. The host's
# formatting routine reads them, so they are written in its grammar. Talo
# areas take the second list; the two are alike for now.
resource 'STR#' kStrDisplayFormats = 12261 {
    "0"
    "0.00"
    "###,##0"
    "###,##0.00"
    "0%"
    "0.00%"
}

resource 'STR#' kStrTaloDisplayFormats = 12281 {
    "0"
    "0.00"
    "###,##0"
    "###,##0.00"
    "0%"
    "0.00%"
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
