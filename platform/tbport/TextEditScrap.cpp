// Unfinished: cut, copy and paste through the scrap come next.
#include "platform/tbport/TextEdit.h"

namespace tbport {

void Cut(ToolboxTextEdit) {}
void Copy(ToolboxTextEdit) {}
bool Paste(ToolboxTextEdit) { return false; }
bool StyledPaste(ToolboxTextEdit) { return false; }

}  // namespace tbport
