#include "document/formats/HtmlColorNames.h"

std::string HtmlColorName(uint32_t, bool) { return {}; }
