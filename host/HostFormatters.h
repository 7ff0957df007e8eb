#pragma once

#include "host/VHostBridge.h"

// The host's formatting routines for dates, times, number formats and text
// formats. Their table is one module-wide block of six 32-bit entries that
// the host fills through selector 401 with tokens of its routines; the
// table's own address travels to the host as a token too. The bridge hands
// the routines to strings and values as their host text services.

/// Asks the host to fill the table while its entry 0 is empty, or names a
/// host that is gone; true when the table is now present.
bool FetchHostFormatters();

// The routine of an entry, resolved from its token just before use; null
// when the table or the entry is absent or its host is gone. Each fetches
// the table first.
HostDateRoutine HostDateFormatter();
HostTimeRoutine HostTimeFormatter();
HostTextRoutine HostNumberFormatter();
HostTextRoutine HostTextFormatter();

/// Empties the table and gives up its token, so that the next use asks the
/// host again. Shut-down calls it.
void ReleaseHostFormatters();
