# The file-type map: which Windows extension and alias code each classic file
# type stands for. Each entry takes 14 bytes: the type, the alias code, the
# extension as written (a trailing blank becomes a zero byte on load), the
# flags byte (0x80 sets the entry's flag) and a byte left 0. Lookups take the
# first entry that matches, so 'TEXT' comes before 'MTXT', which shares its
# alias and extension and differs by the flag.
resource 'FMAP' kFileTypeMap = 12256 "File types" {
    list16 {
        { fourcc 'TEXT'  fourcc 'TEXT'  fourcc 'TXT '  uint8 0     uint8 0 }
        { fourcc 'MTXT'  fourcc 'TEXT'  fourcc 'TXT '  uint8 0x80  uint8 0 }
        { fourcc 'PICT'  fourcc 'PICT'  fourcc 'PCT '  uint8 0     uint8 0 }
        { fourcc 'EMF '  fourcc 'EMF '  fourcc 'EMF '  uint8 0     uint8 0 }
        { fourcc 'WMF '  fourcc 'WMF '  fourcc 'WMF '  uint8 0     uint8 0 }
        { fourcc 'BMPf'  fourcc 'BMP '  fourcc 'BMP '  uint8 0     uint8 0 }
        { fourcc 'GIFf'  fourcc 'GIF '  fourcc 'GIF '  uint8 0     uint8 0 }
        { fourcc 'JPEG'  fourcc 'JPEG'  fourcc 'JPG '  uint8 0     uint8 0 }
        { fourcc 'TIFF'  fourcc 'TIFF'  fourcc 'TIF '  uint8 0     uint8 0 }
        { fourcc 'PNGf'  fourcc 'PNGf'  fourcc 'PNG '  uint8 0     uint8 0 }
        # The sheet documents: native (Lumo and Talo forms, documents and
        # templates), the older chunked ones in both byte orders, host
        # reports and the exchange formats.
        { fourcc 'LUMD'  fourcc 'LUMD'  fourcc 'LUD '  uint8 0     uint8 0 }
        { fourcc 'LUTD'  fourcc 'LUTD'  fourcc 'TAD '  uint8 0     uint8 0 }
        { fourcc 'LUMT'  fourcc 'LUMT'  fourcc 'LUT '  uint8 0     uint8 0 }
        { fourcc 'LUTT'  fourcc 'LUTT'  fourcc 'TAT '  uint8 0     uint8 0 }
        { fourcc 'TALO'  fourcc 'TALO'  fourcc 'TAS '  uint8 0     uint8 0 }
        { fourcc 'NVss'  fourcc 'NVss'  fourcc 'NVS '  uint8 0     uint8 0 }
        { fourcc 'ssNV'  fourcc 'ssNV'  fourcc 'NVS '  uint8 0     uint8 0 }
        { fourcc 'NVRP'  fourcc 'NVRP'  fourcc 'NVR '  uint8 0     uint8 0 }
        { fourcc 'SYLK'  fourcc 'SYLK'  fourcc 'SLK '  uint8 0     uint8 0 }
        { fourcc 'WTXT'  fourcc 'TEXT'  fourcc 'TXT '  uint8 0     uint8 0 }
        { fourcc 'HTML'  fourcc 'HTML'  fourcc 'HTM '  uint8 0     uint8 0 }
        # A shell link, which file items recognise by the extension LNK.
        { fourcc 'LNK '  fourcc 'LNK '  fourcc 'LNK '  uint8 0     uint8 0 }
    }
}
