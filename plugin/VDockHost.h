#pragma once

#include <cstdint>
#include <vector>

#include "panes/VContainerPane.h"
#include "panes/VPaneGuard.h"

class VDockMenuBar;
class VGraphicsPort;
class VProcessWindow;
class VResourceFile;
class VStatusBar;
class VToolbar;

/// The edges a bar docks at, as the bar templates store them.
enum VDockEdge : uint8_t {
  kEdgeFloating = 0,
  kEdgeLeft = 1,
  kEdgeTop = 2,
  kEdgeRight = 3,
  kEdgeBottom = 4,
};

/// The container that arranges bars along its four edges around one
/// content pane: tool bars, at most one menu bar (also a tool bar, in the
/// list of its edge) and at most one status bar across the bottom. It
/// builds them from an 'XDOK', keeps one ordered list per edge and one of
/// floating bars, lays the bars out in rows (or columns) that push along or
/// wrap and keep every bar reachable, places the content pane in what is
/// left and draws the frame around it. The bars and the content pane are
/// its children, owned by the container.
///
/// The host's tag holds the 'XDOK' id it was built from; a bar's tag its
/// own template id.
class VDockHost : public VContainerPane {
 public:
  /// No position: PlaceBar puts the bar at (0, 0), last in its list.
  static constexpr int32_t kNoPosition = -10000;
  static constexpr uint32_t kTemplateType = 0x58444F4B;  // XDOK

  explicit VDockHost(VContainerPane* parent);
  /// Closes the process window; the bars go with the children.
  ~VDockHost() override;

  // --- Pane slots ---
  /// The container's size without redrawing, a layout, then the redraw.
  void SetSize(int32_t width, int32_t height, int32_t redrawMode) override;
  /// The background and the frame; with bars the well around the content
  /// and, with bars at the bottom, the line above them. Nothing while the
  /// draw mode is not 0.
  void DrawContent(VGraphicsPort* port) override;
  /// A real change only: the process window's windows go with the host,
  /// and a layout asked for while hidden runs once shown.
  void Show(bool shown) override;
  /// 33 shows the toolbars dialog; every other message goes up the chain.
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override;
  /// Closes the process window once it holds no windows.
  void Idle(bool mouseDown) override;
  /// The container's pass, then a deferred layout.
  void IdleTree(bool mouseDown) override;
  /// Also forgets the child as a bar, the status bar or the menu bar.
  void RemoveChild(VPane* pane) override;

  // --- The host's own slots ---
  /// The item a window makes itself for a bar template entry of a type the
  /// bars do not know; null (the base's answer) adds nothing.
  virtual VPane* CreatePaneByKind(VToolbar* bar, VGraphicsPort* port, VResourceFile* file,
                                  uint32_t type, int16_t id);
  virtual VProcessWindow* GetProcessWindow() const { return processWindow_; }
  /// The toolbars dialog; answers true.
  virtual bool ShowToolbarsDialog();

  /// Makes the bars of the 'XDOK' of that id in the file, each placed by
  /// its template, then lays them out once. Without the 'XDOK' nothing
  /// happens, not even a layout. A bar whose template is missing or cut
  /// inside its head is not made.
  void BuildFromResource(VGraphicsPort* port, VResourceFile* file, int16_t id);
  /// Puts the bar into the list of the edge: at (x, y) before the first bar
  /// lying farther from the edge, or, without a position, at (0, 0) last.
  /// Edge 0 keeps the bar hidden in the floating list. Then a layout, or
  /// one deferred to the next idle.
  void PlaceBar(VToolbar* bar, int32_t edge, int32_t x, int32_t y, bool relayoutNow);
  /// Takes the bar out of its list, then a layout now or deferred. A bar in
  /// no list is only invalidated.
  void RemoveBar(VToolbar* bar, bool relayoutNow);
  /// The first bar whose tag is the 16-bit id (sign-extended), in the top,
  /// bottom, left, right and floating lists in that order.
  VToolbar* FindBar(int32_t id) const;
  /// That bar's layout-visible flag; false without the bar.
  bool IsBarVisible(int32_t id) const;
  /// Places the bars and then the content pane (see the layout rules).
  void Layout();
  /// The content pane in what the bars leave; the whole host without bars.
  void PlaceContentPane();
  /// Closes and deletes the status bar there was, then lays out.
  void SetStatusBar(VStatusBar* bar);
  /// The bars of the five lists, and 1 for a status bar.
  int32_t HasBars() const;
  /// The process window for the floating bars, made and started with the
  /// installed maker when there is none yet; null without a maker.
  VProcessWindow* EnsureProcessWindow();
  /// Stops and deletes the process window: the requests it still holds go
  /// to the parent in order, except the close box's.
  void CloseProcessWindow();
  /// While not 0 the host draws nothing of its own; every bar gets it.
  void SetBarsDrawMode(int32_t mode);

  /// The content pane while it lives; null when there is none or it has
  /// gone with the host's children.
  VPane* GetContentPane() const { return content_.Get(); }
  VStatusBar* GetStatusBar() const { return statusBar_; }
  VDockMenuBar* GetMenuBar() const { return menuBar_; }
  int32_t GetDrawMode() const { return drawMode_; }
  /// The bars of an edge (kEdgeFloating the floating ones), in list order.
  const std::vector<VToolbar*>& BarsAt(int32_t edge) const;
  int32_t GetTopMargin() const { return topMargin_; }
  int32_t GetBottomMargin() const { return bottomMargin_; }
  int32_t GetLeftMargin() const { return leftMargin_; }
  int32_t GetRightMargin() const { return rightMargin_; }
  int32_t GetStatusBarHeight() const { return statusHeight_; }
  bool IsLayoutDeferred() const { return layoutDeferred_; }
  bool IsLayoutPendingWhileHidden() const { return layoutPending_; }

 protected:
  /// Closes and deletes the content pane there was, keeps the new one (null
  /// allowed) and places it.
  void SetContentPane(VPane* pane);

 private:
  std::vector<VToolbar*>* ListOf(int32_t edge);
  /// The list that holds the bar; null when none does.
  std::vector<VToolbar*>* ListHolding(const VToolbar* bar);
  // The layout of each edge (VDockLayout.cpp).
  void LayOutTop(int32_t width);
  void LayOutBottom(int32_t width, int32_t height, int32_t allowance);
  void LayOutLeft(int32_t height);
  void LayOutRight(int32_t width, int32_t height, int32_t allowance);
  /// The children again: the docked bars by edge, then the status bar.
  void OrderChildren();

  VProcessWindow* processWindow_ = nullptr;  // owned
  std::vector<VToolbar*> top_;
  std::vector<VToolbar*> bottom_;
  std::vector<VToolbar*> left_;
  std::vector<VToolbar*> right_;
  std::vector<VToolbar*> floating_;
  int32_t statusHeight_ = 0;
  int32_t topMargin_ = 0;
  int32_t bottomMargin_ = 0;
  int32_t leftMargin_ = 0;
  int32_t rightMargin_ = 0;
  VDockMenuBar* menuBar_ = nullptr;  // a child
  VStatusBar* statusBar_ = nullptr;  // a child
  VPaneGuard content_{nullptr};
  uint8_t drawMode_ = 0;
  bool layoutDeferred_ = false;
  bool layoutPending_ = false;
};
