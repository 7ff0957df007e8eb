#include "entry/NorvoPack.h"

// Stands in for the system's load hook: the loader runs this as the library
// comes into the process.
__attribute__((constructor)) static void OnLibraryLoad() { LoadPlugInModule(); }
