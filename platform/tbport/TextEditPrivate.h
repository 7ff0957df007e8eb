#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbport/TextEdit.h"
#include "platform/win32/GdiObjects.h"

// The inside of a text-edit record, shared by the files of the record.
//
// A styled record keeps its styles in handles of the layer, in the images
// TextEditStyleImages.h documents, because the packed help text writes
// them directly. Every read of them validates and falls back to one run of
// the default style.
namespace tbport {

using TextStyle = ToolboxTextStyle;

/// A style run: its style from `start` up to the next run's start.
struct StyleRun {
  int32_t start = 0;
  TextStyle style;
  friend bool operator==(const StyleRun&, const StyleRun&) = default;
};

/// The line-height table's one entry: the fixed height SetLineHeight
/// gave, 0 and 0 while the styles decide.
enum LineHeightEntry : int32_t {
  kLineHeightEntrySize = 4,
  kLineHeightEntryHeight = 0,
  kLineHeightEntryAscent = 2,
};

/// A record as the layer keeps it.
struct TextEditNative {
  ToolboxTextEditRecord fields;
  ToolboxTextEdit self = 0;
  bool styled = false;
  /// The style record of a styled record (owning the other three handles).
  ToolboxHandle styleRecord = 0;

  // Layout: the advance of each byte, which bytes are trail bytes of a
  // double-byte character (code page 932), and per line its height, ascent and top below
  // the destination's top (lineCount + 1 tops), then the line after a
  // trailing CR (or the only line of an empty text).
  std::vector<int32_t> advances;
  std::vector<uint8_t> trailBytes;
  std::vector<int32_t> lineTops;
  /// Each line's text without its CR and the spaces it breaks after.
  std::vector<int32_t> lineWidths;
  bool endsWithReturn = false;
  std::vector<int16_t> lineHeights;
  std::vector<int16_t> lineAscents;
  int16_t tailHeight = 0;
  int16_t tailAscent = 0;
  /// From SetLineHeight; 0 lets the styles decide.
  int16_t fixedHeight = 0;
  int16_t fixedAscent = 0;

  // The highlight or caret drawn on the port by inversion.
  bool highlightShown = false;
  bool caretPhase = false;
  uint32_t lastBlink = 0;

  // Up and down keep the pixel x while they follow each other.
  bool keepX = false;
  int32_t keptX = 0;

  int16_t anchor = 0;
  TextEditClickLoop clickLoop = nullptr;
  bool autoView = false;

  // --- styles ---
  // The handles the style record names, kept by the record itself: an image
  // a caller writes may name any number, and only these are read, written
  // and disposed of.
  ToolboxHandle styleTable = 0;
  ToolboxHandle lineHeightTable = 0;
  ToolboxHandle nullStyle = 0;
  /// Where the waiting null style applies; -1 for nowhere.
  int32_t nullStyleOffset = -1;
};

/// The live record of the number; null otherwise.
TextEditNative* NativeOf(ToolboxTextEdit record);

// --- Text (TextEditRecord.cpp, TextEditEdits.cpp) ---

/// The text's bytes: `length` of them, fewer when the handle is shorter.
std::vector<uint8_t> TextBytes(const TextEditNative& te);
/// The length that counts: `length` within 0 .. the handle's size.
int32_t TextLength(const TextEditNative& te);
/// Replaces [start, end) of the text with the bytes, the length following;
/// false (nothing changed) when it would pass kMaxTextEditLength or the
/// handle cannot grow. No styles, layout or drawing.
bool ReplaceBytes(TextEditNative& te, int32_t start, int32_t end, const uint8_t* bytes,
                  int32_t count);
/// Replaces [start, end) of the text with the bytes (styles, layout and
/// drawing follow); the caret after them. False, nothing changed, past
/// kMaxTextEditLength.
bool ReplaceRange(TextEditNative& te, int32_t start, int32_t end, const uint8_t* bytes,
                  int32_t count);
/// The selection becomes [start, end) (clamped), redrawn.
void SelectRange(TextEditNative& te, int32_t start, int32_t end);
/// The style a new record starts with: font 1, plain, 12, black.
TextStyle DefaultTextStyle();
/// Writes the fixed line height into the line-height table of a styled
/// record.
void WriteFixedHeight(TextEditNative& te);

// --- Layout (TextEditLayout.cpp) ---

/// CalText on the native record.
void LayOut(TextEditNative& te);
/// The 0-based line of an offset; lineCount for the line after a trailing
/// CR.
int32_t LineOfOffset(const TextEditNative& te, int32_t offset);
/// The top of a 0-based line (lineCount included) in port coordinates.
int32_t LineTop(const TextEditNative& te, int32_t line);
int32_t LineHeightOf(const TextEditNative& te, int32_t line);
/// The caret x of an offset on its line.
int32_t CaretX(const TextEditNative& te, int32_t offset);
/// The offset nearest (h, v).
int32_t OffsetAt(const TextEditNative& te, int32_t h, int32_t v);

/// What a style measures like.
struct StyleMetrics {
  /// Advances of the 256 bytes, with the face's extra pixels.
  int32_t widths[256] = {};
  int16_t height = 0;  // ascent + descent + leading
  int16_t ascent = 0;
};
/// The font of a style: the face of its font number (the system face's for
/// an unknown number), its size in pixels, weight, italic and underline.
/// The caller deletes it.
w32::HFONT NewStyleFont(const TextStyle& style);
/// Measures the style with its font selected into the device context; the
/// widths are those of the glyphs GlyphByte draws.
StyleMetrics MeasureStyle(w32::HDC dc, const TextStyle& style);
/// The byte the GDI draws for a byte of the record's text: the Windows byte
/// a Mac byte stands for while the ANSI code page is 1252; under the
/// double-byte code page the text is that code page's and goes as it is.
uint8_t GlyphByte(uint8_t textByte);
/// Lays the text out again when the text's length no longer matches the
/// layout (a caller refilled the text handle).
void EnsureLaidOut(TextEditNative& te);
/// selRect after a change of the selection.
void PlaceSelRect(TextEditNative& te);
/// The left edge of a line's text, after alignment.
int32_t LineLeft(const TextEditNative& te, int32_t line);

// --- Drawing (TextEditDrawing.cpp) ---

/// Makes the port current for its life, then puts the previous one back.
class PortScope {
 public:
  explicit PortScope(ToolboxPort port);
  ~PortScope();
  PortScope(const PortScope&) = delete;
  PortScope& operator=(const PortScope&) = delete;

 private:
  ToolboxPort saved_;
};

/// The caret shows from now on and blinks an interval later.
void RestartCaret(TextEditNative& te);
/// Takes the highlight or caret off the port when it is shown.
void HideSelection(TextEditNative& te);
/// Draws the highlight or caret of an active record.
void ShowSelection(TextEditNative& te);
/// Erases the area (inside the view) and draws it again, with the
/// highlight or caret when it is shown.
void RedrawArea(TextEditNative& te, const ToolboxRect& area);
/// After a change of the text from `offset` on: lays it out and redraws
/// the lines from that offset's down, erased first, with the selection.
void RedrawFrom(TextEditNative& te, int32_t offset);

// --- Styles (TextEditStyles.cpp) ---

/// Makes the style handles of a styled record: one run of the style.
bool NewStyles(TextEditNative& te, const TextStyle& style);
/// Disposes the style record and the handles it holds.
void DisposeStyles(TextEditNative& te);
/// The runs, validated: ascending starts, the first at 0, each below the
/// text's length (one run at 0 for an empty text). The last entry's start
/// is not trusted: the text's length ends the last run. One run of the
/// default style when the images fail; a plain record's own font, face and
/// size.
std::vector<StyleRun> ReadRuns(const TextEditNative& te);
/// Writes the runs back (equal neighbours merged, the style table rebuilt
/// with its use counts, the text's length as the last start). Plain records
/// take the first run's style.
void WriteRuns(TextEditNative& te, const std::vector<StyleRun>& runs);
/// An edit replaces [start, end) with `count` bytes in three steps:
/// RunsBeforeDelete(start, end) while the text still holds them (when
/// end > start), then the bytes change, then RunsAfterInsert(start, count)
/// once the new bytes are in (when count > 0).
///
/// The runs shrink, and the first deleted byte's style waits as the null
/// style.
void RunsBeforeDelete(TextEditNative& te, int32_t start, int32_t end);
/// The runs move, and the new bytes take the waiting null style or the
/// style before them.
void RunsAfterInsert(TextEditNative& te, int32_t offset, int32_t count);
/// The style of the byte at the offset (the last byte's at the end).
TextStyle StyleAt(const TextEditNative& te, int32_t offset);

// --- Byte order of the images ---

inline int16_t ReadLE16(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}
inline uint16_t ReadLEU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t ReadLEU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline int32_t ReadLE32(const uint8_t* p) { return static_cast<int32_t>(ReadLEU32(p)); }
inline void WriteLE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void WriteLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace tbport
