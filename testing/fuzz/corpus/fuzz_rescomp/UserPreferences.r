# What the plug-in keeps in its preferences file ("SheetPack Prefs" in the
# host's preferences folder). Start-up copies the resources this list names
# into that file whenever the file's own copy of the list is missing or has a
# lower version; raise the version to push changed resources to every user.
#
# Nothing is listed: the only things the plug-in keeps there are the windows'
# bar layouts, which the windows store themselves, each checked against its
# own window's list.
resource 'XPRF' kPreferencesListId = 128 "SheetPack" {
    int32 1                          # version
    list16 {
        # { fourcc 'TYPE'  int16 first id (-1: all)  int16 last id }
    }
}
