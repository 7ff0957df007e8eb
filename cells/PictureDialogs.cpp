/*
 * Holds the installed dialog runner as a plain pointer, never deleting it.
 */
#include "cells/PictureDialogs.h"

namespace {
PictureDialogs* gInstalled = nullptr;
}  // namespace

PictureDialogs* PictureDialogs::GetInstalled() { return gInstalled; }

void PictureDialogs::Install(PictureDialogs* dialogs) { gInstalled = dialogs; }
