#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"
#include "foundation/strings/VUniStr.h"

class VColorIcon;
class VCommand;
class VGraphicsPort;
class VMenu;
class VResourceFile;
class VResourceMenu;
class VString;

/// Four-character kinds of 'XMNU' entries.
enum VMenuItemKind : uint32_t {
  kMenuItemLine = 0x4C494E45,        // LINE: separator
  kMenuItemText = 0x54455854,        // TEXT: a text of its own
  kMenuItemName = 0x4E414D45,        // NAME: the command's name
  kMenuItemColors = 0x48434F4C,      // HCOL: colour grid sub-menu
  kMenuItemPatterns = 0x48504154,    // HPAT: pattern grid sub-menu
  kMenuItemFonts = 0x464F4E54,       // FONT: every font family
  kMenuItemScalable = 0x464E5454,    // FNTT: scalable font families
  kMenuItemHierarchic = 0x48494552,  // HIER: an 'XMNU' as sub-menu
};

/// Marks a named item shows beside its text.
enum VMenuMark : uint8_t {
  kMenuMarkNone = 0,
  kMenuMarkCheck = '0',
  kMenuMarkBullet = '1',
  kMenuMarkMixed = '2',
};

/// Whatever a native menu item carries as its item data.
class VMenuEntry : public VStreamable {
 public:
  explicit VMenuEntry(VMenu* menu) : menu_(menu) {}
  VMenuEntry(const VMenuEntry&) = delete;
  VMenuEntry& operator=(const VMenuEntry&) = delete;

  virtual bool IsMenuItem() const { return false; }
  VMenu* GetMenu() const { return menu_; }

 private:
  VMenu* menu_;  // not owned
};

/// An item of a resource menu: a command of its own (looked up through
/// the menu), an argument sent with it and a few display flags. Made
/// after its menu and appended to it by its constructor; its destructor
/// takes it off the menu.
class VMenuItem : public VMenuEntry {
 public:
  /// Appends itself to the menu (when it is a resource menu).
  VMenuItem(VResourceMenu* menu, int32_t commandId);
  ~VMenuItem() override;

  bool IsMenuItem() const override { return true; }
  virtual bool HasSubMenu() const { return false; }
  /// The item's height; all widths 0 and the row height here.
  virtual int32_t Measure(VGraphicsPort* port, int32_t rowHeight, int32_t* mark, int32_t* text,
                          int32_t* keyModifiers, int32_t* keyName);
  virtual void Draw(VGraphicsPort* port, bool selected, int32_t width, int32_t markWidth,
                    int32_t textWidth, int32_t keyModifierWidth, int32_t keyNameWidth);
  /// Empty here.
  virtual void GetText(VString& text);
  virtual bool IsSeparator() const { return false; }
  virtual void SetLook(int32_t lookIndex) { lookIndex_ = static_cast<int16_t>(lookIndex); }
  virtual bool IsOwnerDrawn() const { return false; }

  VResourceMenu* GetResourceMenu() const;
  VCommand* GetCommand() const { return command_; }
  /// The command is going: forget it.
  void ForgetCommand() { command_ = nullptr; }
  int16_t GetHeight() const { return height_; }
  bool IsEnabled() const { return enabled_ != 0; }
  void SetEnabledFlag(bool enabled) { enabled_ = enabled ? 1 : 0; }
  bool IsToggle() const { return toggle_ != 0; }
  void SetToggle(bool toggle) { toggle_ = toggle ? 1 : 0; }
  bool IsSmall() const { return small_ != 0; }
  void SetSmallFlag(bool small) { small_ = small ? 1 : 0; }
  int16_t GetLookIndex() const { return lookIndex_; }
  int32_t GetArgument() const { return argument_; }
  void SetArgument(int32_t argument) { argument_ = argument; }

 protected:
  void SetHeight(int32_t height) { height_ = static_cast<int16_t>(height); }

 private:
  VCommand* command_ = nullptr;  // not owned
  int16_t height_ = 0;
  uint8_t enabled_ = 1;
  uint8_t toggle_ = 0;
  uint8_t small_ = 0;
  int16_t lookIndex_ = -1;
  int32_t argument_ = 0;
};

/// "LINE": a separator, never with a command.
class VSeparatorMenuItem : public VMenuItem {
 public:
  explicit VSeparatorMenuItem(VResourceMenu* menu);

  bool IsSeparator() const override { return true; }
  /// Half the row height; no widths.
  int32_t Measure(VGraphicsPort* port, int32_t rowHeight, int32_t* mark, int32_t* text,
                  int32_t* keyModifiers, int32_t* keyName) override;
  /// The look's menu separator across the middle; nothing in the looks
  /// that leave it to the system from the system kinds 0x1000 up.
  void Draw(VGraphicsPort* port, bool selected, int32_t width, int32_t markWidth,
            int32_t textWidth, int32_t keyModifierWidth, int32_t keyNameWidth) override;
};

/// "TEXT": a text and an optional colour icon.
class VNamedMenuItem : public VMenuItem {
 public:
  /// From a template entry: the text resolved through the file, the icon
  /// ('cicn' of that id, none for 0) made on the port.
  VNamedMenuItem(VResourceMenu* menu, VGraphicsPort* port, int32_t commandId,
                 VResourceFile* file, const uint8_t* text, int16_t iconId, bool toggle);
  /// By code; the item takes the icon (null for none).
  VNamedMenuItem(VResourceMenu* menu, int32_t commandId, VString& text, VColorIcon* icon);
  ~VNamedMenuItem() override;

  int32_t Measure(VGraphicsPort* port, int32_t rowHeight, int32_t* mark, int32_t* text,
                  int32_t* keyModifiers, int32_t* keyName) override;
  /// The row in the look's menu colours: the mark, the icon, the text and
  /// the key binding's text in their columns; a disabled item of look 2
  /// embossed.
  void Draw(VGraphicsPort* port, bool selected, int32_t width, int32_t markWidth,
            int32_t textWidth, int32_t keyModifierWidth, int32_t keyNameWidth) override;
  void GetText(VString& text) override;
  bool IsOwnerDrawn() const override { return icon_ != nullptr; }
  virtual int32_t ContentWidth(VGraphicsPort*) { return 0; }
  virtual void DrawContent(VGraphicsPort*, bool, int32_t, int32_t, int32_t, int32_t, int32_t) {}
  /// '0' check, '2' mixed or none, from the command's value, its radio
  /// group's value (null without a group) and the command's number. The
  /// drawing also knows '1', a bullet, which only items of code answer.
  virtual uint8_t MarkChar(int32_t value, const int32_t* groupValue, int32_t commandId) const;

  VColorIcon* GetIcon() const { return icon_; }

 private:
  VUniStr255 text_;
  VColorIcon* icon_ = nullptr;  // owned
};

/// "NAME": shows its command's name.
class VCommandNameMenuItem : public VNamedMenuItem {
 public:
  using VNamedMenuItem::VNamedMenuItem;
  /// The command's name; empty without a command.
  void GetText(VString& text) override;
};

/// An item that opens a sub-menu, made on first use by the kinds that can;
/// the item owns it.
class VSubMenuItem : public VNamedMenuItem {
 public:
  VSubMenuItem(VResourceMenu* menu, VGraphicsPort* port, int32_t commandId, VResourceFile* file,
               const uint8_t* text, int16_t iconId);
  ~VSubMenuItem() override;

  bool HasSubMenu() const override { return true; }
  void SetLook(int32_t lookIndex) override;
  /// The sub-menu, made on first use; null without a command.
  virtual VMenu* GetSubMenu(VGraphicsPort* port) = 0;
  /// The sub-menu's ReleaseNative when there is one.
  void ReleaseSubMenu(int32_t flag);
  /// The sub-menu as it is; null before first use.
  VMenu* SubMenu() const { return subMenu_; }

 protected:
  /// Keeps the menu (owned from now on), deleting the one before.
  void KeepSubMenu(VMenu* menu);

 private:
  VMenu* subMenu_ = nullptr;  // owned
};

/// "HCOL": a colour grid.
class VColorSubMenuItem : public VSubMenuItem {
 public:
  using VSubMenuItem::VSubMenuItem;
  VMenu* GetSubMenu(VGraphicsPort* port) override;
};

/// "HPAT": a pattern grid.
class VPatternSubMenuItem : public VSubMenuItem {
 public:
  using VSubMenuItem::VSubMenuItem;
  VMenu* GetSubMenu(VGraphicsPort* port) override;
};

/// "FONT" (every family) and "FNTT" (scalable families).
class VFontSubMenuItem : public VSubMenuItem {
 public:
  VFontSubMenuItem(VResourceMenu* menu, VGraphicsPort* port, int32_t commandId,
                   VResourceFile* file, const uint8_t* text, int16_t iconId, bool allFonts);
  VMenu* GetSubMenu(VGraphicsPort* port) override;
  bool IsAllFonts() const { return allFonts_; }

 private:
  bool allFonts_;
};

/// "HIER": another menu, fixed when the item is made; its title is the
/// item's text.
class VHierSubMenuItem : public VSubMenuItem {
 public:
  /// From a template entry; the sub-menu is set afterwards (SetSubMenu).
  VHierSubMenuItem(VResourceMenu* menu, VGraphicsPort* port, int32_t commandId,
                   VResourceFile* file, const uint8_t* text, int16_t iconId);
  /// By code: takes `subMenu` (may be null).
  VHierSubMenuItem(VResourceMenu* menu, VGraphicsPort* port, int32_t commandId, VMenu* subMenu);

  VMenu* GetSubMenu(VGraphicsPort* port) override;
  /// The sub-menu's title; empty without one.
  void GetText(VString& text) override;
  /// Deletes the old sub-menu, keeps the new one.
  void SetSubMenu(VMenu* menu) { KeepSubMenu(menu); }
};
