# Texts that users see, one STR# list per concern. A template names a text
# with `ref <list>, <index>`.

# How truth values are shown and typed: item 1 false, item 2 true.
resource 'STR#' kStrBooleanTexts = 9003 {
    "False"
    "True"
}
