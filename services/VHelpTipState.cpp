/*
 * Gives the shared help-tip state pointer its storage and starts it as null.
 */
#include "services/VHelpTipState.h"

VHelpTipState* gHelpTipState = nullptr;
