#!/usr/bin/env python3
"""Writes the character-set tables of the plug-in as resource text.

Outputs, relative to the repository root:
  resources/TextEncoding.r             the product tables (table code 0, the
                                       case tables, the class sets, "XDLN" 128)
  testing/fixtures/EncodingFixtures.r  tables the tests load on their own
                                       (code 8 Cyrillic, a two-byte code 1)

Only the standard library is used: the code pages come from its codecs, the
case mappings and character classes from unicodedata, so the output depends
on the Unicode version of the Python that runs this (it is named in the
files).
"""

import codecs
import pathlib
import re
import sys
import unicodedata

ROOT = pathlib.Path(__file__).resolve().parents[2]
PRODUCT_FILE = ROOT / "resources" / "TextEncoding.r"
FIXTURE_FILE = ROOT / "testing" / "fixtures" / "EncodingFixtures.r"
# The built-in western table, read from its one copy in the code (the porting
# layer owns it; the plug-in and the resource compiler take it from there).
WESTERN_TABLES = ROOT / "platform" / "tbport" / "MacCharset.h"

FIRST_HIGH_BYTE = 128
BMP_END = 0x10000

# "XDLN" 128: the languages whose text the built-in western table converts,
# keyed by Windows language id, named in their own language.
LISTED_NAMES = [
    (1030, "Dansk"),
    (1031, "Deutsch"),
    (1033, "English"),
    (1036, "Français"),
    (1040, "Italiano"),
    (1044, "Norsk"),
    (1053, "Svenska"),
    (2070, "Português"),
    (3082, "Español"),
]

# The two-byte fixture: a handful of Shift-JIS characters, one of them a
# single byte, so both entry lengths of a multi-byte table occur.
TWO_BYTE_SAMPLE = "あいｱ漢"

WHITE_SPACE_CONTROLS = [0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x85, 0x2028, 0x2029]


def windows_to_mac_high():
    """The built-in table: Mac bytes for Windows bytes 128..255."""
    match = re.search(r"kWindowsToMac\[128\]\s*=\s*\{([^}]*)\}", WESTERN_TABLES.read_text())
    assert match, "no kWindowsToMac table in %s" % WESTERN_TABLES
    table = [int(value) for value in match.group(1).split(",") if value.strip()]
    assert len(table) == 128
    return table


def mac_to_windows_high():
    """The inverse of the built-in table; it must be a bijection."""
    inverse = [None] * 128
    for index, mac in enumerate(windows_to_mac_high()):
        assert mac >= FIRST_HIGH_BYTE and inverse[mac - FIRST_HIGH_BYTE] is None
        inverse[mac - FIRST_HIGH_BYTE] = index + FIRST_HIGH_BYTE
    return inverse


def code_page_to_unicode(name):
    """Byte to UTF-16 code; a byte the code page leaves undefined keeps its
    own number (the C1 control of that value), so the table stays invertible."""
    codes = []
    for byte in range(256):
        try:
            text = bytes([byte]).decode(name)
        except UnicodeDecodeError:
            text = chr(byte)
        assert len(text) == 1
        codes.append(ord(text))
    return codes


def western_mac_to_unicode(windows_codes):
    """A Mac byte reads as the Windows byte the built-in table pairs it with."""
    inverse = mac_to_windows_high()
    return [byte if byte < FIRST_HIGH_BYTE else windows_codes[inverse[byte - FIRST_HIGH_BYTE]]
            for byte in range(256)]


def bytes_by_code(byte_codes):
    """The inverse of a one-byte table over its codes from 128 up (codes below
    128 always convert to themselves and are never looked up)."""
    inverse = {}
    for byte, code in enumerate(byte_codes):
        if byte < FIRST_HIGH_BYTE:
            assert code == byte, "bytes below 128 must map to themselves"
            continue
        assert code >= FIRST_HIGH_BYTE and code not in inverse, "table is not invertible"
        inverse[code] = bytes([byte])
    return inverse


def group_codes(codes, largest_gap):
    """Sorted codes as (first, last) ranges, bridging gaps of at most
    largest_gap codes (a bridged code costs less than a new range)."""
    ranges = []
    for code in sorted(codes):
        if ranges and code - ranges[-1][1] - 1 <= largest_gap:
            ranges[-1][1] = code
        else:
            ranges.append([code, code])
    return [tuple(r) for r in ranges]


def case_mapping(method):
    """Simple one-to-one mappings over the BMP; a character whose mapping
    expands to several (such as U+00DF) keeps its case."""
    mapping = {}
    for code in range(BMP_END):
        if 0xD800 <= code <= 0xDFFF:
            continue
        mapped = getattr(chr(code), method)()
        if len(mapped) == 1 and ord(mapped) != code and ord(mapped) < BMP_END:
            mapping[code] = ord(mapped)
    return mapping


def class_set(predicate):
    return group_codes([code for code in range(BMP_END) if predicate(code)], 0)


def in_categories(*prefixes):
    def predicate(code):
        return unicodedata.category(chr(code)).startswith(prefixes)
    return predicate


def is_white_space(code):
    return unicodedata.category(chr(code)) == "Zs" or code in WHITE_SPACE_CONTROLS


# Writing resource text.

def hex16(value):
    return "0x%04X" % value


def words_lines(values, indent, per_line=8):
    pad = " " * indent
    return [pad + " ".join(hex16(v) for v in values[i:i + per_line])
            for i in range(0, len(values), per_line)]


def hex_lines(data, indent, per_line=16):
    pad = " " * indent
    return ['%shex "%s"' % (pad, " ".join("%02X" % b for b in data[i:i + per_line]))
            for i in range(0, len(data), per_line)]


def resource(type_code, resource_id, comment, body):
    lines = ["", "# " + comment, "resource '%s' %d {" % (type_code, resource_id)]
    lines += body
    lines.append("}")
    return lines


def one_byte_table(type_code, resource_id, comment, codes):
    body = ["    int16 1    # k", "    words {"] + words_lines(codes, 8) + ["    }"]
    return resource(type_code, resource_id, comment, body)


def multi_byte_table(type_code, resource_id, comment, entries, k):
    """entries: {byte sequence: code}; each sequence stored in w bytes."""
    width = k + (k % 2)
    body = ["    int16 %d    # k" % k, "    list16 {"]
    for sequence in sorted(entries):
        padded = sequence + bytes(width - len(sequence))
        body.append('        { uint16 %s hex "%s" }'
                    % (hex16(entries[sequence]), " ".join("%02X" % b for b in padded)))
    body.append("    }")
    return resource(type_code, resource_id, comment, body)


def code_to_bytes_table(type_code, resource_id, comment, inverse):
    """inverse: {code: byte sequence}; w is the longest sequence."""
    most = max(len(sequence) for sequence in inverse.values())
    slot = most + (most % 2)
    body = ["    int16 %d    # w" % most, "    list16 {"]
    for first, last in group_codes(inverse.keys(), 4 // slot):
        slots = b"".join(inverse.get(code, b"").ljust(slot, b"\0")
                         for code in range(first, last + 1))
        body.append("        { uint16 %s uint16 %s" % (hex16(first), hex16(last)))
        body += hex_lines(slots, 12)
        body.append("        }")
    body.append("    }")
    return resource(type_code, resource_id, comment, body)


def case_table(type_code, comment, mapping):
    body = ["    list16 {"]
    for first, last in group_codes(mapping.keys(), 2):
        replacements = [mapping.get(code, code) for code in range(first, last + 1)]
        body.append("        { uint16 %s uint16 %s words {" % (hex16(first), hex16(last)))
        body += words_lines(replacements, 12)
        body.append("        } }")
    body.append("    }")
    return resource(type_code, 0, comment, body)


def class_table(resource_id, comment, ranges):
    body = ["    list16 {"]
    body += ["        { uint16 %s uint16 %s }" % (hex16(first), hex16(last))
             for first, last in ranges]
    body.append("    }")
    return resource("uset", resource_id, comment, body)


def listed_names():
    body = ["    list16 {"]
    body += ['        { int32 %d pstring "%s" }' % (key, name) for key, name in LISTED_NAMES]
    body.append("    }")
    return resource("XDLN", 128,
                    "Keyed names: the languages the built-in western table converts, "
                    "by language id.", body)


def header(purpose):
    return [
        "# " + purpose,
        "#",
        "# Generated by tools/encoding/generate_tables.py from Python %d.%d's codecs"
        % sys.version_info[:2],
        "# and Unicode %s data. Do not edit: change the generator and run it again."
        % unicodedata.unidata_version,
    ]


def product_lines():
    windows = code_page_to_unicode("cp1252")
    mac = western_mac_to_unicode(windows)
    lines = header("The text-encoding tables of the plug-in's resource file.") + [
        "#",
        "# Table code 0 (western languages). Windows bytes are code page 1252, its",
        "# five undefined bytes read as the C1 controls of the same number. A Mac",
        "# byte reads as the Windows byte that the built-in Mac/Windows table pairs",
        "# it with, so converting directly between the 8-bit sets and converting",
        "# through UTF-16 always agree (Mac 173 = Windows 128 = U+20AC).",
        "#",
        "# Case tables: the simple one-to-one mappings of the whole BMP; a character",
        "# whose mapping expands to several characters (U+00DF, U+0130, ...) keeps",
        "# its case. The \"a\" variants equal the \"n\" ones.",
        "#",
        "# Class sets: 0 letters (categories L*), 1 decimal digits (Nd), 2 the other",
        "# characters of a word: combining marks (M*) and connector punctuation (Pc,",
        "# \"_\" among them), 3 white space (Zs, tab, line feed, vertical tab, form",
        "# feed, carriage return, U+0085, U+2028, U+2029).",
    ]
    lines += one_byte_table("macu", 0, "Mac byte to UTF-16.", mac)
    lines += code_to_bytes_table("umac", 0, "UTF-16 to Mac bytes.", bytes_by_code(mac))
    lines += one_byte_table("winu", 0, "Windows byte to UTF-16.", windows)
    lines += code_to_bytes_table("uwin", 0, "UTF-16 to Windows bytes.", bytes_by_code(windows))
    lower = case_mapping("lower")
    upper = case_mapping("upper")
    lines += case_table("lwrn", "Lower case.", lower)
    lines += case_table("lwra", "Lower case, second variant (the same).", lower)
    lines += case_table("uprn", "Upper case.", upper)
    lines += case_table("upra", "Upper case, second variant (the same).", upper)
    lines += class_table(0, "Letters: a name in a formula starts with one.",
                         class_set(in_categories("L")))
    lines += class_table(1, "Decimal digits.", class_set(in_categories("Nd")))
    lines += class_table(2, "Other characters of a word: combining marks and connector "
                         "punctuation.", class_set(in_categories("M", "Pc")))
    lines += class_table(3, "White space.", class_set(is_white_space))
    lines += listed_names()
    return lines


def two_byte_entries():
    entries = {}
    for character in TWO_BYTE_SAMPLE:
        sequence = character.encode("shift_jis")
        assert sequence[0] >= FIRST_HIGH_BYTE
        entries[sequence] = ord(character)
    return entries


def fixture_lines():
    mac = code_page_to_unicode("mac_cyrillic")
    windows = code_page_to_unicode("cp1251")
    two_byte = two_byte_entries()
    by_code = {code: sequence for sequence, code in two_byte.items()}
    lines = header("Tables for the text-encoding tests; not part of the plug-in.") + [
        "#",
        "# Code 8 (language 1049): Mac Cyrillic and code page 1251 (its undefined",
        "# byte reads as the C1 control of the same number).",
        "# Code 1 (language 1041): a two-byte set (k = 2) with a few Shift-JIS",
        "# characters, for both the Mac and the Windows side.",
    ]
    lines += one_byte_table("macu", 8, "Mac Cyrillic byte to UTF-16.", mac)
    lines += code_to_bytes_table("umac", 8, "UTF-16 to Mac Cyrillic bytes.", bytes_by_code(mac))
    lines += one_byte_table("winu", 8, "Code page 1251 byte to UTF-16.", windows)
    lines += code_to_bytes_table("uwin", 8, "UTF-16 to code page 1251 bytes.",
                                 bytes_by_code(windows))
    lines += multi_byte_table("macu", 1, "Two-byte Mac set to UTF-16.", two_byte, 2)
    lines += code_to_bytes_table("umac", 1, "UTF-16 to the two-byte Mac set.", by_code)
    lines += multi_byte_table("winu", 1, "Two-byte Windows set to UTF-16.", two_byte, 2)
    lines += code_to_bytes_table("uwin", 1, "UTF-16 to the two-byte Windows set.", by_code)
    return lines


def write(path, lines):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text("\n".join(lines) + "\n", encoding="utf-8")
    print("wrote", path.relative_to(ROOT))


def main():
    codecs.lookup("mac_cyrillic")  # fail early on a Python without the codec
    write(PRODUCT_FILE, product_lines())
    write(FIXTURE_FILE, fixture_lines())


if __name__ == "__main__":
    main()
