#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "cells/BorderSpec.h"
#include "cells/BorderStore.h"
#include "cells/CellAttributes.h"
#include "cells/CellRect.h"
#include "cells/CellRectList.h"
#include "cells/FontTable.h"
#include "document/formats/HtmlColorNames.h"
#include "document/formats/WindowsTextPrivate.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"
#include "panes/VPane.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetWindow.h"

// The page is ASCII: texts go out as character references, and the head
// declares windows-1252 for the font names, the only bytes written as they
// are.

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr char kHead[] =
    "<html>\r\n<head>\r\n"
    "<meta http-equiv=Content-Type content=\"text/html; charset=windows-1252\">\r\n"
    "<meta name=Generator content=\"Lumo\">";
constexpr char kBodyStart[] = "</head><body>\r\n";
constexpr char kBodyEnd[] = "</body></html>";
constexpr char kNoText[] = "&nbsp;";

constexpr int32_t kLongestFontName = 63;
constexpr int32_t kLongestText = 254;
// HTML sizes 1 to 6 take the point sizes up to these; larger ones are 7.
constexpr uint16_t kHtmlSizeLimits[] = {8, 10, 12, 14, 18, 24};
constexpr int32_t kLargestHtmlSize = 7;

int32_t HtmlFontSize(uint16_t points) {
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kHtmlSizeLimits)); ++i) {
    if (points <= kHtmlSizeLimits[i]) return i + 1;
  }
  return kLargestHtmlSize;
}

const char* VerticalAlignmentPiece(int32_t alignment) {
  switch (alignment) {
    case CellAttributes::kAlignStart:
      return " valign=\"top\"";
    case CellAttributes::kAlignCentre:
      return " valign=\"center\"";
    case CellAttributes::kAlignEnd:
      return " valign=\"bottom\"";
    default:
      return "";
  }
}

const char* HorizontalAlignmentPiece(uint8_t alignment) {
  switch (alignment) {
    case CellAttributes::kAlignCentre:
      return "<p align=\"center\">";
    case CellAttributes::kAlignEnd:
      return "<p align=\"right\">";
    default:
      return "<p align=\"left\">";
  }
}

/// The name in the Windows set, cut to 63 bytes. Quotes, "<", ">" and "&"
/// would end the attribute or open markup, so they go out as references;
/// every other byte as it is.
void AppendFontName(VString& name, std::string& piece) {
  std::string bytes;
  windows_text::Append(name, bytes);
  if (bytes.size() > kLongestFontName) bytes.resize(kLongestFontName);
  for (const char byte : bytes) {
    switch (byte) {
      case '\'':
        piece += "&#39;";
        break;
      case '"':
        piece += "&quot;";
        break;
      case '<':
        piece += "&lt;";
        break;
      case '>':
        piece += "&gt;";
        break;
      case '&':
        piece += "&amp;";
        break;
      default:
        piece += byte;
    }
  }
}

bool HasLine(const BorderSpec& border) {
  return border.kind != BorderSpec::kNoLine && border.kind != BorderSpec::kNone;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

/// At most 254 units, but a pair is never split: it goes whole or not at
/// all.
void CutText(VString& text) {
  if (text.GetLength() <= kLongestText) return;
  int32_t length = kLongestText;
  if (IsHighSurrogate(text.GetCharAt(length)) && IsLowSurrogate(text.GetCharAt(length + 1))) {
    --length;
  }
  text.SetLength(length);
}

bool IsEven(int32_t row) { return row % 2 == 0; }

/// Writes the page's tables, keeping the buffers its cells share.
class HtmlTables {
 public:
  HtmlTables(SheetArea& area, VStream& stream) : area_(area), stream_(stream) {}
  HtmlTables(const HtmlTables&) = delete;
  HtmlTables& operator=(const HtmlTables&) = delete;

  /// The range cut to the grid; nothing for a range outside it.
  void Table(CellRect range) {
    range.lastColumn = std::min(range.lastColumn, area_.ColumnCount());
    range.lastRow = std::min(range.lastRow, area_.RowCount());
    if (range.firstColumn < 1 || range.firstRow < 1 || range.firstColumn > range.lastColumn ||
        range.firstRow > range.lastRow) {
      return;
    }
    Line("<table cellpadding=0 cellspacing=0 border=0 cols=" +
         std::to_string(range.lastColumn - range.firstColumn + 1) + ">");
    for (int32_t row = range.firstRow; row <= range.lastRow; ++row) {
      Line("<tr>");
      for (int32_t column = range.firstColumn; column <= range.lastColumn; ++column) {
        Cell(column, row, range);
      }
      Line("</tr>");
    }
    Line("</table>");
  }

 private:
  /// One line of markup, ended as the page's lines are.
  void Line(std::string_view markup) {
    piece_.assign(markup);
    piece_ += kLineEnd;
    windows_text::Write(stream_, piece_);
  }

  void Cell(int32_t column, int32_t row, const CellRect& range) {
    area_.GetCellAttributes(attributes_, column, row, true);
    const bool even = IsEven(row);
    BorderText(column, row, range);
    const bool hasBorders = borderText_.GetLength() > 0;

    piece_ = "<td width=";
    piece_ += std::to_string(area_.ColumnWidth(column, false));
    if (column == range.firstColumn) {
      piece_ += " height=";
      piece_ += std::to_string(area_.RowHeight(row, false));
    }
    piece_ += " bgcolor=";
    piece_ += HtmlColorName(even ? attributes_.backgroundEven : attributes_.backgroundOdd, true);
    piece_ += VerticalAlignmentPiece(attributes_.VerticalAlignment(area_));
    if (hasBorders) {
      piece_ += " style= \"";
      windows_text::Append(borderText_, piece_);
      piece_ += "\"";
    }
    piece_ += ">";

    piece_ += HorizontalAlignmentPiece(attributes_.horizontal);
    piece_ += "<font face='";
    fontName_.SetEmpty(false);
    if (area_.GetFontTable().GetFont(attributes_.font, fontName_)) {
      AppendFontName(fontName_, piece_);
    }
    piece_ += "' size=";
    piece_ += std::to_string(HtmlFontSize(attributes_.size));
    piece_ += " color=";
    piece_ += HtmlColorName(even ? attributes_.textEven : attributes_.textOdd, true);
    piece_ += ">";
    const bool bold = HasFace(CellAttributes::kBoldShift);
    const bool italic = HasFace(CellAttributes::kItalicShift);
    const bool underline = HasFace(CellAttributes::kUnderlineShift);
    if (bold) piece_ += "<b>";
    if (italic) piece_ += "<i>";
    if (underline) piece_ += "<u>";

    area_.CellDisplayText(text_, column, row);
    if (text_.GetLength() == 0) {
      if (hasBorders) piece_ += kNoText;
      windows_text::Write(stream_, piece_);
    } else {
      windows_text::Write(stream_, piece_);
      CutText(text_);
      text_.WriteHtmlEncoded(stream_);
    }

    piece_.clear();
    if (underline) piece_ += "</u>";
    if (italic) piece_ += "</i>";
    if (bold) piece_ += "</b>";
    piece_ += "</font></p></td>";
    piece_ += kLineEnd;
    windows_text::Write(stream_, piece_);
  }

  /// The cell's top and left lines; in the range's last column the right
  /// one, which is its neighbour's left, and in its last row the bottom.
  void BorderText(int32_t column, int32_t row, const CellRect& range) {
    borderText_.SetEmpty(false);
    BorderSpec top;
    BorderSpec left;
    BorderStore& borders = area_.GetBorders();
    borders.GetCellBorders(column, row, top, left);
    AddBorder("border-top: ", top);
    AddBorder("border-left: ", left);
    if (column == range.lastColumn) {
      BorderSpec unused;
      BorderSpec right;
      borders.GetCellBorders(column + 1, row, unused, right);
      AddBorder("border-right: ", right);
    }
    if (row == range.lastRow) {
      BorderSpec bottom;
      BorderSpec unused;
      borders.GetCellBorders(column, row + 1, bottom, unused);
      AddBorder("border-bottom: ", bottom);
    }
  }

  void AddBorder(const char* side, const BorderSpec& border) {
    if (!HasLine(border)) return;
    borderText_.AppendCString8(side, kWindowsCharset);
    area_.WriteBorderCss(border, borderText_);
  }

  bool HasFace(int32_t shift) const {
    return CellAttributes::FaceField(attributes_.face, shift) != CellAttributes::kFaceOff;
  }

  SheetArea& area_;
  VStream& stream_;
  CellAttributes attributes_;
  VUniHandleString text_;
  VUniStr255 borderText_;
  VUniHandleString fontName_;
  std::string piece_;
};

}  // namespace

void SheetArea::WriteBorderCss(const BorderSpec& border, VString& text) {
  if (border.kind >= 1 && border.kind < BorderSpec::kFirstDouble) {
    // A width without its unit is no width to a browser, which then drops
    // the whole border.
    const std::string solid = std::to_string(border.kind) + "px solid ";
    text.AppendCString8(solid.c_str(), kWindowsCharset);
  } else if (border.IsDouble()) {
    text.AppendCString8("double ", kWindowsCharset);
  }
  // The line's bytes are red, green, blue, as it is drawn.
  const uint32_t color = border.red | border.green << 8 | border.blue << 16;
  text.AppendCString8(HtmlColorName(color, false).c_str(), kWindowsCharset);
  text.AppendCString8(";", kWindowsCharset);
}

void SheetArea::WriteHtml(VStream& stream, bool outputRangesOnly) {
  windows_text::Write(stream, kHead);
  // The area's window is the document window that holds it.
  const auto* window = dynamic_cast<const VPane*>(SheetWindow::Of(*this));
  if (VString* title = window != nullptr ? window->GetTitle() : nullptr) {
    windows_text::Write(stream, "<title>");
    title->WriteHtmlEncoded(stream);
    windows_text::Write(stream, "</title>");
  }
  windows_text::Write(stream, kBodyStart);

  // Unlike the text writers, the page shows the cells of pictures and
  // lines too.
  CellRectList ranges = ExportRanges(outputRangesOnly, true);
  HtmlTables tables(*this, stream);
  for (int32_t index = 1; index <= ranges.Count(); ++index) tables.Table(ranges.GetAt(index));
  windows_text::Write(stream, kBodyEnd);
}
