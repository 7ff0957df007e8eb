#pragma once

#include <cstdint>

#include "panes/VScrollablePane.h"
#include "platform/tbport/Offscreen.h"
#include "platform/tbport/TextEdit.h"
#include "platform/tbport/ToolboxTypes.h"

class VEventState;
class VKeyFilter;
class VKeyStroke;
class VResourceFile;
class VString;

/// The most text a pane holds, in Mac-character-set bytes. Every way text
/// comes in is cut to it; the record itself would take a little more.
constexpr int32_t kTextEditPaneMaxBytes = 32000;

/// Sides of the record's selection that touch an end of the text
/// (GetCaretEdges).
enum VCaretEdge : int32_t {
  kCaretAtTextEnd = 1,
  kCaretAtTextStart = 16,
};

/// Where SetAlignment puts the lines; any other value is the record's
/// default.
enum VTextAlignment : int32_t {
  kTextAlignLeft = 0,
  kTextAlignCenter = 1,
  kTextAlignRight = 2,
};

/// A multi-line text editor: a scrollable pane over one text-edit record of
/// the porting layer (single-style, or styled in runs), kept in step with
/// the pane's box, scroll position and image size. It draws through an
/// offscreen world, blinks the caret, handles its own keys with Shift
/// selection and the edit commands 1 to 7, and lets an optional key filter
/// see keys, clicks and values first.
///
/// The record's rectangles are in window coordinates, in 16 bits: a pane
/// whose origin lies beyond that range clamps them rather than wrap.
///
/// Buffered drawing either uses a world the pane owns or, while the pane is
/// marked as sharing, the module's shared world (gTextEditSharedWorld),
/// looked up afresh at every draw: no pane keeps the shared world between
/// draws, as a text field may replace it at any time.
class VTextEditPane : public VScrollablePane {
 public:
  /// A scrollable pane on the parent fitted to its width, with a record of
  /// font 1, plain, size 12. Focusable, with the text cursor, when flagA or
  /// flagB is set.
  VTextEditPane(VContainerPane* parent, bool flagA, bool flagB, bool singleStyle);
  /// Disposes of the record, a private world and the key filter.
  ~VTextEditPane() override;

  // --- Pane overrides ---
  void SetSize(int32_t width, int32_t height, int32_t redrawMode) override;
  void UpdateOrigin(bool parentScrolls) override;
  /// Draws the record through the offscreen world.
  void DrawContent(VGraphicsPort* port) override;
  /// The filter's click handling, else Click. Answers true.
  bool MouseDown(VEventState& event) override;
  /// The filter's key handling, else OwnKeyDown. A VKeyAnswer.
  int32_t KeyDown(VKeyStroke& key) override;
  void LoseFocus(VPane* newFocus) override;
  void TakeFocus() override;
  /// Edit commands 1 to 7 are handled here and answered true; everything
  /// else goes to the parent.
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override;
  void Activate(bool active) override;
  /// Blinks the caret while the pane has the focus.
  void IdleTree(bool mouseDown) override;
  /// Only 'TEXT'.
  bool AcceptsScrapType(uint32_t type) override;
  /// VEditFlag bits; undo and redo are never offered.
  int32_t GetEditFlags() override;

  // --- Scrollable overrides ---
  /// The height of the line just above (backwards) or below the view's
  /// top; 20 without one.
  int32_t GetVerticalLineStep(bool backwards) override;
  void ScrollTo(int32_t x, int32_t y, bool notifyScroller, int32_t barRedrawMode) override;
  void SetImageSize(int32_t width, int32_t height, bool adjust, intptr_t argument) override;
  /// The record's rectangles follow at the next draw.
  void OffsetScroll(int32_t dx, int32_t dy) override;
  /// The scroller moved the pixels: the record's rectangles follow at once.
  void ScrollContentBy(VGraphicsPort* port, int32_t dx, int32_t dy) override;

  /// The pane's own key handling, without the filter. A VKeyAnswer.
  virtual int32_t OwnKeyDown(VKeyStroke& key);

  // --- Text ---
  /// An empty string clears; others go in as Mac-character-set bytes.
  void SetText(VString& text, bool replaceAll);
  /// Replaces the selection (with replaceAll the whole text) by the bytes,
  /// cut to what fits. Leaves the modified flag alone.
  void SetTextBytes(const uint8_t* bytes, int32_t length, bool replaceAll);
  /// Deletes the selection (with replaceAll the whole text); modified.
  void Clear(bool replaceAll);
  /// The selection's or the whole text's bytes, as Mac characters.
  void GetText(VString& text, bool selectionOnly);
  /// Copies at most `length` bytes; answers how many it copied.
  int32_t CopyTextBytes(uint8_t* buffer, int32_t length, bool selectionOnly);
  /// Selection end - start, or the text's length.
  int32_t GetLength(bool selectionOnly);
  void GetSelection(int32_t* start, int32_t* end);
  int32_t GetSelectionStart();
  /// Keeps the pair, clamped to the text, for the next activation; shows it
  /// at once while the pane is visible and focused.
  void SetSelection(int32_t start, int32_t end);
  /// The character at a 1-based position as UTF-16; 0 outside the text.
  char16_t GetCharAt(int32_t position);
  /// The line around a 0-based position: its start and end (the next CR or
  /// the text's end) and its text. False beyond the text.
  bool GetLineAt(VString& line, int32_t* position, int32_t* end);
  /// VCaretEdge bits of the selection's end.
  int32_t GetCaretEdges();
  bool GetModified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }
  /// The record draws into the pane's window port from now on.
  void SetPortFrom(VPane* pane);

  // --- Styles ---
  // A single-style record changes its own field; a styled record has the
  // style applied to the selection, or with selectionOnly false to the
  // whole text. All but SetFace and SetTextColor set the modified flag.
  void SetPlain(bool selectionOnly);
  void SetBold(bool on, bool selectionOnly);
  void SetItalic(bool on, bool selectionOnly);
  void SetUnderline(bool on, bool selectionOnly);
  void SetOutline(bool on, bool selectionOnly);
  void SetShadow(bool on, bool selectionOnly);
  void SetCondensed(bool on, bool selectionOnly);
  void SetExtended(bool on, bool selectionOnly);
  /// ToolboxFace bits.
  void SetFace(uint8_t face, bool selectionOnly);
  /// Points become pixels with scaleSizes unless inPixels.
  void SetFontSize(int32_t size, bool selectionOnly, bool inPixels);
  void SetFontName(VString& name, bool selectionOnly);
  /// A zero-terminated Mac-character-set name.
  void SetFontNameCString(const char* name, bool selectionOnly);
  /// A length-prefixed Mac-character-set name.
  void SetFontNamePascal(const uint8_t* name, bool selectionOnly);
  /// 0x00BBGGRR; a single-style record has no colour and ignores it.
  void SetTextColor(uint32_t color, bool selectionOnly);
  void SetTextColorCode(int32_t colorCode, bool selectionOnly);
  void SetTextColorRgb(uint8_t red, uint8_t green, uint8_t blue, bool selectionOnly);
  /// "MS Sans Serif" 8 points, plain.
  void SetDefaultFont();
  /// A VTextAlignment.
  void SetAlignment(int32_t kind);
  void SetLineHeight(int16_t height, int16_t ascent);
  void SetInsets(int16_t insetH, int16_t insetV);
  /// 0x00BBGGRR.
  void SetBackground(uint32_t color);
  void SetBackgroundCode(int32_t colorCode);
  void SetScaleSizes(bool scale) { scaleSizes_ = scale; }
  bool GetScaleSizes() const { return scaleSizes_; }

  // Getters: start and end -1 mean the selection; end 0 the style at start;
  // otherwise the style common to the range. Each answers true.
  /// In points with scaleSizes, else in pixels.
  bool GetFontSize(double* size, int32_t start, int32_t end);
  bool GetFontName(VString& name, int32_t start, int32_t end);
  /// 0 when the face differs over the range.
  bool GetFace(uint8_t* face, int32_t start, int32_t end);
  /// 0x00BBGGRR; 0 for a single-style record.
  bool GetTextColor(uint32_t* color, int32_t start, int32_t end);

  // --- Values and the key filter ---
  /// Takes ownership; deletes the previous filter.
  void SetKeyFilter(VKeyFilter* filter);
  VKeyFilter* GetKeyFilter() const { return keyFilter_; }
  /// Through the filter, else GetText.
  void GetValue(VString& value, bool selectionOnly);
  /// Through the filter, else SetText.
  void SetValue(VString& value, bool replaceAll);

  // --- Resources ---
  /// 'TEXT', 'styl' and help-text resources into a styled pane.
  void LoadFromResource(VResourceFile* file, uint32_t type, int16_t id, int32_t flags);
  /// 0 saved; -1 no file; -2 no style scrap; -3 no text.
  int32_t SaveToResource(VResourceFile* file, int16_t id);

  // --- Mouse ---
  /// The pane's own click: focus, then the record tracks the mouse,
  /// scrolling while it is dragged outside the view.
  void Click(VEventState& event);

  // --- Record and state, for filters, resources and the formula bar ---
  tbport::ToolboxTextEdit GetRecord() const { return record_; }
  bool IsSingleStyle() const { return singleStyle_; }
  bool GetFlagA() const { return flagA_; }
  bool GetFlagB() const { return flagB_; }
  void GetInsets(int16_t* insetH, int16_t* insetV) const;
  uint32_t GetBackground() const { return background_; }
  /// Follows the text's height: a new image size, and with redraw the pane
  /// drawn at once.
  void UpdateImageSize(bool redraw);
  /// Scrolls the record so that its selection shows, and the pane with it.
  void ScrollToSelection();

  // --- The offscreen world ---
  /// A marked pane draws through the module's shared world; an unmarked
  /// one through its own.
  bool IsSharingWorld() const { return sharesWorld_; }
  void SetSharingWorld(bool share);
  /// The pane's private world; 0 when it has none.
  ToolboxOffscreenWorld GetPrivateWorld() const { return privateWorld_; }

 private:
  /// Applies a face bit on or off.
  void SetFaceBit(uint8_t bit, bool on, bool selectionOnly);
  /// The style call over the selection or the whole text.
  void ApplyStyle(int16_t mode, const tbport::ToolboxTextStyle& style, bool selectionOnly);
  /// The style over [start, end) (see the getters); the parts that are the
  /// same over it stay in *mode. The selection is put back.
  bool StyleOver(int32_t start, int32_t end, int16_t* mode, tbport::ToolboxTextStyle* style);
  /// The filter's key and click handling.
  int32_t FilterKeyDown(VKeyStroke& key);
  void FilterMouseDown(VEventState& event);
  /// The record's click-loop call-back, and the pane's part of it: scrolls
  /// while the mouse is outside the view. False ends the tracking.
  static bool ClickLoop(tbport::ToolboxTextEdit record);
  bool FollowDrag();
  /// Line breaks, image size, the selection into view, redraw, modified.
  void AfterLayoutChange(bool setModified);
  /// The edit commands, each with the record's port current.
  void CutText();
  void CopyText();
  void PasteText();
  void ClearSelection();
  /// Shown, not hidden and focused.
  bool IsLive() const;
  /// The box less the insets, in window coordinates, in 16 bits.
  ToolboxRect ViewRect() const;
  /// The view, destination and selection rectangles follow the box and the
  /// scroll position; lines are laid out again when the destination moved.
  void SyncRects();
  /// The port the record draws into.
  ToolboxPort RecordPort() const;
  void DeleteKeyFilter();
  /// The world to draw through, made or replaced by the sharing rule; 0
  /// when none can be had.
  ToolboxOffscreenWorld WorldForDrawing(int32_t width, int32_t height);
  /// Shift with Up/Home and Down/End.
  void ExtendLineUp();
  void ExtendLineDown();
  /// Left and Right, with and without Shift.
  void MoveLeft(bool shift);
  void MoveRight(bool shift);
  /// Typing: true when at least one byte went in.
  bool TypeCharacter(const VKeyStroke& key);

  tbport::ToolboxTextEdit record_ = 0;
  uint32_t background_ = 0x00FFFFFF;
  int16_t pendingScrollX_ = 0;
  int16_t pendingScrollY_ = 0;
  int16_t insetH_ = 1;
  int16_t insetV_ = 1;
  bool singleStyle_ = true;
  bool scaleSizes_ = false;
  ToolboxOffscreenWorld privateWorld_ = 0;  // owned
  bool sharesWorld_ = false;
  // The first draw may found the shared world; later ones make their own.
  bool everDrawn_ = false;
  bool modified_ = false;
  bool activeStart_ = false;
  bool activeStartLine_ = false;
  bool flagA_ = false;
  bool flagB_ = false;
  VKeyFilter* keyFilter_ = nullptr;  // owned
  int16_t savedSelStart_ = 0;
  int16_t savedSelEnd_ = 0;
};
