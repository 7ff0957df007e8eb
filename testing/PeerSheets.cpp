/*
 * Brings cells from a Gnumeric XML document, a flat ODS document or a SheetArea into the same map,
 * keyed by column and row counted from 1, and lists where two such maps disagree. XmlScanner turns
 * a document into a flat run of events. ReadGnumericXml gathers cells from them directly, while
 * ReadFlatOds passes them to OdsTableReader, which tracks rows, columns and repeats. Both readers
 * clear the sheet first and take one table; after a failure the sheet may hold the cells read
 * before it. An empty cell has no entry on either side, so a missing key means "nothing there"
 * throughout.
 */
#include "testing/PeerSheets.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "cells/CellContent.h"
#include "cells/ConstantContent.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VLocale.h"
#include "foundation/strings/VString.h"
#include "foundation/values/VValue.h"
#include "grid/VGridItem.h"
#include "sheet/SheetArea.h"

namespace peer_sheets {
namespace {

// ---------------------------------------------------------------- XML
// Just enough XML for the two programs' documents: elements with their
// attributes, character data, entities and character references; the
// prolog, comments, processing instructions and DOCTYPE are skipped.

struct XmlEvent {
  enum class Type { kStart, kEnd, kText, kDone };
  Type type = Type::kDone;
  std::string name;                                         // start and end
  std::vector<std::pair<std::string, std::string>> attributes;  // start
  // A self-closed element sends no kEnd, so a reader must finish it when it sees this flag.
  bool empty = false;                                       // start: <a/>
  std::string text;                                         // text
  // The pointer leads into this event and is good only until the event is overwritten. Null means
  // the attribute is absent, which differs from an empty value.
  const std::string* Attribute(std::string_view key) const {
    for (const auto& [attribute, value] : attributes) {
      if (attribute == key) return &value;
    }
    return nullptr;
  }
};

// Splits a code point into 6-bit groups behind a lead byte that tells the length. U+20AC takes the
// three-byte branch: 0xE0|2, 0x80|0x02, 0x80|0x2C, giving E2 82 AC.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// Reads forward through the text with at_ as its only position. It holds a view, so the document
// must outlive it. Tags are not matched against each other; whether an element was closed is for
// the readers to judge.
class XmlScanner {
 public:
  explicit XmlScanner(std::string_view xml) : xml_(xml) {}

  /// The next event; false with the reason in error() when the document
  /// is not well formed enough to go on.
  bool Next(XmlEvent& event) {
    // A fresh event keeps attributes, text and the empty flag of the one before from leaking into
    // this one.
    event = XmlEvent{};
    while (at_ < xml_.size()) {
      if (xml_[at_] != '<') return ReadText(event);
      // Comments must be tried before the general "<!" below, which stops at the first '>' and
      // would end inside a comment such as <!-- a > b -->.
      if (Skip("<?", "?>") || Skip("<!--", "-->")) continue;
      if (StartsWith("<![CDATA[")) {
        const size_t end = xml_.find("]]>", at_);
        if (end == std::string_view::npos) return Fail("an unended CDATA section");
        event.type = XmlEvent::Type::kText;
        // 9 is the length of "<![CDATA[". The content is copied without Decode, because "&amp;"
        // inside such a section means those five characters.
        event.text = std::string(xml_.substr(at_ + 9, end - at_ - 9));
        at_ = end + 3;
        return true;
      }
      if (Skip("<!", ">")) continue;
      return ReadTag(event);
    }
    event.type = XmlEvent::Type::kDone;
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  bool StartsWith(std::string_view prefix) const { return xml_.substr(at_, prefix.size()) == prefix; }

  bool Skip(std::string_view open, std::string_view close) {
    if (!StartsWith(open)) return false;
    // Without the closing mark the rest of the document is skipped, and the next event is kDone.
    const size_t end = xml_.find(close, at_ + open.size());
    at_ = end == std::string_view::npos ? xml_.size() : end + close.size();
    return true;
  }

  bool Fail(const std::string& why) {
    error_ = why + " at byte " + std::to_string(at_);
    return false;
  }

  bool ReadText(XmlEvent& event) {
    // find gives npos when no tag follows, and min turns that into the end of the document.
    const size_t end = std::min(xml_.find('<', at_), xml_.size());
    event.type = XmlEvent::Type::kText;
    // at_ moves only after decoding, so an error names the byte where the text run starts.
    if (!Decode(xml_.substr(at_, end - at_), event.text)) return false;
    at_ = end;
    return true;
  }

  static bool IsNameChar(char c) {
    return c != '>' && c != '/' && c != '=' && c != ' ' && c != '\t' && c != '\r' && c != '\n';
  }

  void SkipSpace() {
    while (at_ < xml_.size() && (xml_[at_] == ' ' || xml_[at_] == '\t' || xml_[at_] == '\r' ||
                                 xml_[at_] == '\n')) {
      ++at_;
    }
  }

  std::string ReadName() {
    // A namespace prefix stays part of the name, and the readers compare it literally, as in
    // "gnm:Cell".
    const size_t start = at_;
    while (at_ < xml_.size() && IsNameChar(xml_[at_])) ++at_;
    return std::string(xml_.substr(start, at_ - start));
  }

  bool ReadTag(XmlEvent& event) {
    ++at_;  // '<'
    const bool closing = at_ < xml_.size() && xml_[at_] == '/';
    if (closing) ++at_;
    event.name = ReadName();
    if (event.name.empty()) return Fail("a tag without a name");
    event.type = closing ? XmlEvent::Type::kEnd : XmlEvent::Type::kStart;
    for (;;) {
      SkipSpace();
      if (at_ >= xml_.size()) return Fail("an unended tag <" + event.name);
      if (xml_[at_] == '>') {
        ++at_;
        return true;
      }
      if (StartsWith("/>")) {
        at_ += 2;
        event.empty = true;
        return true;
      }
      std::string name = ReadName();
      SkipSpace();
      // A stray '/' or '=' gives an empty name and fails here, so the loop cannot stay on one
      // byte.
      if (name.empty() || at_ >= xml_.size() || xml_[at_] != '=') {
        return Fail("an attribute without a value in <" + event.name);
      }
      ++at_;
      SkipSpace();
      if (at_ >= xml_.size() || (xml_[at_] != '"' && xml_[at_] != '\'')) {
        return Fail("an unquoted attribute in <" + event.name);
      }
      // The value ends at the same kind of quote that opened it, so the other kind may stand
      // inside.
      const char quote = xml_[at_++];
      const size_t end = xml_.find(quote, at_);
      if (end == std::string_view::npos) return Fail("an unended attribute in <" + event.name);
      std::string value;
      // Decoded only after the closing quote is found, so a &quot; in the value does not end it
      // early.
      if (!Decode(xml_.substr(at_, end - at_), value)) return false;
      at_ = end + 1;
      event.attributes.emplace_back(std::move(name), std::move(value));
    }
  }

  bool Decode(std::string_view raw, std::string& out) {
    out.clear();
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '&') {
        out.push_back(raw[i]);
        continue;
      }
      const size_t end = raw.find(';', i);
      if (end == std::string_view::npos) return Fail("an unended entity");
      const std::string_view entity = raw.substr(i + 1, end - i - 1);
      if (entity == "amp") {
        out.push_back('&');
      } else if (entity == "lt") {
        out.push_back('<');
      } else if (entity == "gt") {
        out.push_back('>');
      } else if (entity == "quot") {
        out.push_back('"');
      } else if (entity == "apos") {
        out.push_back('\'');
      } else if (entity.size() > 1 && entity[0] == '#') {
        // &#x41; and &#65; both give 'A'; the x decides how many characters to drop and which base
        // to read in.
        const bool hex = entity[1] == 'x' || entity[1] == 'X';
        const std::string_view digits = entity.substr(hex ? 2 : 1);
        uint32_t code = 0;
        const auto [last, failure] =
            std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        // The test on last refuses digits with something after them, such as &#12z;, and 0x10FFFF
        // is the highest Unicode code point.
        if (failure != std::errc() || last != digits.data() + digits.size() || code > 0x10FFFF) {
          return Fail("a bad character reference &" + std::string(entity) + ";");
        }
        AppendUtf8(out, code);
      } else {
        return Fail("an unknown entity &" + std::string(entity) + ";");
      }
      // Leaves i on the ';', which the loop's own step then passes.
      i = end;
    }
    return true;
  }

  std::string_view xml_;
  size_t at_ = 0;
  std::string error_;
};

// The whole text must be a number: "12.5" is read, "12.5 " and "" give none. from_chars ignores
// the locale, so the decimal mark is '.' everywhere. It refuses a leading '+', which is why that
// is removed first.
std::optional<double> WholeNumber(std::string_view text) {
  double value = 0;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [last, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || failure != std::errc() || last != text.data() + text.size()) return std::nullopt;
  return value;
}

// Gives none for a missing attribute, for trailing characters and for a value beyond int32_t.
// Negative numbers pass, so callers check the range themselves.
std::optional<int32_t> WholeCount(const std::string* text) {
  if (!text) return std::nullopt;
  int32_t value = 0;
  const auto [last, failure] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (text->empty() || failure != std::errc() || last != text->data() + text->size()) {
    return std::nullopt;
  }
  return value;
}

// ---------------------------------------------------------------- Gnumeric

constexpr int32_t kGnumericEmpty = 10;
constexpr int32_t kGnumericBoolean = 20;
constexpr int32_t kGnumericInteger = 30;
constexpr int32_t kGnumericFloat = 40;
constexpr int32_t kGnumericError = 50;
constexpr int32_t kGnumericString = 60;

// Turns one cell element and its gathered text into an entry of the sheet. False means a fault
// described in error; an empty cell is a success that adds nothing.
bool GnumericCell(const XmlEvent& start, const std::string& content, PeerSheet& sheet,
                  std::string& error) {
  const std::optional<int32_t> row = WholeCount(start.Attribute("Row"));
  const std::optional<int32_t> column = WholeCount(start.Attribute("Col"));
  if (!row || !column || *row < 0 || *column < 0) {
    error = "a gnm:Cell without its Row and Col";
    return false;
  }
  const std::string* typeText = start.Attribute("ValueType");
  PeerCell cell;
  if (!typeText) {
    // A formula (its text, or a shared one by ExprID): the document holds
    // no value for it.
    cell.kind = PeerCell::Kind::kFormula;
    cell.text = content;
  } else {
    const std::optional<int32_t> type = WholeCount(typeText);
    // An unreadable type becomes -1 and lands in the default case, which reports the attribute's
    // own text.
    switch (type.value_or(-1)) {
      case kGnumericEmpty:
        return true;
      case kGnumericBoolean:
        cell.kind = PeerCell::Kind::kBoolean;
        cell.text = content == "TRUE" || content == "1" ? "TRUE" : "FALSE";
        break;
      case kGnumericInteger:
      // Integers and floats both become a number cell, so the comparison does not see which of the
      // two the program chose.
      case kGnumericFloat: {
        const std::optional<double> number = WholeNumber(content);
        if (!number) {
          error = "the number \"" + content + "\" in a gnm:Cell";
          return false;
        }
        cell = PeerCell::Number(*number);
        break;
      }
      case kGnumericError:
        cell.kind = PeerCell::Kind::kError;
        cell.text = content;
        break;
      case kGnumericString:
        cell = PeerCell::Text(content);
        break;
      default:
        error = "the ValueType " + *typeText + " in a gnm:Cell";
        return false;
    }
  }
  // The document counts rows and columns from 0 and the map from 1: Col="2" Row="0" becomes {3,
  // 1}, cell C1. A second element for the same place replaces the first.
  sheet[{*column + 1, *row + 1}] = std::move(cell);
  return true;
}

// ---------------------------------------------------------------- flat ODS

// Repeated empty rows and cells fill a table to the program's last row
// and column; repeated cells that hold something are expanded up to this.
constexpr int64_t kLongestRepeat = 100000;

/// The text of the paragraphs inside a cell: <text:s text:c="n"/> spaces,
/// tabs and line breaks, paragraphs joined by LF.
class CellParagraphs {
 public:
  void Start(const XmlEvent& event) {
    if (IsParagraph(event)) {
      // The break goes before each paragraph but the first, so "a", an empty one and "b" give
      // "a\n\nb". A self-closed paragraph counts here but must not raise open_, as no end event
      // would lower it.
      if (paragraphs_++ > 0) text_.push_back('\n');
      if (!event.empty) ++open_;
    } else if (open_ == 0) {
      return;
    } else if (event.name == "text:s") {
      // A text:s without a count stands for one space. A negative count is raised to 0, since the
      // cast to size_t would make it huge.
      const int32_t count = WholeCount(event.Attribute("text:c")).value_or(1);
      text_.append(static_cast<size_t>(std::max(count, 0)), ' ');
    } else if (event.name == "text:tab") {
      text_.push_back('\t');
    } else if (event.name == "text:line-break") {
      text_.push_back('\n');
    }
  }
  void End(const XmlEvent& event) {
    if (IsParagraph(event) && open_ > 0) --open_;
  }
  /// Only what stands inside a paragraph: the layout between them is not
  /// the cell's.
  void Text(const std::string& text) {
    if (open_ > 0) text_ += text;
  }
  const std::string& Joined() const { return text_; }

 private:
  static bool IsParagraph(const XmlEvent& event) {
    return event.name == "text:p" || event.name == "text:h";
  }
  int32_t paragraphs_ = 0;
  // How many paragraph elements are open now; text is taken only while this is above 0.
  int32_t open_ = 0;
  std::string text_;
};

/// The cell's content from its attributes and paragraphs; false when it
/// holds nothing.
bool OdsCellContent(const XmlEvent& start, const std::string& paragraphs, PeerCell& cell,
                    std::string& error) {
  const std::string* type = start.Attribute("office:value-type");
  // False with error left empty means an empty cell, while false with error set is a fault.
  // EndCell tells the two apart by that.
  if (!type || *type == "void") return false;
  if (*type == "float" || *type == "percentage" || *type == "currency") {
    // The number comes from the attribute and not from the shown paragraph, so rounding or a
    // currency sign in the display does not change it.
    const std::string* value = start.Attribute("office:value");
    const std::optional<double> number = value ? WholeNumber(*value) : std::nullopt;
    if (!number) {
      error = "a " + *type + " cell without a number in office:value";
      return false;
    }
    cell = PeerCell::Number(*number);
    return true;
  }
  if (*type == "boolean") {
    const std::string* value = start.Attribute("office:boolean-value");
    cell.kind = PeerCell::Kind::kBoolean;
    cell.text = value && *value == "true" ? "TRUE" : "FALSE";
    return true;
  }
  if (*type == "date" || *type == "time") {
    const std::string* value =
        start.Attribute(*type == "date" ? "office:date-value" : "office:time-value");
    cell.kind = PeerCell::Kind::kDate;
    // The attribute holds the date or time in a form free of the cell's format; the displayed text
    // serves only when it is absent.
    cell.text = value ? *value : paragraphs;
    return true;
  }
  if (*type == "string") {
    const std::string* value = start.Attribute("office:string-value");
    cell = PeerCell::Text(value ? *value : paragraphs);
    return true;
  }
  error = "the office:value-type " + *type;
  return false;
}

// Reads the first table through three states: before it, inside it and inside a cell. A row's
// cells wait in rowCells_ until the row ends. The sheet and the error string are held by reference
// and must outlive the reader.
class OdsTableReader {
 public:
  OdsTableReader(PeerSheet& sheet, std::string& error) : sheet_(sheet), error_(error) {}

  /// False on a fault; done() says when the first table has ended.
  bool Handle(const XmlEvent& event) {
    // Later tables are ignored, but the caller still scans to the end, so a malformed remainder is
    // still reported.
    if (done_) return true;
    switch (event.type) {
      case XmlEvent::Type::kStart:
        return Start(event);
      case XmlEvent::Type::kEnd:
        return End(event);
      case XmlEvent::Type::kText:
        if (inCell_) paragraphs_.Text(event.text);
        return true;
      case XmlEvent::Type::kDone:
        return true;
    }
    return true;
  }
  bool done() const { return done_; }
  // inTable_ is cleared when the table ends, so done_ is needed to remember that there was one.
  bool started() const { return inTable_ || done_; }

 private:
  // A run of equal cells, kept once with its first column and its length until EndRow writes it
  // out.
  struct RowCell {
    int32_t column = 0;
    int32_t repeat = 1;
    PeerCell cell;
  };

  bool Start(const XmlEvent& event) {
    if (!inTable_) {
      // A self-closed table has no end event, so it goes straight to done.
      if (event.name == "table:table") inTable_ = !event.empty;
      done_ = event.name == "table:table" && event.empty;
      return true;
    }
    if (inCell_) {
      // The end tags of an inner table's cells would be taken for the end of the outer cell, so
      // such a document is refused.
      if (event.name == "table:table") {
        error_ = "a table inside a cell";
        return false;
      }
      paragraphs_.Start(event);
      return true;
    }
    if (event.name == "table:table-row") {
      rowRepeat_ = WholeCount(event.Attribute("table:number-rows-repeated")).value_or(1);
      // A repeat below 1 counts as 1, so row_ moves on with each row and no row is written over
      // the one before.
      if (rowRepeat_ < 1) rowRepeat_ = 1;
      rowCells_.clear();
      column_ = 1;
      if (event.empty) return EndRow();
      return true;
    }
    // A covered cell, hidden under a merged neighbour, still takes up its column, so it has to be
    // counted.
    if (event.name == "table:table-cell" || event.name == "table:covered-table-cell") {
      // Copied because the scanner reuses its event, and the attributes are needed again when the
      // cell ends.
      cellStart_ = event;
      paragraphs_ = CellParagraphs();
      if (event.empty) return EndCell();
      inCell_ = true;
    }
    return true;
  }

  bool End(const XmlEvent& event) {
    if (!inTable_) return true;
    if (inCell_) {
      if (event.name == "table:table-cell" || event.name == "table:covered-table-cell") {
        inCell_ = false;
        return EndCell();
      }
      paragraphs_.End(event);
      return true;
    }
    if (event.name == "table:table-row") return EndRow();
    if (event.name == "table:table") {
      inTable_ = false;
      done_ = true;
    }
    return true;
  }

  bool EndCell() {
    int32_t repeat =
        WholeCount(cellStart_.Attribute("table:number-columns-repeated")).value_or(1);
    if (repeat < 1) repeat = 1;
    PeerCell cell;
    std::string why;
    // The content is worked out once for the whole run, and cells without content are not stored.
    if (OdsCellContent(cellStart_, paragraphs_.Joined(), cell, why)) {
      rowCells_.push_back({column_, repeat, std::move(cell)});
    } else if (!why.empty()) {
      error_ = why + " in row " + std::to_string(row_) + ", column " + std::to_string(column_);
      return false;
    }
    // Columns advance past empty cells too: after an empty cell repeated 3 times, the next one
    // stands in column 4.
    column_ += repeat;
    return true;
  }

  bool EndRow() {
    // A row with no content only moves row_ on, so the long empty run that fills a table to its
    // last row costs nothing and never meets the limit.
    if (!rowCells_.empty()) {
      int64_t cells = 0;
      for (const RowCell& entry : rowCells_) cells += entry.repeat;
      // The limit is on cells written: one cell repeated 300 times in a row repeated 200 times
      // makes 60000 and passes, 600 times makes 120000 and is refused. The sum is 64 bits wide so
      // that large repeats do not overflow it.
      if (cells * rowRepeat_ > kLongestRepeat) {
        error_ = "more than " + std::to_string(kLongestRepeat) + " repeated cells from row " +
                 std::to_string(row_);
        return false;
      }
      for (int32_t copy = 0; copy < rowRepeat_; ++copy) {
        for (const RowCell& entry : rowCells_) {
          for (int32_t offset = 0; offset < entry.repeat; ++offset) {
            // Each place gets its own copy, as the same entry may be written many times.
            sheet_[{entry.column + offset, row_ + copy}] = entry.cell;
          }
        }
      }
    }
    row_ += rowRepeat_;
    return true;
  }

  PeerSheet& sheet_;
  std::string& error_;
  bool inTable_ = false;
  bool done_ = false;
  bool inCell_ = false;
  int32_t row_ = 1;
  int32_t rowRepeat_ = 1;
  int32_t column_ = 1;
  XmlEvent cellStart_;
  CellParagraphs paragraphs_;
  std::vector<RowCell> rowCells_;
};

// ---------------------------------------------------------------- the area

std::string Utf8(VString& text) {
  std::string out;
  const int32_t length = text.GetLength();
  // GetCharAt counts from 1, so the loop runs up to and including the length.
  for (int32_t i = 1; i <= length; ++i) {
    const char16_t unit = text.GetCharAt(i);
    if (unit >= 0xD800 && unit <= 0xDBFF && i < length) {
      const char16_t low = text.GetCharAt(i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
        // extra step of i passes the low half. A half without its partner goes to the line below
        // the loop's test and is encoded by itself.
        AppendUtf8(out, 0x10000 + ((uint32_t{unit} - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    AppendUtf8(out, unit);
  }
  return out;
}

std::string BooleanName(bool value) {
  VUniHandleString text;
  // When the locale has no name for the value, the English word is used.
  if (!current_locale::BooleanText(text, value)) return value ? "TRUE" : "FALSE";
  return Utf8(text);
}

/// The area's value as the cell a peer should show; false for none.
bool ExpectedCell(VValue& value, const Expectation& expectation, PeerCell& cell) {
  switch (value.GetKind()) {
    case kBooleanKind:
      if (expectation.booleansAsText) {
        cell = PeerCell::Text(BooleanName(value.GetBoolean()));
      } else {
        cell.kind = PeerCell::Kind::kBoolean;
        cell.text = value.GetBoolean() ? "TRUE" : "FALSE";
      }
      return true;
    case kShortKind:
    case kLongKind:
    case kLongLongKind:
      // All whole-number kinds are compared as doubles, so beyond 2^53 neighbouring values can
      // fall together.
      cell = PeerCell::Number(static_cast<double>(value.GetLongLong()));
      return true;
    case kRealKind:
      cell = PeerCell::Number(value.GetReal());
      return true;
    case kTextKind: {
      std::string text = Utf8(static_cast<VString&>(value));
      // Keeps the part before the first CR or LF: "ab\ncd" becomes "ab". Without a break
      // find_first_of gives npos and the text stays whole.
      if (expectation.cutTextsAtLineBreak) text = text.substr(0, text.find_first_of("\r\n"));
      // Tested after the cut, so a text that starts with a line break counts as no cell as well.
      if (text.empty()) return false;
      cell = PeerCell::Text(std::move(text));
      return true;
    }
    default:
      return false;
  }
}

/// GetCellValue's answer, but a constant's own text: GetCellValue marks a
/// text that would read as another kind ("12", "True") with an apostrophe
/// for typing it again, and that mark is no part of the value.
VValue* OwnValue(SheetArea& area, int32_t column, int32_t row) {
  VValue* value = area.GetCellValue(column, row);
  if (value == nullptr || value->GetKind() != kTextKind) return value;
  VGridItem* item = area.GetCell(column, row);
  auto* constant = dynamic_cast<ConstantContent*>(item ? item->AsContent() : nullptr);
  // Only a constant holding text is replaced; a text that comes from other content, such as a
  // formula, keeps GetCellValue's answer.
  if (constant == nullptr || constant->GetValue() == nullptr ||
      constant->GetValue()->GetKind() != kTextKind) {
    return value;
  }
  // The caller owns what this function returns. The first value is therefore freed here, and a
  // clone is handed out because the constant keeps its own.
  delete value;
  return constant->GetValue()->Clone();
}

bool UsedExtent(SheetArea& area, int32_t& lastColumn, int32_t& lastRow) {
  // Both are zeroed first, so an area with nothing in it leaves no stale extent behind.
  lastColumn = 0;
  lastRow = 0;
  return area.GetUsedExtent(lastColumn, lastRow, nullptr) && lastColumn > 0;
}

std::string CellName(int32_t column, int32_t row) {
  std::string letters;
  // Letters have no zero digit, hence the -1 in each step. Column 28: 27 % 26 = 1 gives 'B', the
  // rest 27 / 26 = 1 gives 'A', so "AB".
  for (int32_t rest = column; rest > 0; rest = (rest - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (rest - 1) % 26));
  }
  return letters + std::to_string(row);
}

bool SameCell(const PeerCell& a, const PeerCell& b) {
  if (a.kind != b.kind) return false;
  if (a.kind != PeerCell::Kind::kNumber) return a.text == b.text;
  // Settles equal values at once, including two zeros and equal infinities, whose difference would
  // be NaN.
  if (a.number == b.number) return true;
  const double scale = std::max(std::fabs(a.number), std::fabs(b.number));
  // The tolerance grows with the larger value: about 1e-10 at 1000. Against 0 it allows next to
  // nothing, so 0 and 1e-20 count as different.
  return std::fabs(a.number - b.number) <= 1e-13 * scale;
}

// Line breaks and tabs are written as escapes, so each reported difference stays on one line and
// the characters can be seen.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out.push_back(c);
    }
  }
  return out + "\"";
}

}  // namespace

bool ReadGnumericXml(std::string_view xml, PeerSheet& sheet, std::string& error) {
  sheet.clear();
  XmlScanner scanner(xml);
  XmlEvent event;
  bool inSheet = false;
  bool sheetSeen = false;
  // Holds the start tag, with its position and type, from the opening of a cell to its end. While
  // it is empty, text events are layout and are dropped.
  std::optional<XmlEvent> cell;
  std::string content;
  while (scanner.Next(event)) {
    switch (event.type) {
      case XmlEvent::Type::kDone:
        if (!sheetSeen) {
          error = "no gnm:Sheet";
          return false;
        }
        return true;
      case XmlEvent::Type::kStart:
        if (event.name == "gnm:Sheet" && !sheetSeen) {
          // sheetSeen stays set after the sheet ends and so keeps later sheets out. A self-closed
          // sheet sets neither flag.
          inSheet = sheetSeen = !event.empty;
        } else if (inSheet && event.name == "gnm:Cell") {
          content.clear();
          if (event.empty) {
            if (!GnumericCell(event, content, sheet, error)) return false;
          } else {
            cell = event;
          }
        }
        break;
      case XmlEvent::Type::kText:
        // Appended, because one cell's content can arrive in several events, for example text
        // followed by a CDATA section.
        if (cell) content += event.text;
        break;
      case XmlEvent::Type::kEnd:
        if (inSheet && event.name == "gnm:Cell" && cell) {
          if (!GnumericCell(*cell, content, sheet, error)) return false;
          cell.reset();
        } else if (event.name == "gnm:Sheet") {
          inSheet = false;
        }
        break;
    }
  }
  // The loop is left only when Next fails, so the scanner has its reason ready.
  error = "not XML: " + scanner.error();
  return false;
}

bool ReadFlatOds(std::string_view xml, PeerSheet& sheet, std::string& error) {
  sheet.clear();
  XmlScanner scanner(xml);
  XmlEvent event;
  OdsTableReader table(sheet, error);
  while (scanner.Next(event)) {
    if (event.type == XmlEvent::Type::kDone) {
      if (!table.started()) {
        error = "no table:table";
        return false;
      }
      // The scanner does not check nesting, so a document cut inside the table arrives here as a
      // normal end and must be caught.
      if (!table.done()) {
        error = "the table does not end";
        return false;
      }
      return true;
    }
    // The reader has already written the reason into error through its reference.
    if (!table.Handle(event)) return false;
  }
  error = "not XML: " + scanner.error();
  return false;
}

// Visits each place of the used extent, row by row, and stores only those that ExpectedCell
// accepts, so the result can be set against what a reader made of a peer's document.
PeerSheet ExpectedValues(SheetArea& area, const Expectation& expectation) {
  PeerSheet sheet;
  int32_t lastColumn = 0;
  int32_t lastRow = 0;
  if (!UsedExtent(area, lastColumn, lastRow)) return sheet;
  for (int32_t row = 1; row <= lastRow; ++row) {
    for (int32_t column = 1; column <= lastColumn; ++column) {
      std::unique_ptr<VValue> value(OwnValue(area, column, row));
      PeerCell cell;
      if (value && ExpectedCell(*value, expectation, cell)) {
        sheet[{column, row}] = std::move(cell);
      }
    }
  }
  return sheet;
}

std::string DisplayText(SheetArea& area, int32_t column, int32_t row) {
  VUniHandleString shown;
  area.CellDisplayText(shown, column, row);
  return Utf8(shown);
}

// Text that is wholly a plain number becomes one: "007" gives 7 and "12.50" gives 12.5, while
// "1,234" and "5%" stay text. The number is read before the text is moved away.
PeerCell TextOrNumber(std::string text) {
  const std::optional<double> number = WholeNumber(text);
  return number ? PeerCell::Number(*number) : PeerCell::Text(std::move(text));
}

// Like ExpectedValues, but built from what each cell shows, so a number counts with the digits its
// format leaves and not with its full value.
PeerSheet ExpectedDisplayTexts(SheetArea& area) {
  PeerSheet sheet;
  int32_t lastColumn = 0;
  int32_t lastRow = 0;
  if (!UsedExtent(area, lastColumn, lastRow)) return sheet;
  for (int32_t row = 1; row <= lastRow; ++row) {
    for (int32_t column = 1; column <= lastColumn; ++column) {
      std::string text = DisplayText(area, column, row);
      if (!text.empty()) sheet[{column, row}] = TextOrNumber(std::move(text));
    }
  }
  return sheet;
}

std::string Describe(const PeerCell* cell) {
  if (!cell) return "no cell";
  switch (cell->kind) {
    case PeerCell::Kind::kNumber: {
      char number[40];
      // 17 significant digits tell any two different doubles apart, at the price of 0.1 showing as
      // 0.10000000000000001. The longest result, about 24 characters, fits the buffer.
      std::snprintf(number, sizeof number, "%.17G", cell->number);
      return std::string("number ") + number;
    }
    case PeerCell::Kind::kText:
      return "text " + Quoted(cell->text);
    case PeerCell::Kind::kBoolean:
      return "boolean " + cell->text;
    case PeerCell::Kind::kDate:
      return "date " + cell->text;
    case PeerCell::Kind::kError:
      return "error " + cell->text;
    case PeerCell::Kind::kFormula:
      return "formula " + Quoted(cell->text);
  }
  return "?";
}

// Walks both maps in step, as in a merge. If ours has A1 and C1 and theirs only C1, A1 is reported
// against "no cell" and C1 is compared. An empty result means the sheets agree.
std::vector<std::string> Differences(const PeerSheet& ours, const PeerSheet& theirs,
                                     const std::string& program, const std::string& file) {
  std::vector<std::string> lines;
  const auto report = [&](const CellKey& key, const PeerCell* our, const PeerCell* their) {
    lines.push_back(program + " " + file + " " + CellName(key.first, key.second) + " (column " +
                    std::to_string(key.first) + ", row " + std::to_string(key.second) +
                    "): ours " + Describe(our) + ", " + program + " " + Describe(their));
  };
  auto our = ours.begin();
  auto their = theirs.begin();
  // This must be the order the maps themselves are sorted by; with another one, equal keys would
  // pass each other and be reported as missing on both sides.
  const RowOrder before;
  while (our != ours.end() || their != theirs.end()) {
    // The end tests stand before the key comparison so that an iterator at its end is not read.
    if (their == theirs.end() || (our != ours.end() && before(our->first, their->first))) {
      report(our->first, &our->second, nullptr);
      ++our;
    } else if (our == ours.end() || before(their->first, our->first)) {
      report(their->first, nullptr, &their->second);
      ++their;
    } else {
      // Neither key comes before the other, so both sides hold this cell. Both iterators advance
      // whether or not the contents match.
      if (!SameCell(our->second, their->second)) report(our->first, &our->second, &their->second);
      ++our;
      ++their;
    }
  }
  return lines;
}

}  // namespace peer_sheets
