#include "services/FileDialogs.h"

void InitFileDialogs() {}
