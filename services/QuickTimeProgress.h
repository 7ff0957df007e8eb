#pragma once

#include <cstdint>

// The progress dialog that long QuickTime operations show: a text, a bar
// and a Stop button, over the porting layer's dialogs.

/// QuickTimeProgress's answer when the user stopped the operation.
constexpr int16_t kProgressCancelled = -8967;

/// The progress routine the picture operations hand to QuickTime. Message 0
/// opens the dialog (unless one is open) and takes events until it is
/// drawn, 1 updates it and takes one event, 2 closes it; any other message
/// answers 0 at once. Message 0 to an open dialog takes one event. `fraction`'s low 16 bits, unsigned, are
/// 0 to 100 %; the bar shows each value at the next message. `textNumber`
/// (1 to 4) chooses the text: the progress text set for it, else the
/// plug-in's default. 0, or kProgressCancelled when the user clicked Stop,
/// which closes the dialog. Without the dialog's template in the plug-in's
/// resource file no dialog opens and nothing is drawn.
int16_t QuickTimeProgress(int16_t message, int32_t fraction, int32_t textNumber);

/// QuickTimeProgress as QuickTime takes it.
using QuickTimeProgressProc = int16_t (*)(int16_t message, int32_t fraction, int32_t textNumber);
