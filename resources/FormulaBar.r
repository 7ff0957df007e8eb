# The formula bar's insertion popup, 12120 in a Talo area and 12130 in a
# Lumo one. Its own items send 1000 with the number of a function name
# (STR# 12280 in a Talo area, 12258 in a Lumo one); its two sub-menus send
# 1001 with a cell name's number and 1002 with a host field (table << 16 |
# field). The field refills the cell names from the area, or from 12127
# when it has none, and puts the host's field menu in place of the
# second, or 12129 while imports are off.

# Entries: text, icon, reserved, command, kind, flags, filler, argument.
resource 'XMNU' kMenuFormulaBarTalo = 12120 {
    pstring[32] "Insert"
    int32 1000
    list16 {
        { pstring[32] "SUM()"     int16 0 int16 0 int32 1000 fourcc 'TEXT' uint8 0 uint8 0 int16 17 }
        { pstring[32] "AVERAGE()" int16 0 int16 0 int32 1000 fourcc 'TEXT' uint8 0 uint8 0 int16 16 }
        { pstring[32] "MIN()"     int16 0 int16 0 int32 1000 fourcc 'TEXT' uint8 0 uint8 0 int16 14 }
        { pstring[32] "MAX()"     int16 0 int16 0 int32 1000 fourcc 'TEXT' uint8 0 uint8 0 int16 15 }
        { pstring[32] "COUNT()"   int16 0 int16 0 int32 1000 fourcc 'TEXT' uint8 0 uint8 0 int16 18 }
        { pstring[32] "ROUND(;)"  int16 0 int16 0 int32 1000 fourcc 'TEXT' uint8 0 uint8 0 int16 23 }
        { pstring[32] "IF(;;)"    int16 0 int16 0 int32 1000 fourcc 'TEXT' uint8 0 uint8 0 int16 1 }
        { pstring[32] "NOW"       int16 0 int16 0 int32 1000 fourcc 'TEXT' uint8 0 uint8 0 int16 11 }
        { pstring[32] ""          int16 0 int16 0 int32 0    fourcc 'LINE' uint8 0 uint8 0 int16 0 }
        { pstring[32] "12127"     int16 0 int16 0 int32 1001 fourcc 'HIER' uint8 0 uint8 0 int16 0 }
        { pstring[32] "12129"     int16 0 int16 0 int32 1002 fourcc 'HIER' uint8 0 uint8 0 int16 0 }
    }
}

resource 'XMNU' kMenuFormulaBarLumo = 12130 {
    pstring[32] "Insert"
    int32 1000
    list16 {
        { pstring[32] "IF(;;)"    int16 0 int16 0 int32 1000 fourcc 'TEXT' uint8 0 uint8 0 int16 1 }
        { pstring[32] "AND(;)"    int16 0 int16 0 int32 1000 fourcc 'TEXT' uint8 0 uint8 0 int16 2 }
        { pstring[32] "OR(;)"     int16 0 int16 0 int32 1000 fourcc 'TEXT' uint8 0 uint8 0 int16 3 }
        { pstring[32] "NOT()"     int16 0 int16 0 int32 1000 fourcc 'TEXT' uint8 0 uint8 0 int16 6 }
        { pstring[32] "TEXT(;)"   int16 0 int16 0 int32 1000 fourcc 'TEXT' uint8 0 uint8 0 int16 8 }
        { pstring[32] "LEN()"     int16 0 int16 0 int32 1000 fourcc 'TEXT' uint8 0 uint8 0 int16 10 }
        { pstring[32] "NOW"       int16 0 int16 0 int32 1000 fourcc 'TEXT' uint8 0 uint8 0 int16 11 }
        { pstring[32] ""          int16 0 int16 0 int32 0    fourcc 'LINE' uint8 0 uint8 0 int16 0 }
        { pstring[32] "12127"     int16 0 int16 0 int32 1001 fourcc 'HIER' uint8 0 uint8 0 int16 0 }
        { pstring[32] "12129"     int16 0 int16 0 int32 1002 fourcc 'HIER' uint8 0 uint8 0 int16 0 }
    }
}

# The cell-name sub-menu of an area without named cells.
resource 'XMNU' kMenuFormulaBarNoCellNames = 12127 {
    pstring[32] "Cell names"
    int32 1001
    list16 {
        { pstring[32] "No named cells" int16 0 int16 0 int32 0 fourcc 'TEXT' uint8 0 uint8 0 int16 0 }
    }
}

# The host-field sub-menu while imports are off, and before the host's
# field menu takes its place.
resource 'XMNU' kMenuFormulaBarNoImport = 12129 {
    pstring[32] "Fields"
    int32 1002
    list16 {
        { pstring[32] "No fields to insert" int16 0 int16 0 int32 0 fourcc 'TEXT' uint8 0 uint8 0 int16 0 }
    }
}
