/*
 * Turns one entry of a bar template into a pane, choosing the class by the entry's type. Controls
 * are built from the template with the given id and take command 0, which leaves the template's
 * own command in force. Separators use neither port, file nor id. Callers must be ready for null.
 */
#include "panes/BarItems.h"

#include "panes/VCheckBox.h"
#include "panes/VChoiceButton.h"
#include "panes/VDropDownList.h"
#include "panes/VEditField.h"
#include "panes/VIconControl.h"
#include "panes/VKeyLockIndicator.h"
#include "panes/VMenuButton.h"
#include "panes/VPushButton.h"
#include "panes/VStaticText.h"
#include "panes/VToolbarSeparator.h"

namespace {

// 0: each control takes its template's command.
constexpr int32_t kTemplateCommand = 0;

}  // namespace

VPane* MakeBarItem(VContainerPane* bar, VGraphicsPort* port, VResourceFile* file, uint32_t type,
                   int16_t id) {
  switch (type) {
    case kBarItemButton: {
      auto* button = new VPushButton(bar, port, file, id, kTemplateCommand);
      // The only item that needs a step after its constructor.
      button->SetHotTrack(true);
      return button;
    }
    case kBarItemColorChoice: return new VColorChoiceButton(bar, port, file, id, kTemplateCommand);
    case kBarItemCheckBox: return new VThemedCheckBox(bar, port, file, id, kTemplateCommand);
    case kBarItemDropDown: return new VDropDownList(bar, port, file, id, kTemplateCommand);
    case kBarItemEditField: return new VEditField(bar, port, file, id, kTemplateCommand);
    case kBarItemIcon: return new VIconControl(bar, port, file, id, kTemplateCommand);
    case kBarItemKeyLock: return new VKeyLockIndicator(bar, port, file, id, kTemplateCommand);
    case kBarItemListChoice: return new VListChoiceButton(bar, port, file, id, kTemplateCommand);
    case kBarItemMenuButton: return new VMenuButton(bar, port, file, id, kTemplateCommand);
    case kBarItemPatternChoice:
      return new VPatternChoiceButton(bar, port, file, id, kTemplateCommand);
    // One class serves both cases; the flag tells the drawn separator from the blank one.
    case kBarItemSeparator: return new VToolbarSeparator(bar, true);
    case kBarItemSpacer: return new VToolbarSeparator(bar, false);
    case kBarItemStaticText: return new VStaticText(bar, port, file, id, kTemplateCommand);
    // kBarItemGroup and kBarItemTab end here too, so a null does not by itself mean an unknown
    // type.
    default: return nullptr;
  }
}
