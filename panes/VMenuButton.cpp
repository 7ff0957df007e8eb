/*
 * Draws a button and runs the pop-up menu behind it. Construction measures the title for a natural
 * width and makes the menu that the template's kind asks for. A mouse press sets the command to
 * pushed, opens the menu and then sets the command to off, checking along the way that the button
 * still exists. The placement given by a holder decides both the width and the side on which the
 * menu opens. Copies share the menu through a plain pointer, and ownsMenu_ marks the button that
 * deletes it.
 */
#include "panes/VMenuButton.h"

#include <algorithm>

#include "foundation/strings/VUniStr.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsPort.h"
#include "panes/VCommand.h"
#include "panes/VControlTemplate.h"
#include "panes/VPaneGuard.h"
#include "panes/menus/VColorMenu.h"
#include "panes/menus/VPatternMenu.h"
#include "panes/menus/VResourceMenu.h"
#include "panes/menus/VSubMenu.h"

namespace {

// 'XMBU' after the head: the title field, two reserved words, the menu
// kind (swapped as a long) and the 'XMNU' id.
constexpr int32_t kTitleOffset = 20;
// The title runs from 20 to 52, the two reserved words end at 56, the kind at 60 and the two-byte
// id at 62, the template's size.
constexpr int32_t kTitleFieldSize = 32;
constexpr int32_t kMenuKindOffset = 56;
constexpr int32_t kMenuIdOffset = 60;
constexpr int32_t kTemplateSize = 62;

enum MenuKind : uint32_t {
  kMenuText = 0x54455854,       // TEXT
  kMenuColors = 0x48434F4C,     // HCOL
  kMenuPatterns = 0x48504154,   // HPAT
  kMenuFontsTrue = 0x464E5454,  // FNTT
  kMenuFontsAll = 0x464F4E54,   // FONT
};

// The natural width is this many spaces and the title.
constexpr int32_t kSpacesAround = 4;
constexpr uint16_t kSpace = ' ';
constexpr int32_t kHeightMargin = 2;
// What a column placement leaves of the holder's width.
constexpr int32_t kColumnInset = 8;

}  // namespace

VMenuButton::VMenuButton(VContainerPane* parent, VGraphicsPort* port, VResourceFile* file,
                         int16_t templateId, int32_t commandNumber)
    : VMenuButton(parent, port, VControlTemplate(file, kTemplateType, templateId, kTemplateSize),
                  commandNumber) {}

VMenuButton::VMenuButton(VContainerPane* parent, VGraphicsPort* port,
                         const VControlTemplate& source, int32_t commandNumber)
    : VControl(parent, source, commandNumber) {
  if (!source.IsRead()) return;
  if (source.HasTitle(kTitleOffset)) {
    VUniStr255 title;
    source.ReadTitle(title, kTitleOffset, kTitleFieldSize);
    SetTitle(title);
  }
  // Without a port nothing can be measured, so the natural width and the height stay 0, but a
  // loaded template still gets its menu.
  int32_t height = 0;
  if (port != nullptr) {
    port->SetLookIndex(GetResolvedAppearance());
    port->SetFontByCode(kFontSmall);
    int32_t width = kSpacesAround * static_cast<int32_t>(port->CharWidth(kSpace, kMacCharset));
    VString* title = GetTitle();
    if (title != nullptr && title->GetLength() > 0) {
      width += static_cast<int32_t>(port->TextWidth(*title));
    }
    naturalWidth_ = static_cast<int16_t>(width);
    height = port->GetLineHeight() + kHeightMargin;
  }
  MoveTo(0, 0, kRedrawNone);
  SetSize(naturalWidth_, height, kRedrawNone);
  if (source.IsLoaded()) MakeMenu(port, source);
}

VMenuButton::VMenuButton(VContainerPane* parent) : VControl(parent, 0) {}

VMenuButton::~VMenuButton() {
  if (ownsMenu_) delete menu_;
  menu_ = nullptr;
}

void VMenuButton::MakeMenu(VGraphicsPort* port, const VControlTemplate& source) {
  const int32_t command = GetCommandId();
  switch (source.ReadU32(kMenuKindOffset)) {
    case kMenuText:
      menu_ = new VResourceMenu(this, port, command, source.GetFile(),
                                source.ReadI16(kMenuIdOffset));
      break;
    case kMenuColors:
      menu_ = new VColorMenu(this, port, command);
      break;
    case kMenuPatterns:
      menu_ = new VPatternMenu(this, port, command);
      break;
    case kMenuFontsTrue:
      menu_ = new VSubMenu(this, port, command, false);
      break;
    case kMenuFontsAll:
      menu_ = new VSubMenu(this, port, command, true);
      break;
    default:
      // Leaves menu_ null and ownsMenu_ false; a press then only pushes and releases the button.
      return;
  }
  ownsMenu_ = true;
  menu_->SetMarked(true);
}

int32_t VMenuButton::GetDrawState() {
  VCommand* command = GetCommand();
  if (command == nullptr || !IsEnabled()) return kStateDisabled;
  return command->GetLongValue();
}

void VMenuButton::DrawContent(VGraphicsPort* port) {
  port->SetFontByCode(kFontSmall);
  const int32_t state = IsPlain() ? kStateOff : GetDrawState();
  DrawLookPart(port, kElementMenuButton, state, nullptr, GetTitle(), 0);
}

bool VMenuButton::PopsUpRight() const {
  return placement_ == kPlacementColumn || placement_ == kPlacementColumnSecond ||
         placement_ == kPlacementColumnThird;
}

bool VMenuButton::MouseDown(VEventState&) {
  // Like every control, a greyed or unbound button opens nothing.
  if (GetCommand() == nullptr || !IsEnabled()) return true;
  EndHelpTip();
  // Setting the command's value, redrawing or running the menu may destroy this button, so after
  // each such call the guard is asked before a member is touched again.
  const VPaneGuard self(this);
  GetCommand()->SetLongValue(this, kStatePushed, kRedrawLater);
  if (!self.IsAlive()) return true;
  Invalidate(kRedrawNow);
  if (!self.IsAlive()) return true;
  if (menu_ != nullptr) {
    int32_t x = 0;
    int32_t y = 0;
    GetScreenOrigin(&x, &y);
    int32_t width = 0;
    int32_t height = 0;
    GetSize(&width, &height);
    // A button at screen position (100, 50), 60 wide and 18 high, opens its menu at (160, 50) in a
    // column and at (100, 68) otherwise.
    if (PopsUpRight()) {
      x += width;
    } else {
      y += height;
    }
    // The chosen command may close the window, and the button with it.
    menu_->PopUp(x, y, false);
    if (!self.IsAlive()) return true;
  }
  // The command is fetched and tested again, since a pointer kept from before the menu ran could
  // be stale.
  if (GetCommand() != nullptr) GetCommand()->SetLongValue(this, kStateOff, kRedrawLater);
  if (!self.IsAlive()) return true;
  Invalidate(kRedrawNow);
  return true;
}

void VMenuButton::SetAppearance(int16_t appearance) {
  VControl::SetAppearance(appearance);
  if (menu_ != nullptr) menu_->SetLook(appearance);
}

void VMenuButton::SetPlacement(int32_t placement) {
  // Repeating the current placement does nothing, so the width is not worked out again even if the
  // parent has been resized.
  if (placement == placement_) return;
  placement_ = static_cast<uint8_t>(placement);
  int32_t width = naturalWidth_;
  if (PopsUpRight() && GetParent() != nullptr) {
    int32_t parentWidth = 0;
    int32_t parentHeight = 0;
    GetParent()->GetSize(&parentWidth, &parentHeight);
    width = parentWidth - kColumnInset;
  }
  // In a parent 200 wide a column button becomes 192 wide. In one 50 wide, 42 would fall below a
  // natural width of 60, so 60 is used.
  width = std::max<int32_t>(width, naturalWidth_);
  int32_t current = 0;
  int32_t height = 0;
  GetSize(&current, &height);
  if (width != current) SetSize(width, height, kRedrawLater);
}

VPane* VMenuButton::Clone(VContainerPane* newParent, intptr_t argument) {
  auto* button = new VMenuButton(newParent);
  button->CopyFrom(newParent, this, argument);
  return button;
}

void VMenuButton::CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) {
  const VPaneGuard self(this);
  VControl::CopyFrom(newParent, source, argument);
  if (!self.IsAlive()) return;
  auto* original = dynamic_cast<VMenuButton*>(source);
  if (original == nullptr) return;
  // A menu this button made is deleted before its pointer is replaced. The new one is still the
  // source's or its maker's, so that owner must outlive the use here. The placement is not copied,
  // so a fresh clone opens its menu below until a holder places it.
  if (ownsMenu_) delete menu_;
  menu_ = original->menu_;
  ownsMenu_ = false;
  naturalWidth_ = original->naturalWidth_;
}
