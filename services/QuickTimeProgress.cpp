#include "services/QuickTimeProgress.h"

#include <cmath>

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "platform/tbport/Dialogs.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/PortColors.h"
#include "platform/win32/Windows.h"
#include "services/QuickTimeServicesPrivate.h"
#include "services/VEnvironment.h"

namespace {

constexpr int16_t kOpenMessage = 0;
constexpr int16_t kUpdateMessage = 1;
constexpr int16_t kCloseMessage = 2;

constexpr uint32_t kDialogTemplateType = 0x444C4F47;  // 'DLOG'
constexpr int16_t kProgressDialogId = 9002;
constexpr int16_t kProgressTextsList = 9004;
constexpr int32_t kProgressTextCount = 4;
constexpr int16_t kStopItem = 1;
constexpr int16_t kBarItem = 3;

constexpr double kFullFraction = 65535.0;
constexpr uint32_t kEventSleep = 2;
constexpr int32_t kTextBytes = 256;
constexpr int32_t kWindowsCharsetArgument = 1;

tbport::ToolboxDialog progressDialog = 0;
/// What the bar shows at its next drawing, 0 to 1.
double progressFraction = 0;

/// The bar: white, framed in black, black from its left edge for the
/// fraction of its width.
void DrawBar(tbport::ToolboxDialog dialog, int16_t item) {
  ToolboxRect box;
  tbport::GetDialogItem(dialog, item, nullptr, nullptr, &box);
  tbport::ForeColor(tbport::kBlackColor);
  tbport::BackColor(tbport::kWhiteColor);
  tbport::PenSize(1, 1);
  tbport::EraseRect(box);
  tbport::FrameRect(box);
  ToolboxRect done = box;
  done.right = static_cast<int16_t>(box.left + (box.right - box.left) * progressFraction);
  tbport::PaintRect(done);
}

/// The text set for the number, else item `number` of the defaults; empty
/// for a number without one.
void ProgressTextOf(VResourceFile& file, int32_t number, VString& text) {
  if (VValue* set = ProgressText(number)) {
    text.AssignFrom(*set);
  } else if (number >= 1 && number <= kProgressTextCount) {
    text.LoadFromStringList(file, kProgressTextsList, static_cast<int16_t>(number), nullptr);
  }
}

int32_t HalfRoundedDown(int32_t value) { return static_cast<int32_t>(std::floor(value / 2.0)); }

/// Opens the dialog centred on the screen, in front; false when the
/// plug-in's resource file has no template for it.
bool OpenProgressDialog(int32_t textNumber) {
  VResourceFile* file = GetPlugInResourceFile();
  if (!file || !file->HasResource(kDialogTemplateType, kProgressDialogId)) return false;
  VUniStr255 text;
  ProgressTextOf(*file, textNumber, text);
  uint8_t pascal[kTextBytes] = {};
  text.GetPascal8(pascal, kTextBytes - 1, kWindowsCharsetArgument);
  tbport::ParamText(pascal, nullptr, nullptr, nullptr);

  file->BeginUse();
  const tbport::ToolboxDialog dialog = tbport::GetNewDialog(kProgressDialogId);
  file->EndUse();
  if (dialog == 0) return false;
  int16_t kind = 0;
  ToolboxRect bar;
  tbport::GetDialogItem(dialog, kBarItem, &kind, nullptr, &bar);
  tbport::SetDialogItem(dialog, kBarItem, kind, &DrawBar, bar);
  const ToolboxRect content = tbport::GetPortRect(dialog);
  const int32_t left = HalfRoundedDown(VEnvironment::GetScreenWidth() - (content.right - content.left));
  const int32_t top =
      HalfRoundedDown(VEnvironment::GetScreenHeight() - (content.bottom - content.top));
  tbport::MoveWindow(dialog, static_cast<int16_t>(left), static_cast<int16_t>(top), false);
  tbport::ShowWindow(dialog);
  w32::SetForegroundWindow(tbport::GetWindowHwnd(dialog));
  progressDialog = dialog;
  progressFraction = 0;
  return true;
}

/// Draws the bar, keeps the new fraction and takes events: until the
/// dialog's update when it has just opened, else one. An open dialog that
/// is drawn already gets no update, so a second message 0 takes one event
/// instead of waiting for ever. True when the user clicked Stop.
bool ShowProgress(bool opened, int32_t fraction) {
  const ToolboxPort previous = tbport::GetPort();
  tbport::SetPort(progressDialog);
  DrawBar(progressDialog, kBarItem);
  progressFraction = static_cast<uint16_t>(fraction) / kFullFraction;
  bool cancelled = false;
  bool updated = false;
  do {
    tbport::ToolboxEventRecord event;
    tbport::WaitNextEvent(tbport::kEveryEvent, &event, kEventSleep);
    if (event.What() == tbport::kUpdateEvent &&
        static_cast<tbport::ToolboxDialog>(event.Message()) == progressDialog) {
      updated = true;
    }
    if (!tbport::IsDialogEvent(event)) continue;
    tbport::ToolboxDialog dialog = 0;
    int16_t item = 0;
    if (tbport::DialogSelect(event, &dialog, &item) && dialog == progressDialog &&
        item == kStopItem) {
      cancelled = true;
    }
  } while (opened && !updated && !cancelled);
  tbport::SetPort(previous);
  return cancelled;
}

void CloseProgressDialog() {
  tbport::DisposeDialog(progressDialog);
  progressDialog = 0;
}

}  // namespace

int16_t QuickTimeProgress(int16_t message, int32_t fraction, int32_t textNumber) {
  if (message != kOpenMessage && message != kUpdateMessage && message != kCloseMessage) return 0;
  if (message == kCloseMessage) {
    if (progressDialog != 0) CloseProgressDialog();
    return 0;
  }
  const bool opening = message == kOpenMessage && progressDialog == 0;
  if (opening && !OpenProgressDialog(textNumber)) return 0;
  if (progressDialog == 0) return 0;
  if (!ShowProgress(opening, fraction)) return 0;
  CloseProgressDialog();
  return kProgressCancelled;
}
