#pragma once

#include <cstdint>

#include "panes/VPane.h"
#include "platform/tbport/TextEdit.h"

class VEventState;
class VGraphicsPort;
class VKeyFilter;
class VKeyStroke;
class VRectShape;
class VString;

/// The one-line editor an edit field or an editable drop-down list puts
/// inside its frame while it has the focus: a plain pane over one styled
/// text-edit record of the porting layer, in the look's field font scaled
/// to the screen. The record's destination and view rectangles are both the
/// pane's box in window coordinates.
///
/// The owner runs the focus protocol: TakeFocus and LoseFocus only switch
/// the record and the pane's focus flag, and send no message. Drawing goes
/// through the offscreen world the text-edit panes share (TextEditModule),
/// read afresh at every draw; a field that finds it missing or smaller than
/// itself replaces it. Nothing puts more than kMaxFieldLength bytes into
/// the record.
class VTextFieldPane : public VPane {
 public:
  /// The most text the field holds, in Mac-character-set bytes.
  static constexpr int32_t kMaxFieldLength = 32000;

  /// Sized 5 x 5 at (0, 0) without a frame, until the owner sizes it.
  VTextFieldPane(VContainerPane* parent, const VRectShape* frame);
  /// Deletes an owned filter and disposes of the record.
  ~VTextFieldPane() override;

  // --- Pane slots ---
  /// The pane's move; both record rectangles follow the origin.
  void MoveTo(int32_t x, int32_t y, int32_t redrawMode) override;
  /// The pane's resize; both record rectangles take the new size.
  void SetSize(int32_t width, int32_t height, int32_t redrawMode) override;
  /// Through the shared offscreen world, copied to the port's context.
  void DrawContent(VGraphicsPort* port) override;
  /// Mode 2 draws straight into the window on white while focused (and
  /// nothing otherwise); the other modes are the pane's.
  void InvalidateRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t mode) override;
  /// The filter's click handling, or Click. Handled.
  bool MouseDown(VEventState& event) override;
  /// The filter's key handling, or OwnKeyDown. A VKeyAnswer.
  int32_t KeyDown(VKeyStroke& key) override;
  void LoseFocus(VPane* newFocus) override;
  void TakeFocus() override;
  /// Edit commands 1 to 7 are answered here; others go up the chain.
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override;
  void Activate(bool active) override;
  /// Blinks the caret while focused.
  void IdleTree(bool mouseDown) override;
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;
  /// Only 'TEXT'.
  bool AcceptsScrapType(uint32_t type) override;
  /// As a text-edit pane's, plus undo while modified.
  int32_t GetEditFlags() override;

  // --- Text and values ---
  /// Replaces the whole text; null (or a null string) leaves it empty. The
  /// caret goes to 0. Text beyond kMaxFieldLength bytes is cut.
  void SetText(VString* text);
  /// The whole text; an empty text empties the string.
  void GetText(VString& text);
  /// Through the filter when there is one, else SetText.
  void SetValue(VString& text);
  /// Through the filter when there is one, else GetText.
  void GetValue(VString& text);
  /// The parent control's command value back into the field; not modified.
  void Revert();

  // --- Selection ---
  void GetSelection(int32_t* start, int32_t* end) const;
  int32_t GetSelectionStart() const;
  /// Only while shown, not hidden and focused; drawn at once.
  void SetSelection(int32_t start, int32_t end);
  void SelectAll();

  // --- Editing ---
  /// The key handling without the filter: 0 handled, 1 not handled.
  int32_t OwnKeyDown(VKeyStroke& key);
  /// The click handling without the filter: the record follows the mouse
  /// while focused; the field never asks for the focus itself.
  void Click(VEventState& event);
  /// 0 left, 1 centred, 2 right, any other the record's default.
  void SetAlignment(int32_t kind);

  // --- State ---
  bool GetModified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }
  bool AcceptsReturn() const { return acceptsReturn_; }
  /// With it, Return inserts a carriage return instead of going to the
  /// owner.
  void SetAcceptsReturn(bool accepts) { acceptsReturn_ = accepts; }
  /// Deletes the previous filter when the field owned it.
  void SetKeyFilter(VKeyFilter* filter, bool owned);
  VKeyFilter* GetKeyFilter() const { return keyFilter_; }
  /// The porting layer's record, for the filter and for tests.
  tbport::ToolboxTextEdit GetTextRecord() const { return textRecord_; }

 private:
  /// The pane's box in window coordinates, within 16 bits.
  ToolboxRect WindowBox() const;
  /// Both record rectangles become the box; line breaks again.
  void PlaceRecord();
  /// Shown, not hidden and focused: the field edits only then.
  bool IsEditing() const;
  /// Inserts as much of the bytes as keeps the text within the limit.
  void InsertLimited(const uint8_t* bytes, int32_t count);
  /// The row of the key table; handled or not.
  bool HandleKey(VKeyStroke& key);
  bool TypeCharacter(VKeyStroke& key);
  void MoveLeft(bool shift);
  void MoveRight(bool shift);
  /// The edit command of a message code; false for other codes.
  bool RunEditCommand(int32_t code);
  void Paste();

  tbport::ToolboxTextEdit textRecord_ = 0;  // owned
  bool modified_ = false;
  bool activeStart_ = false;
  bool acceptsReturn_ = false;
  bool ownsFilter_ = false;
  VKeyFilter* keyFilter_ = nullptr;  // owned when ownsFilter_

  // --- Edit field: length limit ---
 public:
  /// The most bytes typing, pasting and SetText leave in the field (at
  /// most kMaxFieldLength): an owner whose value holds less says so, and
  /// what the user sees is then what is stored.
  void SetMaxLength(int32_t bytes);
  int32_t GetMaxLength() const { return maxLength_; }

 private:
  int32_t maxLength_ = kMaxFieldLength;
};
