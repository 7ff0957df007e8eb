#include "panes/VStatusBar.h"

VStatusBar::VStatusBar(VContainerPane* parent) : VContainerPane(parent) {}

void VStatusBar::ShowProgress(VResourceFile*, int16_t, int16_t, int32_t) {}

void VStatusBar::AdvanceProgress(int32_t) {}

void VStatusBar::HideProgress() {}
