#pragma once

#include <cstdint>

#include "panes/VPane.h"

class VScrollerPane;

/// Parts of a scroll bar, as HitTest answers them and as they are drawn.
enum VScrollBarPart : int32_t {
  kBarPartNone = 0,
  kBarPartBackArrow = 1,
  kBarPartForwardArrow = 2,
  kBarPartPageBack = 3,
  kBarPartPageForward = 4,
  kBarPartThumb = 5,
  kBarPartFrame = 6,
};

/// A scroll bar drawn by the look: two arrows, a track with the page areas
/// and a thumb that can follow the visible part. It scrolls nothing itself:
/// every press ends in -989 (horizontal) or -988 (vertical) sent to its
/// parent, the scroller, which scrolls and sets the bar's value.
///
/// Positions run along the bar (x for a horizontal bar, y for a vertical
/// one). With thickness t and length L the forward arrow is [L - t, L) and
/// the back arrow [0, t), or [L - 2t + 1, L - t + 1) when the look puts the
/// arrows together.
class VScrollBarPane : public VPane {
 public:
  /// Out of sight at (-1000, -1000) until the scroller lays it out.
  VScrollBarPane(VContainerPane* parent, bool horizontal);

  /// The thickness is always the look's: a horizontal bar takes
  /// (width, thickness), a vertical one (thickness, height).
  void SetSize(int32_t width, int32_t height, int32_t redrawMode) override;
  /// The new look may have another thickness.
  void SetAppearance(int16_t appearance) override;
  void DrawContent(VGraphicsPort* port) override;
  /// Tracks the press until the button goes up; always true.
  bool MouseDown(VEventState& event) override;
  void MouseWheel(VEventState&) override {}
  void OnActivate(bool) override {}

  /// An inactive bar has no range and is not shown either.
  virtual void SetActive(bool active, int32_t redrawMode);

  /// Limited to 0..maximum.
  void SetValue(int32_t value, int32_t redrawMode);
  /// A negative maximum becomes 0.
  void SetMaximum(int32_t maximum, int32_t redrawMode);
  void SetPage(int32_t page, int32_t redrawMode);
  void SetDisabled(bool disabled);
  /// Whether the pressed part is drawn pressed (on at first).
  void SetHighlightPressed(bool highlight) { highlightPressed_ = highlight; }

  /// The part (VScrollBarPart) under a pane-local point; 0 outside.
  int32_t HitTest(int32_t x, int32_t y);
  /// The thumb's start and end along the bar; the whole track for an
  /// inactive or disabled bar.
  void GetThumbBounds(int32_t* start, int32_t* end);
  /// The bar is long enough for its arrows and thumb.
  bool HasRoomForThumb();

  int32_t GetValue() const { return value_; }
  int32_t GetMaximum() const { return maximum_; }
  int32_t GetPage() const { return page_; }
  int32_t GetThumbLength() const { return thumbLength_; }
  int32_t GetTrackLength() const { return trackLength_; }
  int32_t GetPressedPart() const { return pressedPart_; }
  bool IsHorizontal() const { return horizontal_; }
  bool IsActive() const { return active_; }
  bool IsDisabled() const { return disabled_; }
  bool IsArrowsTogether() const { return arrowsTogether_; }
  /// 0x00BBGGRR.
  uint32_t GetTrackColor() const { return trackColor_; }

 private:
  /// Thumb and track lengths from the look, the length and the page.
  void RecomputeThumb();
  /// t, the side across the bar.
  int32_t Thickness() const;
  /// L, the side along the bar.
  int32_t Length() const;
  /// The state a part is drawn in (VLookState).
  int32_t PartState(int32_t part) const;
  /// Draws one part (VScrollBarPart) through the look.
  void DrawPart(VGraphicsPort* port, int32_t part);
  /// The box of a part along the bar, [start, end).
  void PartSpan(int32_t part, int32_t* start, int32_t* end);
  /// The bar drawn at once, through the scroller's batch port when it
  /// keeps one.
  void Redraw();
  /// The scroller the bar belongs to; null under any other parent.
  VScrollerPane* Scroller() const;
  /// The mouse along (p) and across (q) the bar, pane-local.
  void MouseAlongAcross(int32_t* along, int32_t* across);
  /// What a press on a part other than the thumb scrolls by; 0 without
  /// content to ask.
  int32_t StepOf(int32_t part);
  /// Thumb drag: the delta of one pass, or false to ignore the pass.
  bool ThumbDelta(int32_t along, int32_t across, int32_t press, int32_t value0,
                  int32_t* lastAlong, int32_t* delta);
  /// Arrows and page areas: the delta of one pass, or false when nothing
  /// scrolls in it.
  bool PartDelta(int32_t part, int32_t along, int32_t across, int32_t* delta);
  /// Sends the delta to the parent unless the value stands at that end
  /// already; the delta is limited to the range. False when the bar went.
  bool SendDelta(int64_t delta);

  int32_t maximum_ = 0;
  int32_t value_ = 0;
  int32_t page_ = 0;
  int32_t thumbLength_ = 0;
  int32_t trackLength_ = 0;
  int32_t pressedPart_ = kBarPartNone;
  bool horizontal_ = false;
  bool highlightPressed_ = true;
  bool active_ = false;
  bool disabled_ = false;
  bool arrowsTogether_ = false;
  uint32_t trackColor_ = 0;
};
