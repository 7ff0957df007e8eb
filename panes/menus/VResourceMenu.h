#pragma once

#include <cstdint>
#include <memory>

#include "foundation/collections/PointerList.h"
#include "panes/menus/VMenu.h"

class VResourceFile;

/// Resource type of menu templates.
constexpr uint32_t kMenuTemplateResource = 0x584D4E55;  // XMNU

/// A menu of items, read from an 'XMNU' template or filled by code. It owns
/// its items; each item owns its sub-menu and icon.
class VResourceMenu : public VMenu {
 public:
  /// With a file and a non-zero id the items come from that 'XMNU'; the
  /// port only makes item icons.
  VResourceMenu(VPane* owner, VGraphicsPort* port, int32_t commandId, VResourceFile* file,
                int16_t menuId);
  /// A sub-menu of `parent`.
  VResourceMenu(VMenu* parent, VGraphicsPort* port, int32_t commandId, VResourceFile* file,
                int16_t menuId);
  /// A menu another kind of owner answers for (a host-form dialog's
  /// pop-up menus).
  VResourceMenu(std::unique_ptr<VMenuOwner> owner, VGraphicsPort* port, int32_t commandId,
                VResourceFile* file, int16_t menuId);
  /// Deletes the items, releases the native menu.
  ~VResourceMenu() override;

  /// Reads the title, the command (when the menu has none yet) and every
  /// entry. Nothing for id 0, no file or a missing template.
  void LoadFromResource(VGraphicsPort* port, VResourceFile* file, int16_t menuId);
  /// Appends; every item's constructor calls it.
  void AddItem(VMenuItem* item);
  /// Unlinks the item, deleting it when asked.
  void RemoveItem(VMenuItem* item, bool deleteItem);
  /// With deleteItems every item is deleted; otherwise the list is only
  /// emptied.
  void RemoveAllItems(bool deleteItems);
  /// The existing sub-menu of the first item with a sub-menu whose command
  /// has that number.
  VMenu* FindSubMenu(int32_t commandId) const;
  /// The first item whose command has that number, depth first through the
  /// sub-menus already made.
  VMenuItem* FindItem(int32_t commandId) const;

  void Build(VGraphicsPort* port, bool popup, int32_t flag) override;
  void ReleaseNative(int32_t flag) override;
  void Rebuild(VCommand* command) override;
  void ChooseItem(int32_t index) override;
  void SetSmall(bool small) override;
  void MeasureMenu(VGraphicsPort* port, int32_t* width, int32_t* height) override;
  /// The items as a list from the top; taller than `height`, the visible
  /// ones between arrow rows.
  void DrawItems(VGraphicsPort* port, int32_t width, int32_t height) override;
  /// The item under (x, y), 0 for none, an arrow row or a disabled item
  /// (`under` still names the item). A change of item moves the highlight;
  /// an arrow row scrolls the list, by 3 from its outer half while more
  /// than 3 items lie beyond, else by 1.
  int32_t TrackItemAt(VGraphicsPort* port, int32_t width, int32_t height, int32_t x, int32_t y,
                      int32_t current, int32_t* under) override;
  /// Where the item lies in the list as drawn; the width is left alone.
  void GetItemRect(int32_t index, int32_t* x, int32_t* y, int32_t* width,
                   int32_t* height) override;
  void SetLook(int32_t lookIndex) override;
  bool HasItems() const override { return true; }
  int32_t ItemCount() const override;
  VMenuItem* ItemAt(int32_t index) const override;
  int32_t TotalWidth() const override;
  /// The item's own drawing with the menu's column widths.
  void DrawItemText(VGraphicsPort* port, VMenuItem* item, int32_t width, bool selected) override;
  void DropItemCommand(VCommand* command) override;
  void UpdateItem(VCommand* command) override;

  /// An item's command: watched for deletion while the item shows it.
  void WatchItemCommand(VCommand* command);

  int16_t GetRowHeight() const { return rowHeight_; }
  int16_t GetMarkWidth() const { return markWidth_; }
  int16_t GetTextWidth() const { return textWidth_; }
  int16_t GetKeyModifierWidth() const { return keyModifierWidth_; }
  int16_t GetKeyNameWidth() const { return keyNameWidth_; }
  int16_t GetTotalHeight() const { return totalHeight_; }
  int16_t GetFirstVisible() const { return firstVisible_; }
  int16_t GetLastVisible() const { return lastVisible_; }
  /// The arrow row highlighted: 0 none, 1 the upper one, 2 the lower one.
  int16_t GetArrowState() const { return arrowState_; }

 private:
  /// What every constructor does once the menu has its owner.
  void Start(VGraphicsPort* port, VResourceFile* file, int16_t menuId);
  /// Fills a new native menu from the items.
  void Fill(VGraphicsPort* port, bool popup);
  /// Writes states, texts and marks of the built items again.
  void Refresh();
  /// Refresh through the owner's port, when the native menu exists.
  void RefreshNative();
  /// List drawing: an arrow row at y, an item at its place.
  void DrawArrowRow(VGraphicsPort* port, int32_t y, int32_t width, bool highlighted);
  void DrawListItem(VGraphicsPort* port, int32_t index, int32_t width, bool selected);
  /// The list's top for the first visible item: below the upper arrow row
  /// once scrolled.
  int32_t ListTop() const;
  bool ItemEnabled(VMenuItem* item) const;

  mutable PointerList items_;  // VMenuItem*, owned
  PointerList watched_;        // VCommand* the items show, not owned
  int16_t totalHeight_ = 0;
  int16_t rowHeight_ = 0;
  int16_t firstVisible_ = 0;
  int16_t lastVisible_ = 0;
  int16_t arrowState_ = 0;
  int16_t markWidth_ = 0;
  int16_t textWidth_ = 0;
  int16_t keyModifierWidth_ = 0;
  int16_t keyNameWidth_ = 0;
  int16_t ownerKeyWidth_ = 0;
};
