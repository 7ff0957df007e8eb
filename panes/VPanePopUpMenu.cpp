#include "panes/VPane.h"

// Unfinished: the popup follows in the next commit.
void VPane::PopUpMenuAt(VResourceFile*, int16_t, int32_t, int32_t, bool) {}
