/*
 * Draws buttons that show a command's current choice as a small swatch and open a menu below
 * themselves to change it. The base class reads the template, draws the face and the optional
 * icon, and handles the press; subclasses supply the swatch and the menu. The colour and pattern
 * buttons build a new menu for each press, while the list button keeps one menu and turns its
 * messages into command values itself. The choice lives in the command, so drawing reads it afresh
 * each time. Copies borrow the icon, and for the list button the menu, so ownership flags decide
 * who deletes them.
 */
#include "panes/VChoiceButton.h"

#include <algorithm>
#include <memory>

#include "foundation/arrays/VValueArray.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/values/VValue.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VColorIcon.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/VCommand.h"
#include "panes/VControlTemplate.h"
#include "panes/VPaneGuard.h"
#include "panes/menus/VColorMenu.h"
#include "panes/menus/VMenuItem.h"
#include "panes/menus/VPatternMenu.h"
#include "panes/menus/VResourceMenu.h"

namespace {

// Head, a reserved word, the icon's 'cicn' id, the menu's 'XMNU' id.
constexpr int32_t kIconIdOffset = 22;
constexpr int32_t kMenuIdOffset = 24;
// The reserved word sits at 20, the icon id at 22 and the menu id at 24, two bytes each, which
// ends the template at 26.
constexpr int32_t kTemplateSize = 26;
constexpr int32_t kDefaultSide = 20;

// The icon sits at (2, 2); the swatch box keeps 3 pixels off the edges and
// starts 5 pixels after the icon.
constexpr int32_t kIconInset = 2;
constexpr int32_t kBoxInset = 3;
constexpr int32_t kBoxAfterIcon = 5;
constexpr int32_t kIconMargin = 4;
constexpr int32_t kIconWidthsWide = 2;
constexpr int32_t kIconWidthExtra = 6;

constexpr int32_t kIconFullColor = 0;
constexpr int32_t kIconShaded = 2;

constexpr int32_t kBackgroundCode = 0;
constexpr int32_t kSwatchInkCode = 10;
constexpr int32_t kCentred = 1;

// A colour value whose high byte is set names an element of the provider by
// its low 24 bits.
constexpr uint32_t kColorNameFlags = 0xFF000000;
constexpr uint32_t kColorBits = 0x00FFFFFF;

constexpr int32_t kNoPatternValue = 1;

// A line choice starts as the thinnest line.
constexpr int32_t kFirstLineValue = 1;
// The line keeps a pixel clear above and below inside the box.
constexpr int32_t kLineClearance = 2;

constexpr int16_t kNoResource = 0;

}  // namespace

// --- VChoiceButton ----------------------------------------------------------------

VChoiceButton::VChoiceButton(VContainerPane* parent, VGraphicsPort* port, VResourceFile* file,
                             int16_t templateId, int32_t commandNumber)
    : VChoiceButton(parent, port,
                    VControlTemplate(file, kTemplateType, templateId, kTemplateSize),
                    commandNumber) {}

VChoiceButton::VChoiceButton(VContainerPane* parent, int32_t commandNumber)
    : VControl(parent, commandNumber) {}

VChoiceButton::VChoiceButton(VContainerPane* parent, VGraphicsPort* port,
                             const VControlTemplate& source, int32_t commandNumber)
    : VControl(parent, source, commandNumber) {
  // Without a template the button is 20 by 20 with no icon, and the menu id keeps its initial
  // value.
  if (!source.IsLoaded()) {
    source.Place(*this, kDefaultSide, kDefaultSide);
    return;
  }
  menuId_ = source.ReadI16(kMenuIdOffset);
  int32_t width = source.GetWidth();
  int32_t height = source.GetHeight();
  const int16_t iconId = source.ReadI16(kIconIdOffset);
  if (iconId != kNoResource) {
    auto* icon = new VColorIcon(port, source.GetFile(), iconId);
    // An icon that fails to load is deleted at once and the button is laid out as if it had none,
    // so a non-null icon can be drawn without another check.
    if (icon->IsLoaded()) {
      icon_ = icon;
      ownsIcon_ = true;
      // The icon sets the height even when the template gives one; the width gives way only when
      // it is 0. A 16 by 16 icon and width 0 make a button of 16 * 2 + 6 = 38 by 16 + 4 = 20.
      height = icon->GetHeight() + kIconMargin;
      if (width == 0) width = icon->GetWidth() * kIconWidthsWide + kIconWidthExtra;
    } else {
      delete icon;
    }
  }
  source.Place(*this, width, height);
}

VChoiceButton::~VChoiceButton() { DropIcon(); }

// Deletes the icon only if this button loaded it, and leaves both fields cleared, so it can be
// called again or followed by a borrowed icon.
void VChoiceButton::DropIcon() {
  if (ownsIcon_) delete icon_;
  icon_ = nullptr;
  ownsIcon_ = false;
}

void VChoiceButton::DrawContent(VGraphicsPort* port) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  port->DrawElement(kElementPushButton, kStateOff, 0, 0, width, height, nullptr);
  // A button without a command shows its empty face, as there is no choice to draw.
  if (GetCommand() == nullptr) return;
  if (icon_ == nullptr) {
    const VRectShape box(kBoxInset, kBoxInset, width - 2 * kBoxInset, height - 2 * kBoxInset);
    DrawSwatch(port, box);
    return;
  }
  // The icon is drawn at the origin, so the origin is moved to the inset for this one call and
  // must be put back before the swatch.
  port->PushOrigin(kIconInset, kIconInset);
  port->DrawColorIcon(*icon_, IsEnabled() ? kIconFullColor : kIconShaded);
  port->PopOrigin();
  // For a 16 pixel icon on a 38 by 20 button the swatch starts at 16 + 5 = 21 and is 38 - 3 - 21 =
  // 14 wide and 20 - 6 = 14 high.
  const int32_t left = icon_->GetWidth() + kBoxAfterIcon;
  const VRectShape box(left, kBoxInset, width - kBoxInset - left, height - 2 * kBoxInset);
  DrawSwatch(port, box);
  // Drawn after the swatch so that the frame stays visible on top of it.
  port->DrawElement(kElementSunkenFrame, kStateOff, box.GetLeft(), box.GetTop(), box.GetWidth(),
                    box.GetHeight(), nullptr);
}

// Opens the choices with their top left corner at the button's bottom left, in screen coordinates.
// Nothing is read from the button after the menu returns, because the choice may have destroyed
// it.
bool VChoiceButton::MouseDown(VEventState&) {
  if (GetCommand() == nullptr || !IsEnabled()) return true;
  EndHelpTip();
  int32_t x = 0;
  int32_t y = 0;
  GetScreenOrigin(&x, &y);
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  PopUpChoices(GetPort(), x, y + height);
  return true;
}

void VChoiceButton::PopUpChoices(VGraphicsPort* port, int32_t x, int32_t y) {
  // The menu goes however the chosen command ends, even when it took this
  // button (and the window) with it.
  const std::unique_ptr<VMenu> menu(NewChoiceMenu(port));
  // The menu tracks on the window: its port must be back first.
  if (port != nullptr) Flush();
  if (!menu) return;
  menu->SetMarked(true);
  menu->PopUp(x, y, false);
}

// Returns false and leaves the output untouched when there is no command or its value is null;
// callers then shade the swatch instead of drawing a choice.
bool VChoiceButton::ReadChoice(int32_t* value) {
  VCommand* command = GetCommand();
  if (command == nullptr || command->IsValueNull()) return false;
  *value = command->GetLongValue();
  return true;
}

void VChoiceButton::DrawSwatchText(VGraphicsPort* port, const VRectShape& box, VString& text) {
  port->SetFontByCode(kFontMessage);
  port->SetTextColor(kSwatchInkCode);
  port->DrawTextInRect(text, kCentred, kCentred, box, true);
}

void VChoiceButton::ShadeSwatch(VGraphicsPort* port, const VRectShape& box) {
  port->ShadeRect(box);
}

void VChoiceButton::CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) {
  const VPaneGuard self(this);
  VControl::CopyFrom(newParent, source, argument);
  // The base copy can end with this button gone, so its fields are touched only after the check.
  if (!self.IsAlive()) return;
  auto* original = dynamic_cast<VChoiceButton*>(source);
  if (original == nullptr) return;
  // Frees this button's own icon first and leaves the ownership flag false, so the source's icon
  // is borrowed and is deleted once, by its owner. That owner has to outlive the drawing of the
  // copy.
  DropIcon();
  icon_ = original->icon_;
  menuId_ = original->menuId_;
}

// --- VColorChoiceButton -------------------------------------------------------------

VColorChoiceButton::VColorChoiceButton(VContainerPane* parent, VGraphicsPort* port,
                                       VResourceFile* file, int16_t templateId,
                                       int32_t commandNumber)
    : VChoiceButton(parent, port, file, templateId, commandNumber) {}

VColorChoiceButton::VColorChoiceButton(VContainerPane* parent, int32_t commandNumber)
    : VChoiceButton(parent, commandNumber) {}

// Shows a plain colour, a named element's text or shading. With a high byte of 0 the value
// 0x00FF0000 is painted as a colour; 0x01000002 shows the text of the provider's element 2.
void VColorChoiceButton::DrawSwatch(VGraphicsPort* port, const VRectShape& box) {
  int32_t value = 0;
  if (!ReadChoice(&value)) {
    ShadeSwatch(port, box);
    return;
  }
  // Taken as unsigned so that a negative value has its high byte tested like any other bit
  // pattern.
  const auto bits = static_cast<uint32_t>(value);
  if ((bits & kColorNameFlags) == 0) {
    port->SetPaintColorRGB(bits & kColorBits);
    port->PaintRectShape(box);
    return;
  }
  // Names count from 1: a name value with 0 below names nothing.
  const auto element = static_cast<int32_t>(bits & kColorBits);
  if (element == 0) {
    ShadeSwatch(port, box);
    return;
  }
  VValueArray* provider = GetCommand()->GetValueProvider();
  // When the provider is missing or too short for the name, the low 24 bits are painted as a
  // colour: 0x01000005 with three elements paints 0x000005.
  if (provider == nullptr || provider->Count() < element) {
    port->SetPaintColorRGB(bits & kColorBits);
    port->PaintRectShape(box);
    return;
  }
  VUniStr255 name;
  provider->GetText(name, nullptr, element);
  DrawSwatchText(port, box, name);
}

VPane* VColorChoiceButton::Clone(VContainerPane* newParent, intptr_t argument) {
  auto* copy = new VColorChoiceButton(newParent, 0);
  copy->CopyFrom(newParent, this, argument);
  return copy;
}

VMenu* VColorChoiceButton::NewChoiceMenu(VGraphicsPort* port) {
  return new VColorMenu(this, port, GetCommandId());
}

// --- VPatternChoiceButton -----------------------------------------------------------

VPatternChoiceButton::VPatternChoiceButton(VContainerPane* parent, VGraphicsPort* port,
                                           VResourceFile* file, int16_t templateId,
                                           int32_t commandNumber)
    : VChoiceButton(parent, port, file, templateId, commandNumber),
      patterns_(GetPlugInResourceFile()) {}

// The pattern list is not loaded from the resource file here; for a clone it comes from the
// original in CopyFrom.
VPatternChoiceButton::VPatternChoiceButton(VContainerPane* parent, int32_t commandNumber)
    : VChoiceButton(parent, commandNumber) {}

int32_t VPatternChoiceButton::CountPatterns() const { return patterns_.Count(); }

void VPatternChoiceButton::DrawSwatch(VGraphicsPort* port, const VRectShape& box) {
  int32_t value = 0;
  if (!ReadChoice(&value)) {
    ShadeSwatch(port, box);
    return;
  }
  // Value 1 stands for no pattern and shows a text. If there is no plug-in resource file, the
  // string is not filled in but is still drawn.
  if (value == kNoPatternValue) {
    VUniStr255 text;
    if (VResourceFile* file = GetPlugInResourceFile()) {
      file->GetIndexedString(text, kNoPatternTextId, 0);
    }
    DrawSwatchText(port, box, text);
    return;
  }
  // Value v shows pattern v - 1, which must be in the list.
  const int32_t index = value - 1;
  // Value 1 has been dealt with, so what is left below 1 is 0 and the negatives. With 8 patterns
  // the values 2 to 9 show patterns 1 to 8, and 10 is shaded.
  if (value < kNoPatternValue || index > CountPatterns()) {
    ShadeSwatch(port, box);
    return;
  }
  VGraphicsPort::Pattern pattern;
  patterns_.PatternAt(index, pattern);
  VGraphicsPort::Pattern saved;
  // The port's own pattern is kept and put back after the fill, so later drawing does not inherit
  // the swatch's pattern.
  port->GetPaintPattern(saved);
  port->SetBackColor(kBackgroundCode);
  port->EraseRectShape(box);
  port->SetPaintPattern(pattern);
  port->SetPaintColor(kSwatchInkCode);
  port->PaintRectShape(box);
  port->SetPaintPattern(saved);
  port->SetLineColor(kSwatchInkCode);
  port->FrameRectShape(box);
}

VPane* VPatternChoiceButton::Clone(VContainerPane* newParent, intptr_t argument) {
  auto* copy = new VPatternChoiceButton(newParent, 0);
  copy->CopyFrom(newParent, this, argument);
  return copy;
}

void VPatternChoiceButton::CopyFrom(VContainerPane* newParent, VPane* source,
                                    intptr_t argument) {
  const VPaneGuard self(this);
  VChoiceButton::CopyFrom(newParent, source, argument);
  if (!self.IsAlive()) return;
  if (auto* original = dynamic_cast<VPatternChoiceButton*>(source)) {
    // Done after the base copy, so the clone accepts the same pattern values as the original.
    patterns_ = original->patterns_;
  }
}

VMenu* VPatternChoiceButton::NewChoiceMenu(VGraphicsPort* port) {
  return new VPatternMenu(this, port, GetCommandId());
}

// --- VListChoiceButton --------------------------------------------------------------

VListChoiceButton::VListChoiceButton(VContainerPane* parent, VGraphicsPort* port,
                                     VResourceFile* file, int16_t templateId,
                                     int32_t commandNumber)
    : VChoiceButton(parent, port, file, templateId, commandNumber) {
  // Built once and kept for the button's lifetime. The base constructor must have run first, since
  // the menu id comes from the template it read.
  menu_ = new VResourceMenu(this, port, GetCommandId(), file, GetMenuId());
  ownsMenu_ = true;
  VCommand* command = GetCommand();
  // A command that already has a value keeps it, so creating a button does not reset an earlier
  // choice.
  if (command != nullptr && command->GetValue() == nullptr) {
    command->SetLongValue(nullptr, kFirstLineValue, kRedrawLater);
  }
  ReadDefaultText();
}

VListChoiceButton::VListChoiceButton(VContainerPane* parent, int32_t commandNumber)
    : VChoiceButton(parent, commandNumber) {}

VListChoiceButton::~VListChoiceButton() {
  // A clone borrows its menu and must not delete it.
  if (ownsMenu_) delete menu_;
  menu_ = nullptr;
}

// Takes the text of the first item that is not a separator and has argument 0. DrawSwatch shows it
// for values of 0 or less. If no item matches, the default text is left unchanged.
void VListChoiceButton::ReadDefaultText() {
  for (int32_t index = 1; index <= menu_->ItemCount(); ++index) {
    VMenuItem* item = menu_->ItemAt(index);
    if (item == nullptr || item->IsSeparator() || item->GetArgument() != 0) continue;
    VUniStr255 text;
    item->GetText(text);
    defaultText_.Assign(text);
    return;
  }
}

bool VListChoiceButton::HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) {
  VCommand* command = GetCommand();
  // Only a message from this button's own menu with an argument below the first non-value becomes
  // a choice; everything else goes to the base class.
  if (sender == nullptr || sender != menu_ || argument >= kFirstNonValue || command == nullptr) {
    return VChoiceButton::HandleMessage(sender, code, argument);
  }
  const VPaneGuard self(this);
  // Fetched before the value is stored, as storing it can end with the button gone.
  const int32_t commandNumber = command->GetId();
  command->SetLongValue(this, static_cast<int32_t>(argument), kRedrawLater);
  if (!self.IsAlive()) return true;
  // Redrawn before the parent hears of the choice, so the new swatch is visible while the parent
  // handles it.
  Invalidate(kRedrawNow);
  VContainerPane* parent = GetParent();
  if (parent == nullptr) return false;
  // Passes the command number on rather than the menu's own code, after the value is stored, so
  // the parent can read the new choice.
  return parent->HandleMessage(this, commandNumber, 0);
}

void VListChoiceButton::DrawSwatch(VGraphicsPort* port, const VRectShape& box) {
  int32_t value = 0;
  if (!ReadChoice(&value)) {
    ShadeSwatch(port, box);
    return;
  }
  // Values of 0 or less have no line thickness and show the default text.
  if (value <= 0) {
    DrawSwatchText(port, box, defaultText_);
    return;
  }
  const int32_t thickness = std::min(value, box.GetHeight() - kLineClearance);
  if (thickness <= 0) return;
  port->SetPaintColor(kSwatchInkCode);
  port->PaintRect(box.GetLeft(), box.GetTop() + (box.GetHeight() - thickness) / 2,
                  box.GetWidth(), thickness);
}

// The constructor used here creates no menu; CopyFrom supplies the original's.
VPane* VListChoiceButton::Clone(VContainerPane* newParent, intptr_t argument) {
  auto* copy = new VListChoiceButton(newParent, 0);
  copy->CopyFrom(newParent, this, argument);
  return copy;
}

void VListChoiceButton::CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) {
  const VPaneGuard self(this);
  VChoiceButton::CopyFrom(newParent, source, argument);
  if (!self.IsAlive()) return;
  auto* original = dynamic_cast<VListChoiceButton*>(source);
  if (original == nullptr) return;
  // An owned menu is released before the pointer is replaced, and clearing the flag leaves the
  // shared menu to its owner, which must keep it while the copy can pop it up.
  if (ownsMenu_) delete menu_;
  menu_ = original->menu_;
  ownsMenu_ = false;
  defaultText_.Assign(original->defaultText_);
}

// Differs from the base version in that the menu is kept after use instead of being built and
// deleted for each press. The port is flushed first, as there, because the menu tracks on the
// window.
void VListChoiceButton::PopUpChoices(VGraphicsPort* port, int32_t x, int32_t y) {
  if (port != nullptr) Flush();
  if (menu_ == nullptr) return;
  // The menu checks the item whose value is the command's.
  menu_->SetMarked(true);
  menu_->PopUp(x, y, false);
}
