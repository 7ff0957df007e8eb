# Lines copied into every SYLK export after the format records. It holds
# no record: a second "ID" would reset the program a reader takes the file
# for, a "B" record would claim an extent the cells contradict, and an
# "F;D" line would change the default column width whenever a SYLK file of
# ours is read, formats applied or not.
resource 'SYLK' kSylkExportLines = 12000 {
}
