#pragma once

#include <cstdint>

#include "foundation/strings/VUniStr.h"
#include "panes/VScrollablePane.h"

class VGraphicsPort;
class VScrollerPane;
class VString;
class VValueArray;

/// The height of a drop-down list's rows: the screen's horizontal
/// resolution x 10 / 72, truncated, + 4 (17 at 96 dots per inch), so a
/// 10-point name fits with a little air.
int16_t DropDownRowHeight();

/// The open list of a drop-down list: its choices one per row inside a
/// scroller in the popup window. The row under the mouse, or the one the
/// arrow keys reach, is the current choice; typing a few letters quickly
/// finds the choice that begins with them.
///
/// The choices are the command's value provider; the pane never owns them.
/// It reports to the control up the chain: -1000 when a key picked a
/// choice, -994 when a click ended, each with the list pane as the sender.
class VPopupListPane : public VScrollablePane {
 public:
  /// Type-ahead starts afresh after this many ticks without a key.
  static constexpr uint32_t kTypeAheadRestart = 15;
  /// Outside the pane a held button scrolls one row at most this often.
  static constexpr uint32_t kAutoScrollInterval = 2;
  /// Font lists show each name in its own face at this size.
  static constexpr int32_t kFontListPoints = 10;

  /// Fills the scroller's width, leaves out its horizontal bar and sizes
  /// the image without scrolling. The scroller takes the pane with
  /// SetScrolledPane.
  VPopupListPane(VScrollerPane* scroller, VValueArray* choices, bool fontList);

  /// The font a choice's text is drawn in: a font list's name in its own
  /// face at kFontListPoints, any other choice in the field font.
  static void SetChoiceFont(VGraphicsPort* port, VString& text, bool fontList);

  // --- Pane slots ---
  /// The background, then each visible row as a list item; the current one
  /// pushed.
  void DrawContent(VGraphicsPort* port) override;
  /// The row under the mouse becomes current.
  void MouseWithin(VEventState& event) override;
  /// Follows the mouse while the button is down, scrolling a row at a time
  /// outside the pane; the release asks to close (-994). Handled.
  bool MouseDown(VEventState& event) override;
  /// Asks to close (-994). Handled.
  bool MouseUp(VEventState& event) override;
  /// Scroll keys, Up and Down, and type-ahead. A VKeyAnswer.
  int32_t KeyDown(VKeyStroke& key) override;

  // --- Scrolling by whole rows ---
  int32_t GetVerticalLineStep(bool backwards) override;
  /// 1 to rowHeight becomes a row; larger amounts are cut to whole rows.
  int32_t AdjustScrollDeltaY(int32_t dy) override;

  // --- The list ---
  /// The image takes one row per choice and the scroller shows its
  /// vertical bar only when they do not all fit; with scrollToCurrent the
  /// current choice is brought into view.
  void UpdateImage(bool scrollToCurrent);
  /// Makes the choice current and brings its row into view: scrolled to
  /// its top when above, to its bottom when below; a visible row that was
  /// not current is redrawn at once.
  void ScrollToChoice(int32_t index);
  /// ScrollToChoice, then -1000: the control takes the choice at once.
  void SelectChoice(int32_t index);
  /// The text typed so far; empty once cleared.
  VString& GetTypeAhead() { return typeAhead_; }
  void ClearTypeAhead();

  VValueArray* GetChoices() const { return choices_; }
  int16_t GetRowHeight() const { return rowHeight_; }
  bool IsFontList() const { return fontList_; }
  /// The current choice; 0 for none.
  int32_t GetCurrentChoice() const;

 private:
  int32_t CountChoices() const;
  /// The 1-based row at a content y; 0 above the first row, count + 1 and
  /// more below the last.
  int32_t RowAt(int32_t y) const;
  /// Redraws one row at once; nothing for a row that is not a choice.
  void RedrawRow(int32_t index);
  /// Makes the row current and redraws the old and the new at once.
  void MakeCurrent(int32_t index);
  /// Sends a vertical scroll to the scroller.
  void ScrollRows(int32_t dy);
  /// Adds the key's character to the type-ahead text and selects what it
  /// finds. Handled.
  int32_t TypeAhead(VKeyStroke& key);
  /// The first choice beginning with the type-ahead text: after the
  /// current one, then from the first, exactly, then the nearest; -1 for
  /// none.
  int32_t FindTypeAhead();
  /// Sends a message up the chain with the pane as the sender.
  bool Send(int32_t code, intptr_t argument);

  VValueArray* choices_;  // the command's provider, not owned
  int16_t rowHeight_;
  VUniStr255 typeAhead_;
  uint32_t lastKeyTick_ = 0;
  bool fontList_;
};
