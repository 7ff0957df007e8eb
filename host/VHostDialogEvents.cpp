/*
 * Gives the form-event, area-object and pop-up members of VHostDialog bodies that do nothing and
 * read no argument, and makes the three token getters answer 0.
 */
#include "host/VHostDialog.h"

// Unfinished: the call-backs come in the next commit.

void VHostDialog::OnFormEvent(int32_t, uint8_t*, const uint8_t*, int32_t, int32_t) {}
void VHostDialog::AreaObjectCallback(uint32_t*, const uint8_t*, int32_t, uint8_t*) {}
void VHostDialog::InstallAreaObject(const char*, AreaObjectCallBack, uint8_t) {}
void VHostDialog::PopUpMenu(VResourceFile*, int16_t, int32_t, int32_t, const char*, int32_t) {}
void VHostDialog::RegisterCallBacks() {}
uint32_t VHostDialog::GetFormEventToken() { return 0; }
uint32_t VHostDialog::GetModelessToken() { return 0; }
uint32_t VHostDialog::GetAreaObjectToken() { return 0; }
