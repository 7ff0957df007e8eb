/*
 * Builds small sheets, writes them with SheetArea::WriteHtml and compares the resulting markup.
 * The fixture sets fixed defaults for font, colours and column widths, so expected strings can be
 * spelled out to the byte. Tests fill cells through Put or draw lines in the border store, then
 * take the whole text from Page or the single cells from Cells. Cells come row by row, so an index
 * into them stands for a position in the written range. One test calls WriteBorderCss directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cells/BorderSpec.h"
#include "cells/BorderStore.h"
#include "cells/CellAttributes.h"
#include "cells/CellRect.h"
#include "cells/ConstantContent.h"
#include "cells/SharedAttributes.h"
#include "document/formats/ExchangeTestSupport.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VScalarValues.h"
#include "sheet/SheetArea.h"
#include "testing/DocumentSession.h"
#include "testing/host/StandInHost.h"

namespace html_writer_test {

namespace {

using exchange_test::Visible;

// The expected markup is repeated here, not shared with the writer, so a change to the writer's
// head shows up as a failure. The title, when there is one, goes between kHead and kBody.
constexpr char kHead[] =
    "<html>\r\n<head>\r\n"
    "<meta http-equiv=Content-Type content=\"text/html; charset=windows-1252\">\r\n"
    "<meta name=Generator content=\"Lumo\">";
constexpr char kBody[] = "</head><body>\r\n";
constexpr char kEnd[] = "</body></html>";

// Red is the low byte: 0x0000FF is red and 0xFF0000 blue. Olive, 0x008080, has red and green at
// 128 and no blue.
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kOlive = 0x008080;

// Returns a bare pointer that the tests pass on to Put, which wraps it in a ConstantContent. The
// text ends at its first zero unit.
VUniHandleString* Text(const std::u16string& text) {
  auto* value = new VUniHandleString;
  value->SetFromUniCString(text.c_str());
  return value;
}

/// A Lumo area, 256 x 8190, whose cells default to Arial 10 points, black
/// on white, standard alignments, columns 64 and rows 20 pixels wide.
class HtmlWriterTest : public ::testing::Test {
 protected:
  HtmlWriterTest() : session_(host_, {2, 96}) {
    // The former environment is already saved at this point, because previousEnvironment_ is
    // declared, and so initialised, ahead of the session.
    gEnvironment = &session_.Environment();
    Area().SetColumnCount(256, true);
    Area().SetRowCount(8190, true);
    // The font table is emptied before Arial goes in, so the cells' font number refers to an entry
    // made here.
    Area().GetFontTable().Clear(false);
    arial_ = AddFont(u"Arial");
    // The defaults are a copy: changes to it reach the area through SetDefaultAttributes. Both
    // parities get the same colours, so the row number matters just where a test sets them apart.
    CellAttributes defaults = Area().GetDefaultAttributes();
    defaults.font = arial_;
    defaults.size = 10;
    defaults.face = 0;
    defaults.textEven = defaults.textOdd = kBlack;
    defaults.backgroundEven = defaults.backgroundOdd = kWhite;
    defaults.horizontal = CellAttributes::kAlignStandard;
    defaults.vertical = CellAttributes::kAlignStandard;
    Area().SetDefaultAttributes(defaults);
    for (int32_t column = 1; column <= 256; ++column) Area().SetColumnWidth(64, column, 0);
  }
  // This body runs before the members are destroyed, so the global no longer points into the
  // session when the session goes away.
  ~HtmlWriterTest() override { gEnvironment = previousEnvironment_; }

  SheetArea& Area() { return session_.Area(); }
  uint16_t AddFont(const std::u16string& name) {
    VUniHandleString text;
    text.SetFromUniCString(name.c_str());
    return Area().GetFontTable().AddByName(text);
  }
  void Put(int32_t column, int32_t row, VValue* value) {
    Area().SetCellContent(column, row, new ConstantContent(value), false);
  }
  /// A cell with attributes of its own over the defaults.
  void Put(int32_t column, int32_t row, VValue* value, const CellAttributes& own) {
    // The holder is released after SetAttributes has handed it to the content. Releasing it first
    // would give up this method's hold while the content had none yet.
    auto* content = new ConstantContent(value);
    auto* holder = new SharedAttributes(own);
    content->SetAttributes(holder);
    SharedAttributes::Release(holder);
    Area().SetCellContent(column, row, content, false);
  }
  std::string Page(bool outputRangesOnly = false) {
    return exchange_test::Written(
        [&](VStream& out) { Area().WriteHtml(out, outputRangesOnly); });
  }
  /// The page's cells, each "<td ...</td>" without its line end, row by
  /// row.
  std::vector<std::string> Cells(bool outputRangesOnly = false) {
    // Depends on the writer ending a cell with "</td>" and a line end. An unclosed cell stops the
    // scan, which leaves the count short, so tests that assert the count fail instead of reading a
    // broken cell.
    std::vector<std::string> cells;
    const std::string page = Page(outputRangesOnly);
    size_t start = 0;
    while ((start = page.find("<td ", start)) != std::string::npos) {
      const size_t end = page.find("</td>\r\n", start);
      if (end == std::string::npos) break;
      // The 5 is the length of "</td>": the closing tag is kept and the line end dropped.
      cells.push_back(page.substr(start, end + 5 - start));
      start = end;
    }
    return cells;
  }
  // Takes bytes in the Windows set. Titles with characters outside it have to be set from UTF-16,
  // as the title test does.
  void SetTitle(const char* title) {
    VUniHandleString text;
    text.SetFromCString8(title, kWindowsCharset);
    session_.Window().SetTitle(text);
  }

  // Has to stay the first member: members are initialised in declaration order, and this one must
  // read the global before the session exists.
  VEnvironment* previousEnvironment_ = gEnvironment;
  standin::StandInHost host_;
  DocumentSession session_;
  uint16_t arial_ = 0;
};

TEST_F(HtmlWriterTest, AnEmptyAreaWritesTheHeadAndTheBodyAlone) {
  // An area without a window has no title.
  auto alone = std::make_unique<SheetArea>(nullptr, 2);
  alone->SetColumnCount(256, false);
  alone->SetRowCount(8190, false);
  const std::string page =
      exchange_test::Written([&](VStream& out) { alone->WriteHtml(out, false); });
  // Spelled out in full instead of using kHead, which ties the constants used by the other tests
  // to literal bytes. There are no title tags at all here.
  EXPECT_EQ(page,
            "<html>\r\n<head>\r\n<meta http-equiv=Content-Type content=\"text/html; "
            "charset=windows-1252\">\r\n<meta name=Generator content=\"Lumo\"></head><body>\r\n"
            "</body></html>")
      << Visible(page);

  SetTitle("T&1");
  EXPECT_EQ(Page(), std::string(kHead) + "<title>T&amp;1</title>" + kBody + kEnd);
  // Asked for the output ranges without any, it writes the content.
  EXPECT_EQ(Page(true), std::string(kHead) + "<title>T&amp;1</title>" + kBody + kEnd);
  // An empty title still writes its tags, since the writer asks whether there is a title, not
  // whether it has text.
  SetTitle("");
  EXPECT_EQ(Page(), std::string(kHead) + "<title></title>" + kBody + kEnd);
}

// The page declares windows-1252 and holds only ASCII there: every
// character of the title goes out as a reference.
TEST_F(HtmlWriterTest, TheTitleIsWrittenAsCharacterReferences) {
  const struct {
    const char16_t* title;
    const char* written;
  } cases[] = {
      {u"D\u00E9mo file", "D&eacute;mo file"},
      {u"\u0416 \u20AC", "&#1046; &euro;"},
      {u"a<b>\"", "a&lt;b&gt;&quot;"},
  };
  // The title is replaced in each round and the whole page compared, so the case also shows that
  // nothing else in the page moves with the title.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    VUniHandleString title;
    title.SetFromUniCString(c.title);
    session_.Window().SetTitle(title);
    const std::string page = Page();
    EXPECT_EQ(page, std::string(kHead) + "<title>" + c.written + "</title>" + kBody + kEnd)
        << Visible(page);
  }
}

// Fixes the complete output for one cell. Standard alignment comes out as bottom and left, and 10
// points as size 2, because 10 is the upper limit of the second HTML size.
TEST_F(HtmlWriterTest, OneCellIsItsByteImage) {
  SetTitle("");
  Put(1, 1, Text(u"A&B"));
  const std::string expected =
      std::string(kHead) + "<title></title>" + kBody +
      "<table cellpadding=0 cellspacing=0 border=0 cols=1>\r\n<tr>\r\n"
      "<td width=64 height=20 bgcolor=white valign=\"bottom\"><p align=\"left\"><font "
      "face='Arial' size=2 color=black>A&amp;B</font></p></td>\r\n</tr>\r\n</table>\r\n" +
      kEnd;
  std::string page = Page();
  EXPECT_EQ(page, expected) << Visible(page);

  // The sizes are the stored ones, whatever the zoom: printing uses them.
  Area().SetZoom(2.0);
  page = Page();
  EXPECT_EQ(page, expected) << Visible(page);
}

// Each case changes a few fields of otherwise untouched attributes and looks for the piece of
// markup they control. The remaining fields fall back to the area's defaults, which is why
// unchanged parts such as the Arial face still appear. The sizes sit around the limits: 8 points
// is size 1 and 9 is size 2, 24 is size 6 and 25 is size 7.
TEST_F(HtmlWriterTest, TheTagsFollowTheAttributes) {
  const uint16_t times = AddFont(u"Times");
  struct Case {
    const char* name;
    void (*change)(CellAttributes&);
    const char* expected;
  };
  const Case cases[] = {
      {"top", [](CellAttributes& a) { a.vertical = 1; },
       "<td width=64 height=20 bgcolor=white valign=\"top\"><p align=\"left\">"},
      {"centre", [](CellAttributes& a) { a.vertical = 2; },
       "<td width=64 height=20 bgcolor=white valign=\"center\"><p align=\"left\">"},
      {"left", [](CellAttributes& a) { a.horizontal = 1; },
       "valign=\"bottom\"><p align=\"left\">"},
      {"centred", [](CellAttributes& a) { a.horizontal = 2; },
       "valign=\"bottom\"><p align=\"center\">"},
      {"right", [](CellAttributes& a) { a.horizontal = 3; },
       "valign=\"bottom\"><p align=\"right\">"},
      {"8 points", [](CellAttributes& a) { a.size = 8; }, " size=1 "},
      {"9 points", [](CellAttributes& a) { a.size = 9; }, " size=2 "},
      {"14 points", [](CellAttributes& a) { a.size = 14; }, " size=4 "},
      {"24 points", [](CellAttributes& a) { a.size = 24; }, " size=6 "},
      {"25 points", [](CellAttributes& a) { a.size = 25; }, " size=7 "},
      {"36 points", [](CellAttributes& a) { a.size = 36; }, " size=7 "},
      {"colours", [](CellAttributes& a) {
         // Row 1 is odd, so the odd colours are the ones to change. The text colour 0xEFCDAB has
         // 0xAB as red in its low byte and reads "#ABCDEF", in quotes because it has no name.
         a.backgroundOdd = kOlive;
         a.textOdd = 0xEFCDAB;
       },
       " bgcolor=olive valign=\"bottom\"><p align=\"left\"><font face='Arial' size=2 "
       "color=\"#ABCDEF\">x</font>"},
      {"bold, italic, underline",
       [](CellAttributes& a) { a.face = CellAttributes::StyleToFace(7); },
       "color=black><b><i><u>x</u></i></b></font></p></td>"},
      {"italic", [](CellAttributes& a) { a.face = CellAttributes::StyleToFace(2); },
       "color=black><i>x</i></font>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CellAttributes own;
    c.change(own);
    // Writes to the same position in every round, so the page keeps a single cell, as the count
    // below demands.
    Put(1, 1, Text(u"x"), own);
    const std::vector<std::string> cells = Cells();
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_NE(cells[0].find(c.expected), std::string::npos) << cells[0];
  }

  CellAttributes own;
  own.font = times;
  Put(1, 1, Text(u"x"), own);
  EXPECT_NE(Cells()[0].find("<font face='Times' size=2"), std::string::npos) << Cells()[0];
}

// The name stands inside a single-quoted attribute, where a bare apostrophe would end it. Unlike
// titles and cell texts, accented letters stay single bytes: \xE9 is the windows-1252 byte for the
// accented e.
TEST_F(HtmlWriterTest, AFontNameCannotBreakTheMarkup) {
  const struct {
    const char16_t* name;
    const char* written;
  } cases[] = {
      {u"a'b<c", "a&#39;b&lt;c"},
      {u"x\"y>z&w", "x&quot;y&gt;z&amp;w"},
      // Other bytes, Windows ones too, stay as they are.
      {u"Caf\u00E9 Sans", "Caf\xE9 Sans"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    CellAttributes own;
    own.font = AddFont(c.name);
    Put(1, 1, Text(u"x"), own);
    const std::vector<std::string> cells = Cells();
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_NE(cells[0].find(std::string("<font face='") + c.written + "' size=2 "),
              std::string::npos)
        << cells[0];
  }
}

// Lengths count UTF-16 units, so a pair takes two. With 252 letters the pair fills units 253 and
// 254 and stays, while the "d" after it is cut. With 253 letters the pair would fill 254 and 255,
// so the cut moves back to 253 and the pair is left out entirely.
TEST_F(HtmlWriterTest, TextsAreEncodedWholeCharacterByWholeCharacter) {
  const struct {
    const char* name;
    std::u16string text;
    std::string written;
  } cases[] = {
      {"markup", u"<x> & \"y\" 'z'", "&lt;x&gt; &amp; &quot;y&quot; 'z'"},
      {"line break and tab", u"a\r\nb\tc", "a<br>&#10;b&#9;c"},
      {"outside Windows-1252", u"\u0416\u00E9\u20AC", "&#1046;&eacute;&euro;"},
      {"a pair", u"\U0001F600", "&#128512;"},
      {"254 units", std::u16string(254, u'a'), std::string(254, 'a')},
      {"cut to 254", std::u16string(300, u'b'), std::string(254, 'b')},
      {"a pair ending at 254", std::u16string(252, u'c') + u"\U0001F600" + u"d",
       std::string(252, 'c') + "&#128512;"},
      // A pair across the cut goes whole.
      {"a pair across 254", std::u16string(253, u'e') + u"\U0001F600",
       std::string(253, 'e')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Put(1, 1, Text(c.text));
    const std::vector<std::string> cells = Cells();
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_NE(cells[0].find("color=black>" + c.written + "</font>"), std::string::npos)
        << cells[0];
  }
}

TEST_F(HtmlWriterTest, LinesBecomeBorderStyles) {
  BorderStore& borders = Area().GetBorders();
  // Cell (2, 2) inside the range (1, 1)-(3, 3): its top line.
  borders.SetHorizontalRange(CellRect(2, 2, 2, 2), BorderSpec(2, 255, 0, 0));
  Put(3, 3, Text(u"z"));
  // The text in (3, 3) stretches the page to three columns and three rows. At three cells a row,
  // index 4 is (2, 2) and index 1 is (2, 1), the cell above the line.
  std::vector<std::string> cells = Cells();
  ASSERT_EQ(cells.size(), 9u);
  // There is no height because the first column alone carries it. The cell is empty but has a
  // line, so it gets "&nbsp;" as its content.
  EXPECT_EQ(cells[4],
            "<td width=64 bgcolor=white valign=\"bottom\" style= \"border-top: 2px solid red;\">"
            "<p align=\"left\"><font face='Arial' size=2 color=black>&nbsp;</font></p></td>");
  // Its bottom neighbour's top is not the line's: only the last row writes
  // bottoms.
  EXPECT_EQ(cells[1].find("style="), std::string::npos) << cells[1];
  // An empty cell without lines writes nothing between its tags.
  EXPECT_EQ(cells[0],
            "<td width=64 height=20 bgcolor=white valign=\"bottom\"><p align=\"left\"><font "
            "face='Arial' size=2 color=black></font></p></td>");
}

// The output range is (1, 1) to (2, 2), and two of the lines belong to cells just outside it. The
// edge cells have to fetch them from column 3 and row 3, or the table would lose its right and
// bottom borders.
TEST_F(HtmlWriterTest, TheLastColumnAndRowTakeTheirNeighboursLines) {
  BorderStore& borders = Area().GetBorders();
  const BorderSpec doubled(9, 1, 2, 3);
  // Left of (3, 1), so right of (2, 1); top of (1, 3), so bottom of (1, 2).
  borders.SetVerticalRange(CellRect(3, 1, 3, 1), doubled);
  borders.SetHorizontalRange(CellRect(1, 3, 1, 3), BorderSpec(6, 0, 0, 255));
  // The left line of (1, 2).
  borders.SetVerticalRange(CellRect(1, 2, 1, 2), BorderSpec(1, 0, 0, 0));
  Put(1, 1, Text(u"a"));
  Area().GetOutputRanges().Append(CellRect(1, 1, 2, 2));
  const std::vector<std::string> cells = Cells(true);
  // Two cells a row: index 1 is (2, 1) and index 2 is (1, 2). Cell (2, 2) also lies on both edges
  // but has no line there, so it must stay without a style.
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_NE(cells[1].find(" style= \"border-right: double #010203;\">"), std::string::npos)
      << cells[1];
  EXPECT_NE(cells[1].find(">&nbsp;</font>"), std::string::npos) << cells[1];
  EXPECT_NE(cells[2].find(
                " style= \"border-left: 1px solid black;border-bottom: 6px solid blue;\">"),
            std::string::npos)
      << cells[2];
  EXPECT_EQ(cells[0].find("style="), std::string::npos) << cells[0];
  EXPECT_EQ(cells[3].find("style="), std::string::npos) << cells[3];
}

// Kinds 1 to 6 are solid with the kind as width in pixels; 7 and 12 are double and carry no width.
// Colours are unquoted, since the result goes inside a double-quoted style attribute that a quote
// would end.
TEST_F(HtmlWriterTest, BorderCssNamesTheKindAndTheColour) {
  const struct {
    BorderSpec border;
    const char* css;
  } cases[] = {
      {BorderSpec(1, 255, 0, 0), "1px solid red;"},
      {BorderSpec(6, 1, 2, 3), "6px solid #010203;"},
      {BorderSpec(7, 0, 255, 255), "double aqua;"},
      {BorderSpec(12, 255, 0, 255), "double fuchsia;"},
  };
  for (const auto& c : cases) {
    VUniStr255 text;
    // The text starts out filled to show that WriteBorderCss appends and leaves what is already
    // there.
    text.SetFromCString8("border-top: ", kWindowsCharset);
    Area().WriteBorderCss(c.border, text);
    // One byte per unit is enough room, as the expected text is plain ASCII.
    std::string bytes(static_cast<size_t>(text.GetLength()), '\0');
    text.GetChars8(reinterpret_cast<uint8_t*>(bytes.data()), text.GetLength(), kWindowsCharset);
    EXPECT_EQ(bytes, std::string("border-top: ") + c.css);
  }
}

// The range asks for 300 columns where the grid has 256, so two rows give 512 cells. Index 255 is
// the end of row 1 and index 256 the start of row 2. Row 1 is odd and takes blue with black text,
// row 2 red with white.
TEST_F(HtmlWriterTest, RangesAreCutToTheGridAndRowsTakeColoursByParity) {
  CellAttributes defaults = Area().GetDefaultAttributes();
  defaults.backgroundEven = kRed;
  defaults.backgroundOdd = kBlue;
  defaults.textEven = kWhite;
  defaults.textOdd = kBlack;
  Area().SetDefaultAttributes(defaults);
  // The height comes first and the row second: row 2 becomes 30 pixels high.
  Area().SetRowHeight(30, 2, 0);
  Area().GetOutputRanges().Append(CellRect(1, 1, 300, 2));
  const std::string page = Page(true);
  EXPECT_NE(page.find("<table cellpadding=0 cellspacing=0 border=0 cols=256>\r\n"),
            std::string::npos);
  const std::vector<std::string> cells = Cells(true);
  ASSERT_EQ(cells.size(), 512u);
  // Comparing the position with 0 requires the cell to begin with this text, not merely to contain
  // it.
  EXPECT_EQ(cells[0].find("<td width=64 height=20 bgcolor=blue "), 0u) << cells[0];
  EXPECT_NE(cells[0].find(" color=black>"), std::string::npos) << cells[0];
  EXPECT_EQ(cells[255].find("<td width=64 bgcolor=blue "), 0u) << cells[255];
  EXPECT_EQ(cells[256].find("<td width=64 height=30 bgcolor=red "), 0u) << cells[256];
  EXPECT_NE(cells[256].find(" color=white>"), std::string::npos) << cells[256];
  EXPECT_EQ(cells[511].find("<td width=64 bgcolor=red "), 0u) << cells[511];
}

TEST_F(HtmlWriterTest, EachOutputRangeIsATableOfItsOwn) {
  Put(1, 1, Text(u"first"));
  Put(5, 7, Text(u"second"));
  // The lower range is appended first on purpose: tables follow the order of the list, not the
  // position on the sheet.
  Area().GetOutputRanges().Append(CellRect(4, 7, 5, 7));
  Area().GetOutputRanges().Append(CellRect(1, 1, 1, 2));
  const std::string page = Page(true);
  const std::string tables =
      page.substr(page.find(kBody) + std::string(kBody).size());
  EXPECT_EQ(tables.rfind("<table cellpadding=0 cellspacing=0 border=0 cols=2>\r\n<tr>\r\n", 0),
            0u)
      << Visible(tables);
  const size_t second = tables.find("</table>\r\n<table cellpadding=0 cellspacing=0 border=0 "
                                    "cols=1>\r\n<tr>\r\n");
  ASSERT_NE(second, std::string::npos) << Visible(tables);
  EXPECT_NE(tables.find(">second</font>"), std::string::npos);
  // The boundary between the two tables serves as the divider: "second" has to come before it and
  // "first" after it.
  EXPECT_LT(tables.find(">second</font>"), second);
  EXPECT_GT(tables.find(">first</font>"), second);
  EXPECT_EQ(Cells(true).size(), 4u);
  // Without the flag the page is (1, 1) to the content.
  EXPECT_EQ(Cells(false).size(), 35u);
}

// The sheet has no cell content, yet the line on top of (3, 3) counts as content and extends the
// page from (1, 1) to that cell.
TEST_F(HtmlWriterTest, ALineAloneMakesTheTable) {
  Area().GetBorders().SetHorizontalRange(CellRect(3, 3, 3, 3), BorderSpec(2, 0, 0, 0));
  const std::string page = Page();
  // Equal first and last positions mean one table, or none at all; the check for "cols=3>" rules
  // out none.
  EXPECT_EQ(page.find("<table"), page.rfind("<table")) << "one table";
  EXPECT_NE(page.find("cols=3>"), std::string::npos) << Visible(page);
  const std::vector<std::string> cells = Cells();
  ASSERT_EQ(cells.size(), 9u);
  EXPECT_NE(cells[8].find("style= \"border-top: 2px solid black;\">"), std::string::npos)
      << cells[8];
  EXPECT_NE(cells[8].find(">&nbsp;</font>"), std::string::npos) << cells[8];
}

TEST_F(HtmlWriterTest, ANumberIsWrittenAsItIsShown) {
  Put(1, 1, new VReal(0.5));
  VUniHandleString shown;
  // The expected text is asked of the area, not written down, so the test holds whatever the
  // number format yields. It is compared unencoded, which works as long as the shown number has no
  // character that needs a reference.
  Area().CellDisplayText(shown, 1, 1);
  std::string bytes(static_cast<size_t>(shown.GetLength()), '\0');
  shown.GetChars8(reinterpret_cast<uint8_t*>(bytes.data()), shown.GetLength(), kWindowsCharset);
  // An empty text would let the final check pass on a cell that shows nothing.
  ASSERT_FALSE(bytes.empty());
  const std::vector<std::string> cells = Cells();
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_NE(cells[0].find("color=black>" + bytes + "</font>"), std::string::npos) << cells[0];
}

}  // namespace

}  // namespace html_writer_test
