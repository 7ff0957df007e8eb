#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/tbport/ToolboxTypes.h"

// The text-edit records of the porting layer: up to 32767 bytes of
// Mac-character-set text in one style (plain record) or in style runs
// (styled record), wrapped into lines inside the destination rectangle's
// width and shown inside the view rectangle of the record's port.
//
// A record is a number of the layer's handle table, 0 meaning none. Its
// fields (ToolboxTextEditRecord) are the record's own: callers read and
// write them between calls, as the panes do when they move the rectangles
// or point the record at another port, but never keep the address. The
// text lives in a handle of the layer; `length` says how much of it counts
// (a caller may resize and fill the handle and set the length itself).
//
// Offsets are 0-based; a selection is [selStart, selEnd). Lines are
// 1-based where a call takes line numbers. Coordinates are the port's.
namespace tbport {

/// A text-edit record of the porting layer: a 32-bit number, 0 meaning none.
using ToolboxTextEdit = uint32_t;

/// The most text a record holds, in bytes.
constexpr int32_t kMaxTextEditLength = 32767;

/// Face bits of a style.
enum ToolboxFace : uint8_t {
  kFacePlain = 0,
  kFaceBold = 1,
  kFaceItalic = 2,
  kFaceUnderline = 4,
  kFaceOutline = 8,
  kFaceShadow = 16,
  kFaceCondensed = 32,
  kFaceExtended = 64,
};

/// Which parts of a style SetStyle and ContinuousStyle deal with.
enum ToolboxStyleMode : int16_t {
  kStyleFont = 1,
  kStyleFace = 2,
  kStyleSize = 4,
  kStyleColor = 8,
  kStyleAll = 15,
  /// With kStyleFace: face bits continuous over the range are cleared,
  /// the others set.
  kStyleToggle = 32,
};

/// Line alignment.
enum ToolboxAlignment : int16_t {
  kAlignLeft = 0,
  kAlignCenter = 1,
  kAlignRight = -1,
};

/// Bytes Key treats as commands; every other byte is inserted.
enum ToolboxTextEditKey : uint8_t {
  kTextEditBackspace = 8,
  kTextEditReturn = 13,
  kTextEditLeft = 28,
  kTextEditRight = 29,
  kTextEditUp = 30,
  kTextEditDown = 31,
};

/// One style: font number, face bits, size in pixels and colour.
struct ToolboxTextStyle {
  int16_t font = 0;
  uint8_t face = kFacePlain;
  int16_t size = 0;
  ToolboxRgbColor color;
  friend bool operator==(const ToolboxTextStyle&, const ToolboxTextStyle&) = default;
};

/// The fields of a record.
struct ToolboxTextEditRecord {
  /// Lines wrap inside its width and start at its top.
  ToolboxRect destRect;
  /// What is shown: drawing and the highlight stay inside it.
  ToolboxRect viewRect;
  /// The box of the selection's first line (the caret's line).
  ToolboxRect selRect;
  /// Of the first line (of the default style without text); fixed when set
  /// by SetLineHeight.
  int16_t lineHeight = 0;
  int16_t fontAscent = 0;
  int16_t selStart = 0;
  int16_t selEnd = 0;
  int16_t length = 0;
  /// The text's handle; the record owns it.
  ToolboxHandle text = 0;
  /// The one style of a plain record (colour: the default black).
  int16_t font = 0;
  uint8_t face = kFacePlain;
  int16_t size = 0;
  /// The port the record draws into; the current port at creation.
  ToolboxPort port = 0;
  /// Lines of the text; a trailing CR adds none.
  int16_t lineCount = 0;
  /// lineCount + 1 entries, the last one the length.
  std::vector<int16_t> lineStarts{0};
  /// Shows the highlight or caret.
  bool active = false;
  /// A ToolboxAlignment.
  int16_t just = kAlignLeft;
};

/// Called on every pass of Click while the button stays down; false ends
/// the tracking.
using TextEditClickLoop = bool (*)(ToolboxTextEdit record);

// --- Records ---

/// A plain record on the current port: font 1, plain, size 12, no text.
ToolboxTextEdit NewPlainRecord(const ToolboxRect& dest, const ToolboxRect& view);
/// A styled record on the current port: one run of font 1, plain, size 12,
/// black.
ToolboxTextEdit NewStyledRecord(const ToolboxRect& dest, const ToolboxRect& view);
/// Ends the record and its handles; unknown numbers are ignored.
void DisposeRecord(ToolboxTextEdit record);
/// The record's fields; null for an unknown record. Never keep the address.
ToolboxTextEditRecord* Record(ToolboxTextEdit record);
/// True for a styled record.
bool IsStyled(ToolboxTextEdit record);

// --- Layout ---

/// Lays the whole text out again into lines.
void CalText(ToolboxTextEdit record);

// --- Editing ---
// Growth past kMaxTextEditLength is refused: the answer is false and
// nothing changes.

/// Replaces the whole text; the caret goes to its end.
bool SetText(ToolboxTextEdit record, const uint8_t* bytes, int32_t count);
/// Replaces the selection with the bytes; the caret follows them.
bool Insert(ToolboxTextEdit record, const uint8_t* bytes, int32_t count);
/// Deletes the selection.
void Delete(ToolboxTextEdit record);
/// One typed byte: see ToolboxTextEditKey.
bool Key(ToolboxTextEdit record, uint8_t byte);
/// The start of the character before the offset, and the offset after the
/// character at it, as Backspace and the arrow keys step: a double-byte
/// character's two bytes are one step. Within 0 .. length; a record that
/// does not exist answers the offset.
int32_t CharacterBefore(ToolboxTextEdit record, int32_t offset);
int32_t CharacterAfter(ToolboxTextEdit record, int32_t offset);
/// Clamped to 0 .. length, end at least start.
void SetSelect(ToolboxTextEdit record, int32_t start, int32_t end);

// --- Display ---

void Activate(ToolboxTextEdit record);
void Deactivate(ToolboxTextEdit record);
/// Blinks the caret of an active record with an empty selection.
void Idle(ToolboxTextEdit record);
/// Draws the lines crossing rect and the view, and the highlight or caret
/// of an active record. Does not erase: the caller erases first, as the
/// highlight and caret are inversions drawn afresh.
void Update(ToolboxTextEdit record, const ToolboxRect& rect);

// --- Clicks ---

/// Places the caret at the offset nearest the point (or, with extend,
/// selects from the anchor to it) and follows the mouse while the button
/// stays down.
void Click(ToolboxTextEdit record, ToolboxPoint point, bool extend);
/// The call-back of the following Clicks; null for none.
void SetClickLoop(ToolboxTextEdit record, TextEditClickLoop loop);

// --- Scrolling ---

/// Moves the text by (dh, dv) pixels.
void Scroll(ToolboxTextEdit record, int16_t dh, int16_t dv);
/// Scroll, but no further than keeps the text's edge at the view's.
void PinScroll(ToolboxTextEdit record, int16_t dh, int16_t dv);
void SetAutoView(ToolboxTextEdit record, bool on);
/// With auto view on, scrolls as little as shows the selection.
void SelView(ToolboxTextEdit record);

// --- Measures ---

/// The summed heights of lines startLine .. endLine (1-based, clamped); the
/// first line's height when there is no line.
int32_t GetHeight(ToolboxTextEdit record, int32_t endLine, int32_t startLine);
/// The offset nearest the point.
int16_t GetOffset(ToolboxTextEdit record, ToolboxPoint point);
/// The caret position of the offset: h its x, v the bottom of its line.
ToolboxPoint GetPoint(ToolboxTextEdit record, int32_t offset);
/// Every line gets this height and ascent; 0 lets the styles decide again.
void SetLineHeight(ToolboxTextEdit record, int16_t height, int16_t ascent);
/// A ToolboxAlignment; other values count as left.
void SetAlignment(ToolboxTextEdit record, int16_t just);

// --- Styles (styled records) ---

/// Applies the parts of `style` that `mode` names to the selection, or to
/// the null style (the next insertion's) when the selection is empty.
void SetStyle(ToolboxTextEdit record, int16_t mode, const ToolboxTextStyle& style, bool redraw);
/// The style at the offset, with the height and ascent of its line.
void GetStyle(ToolboxTextEdit record, int32_t offset, ToolboxTextStyle* style,
              int16_t* lineHeight, int16_t* ascent);
/// Narrows *mode to the parts that are the same over the whole selection,
/// set in *style; true when all the parts asked for are.
bool ContinuousStyle(ToolboxTextEdit record, int16_t* mode, ToolboxTextStyle* style);

// --- Style scraps and images ---

/// A new handle (the caller's) with the selection's style scrap.
ToolboxHandle GetStyleScrap(ToolboxTextEdit record);
/// Insert, then the scrap's runs over the inserted bytes.
bool StyledInsert(ToolboxTextEdit record, const uint8_t* bytes, int32_t count,
                  ToolboxHandle scrap);
/// The scrap's runs over [start, end).
void UseStyleScrap(ToolboxTextEdit record, int32_t start, int32_t end, ToolboxHandle scrap);
/// The record's style-record handle (the record's; it holds the other
/// three handles); 0 for a plain record.
ToolboxHandle GetStyleRecord(ToolboxTextEdit record);

// --- The scrap ---

/// Copy, then Delete.
void Cut(ToolboxTextEdit record);
/// The selection's bytes as 'TEXT' (and its style scrap as 'styl' for a
/// styled record) into the scrap, emptied first.
void Copy(ToolboxTextEdit record);
/// Inserts the scrap's 'TEXT'; false when it has none or it does not fit.
bool Paste(ToolboxTextEdit record);
/// Paste with the scrap's 'styl' runs.
bool StyledPaste(ToolboxTextEdit record);

/// Controls of the stand-in, for tests.
namespace hooks {

/// Records made and not yet disposed of.
size_t LiveTextEditCount();
/// The record as text: lines [0:'Hello ', 6:'World'] runs [0: f1 b s12]
/// sel (3, 5). Face letters in the order of the bits: b i u o s c e; a
/// colour other than black follows the size as c<red>,<green>,<blue>.
std::string DumpTextEdit(ToolboxTextEdit record);
}  // namespace hooks
}  // namespace tbport
