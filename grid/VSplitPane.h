#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "panes/VScrollerPane.h"

class VEventState;
class VSplitterBar;

/// The points where a split pane carries views around its scrolled pane.
/// The order is the one in which a copy clones them.
enum VSplitView : int32_t {
  kSplitRowHeader = 0,         // left of the scrolled pane
  kSplitColumnHeader,          // above it
  kSplitColumnBand,            // below it, above the horizontal bar
  kSplitRowBand,               // right of it, left of the vertical bar
  kSplitTopLeftCorner,
  kSplitBottomLeftCorner,
  kSplitTopRightCorner,
  kSplitBottomRightCorner,
  kSplitVerticalBarLead,       // at the top end of the vertical bar
  kSplitHorizontalBarLead,     // at the left end of the horizontal bar
  kSplitScrollBarCorner,       // the square between the bars
  kSplitViewCount
};

/// The four corners, for their modes.
enum VSplitCorner : int32_t {
  kCornerTopLeft = 0,
  kCornerTopRight,
  kCornerBottomLeft,
  kCornerBottomRight,
};

/// A scroller that splits in two halves, recursively, and lays out side
/// views around its scrolled pane: headers above and left, bands below and
/// right, four corners, the views at the ends of the bars and between them.
/// The headers and bands scroll with the scrolled pane.
///
/// An unsplit pane holds a scrolled pane; a split pane holds only its two
/// halves (split panes themselves) and the separator between them. Splitting
/// moves the content into the first half and clones it into the second;
/// unsplitting hoists the kept half's content back.
///
/// The splitter boxes sit at the left end of the horizontal bar and the top
/// end of the vertical bar while splitting is wanted and the bar exists.
class VSplitPane : public VScrollerPane {
 public:
  static constexpr int32_t kSeparatorSize = 5;
  static constexpr int32_t kBoxSize = 5;

  VSplitPane(VContainerPane* parent, bool verticalBar, bool horizontalBar, bool topBottomSplittable,
             bool leftRightSplittable);

  // --- Scroller operations ---
  /// -983, -978, -977, -975 and -974; the others as the scroller. Without a
  /// parent every message answers false.
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override;
  /// A pane with the same bars and splittable flags, then CopyFrom.
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;
  /// The pane's own copy, clones of the attached views and the scrolled
  /// pane, and the flags, minimum sizes and corner modes. The halves of a
  /// split source are not copied.
  void CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) override;
  /// A split pane passes it to both halves. Hiding deletes the bar's
  /// splitter box; showing brings it back while splitting is wanted.
  void ShowHorizontalBar(bool show, bool relayout) override;
  void ShowVerticalBar(bool show, bool relayout) override;
  /// The own scrolled pane, else the first half's, down the tree.
  VScrollablePane* GetScrolledPane() const override;
  /// Places the scrolled pane and every attached view, box and bar; a split
  /// pane places its halves and the separator, keeping the halves'
  /// proportions.
  void Layout(int32_t redrawMode) override;
  /// The scrolled pane scrolls its pixels; the headers and bands follow.
  void ScrollContentBy(VGraphicsPort* port, int32_t dx, int32_t dy) override;
  /// Shifts the scroll positions of the scrolled pane, the headers and the
  /// bands, without drawing.
  void OffsetScroll(int32_t dx, int32_t dy) override;
  /// The background, and the grow box when the layout left room for it.
  void DrawContent(VGraphicsPort* port) override;
  void Close() override;
  void RemoveChild(VPane* pane) override;

  // --- Splitting ---
  virtual void SetLeftRightSplittable(bool wanted, bool relayout);
  virtual void SetTopBottomSplittable(bool wanted, bool relayout);
  bool IsLeftRightSplittable() const { return leftRightSplittable_; }
  bool IsTopBottomSplittable() const { return topBottomSplittable_; }
  /// Splits at the position (the first half's height or width). Refused
  /// when split already, without a scrolled pane, for a negative position,
  /// or when the minimum half size does not fit twice.
  virtual bool Split(bool topBottom, int32_t position);
  /// Moves the content into a new first half and clones it into a second.
  virtual void MoveIntoHalves();
  /// Removes one half; this pane takes over the other's content.
  virtual void Unsplit(bool removeFirst);
  /// Left, top, right and bottom minimum sizes of the halves for a move.
  virtual void GetMinimumHalfSizes(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
  /// Moves the separator by delta, within the minimum half size.
  virtual void ApplySplitMove(int32_t delta);
  /// -1 is no limit.
  virtual void SetMinimumHalfSizes(int32_t width, int32_t height);
  void GetMinimumHalfSizeSettings(int32_t* width, int32_t* height) const;
  /// Moves the separator, or removes the half that would get too small.
  void MoveSplitBy(int32_t delta);
  /// Appends the unsplit panes of the tree, first halves before second.
  void CollectLeaves(std::vector<VSplitPane*>& leaves);
  /// The scrolled pane of the tree that has the focus, or null (-974).
  VScrollablePane* GetFocusedScrolledPane();

  bool IsSplit() const { return separatorBar_ != nullptr; }
  bool IsSplitTopBottom() const { return splitTopBottom_; }
  VSplitPane* GetFirstHalf() const { return firstHalf_; }
  VSplitPane* GetSecondHalf() const { return secondHalf_; }
  VSplitPane* GetEnclosingPane() const { return enclosingPane_; }
  VSplitterBar* GetSeparator() const { return separatorBar_; }
  VSplitterBar* GetLeftRightBox() const { return leftRightBox_; }
  VSplitterBar* GetTopBottomBox() const { return topBottomBox_; }

  // --- Tree queries ---
  VSplitPane* GetTopPane();
  /// An unsplit pane that touches that edge of the top of its tree.
  bool IsAtTopEdge() const;
  bool IsAtBottomEdge() const;
  bool IsAtLeftEdge() const;
  bool IsAtRightEdge() const;
  bool IsAtTopLeft() const { return IsAtTopEdge() && IsAtLeftEdge(); }
  bool IsAtTopRight() const { return IsAtTopEdge() && IsAtRightEdge(); }
  bool IsAtBottomLeft() const { return IsAtBottomEdge() && IsAtLeftEdge(); }
  bool IsAtBottomRight() const { return IsAtBottomEdge() && IsAtRightEdge(); }

  // --- Attached views, one family over the points ---
  /// Ignored while split. The previous view is closed and deleted; the new
  /// one becomes a child.
  virtual void SetView(VSplitView point, VPane* view, bool relayout);
  /// Takes the view out without deleting it; null when none.
  VPane* DetachView(VSplitView point, bool relayout);
  /// Shows or hides the view and sets its layout visibility alike.
  virtual void ShowView(VSplitView point, bool show, bool relayout);
  VPane* GetView(VSplitView point) const { return views_[point]; }
  bool IsViewShown(VSplitView point) const;

  /// Unchanged modes do nothing; a change lays the pane out again.
  void SetCornerMode(VSplitCorner corner, int32_t mode);
  int32_t GetCornerMode(VSplitCorner corner) const { return cornerModes_[corner]; }

  // Named forms of the family.
  virtual void SetColumnHeaderView(VPane* v, bool r) { SetView(kSplitColumnHeader, v, r); }
  virtual void SetRowHeaderView(VPane* v, bool r) { SetView(kSplitRowHeader, v, r); }
  virtual void SetColumnBandView(VPane* v, bool r) { SetView(kSplitColumnBand, v, r); }
  virtual void SetTopLeftCornerView(VPane* v, bool r) { SetView(kSplitTopLeftCorner, v, r); }
  virtual void SetRowBandView(VPane* v, bool r) { SetView(kSplitRowBand, v, r); }
  virtual void SetBottomRightCornerView(VPane* v, bool r) { SetView(kSplitBottomRightCorner, v, r); }
  virtual void SetTopRightCornerView(VPane* v, bool r) { SetView(kSplitTopRightCorner, v, r); }
  virtual void SetBottomLeftCornerView(VPane* v, bool r) { SetView(kSplitBottomLeftCorner, v, r); }
  virtual void SetHorizontalBarLeadView(VPane* v, bool r) { SetView(kSplitHorizontalBarLead, v, r); }
  virtual void SetVerticalBarLeadView(VPane* v, bool r) { SetView(kSplitVerticalBarLead, v, r); }
  virtual void SetScrollBarCornerView(VPane* v, bool r) { SetView(kSplitScrollBarCorner, v, r); }

  virtual void ShowColumnHeaderView(bool s, bool r) { ShowView(kSplitColumnHeader, s, r); }
  virtual void ShowRowHeaderView(bool s, bool r) { ShowView(kSplitRowHeader, s, r); }
  virtual void ShowTopLeftCornerView(bool s, bool r) { ShowView(kSplitTopLeftCorner, s, r); }
  virtual void ShowColumnBandView(bool s, bool r) { ShowView(kSplitColumnBand, s, r); }
  virtual void ShowRowBandView(bool s, bool r) { ShowView(kSplitRowBand, s, r); }
  virtual void ShowBottomRightCornerView(bool s, bool r) { ShowView(kSplitBottomRightCorner, s, r); }
  virtual void ShowTopRightCornerView(bool s, bool r) { ShowView(kSplitTopRightCorner, s, r); }
  virtual void ShowBottomLeftCornerView(bool s, bool r) { ShowView(kSplitBottomLeftCorner, s, r); }
  virtual void ShowHorizontalBarLeadView(bool s, bool r) { ShowView(kSplitHorizontalBarLead, s, r); }
  virtual void ShowVerticalBarLeadView(bool s, bool r) { ShowView(kSplitVerticalBarLead, s, r); }
  virtual void ShowScrollBarCornerView(bool s, bool r) { ShowView(kSplitScrollBarCorner, s, r); }

  VPane* DetachColumnHeaderView(bool r) { return DetachView(kSplitColumnHeader, r); }
  VPane* DetachRowHeaderView(bool r) { return DetachView(kSplitRowHeader, r); }
  VPane* DetachColumnBandView(bool r) { return DetachView(kSplitColumnBand, r); }
  VPane* DetachRowBandView(bool r) { return DetachView(kSplitRowBand, r); }
  VPane* DetachTopLeftCornerView(bool r) { return DetachView(kSplitTopLeftCorner, r); }
  VPane* DetachTopRightCornerView(bool r) { return DetachView(kSplitTopRightCorner, r); }
  VPane* DetachBottomLeftCornerView(bool r) { return DetachView(kSplitBottomLeftCorner, r); }
  VPane* DetachBottomRightCornerView(bool r) { return DetachView(kSplitBottomRightCorner, r); }
  VPane* DetachHorizontalBarLeadView(bool r) { return DetachView(kSplitHorizontalBarLead, r); }
  VPane* DetachVerticalBarLeadView(bool r) { return DetachView(kSplitVerticalBarLead, r); }
  VPane* DetachScrollBarCornerView(bool r) { return DetachView(kSplitScrollBarCorner, r); }

  VPane* ColumnHeaderView() const { return GetView(kSplitColumnHeader); }
  VPane* RowHeaderView() const { return GetView(kSplitRowHeader); }
  VPane* ColumnBandView() const { return GetView(kSplitColumnBand); }
  VPane* RowBandView() const { return GetView(kSplitRowBand); }
  VPane* TopLeftCornerView() const { return GetView(kSplitTopLeftCorner); }
  VPane* TopRightCornerView() const { return GetView(kSplitTopRightCorner); }
  VPane* BottomLeftCornerView() const { return GetView(kSplitBottomLeftCorner); }
  VPane* BottomRightCornerView() const { return GetView(kSplitBottomRightCorner); }
  VPane* HorizontalBarLeadView() const { return GetView(kSplitHorizontalBarLead); }
  VPane* VerticalBarLeadView() const { return GetView(kSplitVerticalBarLead); }
  VPane* ScrollBarCornerView() const { return GetView(kSplitScrollBarCorner); }

  bool IsColumnHeaderViewShown() const { return IsViewShown(kSplitColumnHeader); }
  bool IsRowHeaderViewShown() const { return IsViewShown(kSplitRowHeader); }
  bool IsColumnBandViewShown() const { return IsViewShown(kSplitColumnBand); }
  bool IsRowBandViewShown() const { return IsViewShown(kSplitRowBand); }
  bool IsTopLeftCornerViewShown() const { return IsViewShown(kSplitTopLeftCorner); }
  bool IsTopRightCornerViewShown() const { return IsViewShown(kSplitTopRightCorner); }
  bool IsBottomLeftCornerViewShown() const { return IsViewShown(kSplitBottomLeftCorner); }
  bool IsBottomRightCornerViewShown() const { return IsViewShown(kSplitBottomRightCorner); }
  bool IsHorizontalBarLeadViewShown() const { return IsViewShown(kSplitHorizontalBarLead); }
  bool IsVerticalBarLeadViewShown() const { return IsViewShown(kSplitVerticalBarLead); }
  bool IsScrollBarCornerViewShown() const { return IsViewShown(kSplitScrollBarCorner); }

  /// The layout found the pane at its window's grow-box corner.
  bool IsAtGrowBoxCornerFlag() const { return atGrowBoxCorner_; }

 private:
  void LayoutUnsplit(int32_t redrawMode);
  void LayoutSplit(int32_t redrawMode);
  /// -978: a drag from the box; the split's answer.
  bool SplitFromBox(VSplitterBar* box, VEventState& event);
  /// -977: a drag of the separator, then MoveSplitBy.
  void DragSeparator(VEventState& event);
  /// Makes or deletes a splitter box as the wish and the bar say.
  void UpdateBox(bool topBottom);
  /// A split pane hands a setting to both halves (through the virtual
  /// call); false when the pane is not split.
  bool PassToHalves(void (VSplitPane::*set)(bool, bool), bool value, bool relayout);
  /// Moves every child of `from` but `except` into `to`, quietly.
  static void MoveChildren(VContainerPane* from, VContainerPane* to, const VPane* except);
  /// Hands the scrolled pane, bars, boxes, views and splittable flags of
  /// this pane to `to`; with `settings`, the minimum sizes and corner
  /// modes too.
  void HandContentTo(VSplitPane* to, bool settings);

  VSplitPane* enclosingPane_ = nullptr;  // not owned
  VSplitPane* firstHalf_ = nullptr;      // a child
  VSplitPane* secondHalf_ = nullptr;     // a child
  VSplitterBar* separatorBar_ = nullptr; // a child, exactly while split
  VSplitterBar* leftRightBox_ = nullptr; // a child
  VSplitterBar* topBottomBox_ = nullptr; // a child
  std::array<VPane*, kSplitViewCount> views_{};  // children
  int32_t minHalfWidth_ = -1;
  int32_t minHalfHeight_ = -1;
  bool splitTopBottom_ = false;
  bool leftRightSplittable_ = false;
  bool topBottomSplittable_ = false;
  bool atGrowBoxCorner_ = false;
  std::array<uint8_t, 4> cornerModes_{5, 5, 5, 5};
};
