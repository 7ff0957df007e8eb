#pragma once

#include <cstdint>
#include <vector>

#include "panes/VContainerPane.h"
#include "panes/VPaneGuard.h"
#include "plugin/VDockHost.h"

class VGraphicsPort;
class VResourceFile;

/// The commands of the bars' context menus, which come back to the bar as
/// pane messages.
enum VDockCommand : int32_t {
  kCommandBarMenu = 30,  // the menus' own command
  kCommandHideBar = 31,  // hide a docked bar; dock a floating one hidden
  kCommandDockAndShow = 32,
  kCommandToolbarsDialog = 33,
};

/// A bar of controls in a dock host, docked at one of its edges or
/// floating. It is made from an 'XBAR' that gives its edge, position,
/// flags, title and items, sizes itself from its items by its edge, lays
/// them out in a column, a row or wrapped rows, carries a grip (always its
/// first child, shown while the bar is draggable), offers a context menu
/// and writes its place back into its template.
///
/// The 'XBAR', in this machine's order after the swap on load:
///   0  u8 edge (VDockEdge)       1  u8 flags: 0x80 visible, 0x40 kept,
///   2  i32 x                        0x20 draggable, 0x10 full width
///   6  i32 y                     10 title: a length byte and 31 characters
///   42 i16 item count            44 items: u32 type, i16 template id
class VToolbar : public VContainerPane {
 public:
  static constexpr uint32_t kTemplateType = 0x58424152;  // XBAR
  /// The context menus of the plug-in's own file.
  static constexpr int16_t kFloatingBarMenu = 9000;
  static constexpr int16_t kDockedBarMenu = 9001;

  /// The bar of the 'XBAR' of that id, a child of the host that places
  /// itself (without a layout) at the edge and position of its template.
  /// Without the template, or with one cut inside its head, the bar stays
  /// empty and unplaced.
  VToolbar(VDockHost* host, VGraphicsPort* port, VResourceFile* file, int16_t id);
  /// A copy of the source bar made in the host process `process`.
  VToolbar(VContainerPane* parent, VToolbar& source, int32_t process, intptr_t argument);
  /// An empty bar.
  explicit VToolbar(VContainerPane* parent);
  ~VToolbar() override = default;

  // --- Pane slots ---
  /// A full-width bar at the top or bottom takes the parent's width and
  /// stays at x 0.
  void MoveTo(int32_t x, int32_t y, int32_t redrawMode) override;
  /// Docked, the bar takes the size its items give at its edge, whatever
  /// is asked; floating, the size asked. Nothing without a parent.
  void SetSize(int32_t width, int32_t height, int32_t redrawMode) override;
  /// The background and a raised frame.
  void DrawContent(VGraphicsPort* port) override;
  /// The bar's menu of the plug-in's own file, small at the click: 9000
  /// floating, 9001 docked; a docked bar that is not draggable, and a bar
  /// not listed, take the click without one. Handled.
  bool ContextMouseDown(VEventState& event) override;
  /// 31 hides a docked bar and tells the chain (-970); the grip's press is
  /// the bar's own; everything else goes up the chain.
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override;
  bool WantsMouseMoved() override { return draggable_; }
  /// Nothing while suspended; a hidden bar only idles itself.
  void IdleTree(bool mouseDown) override;
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;
  /// The source's state but its draggable flag, then clones of its items;
  /// the first of them is the copy's grip.
  void CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) override;
  /// Lays the items out unless the bar is suspended.
  void AddChild(VPane* pane) override;

  // --- The bar's own slots ---
  virtual bool IsMenuBar() const { return false; }
  /// The edge it had becomes the previous edge.
  virtual void SetEdge(int32_t edge);
  /// Writes flag bit 7 (the layout-visible flag), the edge and the
  /// position into the bar's template in the file (a floating bar's
  /// previous edge and position); the other bytes stay. Nothing without
  /// the template.
  virtual void SaveToResource(VResourceFile* file);
  int16_t GetBarId() const { return barId_; }
  /// Places the items for the edge (VToolbarLayout.cpp).
  virtual void LayoutItems();

  /// Makes the grip and the items of `count` template entries; "XGRP"
  /// links the "XBUT"s right after it into a radio group.
  void BuildItems(VGraphicsPort* port, VResourceFile* file, int32_t count, const uint8_t* items);
  /// Makes the grip when there is none (and none is being made or copied),
  /// then places it for the edge.
  void CreateGrip();
  /// While not 0 the bar is suspended; every control item gets the mode.
  void SetDrawMode(int32_t mode);

  int32_t GetEdge() const { return edge_; }
  int32_t GetPreviousEdge() const { return previousEdge_; }
  bool IsDraggable() const { return draggable_; }
  bool IsFullWidth() const { return fullWidth_; }
  bool IsListed() const { return listed_; }
  void SetListed(bool listed) { listed_ = listed; }
  int32_t GetProcess() const { return process_; }
  int32_t GetSuspended() const { return suspended_; }
  /// The grip while it lives.
  VPane* GetGrip() const { return gripPending_ ? nullptr : grip_.Get(); }

  // --- Measures (VToolbarLayout.cpp) ---
  // Over the items in order: the grip counts 10 when the bar is draggable
  // and nothing otherwise, a separator counts 8 whatever its size, and
  // separators before the first other item count nothing.
  /// 4 + the widths.
  int32_t SingleRowWidth();
  /// 4 + the heights.
  int32_t SingleColumnHeight();
  /// The widest item + 4, at least 24.
  int32_t DockedColumnWidth();
  /// The tallest item + 4, at least 16.
  int32_t DockedRowHeight();
  /// The height of rows wrapped to `limit`, at least 24. Every separator
  /// becomes 8 x 22 on the way.
  int32_t HeightForWidth(int32_t limit);

 protected:
  /// Reads the template of that id and type: the head, the title, the
  /// flags (TakeFlags), the bar's own fields (ReadOwnFields), the items of
  /// the count at `countOffset`; then lays out, shows the bar by flag bit
  /// 7 and places it in the host. False, nothing read, without the
  /// template or when it is cut inside its head.
  bool MakeFromTemplate(VDockHost* host, VGraphicsPort* port, VResourceFile* file, int16_t id,
                        int32_t countOffset);
  virtual uint32_t TemplateType() const { return kTemplateType; }
  /// The template id and the host process of a bar begun as an empty one.
  void SetIdentity(int16_t id, int32_t process) {
    barId_ = id;
    process_ = process;
  }
  /// Flag bits 6 to 4.
  virtual void TakeFlags(uint8_t flags);
  /// The fields of a longer template between its title and its count.
  virtual void ReadOwnFields(const std::vector<uint8_t>&, VResourceFile*) {}
  /// The text of a 32-byte field: a length byte and up to 31 characters,
  /// a ":list,index" reference resolved through the file.
  static void ReadTextField(VResourceFile* file, const uint8_t* field, VString& text);

  bool fullWidth_ = false;

 private:
  /// The dock host while it is the parent.
  VDockHost* Host() const;
  /// The items in order, the grip among them.
  std::vector<VPane*> Items() const;
  void LayOutColumn();
  void LayOutRow();
  void LayOutWrapped();
  /// Sums (or the largest) of the measured sizes, as the measures count.
  int32_t Measure(bool widths, bool largest);

  VPaneGuard grip_{nullptr};
  /// A grip is being made or copied: nothing makes or places one meanwhile.
  bool gripPending_ = false;
  int32_t process_ = 0;
  bool draggable_ = false;
  bool bit6_ = false;
  bool listed_ = true;
  uint8_t edge_ = kEdgeFloating;
  uint8_t previousEdge_ = kEdgeFloating;
  int32_t previousX_ = 0;
  int32_t previousY_ = 0;
  uint8_t suspended_ = 0;
  int16_t barId_ = 0;
};
