#pragma once

#include <cstdint>

#include "panes/menus/VMenu.h"
#include "panes/menus/VMenuItem.h"

class VGridMenu;

/// The item data of a grid menu's one native item.
class VGridMenuEntry : public VMenuEntry {
 public:
  explicit VGridMenuEntry(VGridMenu* menu);
  VGridMenu* GetGridMenu() const;
};

/// A menu shown as one owner-drawn native item as large as its grid of
/// cells. The cells' measuring, drawing and tracking come with the derived
/// menus; the base chooses a cell by storing its index as the command's
/// value.
class VGridMenu : public VMenu {
 public:
  VGridMenu(VPane* owner, int32_t commandId);
  VGridMenu(VMenu* parent, int32_t commandId);
  /// Releases the native menu, its ids and the entry (not the resources of
  /// the derived menus: they are gone by now).
  ~VGridMenu() override;

  /// A native menu of one owner-drawn item carrying the entry; then
  /// LoadResources.
  void Build(VGraphicsPort* port, bool popup, int32_t flag) override;
  /// ReleaseResources, the native ids, the entry, the native menu, and the
  /// command stops being followed.
  void ReleaseNative(int32_t flag) override;
  bool IsGridMenu() const override { return true; }
  virtual void LoadResources() {}
  virtual void ReleaseResources() {}

  VGridMenuEntry* GetEntry() const { return entry_; }

 private:
  /// The native part without the resource hooks.
  void ReleaseNativeOnly();

  VGridMenuEntry* entry_ = nullptr;  // owned while built
};
