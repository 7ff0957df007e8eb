# The save and open dialogs of sheet documents. A save list ('FPUT') holds a
# 42-byte head (option flags, two values, the title, the default entry and
# the entry count) and 44-byte entries: the name, a main type (0: the
# type), the type offered and a companion code. An open list ('FGET') holds
# the same head and entries of the name, the main type and a counted list
# of the types shown.

# Save in the Talo edition when the document has no file yet.
resource 'FPUT' kSaveTaloDocument = 12257 {
    uint8 0  uint8 0  int16 0  int16 0  pstring[32] ""  int16 1
    list16 {
        { pstring[32] "Talo document"  fourcc 'LUTD'  fourcc 'LUTD'  uint32 0 }
    }
}

# Save As in the Lumo edition.
resource 'FPUT' kSaveAsLumo = 12258 {
    uint8 0  uint8 0  int16 0  int16 0  pstring[32] ""  int16 1
    list16 {
        { pstring[32] "Lumo document"  fourcc 'LUMD'  fourcc 'LUMD'  uint32 0 }
        { pstring[32] "Lumo template"  fourcc 'LUMT'  fourcc 'LUMT'  uint32 0 }
        { pstring[32] "Text (tab-delimited)"  fourcc 'TEXT'  fourcc 'TEXT'  uint32 0 }
        { pstring[32] "SYLK"  fourcc 'SYLK'  fourcc 'SYLK'  uint32 0 }
    }
}

# Save As in the Talo edition.
resource 'FPUT' kSaveAsTalo = 12259 {
    uint8 0  uint8 0  int16 0  int16 0  pstring[32] ""  int16 1
    list16 {
        { pstring[32] "Talo document"  fourcc 'LUTD'  fourcc 'LUTD'  uint32 0 }
        { pstring[32] "Talo template"  fourcc 'LUTT'  fourcc 'LUTT'  uint32 0 }
        { pstring[32] "Text (tab-delimited)"  fourcc 'TEXT'  fourcc 'TEXT'  uint32 0 }
        { pstring[32] "SYLK"  fourcc 'SYLK'  fourcc 'SYLK'  uint32 0 }
    }
}

# Save as a web page.
resource 'FPUT' kSaveAsHtml = 12260 {
    uint8 0  uint8 0  int16 0  int16 0  pstring[32] ""  int16 1
    list16 {
        { pstring[32] "Web page"  fourcc 'HTML'  fourcc 'HTML'  uint32 0 }
    }
}

# Open in the Lumo edition.
resource 'FGET' kOpenLumo = 12256 {
    uint8 0  uint8 0  int16 0  int16 0  pstring[32] ""  int16 1
    list16 {
        { pstring[32] "Sheet documents"  fourcc 'LUMD'
          list16 { { fourcc 'LUMD' } { fourcc 'LUMT' } { fourcc 'NVss' } { fourcc 'ssNV' } } }
        { pstring[32] "Text"  fourcc 'TEXT'  list16 { { fourcc 'TEXT' } } }
        { pstring[32] "SYLK"  fourcc 'SYLK'  list16 { { fourcc 'SYLK' } } }
    }
}

# Open in the Talo edition.
resource 'FGET' kOpenTalo = 12257 {
    uint8 0  uint8 0  int16 0  int16 0  pstring[32] ""  int16 1
    list16 {
        { pstring[32] "Talo documents"  fourcc 'LUTD'
          list16 { { fourcc 'LUTD' } { fourcc 'LUTT' } { fourcc 'TALO' } } }
        { pstring[32] "Text"  fourcc 'TEXT'  list16 { { fourcc 'TEXT' } } }
        { pstring[32] "SYLK"  fourcc 'SYLK'  list16 { { fourcc 'SYLK' } } }
    }
}

# Item 1 confirms replacing a template the host keeps, and reports that
# storing one there failed. Items 2 and 3 report a save that failed, "$"
# standing for the path of the file chosen (2) or of the file the document
# went into instead (3).
resource 'STR#' kStrDocumentFileTexts = 12256 {
    "The template kept by Norvo under this name is replaced by this sheet." # 1
    "The document could not be saved as \"$\"."  # 2
    "The old file is gone, but the new one could not take its name: the document is saved as \"$\"."  # 3
}
