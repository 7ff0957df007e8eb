#pragma once

#include <cstdint>
#include <vector>

#include "panes/VPane.h"

/// The pane with children: an owned list, back to front (later children lie
/// in front). Drawing walks the list in order; hit tests, clicks and the
/// wheel walk it front to back.
///
/// Passes that call out (clicks, idle, activation, close) walk a snapshot of
/// the children's tokens: a child deleted during the pass, or a sibling it
/// deletes, is skipped, and the container stops when it is deleted itself.
class VContainerPane : public VPane {
 public:
  /// At (0, 0) with the parent's size.
  explicit VContainerPane(VContainerPane* parent);
  /// At the frame's place with its size.
  VContainerPane(VContainerPane* parent, const VRectShape* frame);
  /// Deletes the children still in the list (those added after Close).
  ~VContainerPane() override;

  void UpdateOrigin(bool parentScrolls) override;
  bool IsContainer() const override { return true; }
  VPane* FindPaneAt(const VPoint& point) override;
  VPane* FindDropTarget(const VPoint& point, const VDragTypeList* offered,
                        int32_t kind) override;
  VPane* FindTarget(const VPoint& point, bool clickableOnly) override;
  /// Closes and deletes every child, then itself.
  void Close() override;
  void Activate(bool active) override;
  void Draw(VGraphicsPort* port) override;
  void IdleTree(bool mouseDown) override;
  bool HandleClick(VEventState& event) override;
  void HandleMouseWheel(VEventState& event) override;
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;
  /// The pane's copy, then clones of the source's children appended.
  void CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) override;
  void SetHidden(bool hidden) override;
  void SetLayoutVisible(bool visible) override;

  /// Appends the pane; nothing when it is in the list already.
  virtual void AddChild(VPane* pane);
  /// Nothing when the pane is not in the list.
  virtual void RemoveChild(VPane* pane);

  /// Takes the boxes of the visible children after `child` off the region
  /// (window coordinates).
  void SubtractFrontSiblings(const VPane* child, VRegionShape* region) const;
  int32_t CountChildren() const { return static_cast<int32_t>(children_.size()); }
  /// 1-based; null outside 1..count.
  VPane* GetChild(int32_t index) const;
  bool HasChild(const VPane* pane) const;

 protected:
  /// The front visible child under the point takes the wheel, in its own
  /// coordinates; false when no child lies there.
  bool GiveWheelToChild(VEventState& event);
  /// Whether a press at (h, v) in window coordinates is swallowed for the
  /// focused pane: it lies outside that pane (always, when the pane cannot
  /// hold it, being in another window), and the pane will not give the
  /// focus up, or this pane went while it was asked.
  bool FocusHoldsClick(VPane* focus, bool canHold, int32_t h, int32_t v);

 private:
  std::vector<uint32_t> ChildTokens() const;
  /// The child behind a snapshot token while it lives and is still ours.
  VPane* LiveChild(uint32_t token) const;
  /// Takes the child off the list without telling anybody.
  void TakeOff(VPane* pane);

  std::vector<VPane*> children_;  // owned, back to front
};

/// Orders by y, then x: -1, 0 or 1.
int32_t ComparePanesByPosition(const VPane* a, const VPane* b);

/// Depth first over the panes below a container: with recurse, a child
/// before its subtree. Accept filters; the base takes every pane.
class VPaneIterator {
 public:
  VPaneIterator(VContainerPane* container, bool recurse);
  virtual ~VPaneIterator();
  VPaneIterator(const VPaneIterator&) = delete;
  VPaneIterator& operator=(const VPaneIterator&) = delete;

  VPane* First();
  VPane* Next();
  VPane* Last();
  VPane* Previous();
  VPane* Current() const { return current_; }

 protected:
  virtual bool Accept(VPane* pane);

 private:
  /// Every pane of the walk in order, filtered.
  void Collect(VContainerPane* container);

  VContainerPane* container_;
  bool recurse_;
  std::vector<VPane*> order_;
  int32_t position_ = -1;  // before the start
  VPane* current_ = nullptr;
};
