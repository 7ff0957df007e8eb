#pragma once

/// The file-dialog module's start-up hook. The dialogs keep no module state,
/// so there is nothing to prepare, and no tear-down hook.
void InitFileDialogs();
