#pragma once

#include <cstdint>
#include <vector>

#include "foundation/strings/VUniStr.h"
#include "panes/VControl.h"
#include "panes/menus/PatternList.h"

class VColorIcon;
class VControlTemplate;
class VGraphicsPort;
class VMenu;
class VRectShape;
class VResourceFile;
class VResourceMenu;

/// A button that shows the current choice of its command as a swatch (a
/// colour, a pattern, a line) beside an optional icon, and pops up a menu
/// of the choices when clicked. The subclasses draw the swatch and make
/// the menu. Choice buttons never take the focus.
class VChoiceButton : public VControl {
 public:
  static constexpr uint32_t kTemplateType = 0x58434348;  // XCCH

  /// From the 'XCCH' template: its size, its icon (the height then follows
  /// the icon, and a width of 0 makes room for two icons) and its menu id;
  /// 20 x 20 at (0, 0) when the template is missing.
  VChoiceButton(VContainerPane* parent, VGraphicsPort* port, VResourceFile* file,
                int16_t templateId, int32_t commandNumber);
  /// An empty button for cloning.
  VChoiceButton(VContainerPane* parent, int32_t commandNumber);
  /// Deletes the icon when it made it.
  ~VChoiceButton() override;

  void DrawContent(VGraphicsPort* port) override;
  /// Bound and enabled: ends the tip and pops the menu of choices up below
  /// the button. Handled.
  bool MouseDown(VEventState& event) override;
  bool CanTakeFocus() override { return false; }
  /// Shares the source's icon (which stays the source's) and menu id.
  void CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) override;

  /// Fills the swatch box with the current choice.
  virtual void DrawSwatch(VGraphicsPort* port, const VRectShape& box) = 0;

  VColorIcon* GetIcon() const { return icon_; }
  int16_t GetMenuId() const { return menuId_; }

 protected:
  VChoiceButton(VContainerPane* parent, VGraphicsPort* port, const VControlTemplate& source,
                int32_t commandNumber);

  /// Pops the menu up at the screen point. The chosen command may delete
  /// the button: nothing of it is touched after the menu ran.
  virtual void PopUpChoices(VGraphicsPort* port, int32_t x, int32_t y);
  /// A menu made for one click, marked and deleted after it; null for
  /// none.
  virtual VMenu* NewChoiceMenu(VGraphicsPort* port) = 0;
  /// The command's long value; false, leaving `value` alone, when unbound
  /// or the value is null.
  bool ReadChoice(int32_t* value);
  /// A text centred in the box, in the swatch's font and colour.
  static void DrawSwatchText(VGraphicsPort* port, const VRectShape& box, VString& text);
  /// The box in the grey that stands for "no choice".
  static void ShadeSwatch(VGraphicsPort* port, const VRectShape& box);

 private:
  void DropIcon();

  VColorIcon* icon_ = nullptr;
  bool ownsIcon_ = false;
  int16_t menuId_ = 0;
};

/// The colour choice: the swatch paints the colour value (0x00BBGGRR), or,
/// for a value whose high byte is set, shows the name of that element of
/// the command's value provider.
class VColorChoiceButton : public VChoiceButton {
 public:
  VColorChoiceButton(VContainerPane* parent, VGraphicsPort* port, VResourceFile* file,
                     int16_t templateId, int32_t commandNumber);
  VColorChoiceButton(VContainerPane* parent, int32_t commandNumber);

  void DrawSwatch(VGraphicsPort* port, const VRectShape& box) override;
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;

 protected:
  VMenu* NewChoiceMenu(VGraphicsPort* port) override;
};

/// The pattern choice: value 1 is "no pattern" (its text from the
/// plug-in's resources), value v shows pattern v - 1 of the plug-in's
/// pattern list.
class VPatternChoiceButton : public VChoiceButton {
 public:
  static constexpr int16_t kNoPatternTextId = 9016;

  VPatternChoiceButton(VContainerPane* parent, VGraphicsPort* port, VResourceFile* file,
                       int16_t templateId, int32_t commandNumber);
  VPatternChoiceButton(VContainerPane* parent, int32_t commandNumber);

  void DrawSwatch(VGraphicsPort* port, const VRectShape& box) override;
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;
  void CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) override;

  /// Patterns in the list as it was read.
  int32_t CountPatterns() const;

 protected:
  VMenu* NewChoiceMenu(VGraphicsPort* port) override;

 private:
  PatternList patterns_;
};

/// The line choice: a menu of the 'XMNU' named by the template, whose items'
/// arguments are the values. Value v > 0 shows a line v pixels thick; 0 and
/// below show the text of the item of value 0.
class VListChoiceButton : public VChoiceButton {
 public:
  /// Menu arguments from here on are ordinary messages, not values.
  static constexpr intptr_t kFirstNonValue = 100;

  /// Makes the menu; a command without value gets the value 1.
  VListChoiceButton(VContainerPane* parent, VGraphicsPort* port, VResourceFile* file,
                    int16_t templateId, int32_t commandNumber);
  VListChoiceButton(VContainerPane* parent, int32_t commandNumber);
  /// Deletes the menu when it made it.
  ~VListChoiceButton() override;

  /// A value from the menu (an argument below 100) becomes the command's
  /// value; the button redraws at once and tells its parent with its
  /// command number. Every other message goes the usual way.
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override;
  void DrawSwatch(VGraphicsPort* port, const VRectShape& box) override;
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;
  /// Shares the source's menu, which stays the source's.
  void CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) override;

  VResourceMenu* GetMenu() const { return menu_; }
  VString& GetDefaultText() { return defaultText_; }

 protected:
  void PopUpChoices(VGraphicsPort* port, int32_t x, int32_t y) override;
  VMenu* NewChoiceMenu(VGraphicsPort*) override { return nullptr; }

 private:
  void ReadDefaultText();

  VUniStr40 defaultText_;
  VResourceMenu* menu_ = nullptr;
  bool ownsMenu_ = false;
};
