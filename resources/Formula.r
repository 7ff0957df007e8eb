# The formula language's lexer tables.

# Characters read differently from how they are typed: a character of item 1
# is read as the character at the same place in item 2, and the formula text
# maps back. Empty here: every character reads as typed.
resource 'STR#' kStrFormulaCharMap = 12257 {
    ""
    ""
}

# The built-in function names, item i naming function id i. The compiler
# looks a name up by the text before its first "(", the formula text is
# written with that part, and older documents' converter counts the
# arguments as the "(" and ";" signs. Functions without arguments are plain
# names. Lumo areas take the first list, Talo areas the second; the two are
# alike for now.
resource 'STR#' kStrLumoFunctionNames = 12258 {
    "IF(;;)"                         # 1
    "AND(;)"                         # 2
    "OR(;)"                          # 3
    "TRUE"                           # 4
    "FALSE"                          # 5
    "NOT()"                          # 6
    "ISEMPTY()"                      # 7
    "TEXT(;)"                        # 8
    "MID(;;)"                        # 9
    "LEN()"                          # 10
    "NOW"                            # 11
    "DATEADD(;;;)"                   # 12
    "TIME"                           # 13
    "MIN()"                          # 14
    "MAX()"                          # 15
    "AVERAGE()"                      # 16
    "SUM()"                          # 17
    "COUNT()"                        # 18
    "VARP()"                         # 19
    "STDEVP()"                       # 20
    "RAND"                           # 21
    "ABS()"                          # 22
    "ROUND(;)"                       # 23
    "SQRT()"                         # 24
    "LN()"                           # 25
    "EXP()"                          # 26
    "PI"                             # 27
    "SIN()"                          # 28
    "COS()"                          # 29
    "TAN()"                          # 30
    "ASIN()"                         # 31
    "ACOS()"                         # 32
    "ATAN()"                         # 33
    "WINDOW"                         # 34
    "TYPE()"                         # 35
    "LOOKUP(;;)"                     # 36
    "MATCHTEXT(;)"                   # 37
    "COLUMNNAME()"                   # 38
    "ROWNAME()"                      # 39
    "REF()"                          # 40
    "RANGE(;)"                       # 41
    "EVALUATE()"                     # 42
    "PVANNUITY(;;)"                  # 43
    "PVAMOUNT(;;)"                   # 44
    "FVANNUITY(;;)"                  # 45
    "FVAMOUNT(;;)"                   # 46
    "NPERLOAN(;;)"                   # 47
    "NPERGROWTH(;;)"                 # 48
    "RATEANNUITY(;;)"                # 49
    "RATEGROWTH(;;)"                 # 50
    "PAYMENT(;;)"                    # 51
}

resource 'STR#' kStrTaloFunctionNames = 12280 {
    "IF(;;)"                         # 1
    "AND(;)"                         # 2
    "OR(;)"                          # 3
    "TRUE"                           # 4
    "FALSE"                          # 5
    "NOT()"                          # 6
    "ISEMPTY()"                      # 7
    "TEXT(;)"                        # 8
    "MID(;;)"                        # 9
    "LEN()"                          # 10
    "NOW"                            # 11
    "DATEADD(;;;)"                   # 12
    "TIME"                           # 13
    "MIN()"                          # 14
    "MAX()"                          # 15
    "AVERAGE()"                      # 16
    "SUM()"                          # 17
    "COUNT()"                        # 18
    "VARP()"                         # 19
    "STDEVP()"                       # 20
    "RAND"                           # 21
    "ABS()"                          # 22
    "ROUND(;)"                       # 23
    "SQRT()"                         # 24
    "LN()"                           # 25
    "EXP()"                          # 26
    "PI"                             # 27
    "SIN()"                          # 28
    "COS()"                          # 29
    "TAN()"                          # 30
    "ASIN()"                         # 31
    "ACOS()"                         # 32
    "ATAN()"                         # 33
    "WINDOW"                         # 34
    "TYPE()"                         # 35
    "LOOKUP(;;)"                     # 36
    "MATCHTEXT(;)"                   # 37
    "COLUMNNAME()"                   # 38
    "ROWNAME()"                      # 39
    "REF()"                          # 40
    "RANGE(;)"                       # 41
    "EVALUATE()"                     # 42
    "PVANNUITY(;;)"                  # 43
    "PVAMOUNT(;;)"                   # 44
    "FVANNUITY(;;)"                  # 45
    "FVAMOUNT(;;)"                   # 46
    "NPERLOAN(;;)"                   # 47
    "NPERGROWTH(;;)"                 # 48
    "RATEANNUITY(;;)"                # 49
    "RATEGROWTH(;;)"                 # 50
    "PAYMENT(;;)"                    # 51
}

# The messages of formula errors in Talo areas, shown after the heading of
# STR# 12260 item 31. Items 1, 2, 8, 9, 10, 15, 16 and 19 are used; the
# others keep their numbers.
resource 'STR#' kStrTaloFormulaErrors = 12282 {
    "Reference outside the sheet"    # 1
    "Wrong kind of value"            # 2
    ""                               # 3
    ""                               # 4
    ""                               # 5
    ""                               # 6
    ""                               # 7
    "Field cannot be read"           # 8
    "Division by zero"               # 9
    "Circular reference"             # 10
    ""                               # 11
    ""                               # 12
    ""                               # 13
    ""                               # 14
    "No solution"                    # 15
    "Cannot be calculated"           # 16
    ""                               # 17
    ""                               # 18
    "Host calls are not allowed here"  # 19
}

# The messages of formula errors, item n for error code n: every code in
# Lumo areas, the syntax codes other than 18 in Talo areas.
resource 'STR#' kStrFormulaErrors = 12283 {
    "Value in the wrong place"       # 1
    "Bad reference"                  # 2
    "Error"                          # 3
    "Operator without left operand"  # 4
    "Operator without right operand"  # 5
    "Error"                          # 6
    "Missing closing parenthesis"    # 7
    "Value missing"                  # 8
    "Sign after a value"             # 9
    "Error"                          # 10
    "Error"                          # 11
    "Error"                          # 12
    "Unexpected element"             # 13
    "Too many values"                # 14
    "Operand missing"                # 15
    "Name with a leading _"          # 16
    "Text cannot be read"            # 17
    "Host calls are not allowed here"  # 18
    "Wrong kind of value"            # 19
    "Field cannot be read"           # 20
    "Reference outside the sheet"    # 21
    "No open area of that name"      # 22
    "Division by zero"               # 23
    "Value out of range"             # 24
    "Error"                          # 25
    "Error"                          # 26
    "No solution"                    # 27
    "Circular reference"             # 28
    "No result"                      # 29
}
