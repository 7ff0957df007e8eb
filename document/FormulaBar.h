#pragma once

#include <cstdint>

#include "panes/VControl.h"
#include "panes/VDragTracker.h"

class FormulaField;
class SheetArea;
class VGraphicsPort;
class VScrollerPane;

/// The tool bar item in which the current cell's entry is typed: a framed
/// control around a scroller that shows the formula field, as tall as a
/// whole number of text lines (1 to 8). Dragging its bottom edge changes
/// the number of lines.
class FormulaBar : public VControl {
 public:
  static constexpr int32_t kMinLines = 1;
  static constexpr int32_t kMaxLines = 8;
  /// The frame around the lines: 3 pixels above and below.
  static constexpr int32_t kFrameHeight = 6;
  /// The bottom pixels that start the height tracker.
  static constexpr int32_t kGripHeight = 2;
  static constexpr int32_t kResizeCursor = 9009;
  /// The port's font whose line height the bar's lines take.
  static constexpr int32_t kLineFontCode = 5;
  /// The bar's command in a Talo window and in a Lumo one.
  static constexpr int32_t kTaloCommand = 52;
  static constexpr int32_t kLumoCommand = 223;

  /// One line high, as wide as it is now; a Japanese or Korean system's
  /// field takes that system's font at 12 points.
  FormulaBar(VContainerPane* owner, VGraphicsPort* port, int32_t commandNumber);

  // --- Pane slots ---
  /// As wide as the parent leaves right of x, less 6; the scroller fills
  /// the frame.
  void MoveTo(int32_t x, int32_t y, int32_t redrawMode) override;
  /// The edit-field frame, disabled without an enabled command.
  void DrawContent(VGraphicsPort* port) override;
  /// In the bottom 2 pixels the height tracker runs; above them a control
  /// click.
  bool MouseDown(VEventState& event) override;
  /// The resize cursor over the bottom 2 pixels, the default above.
  int32_t GetCursorAt(VEventState& event) override;
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;
  /// The source's line count and area, then the control's copy.
  void CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) override;
  /// The command's value is a text.
  void EnsureCommandValue() override;

  // --- The bar's own ---
  void SetArea(SheetArea* area);
  SheetArea* GetArea() const;
  FormulaField* GetField() const { return field_; }
  int32_t GetLineCount() const { return lineCount_; }
  int32_t GetLineHeight() const { return lineHeight_; }
  /// Takes the count: the bar's height follows, then the tool bar holding
  /// it and the dock lay out again.
  void SetLineCount(int32_t count);

 private:
  /// Whether the point (bar coordinates) lies in the bottom 2 pixels.
  bool InGrip(VEventState& event);
  /// The scroller at (2, 2), filling the frame.
  void FitScroller();

  int16_t lineCount_ = kMinLines;
  int16_t lineHeight_ = 0;
  VScrollerPane* scroller_ = nullptr;  // a child
  FormulaField* field_ = nullptr;      // the scroller's pane
};

/// Drags the formula bar's bottom edge: a grey line where the new bottom
/// would be, snapped to whole lines between 1 and 8.
class FormulaBarHeightTracker : public VDragTracker {
 public:
  /// The event's point is in the bar's coordinates.
  FormulaBarHeightTracker(FormulaBar* bar, const VEventState& mouseEvent);

  /// Inverting paint, black, 50 % grey, 3 pixels wide.
  void BeginTracking(VGraphicsPort* port) override;
  /// The line moves to the count the summed movement reaches.
  void TrackMove(VGraphicsPort* port, VPane* oldTarget, VPane* newTarget, int32_t dx,
                 int32_t dy) override;
  /// Copy mode, solid, 1 pixel again.
  void EndTracking(VGraphicsPort* port, VPane* target) override;
  void DrawFeedback(VGraphicsPort* port, bool erase) override;

  /// The feedback line lies this far below the last line.
  static constexpr int32_t kFeedbackOffset = 4;

  /// Lines for a pointer at y in the bar: (y - h/2)/h + 1, both divisions
  /// truncating, within 1 to 8.
  static int32_t LinesAt(int32_t y, int32_t lineHeight);
  int32_t GetLineCount() const { return lineCount_; }
  /// Where the feedback line is drawn, in the bar's coordinates.
  int32_t GetFeedbackY() const { return lineHeight_ * lineCount_ + kFeedbackOffset; }

 private:
  int32_t lineHeight_;
  int32_t lineCount_;
  int32_t width_ = 0;
  /// The pointer in the bar, moved by the summed movement.
  int32_t y_ = 0;
};
