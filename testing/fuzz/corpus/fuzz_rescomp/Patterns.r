# The patterns of the pattern menus and swatches: a 16-bit count, then 8-byte
# patterns, one byte per row, the leftmost pixel in the high bit, a set bit
# drawn in the foreground colour. Stored big-endian and read as bytes (the
# resource manager leaves it as it is).
#
# The order runs from full to empty and from sparse to heavy: solid, then
# the greys darkest first, then lines (horizontal, vertical, falling and
# rising diagonals, each from 1 row in 8 to 3 in 4), then hatches (square,
# then diagonal, each from light to heavy).
resource 'PAT#' kPatternList = 9000 {
    int16 35
    hex "FF FF FF FF FF FF FF FF"    # 1: solid
    hex "7F F7 7F F7 7F F7 7F F7"    # 2: grey 7/8
    hex "EE BB EE BB EE BB EE BB"    # 3: grey 3/4
    hex "EE 55 BB 55 EE 55 BB 55"    # 4: grey 5/8
    hex "AA 55 AA 55 AA 55 AA 55"    # 5: grey 1/2
    hex "11 AA 44 AA 11 AA 44 AA"    # 6: grey 3/8
    hex "88 22 88 22 88 22 88 22"    # 7: grey 1/4
    hex "88 00 22 00 88 00 22 00"    # 8: grey 1/8
    hex "80 00 08 00 80 00 08 00"    # 9: grey 1/16
    hex "80 00 00 00 08 00 00 00"    # 10: grey 1/32
    hex "00 00 00 00 00 00 00 00"    # 11: empty
    hex "FF 00 00 00 00 00 00 00"    # 12: horizontal, 1 in 8
    hex "FF 00 00 00 FF 00 00 00"    # 13: horizontal, 1 in 4
    hex "FF FF 00 00 FF FF 00 00"    # 14: horizontal, 2 in 4
    hex "FF FF FF 00 FF FF FF 00"    # 15: horizontal, 3 in 4
    hex "80 80 80 80 80 80 80 80"    # 16: vertical, 1 in 8
    hex "88 88 88 88 88 88 88 88"    # 17: vertical, 1 in 4
    hex "CC CC CC CC CC CC CC CC"    # 18: vertical, 2 in 4
    hex "EE EE EE EE EE EE EE EE"    # 19: vertical, 3 in 4
    hex "80 40 20 10 08 04 02 01"    # 20: falling diagonal, 1 in 8
    hex "88 44 22 11 88 44 22 11"    # 21: falling diagonal, 1 in 4
    hex "CC 66 33 99 CC 66 33 99"    # 22: falling diagonal, 2 in 4
    hex "EE 77 BB DD EE 77 BB DD"    # 23: falling diagonal, 3 in 4
    hex "01 02 04 08 10 20 40 80"    # 24: rising diagonal, 1 in 8
    hex "11 22 44 88 11 22 44 88"    # 25: rising diagonal, 1 in 4
    hex "33 66 CC 99 33 66 CC 99"    # 26: rising diagonal, 2 in 4
    hex "77 EE DD BB 77 EE DD BB"    # 27: rising diagonal, 3 in 4
    hex "FF 80 80 80 80 80 80 80"    # 28: square hatch, thin, 8 apart
    hex "FF 88 88 88 FF 88 88 88"    # 29: square hatch, thin, 4 apart
    hex "FF FF CC CC FF FF CC CC"    # 30: square hatch, thick, 4 apart
    hex "FF FF FF EE FF FF FF EE"    # 31: square hatch, thicker, 4 apart
    hex "81 42 24 18 18 24 42 81"    # 32: diagonal hatch, thin, 8 apart
    hex "C3 66 3C 18 3C 66 C3 81"    # 33: diagonal hatch, thick, 8 apart
    hex "99 66 66 99 99 66 66 99"    # 34: diagonal hatch, thin, 4 apart
    hex "FF 66 FF 99 FF 66 FF 99"    # 35: diagonal hatch, thick, 4 apart
}
