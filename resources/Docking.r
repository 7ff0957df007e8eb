# The context menus of the tool bars. Their items come back to the bar as
# pane messages: 31 hides a docked bar (docks a floating one hidden), 32
# docks a floating bar and shows it, 33 shows the toolbars dialog. Each
# menu's own command is 30: an item is enabled while the window lists 30
# and the item's command.

# Entries: text, icon, reserved, command, kind, flags, filler, argument.
resource 'XMNU' kMenuFloatingBar = 9000 {
    pstring[32] "Toolbar"
    int32 30
    list16 {
        { pstring[32] "Dock hidden"   int16 0 int16 0 int32 31 fourcc 'TEXT' uint8 0 uint8 0 int16 0 }
        { pstring[32] "Dock and show" int16 0 int16 0 int32 32 fourcc 'TEXT' uint8 0 uint8 0 int16 0 }
    }
}

resource 'XMNU' kMenuDockedBar = 9001 {
    pstring[32] "Toolbar"
    int32 30
    list16 {
        { pstring[32] "Hide"          int16 0 int16 0 int32 31 fourcc 'TEXT' uint8 0 uint8 0 int16 0 }
        { pstring[32] "Toolbars…"     int16 0 int16 0 int32 33 fourcc 'TEXT' uint8 0 uint8 0 int16 0 }
    }
}
