#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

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
constexpr uint8_t kLastSolidKind = 6;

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

}  // namespace

void SheetArea::WriteBorderCss(const BorderSpec& border, VString& text) {
  if (border.kind >= 1 && border.kind <= kLastSolidKind) {
    const char solid[] = {static_cast<char>('0' + border.kind), ' ', 's', 'o', 'l',
                          'i', 'd', ' ', '\0'};
    text.AppendCString8(solid, kWindowsCharset);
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

  CellRectList ranges;
  if (outputRangesOnly && !HasNoOutputRanges()) {
    ranges = outputRanges_;
  } else {
    // Unlike the text writers, the page shows pictures' and lines' cells
    // too.
    int32_t lastColumn = 0;
    int32_t lastRow = 0;
    if (GetContentExtent(lastColumn, lastRow, nullptr) && lastColumn >= 1 && lastRow >= 1) {
      ranges.Append(CellRect(1, 1, lastColumn, lastRow));
    }
  }

  CellAttributes attributes;
  VUniHandleString text;
  VUniStr255 borderText;
  VUniHandleString fontName;
  std::string piece;
  for (int32_t index = 1; index <= ranges.Count(); ++index) {
    CellRect range = ranges.GetAt(index);
    range.lastColumn = std::min(range.lastColumn, ColumnCount());
    range.lastRow = std::min(range.lastRow, RowCount());
    // A range wholly outside the grid has no cells to write.
    if (range.firstColumn < 1 || range.firstRow < 1 || range.firstColumn > range.lastColumn ||
        range.firstRow > range.lastRow) {
      continue;
    }
    piece = "<table cellpadding=0 cellspacing=0 border=0 cols=";
    piece += std::to_string(range.lastColumn - range.firstColumn + 1);
    piece += ">";
    piece += kLineEnd;
    windows_text::Write(stream, piece);
    for (int32_t row = range.firstRow; row <= range.lastRow; ++row) {
      piece = "<tr>";
      piece += kLineEnd;
      windows_text::Write(stream, piece);
      const bool even = IsEven(row);
      for (int32_t column = range.firstColumn; column <= range.lastColumn; ++column) {
        GetCellAttributes(attributes, column, row, true);

        borderText.SetEmpty(false);
        BorderSpec top;
        BorderSpec left;
        borders_.GetCellBorders(column, row, top, left);
        if (HasLine(top)) {
          borderText.AppendCString8("border-top: ", kWindowsCharset);
          WriteBorderCss(top, borderText);
        }
        if (HasLine(left)) {
          borderText.AppendCString8("border-left: ", kWindowsCharset);
          WriteBorderCss(left, borderText);
        }
        if (column == range.lastColumn) {
          const BorderSpec right = borders_.GetVertical(column + 1, row);
          if (HasLine(right)) {
            borderText.AppendCString8("border-right: ", kWindowsCharset);
            WriteBorderCss(right, borderText);
          }
        }
        if (row == range.lastRow) {
          const BorderSpec bottom = borders_.GetHorizontal(column, row + 1);
          if (HasLine(bottom)) {
            borderText.AppendCString8("border-bottom: ", kWindowsCharset);
            WriteBorderCss(bottom, borderText);
          }
        }
        const bool hasBorders = borderText.GetLength() > 0;

        piece = "<td width=";
        piece += std::to_string(ColumnWidth(column, false));
        if (column == range.firstColumn) {
          piece += " height=";
          piece += std::to_string(RowHeight(row, false));
        }
        piece += " bgcolor=";
        piece += HtmlColorName(even ? attributes.backgroundEven : attributes.backgroundOdd, true);
        piece += VerticalAlignmentPiece(attributes.VerticalAlignment(*this));
        if (hasBorders) {
          piece += " style= \"";
          windows_text::Append(borderText, piece);
          piece += "\"";
        }
        piece += ">";

        piece += HorizontalAlignmentPiece(attributes.horizontal);
        piece += "<font face='";
        fontName.SetEmpty(false);
        if (fonts_.GetFont(attributes.font, fontName)) AppendFontName(fontName, piece);
        piece += "' size=";
        piece += std::to_string(HtmlFontSize(attributes.size));
        piece += " color=";
        piece += HtmlColorName(even ? attributes.textEven : attributes.textOdd, true);
        piece += ">";
        const bool bold =
            CellAttributes::FaceField(attributes.face, CellAttributes::kBoldShift) != 0;
        const bool italic =
            CellAttributes::FaceField(attributes.face, CellAttributes::kItalicShift) != 0;
        const bool underline =
            CellAttributes::FaceField(attributes.face, CellAttributes::kUnderlineShift) != 0;
        if (bold) piece += "<b>";
        if (italic) piece += "<i>";
        if (underline) piece += "<u>";

        CellDisplayText(text, column, row);
        if (text.GetLength() == 0) {
          if (hasBorders) piece += kNoText;
          windows_text::Write(stream, piece);
        } else {
          windows_text::Write(stream, piece);
          CutText(text);
          text.WriteHtmlEncoded(stream);
        }

        piece.clear();
        if (underline) piece += "</u>";
        if (italic) piece += "</i>";
        if (bold) piece += "</b>";
        piece += "</font></p></td>";
        piece += kLineEnd;
        windows_text::Write(stream, piece);
      }
      piece = "</tr>";
      piece += kLineEnd;
      windows_text::Write(stream, piece);
    }
    piece = "</table>";
    piece += kLineEnd;
    windows_text::Write(stream, piece);
  }
  windows_text::Write(stream, kBodyEnd);
}
