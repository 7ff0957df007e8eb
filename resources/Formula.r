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
