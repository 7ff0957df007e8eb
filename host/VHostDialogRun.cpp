#include "host/VHostDialog.h"

// Unfinished: the runs come in the next commit.

bool VHostDialog::RunModal(int16_t) { return false; }
bool VHostDialog::RunModeless(int16_t, bool) { return false; }
void VHostDialog::Accept() {}
void VHostDialog::Cancel() {}
bool VHostDialog::OpenForm(int16_t, int16_t, bool) { return false; }
void VHostDialog::CloseModeless() {}
bool VHostDialog::ModelessCallback(int32_t, uint8_t*) { return false; }
