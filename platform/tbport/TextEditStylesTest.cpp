/*
 * Exercises styled text records from the outside: each test makes a record, drives it through the
 * editing and styling calls, then compares a textual dump of its style runs, its line starts or
 * the raw bytes of its handles with expected values. The fixture's helpers select a range before
 * acting, so the selection is shared state that one step leaves behind for the next. Later tests
 * build little-endian images of style records, tables and scraps, put them into handles and check
 * what the record makes of them. Damaged images must fall back to one default run, and a refused
 * scrap must leave the styles as they were.
 */
#include <cstring>
#include <string>
#include <vector>

#include "platform/tbport/Fonts.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/TextEdit.h"
#include "platform/tbport/TextEditTestSupport.h"

namespace tbport {

namespace text_edit_styles_test {
namespace {

using testing::FontProbe;
using testing::kApplicationFace;
using testing::kDefaultSize;
using testing::TextEditFixture;

constexpr int16_t kFaceMode = kStyleFace;
// With the toggle flag, a bit already continuous over the selection is cleared and other named
// bits are set. Without it, a non-plain face only adds its bits.
constexpr int16_t kToggleMode = kStyleFace | kStyleToggle;

// Font, size and colour are left at zero, so this is only meaningful with a mode that names the
// face alone; a mode such as kStyleAll would apply the zeros too.
ToolboxTextStyle Face(uint8_t face) { return {0, face, 0, {}}; }

class TextEditStylesTest : public TextEditFixture {
 protected:
  /// A styled record holding the text.
  ToolboxTextEdit Styled(const std::string& text, ToolboxRect rect = {10, 10, 110, 230}) {
    // The first argument asks for a record with style runs; the plain-record test passes false
    // instead. A failed Set is reported but the record is still returned.
    const ToolboxTextEdit record = Make(true, rect);
    EXPECT_TRUE(Set(record, text));
    return record;
  }

  // The selection stays at (start, end) afterwards, so typing straight after a call replaces that
  // range. With start equal to end no run changes; the style waits for the next insertion at that
  // place.
  static void Style(ToolboxTextEdit record, int32_t start, int32_t end, int16_t mode,
                    const ToolboxTextStyle& style) {
    SetSelect(record, start, end);
    SetStyle(record, mode, style, true);
  }

  /// The runs part of the record's dump: "0: f1 b s12, 5: f1 s12".
  static std::string Runs(ToolboxTextEdit record) {
    const std::string dump = hooks::DumpTextEdit(record);
    // The 6 is the length of "runs [", which puts the start just past the bracket. The text ends
    // before the first closing bracket, so nothing inside the run list may contain one.
    const size_t from = dump.find("runs [") + 6;
    return dump.substr(from, dump.find(']', from) - from);
  }

  /// ContinuousStyle over (start, end): the mode left and the style.
  static std::pair<int16_t, ToolboxTextStyle> Continuous(ToolboxTextEdit record, int32_t start,
                                                         int32_t end, int16_t mode) {
    SetSelect(record, start, end);
    ToolboxTextStyle style;
    // The mode is both input and output: it goes in naming the attributes asked about and comes
    // back with only those that are the same over the whole selection. The by-value parameter
    // gives the call a local copy to change.
    ContinuousStyle(record, &mode, &style);
    return {mode, style};
  }

  static void Type(ToolboxTextEdit record, const std::string& text) {
    // The cast goes through an unsigned byte so that a character above 127 does not reach Key as a
    // negative value.
    for (char c : text) Key(record, static_cast<uint8_t>(c));
  }
};

TEST_F(TextEditStylesTest, BoldOverAWordIsContinuousOverItAlone) {
  const ToolboxTextEdit record = Styled("Hello World");
  Style(record, 0, 5, kFaceMode, Face(kFaceBold));
  EXPECT_EQ(Runs(record), "0: f1 b s12, 5: f1 s12");

  auto [mode, style] = Continuous(record, 0, 5, kStyleAll);
  EXPECT_EQ(mode, kStyleAll);
  EXPECT_EQ(style.face, kFaceBold);
  EXPECT_EQ(style.font, 1);
  EXPECT_EQ(style.size, kDefaultSize);

  // The range crosses the run boundary at 5, so the face bit drops out of the mode while font,
  // size and colour, equal in both runs, stay.
  std::tie(mode, style) = Continuous(record, 0, 11, kStyleAll);
  EXPECT_EQ(mode, kStyleFont | kStyleSize | kStyleColor) << "the face differs over the range";
  EXPECT_EQ(style.face, kFacePlain) << "no face bit runs over the whole range";

  std::tie(mode, style) = Continuous(record, 4, 6, kStyleFace);
  EXPECT_EQ(mode, 0) << "one bold byte and one plain";
  // A plain face also comes back from the mixed range above; only the mode tells them apart. Here
  // it keeps kStyleFace because bytes 6 to 10 really are all plain, while the mixed range left 0.
  std::tie(mode, style) = Continuous(record, 6, 11, kStyleFace);
  EXPECT_EQ(mode, kStyleFace);
  EXPECT_EQ(style.face, kFacePlain);
}

TEST_F(TextEditStylesTest, ModesChangeOnlyWhatTheyName) {
  // Font, size and colour differ from the record's own, and italic differs from the bold applied
  // first, so an attribute changed without being named by the mode would show in the dump.
  const ToolboxTextStyle all{3, kFaceItalic, 20, {0xFFFF, 0, 0x8000}};
  struct Case {
    const char* what;
    int16_t mode;
    const char* runs;
  };
  const Case kCases[] = {
      {"font", kStyleFont, "0: f1 b s12, 2: f3 b s12, 4: f1 b s12"},
      {"face adds its bits", kStyleFace, "0: f1 b s12, 2: f1 bi s12, 4: f1 b s12"},
      {"size", kStyleSize, "0: f1 b s12, 2: f1 b s20, 4: f1 b s12"},
      {"colour", kStyleColor, "0: f1 b s12, 2: f1 b s12 c65535,0,32768, 4: f1 b s12"},
      {"all", kStyleAll, "0: f1 b s12, 2: f3 bi s20 c65535,0,32768, 4: f1 b s12"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const ToolboxTextEdit record = Styled("abcdef");
    // The whole text is bold beforehand so that the face case can show italic being added: bytes 2
    // and 3 become "bi", not "i".
    Style(record, 0, 6, kFaceMode, Face(kFaceBold));
    Style(record, 2, 4, c.mode, all);
    EXPECT_EQ(Runs(record), c.runs);
    Drop(record);
  }
  const ToolboxTextEdit record = Styled("abcdef");
  Style(record, 0, 6, kFaceMode, Face(kFaceBold | kFaceItalic));
  // Plain has no bits to add, so it is the one face that removes: bytes 1 and 2 lose both bold and
  // italic, which splits one run into three.
  Style(record, 1, 3, kFaceMode, Face(kFacePlain));
  EXPECT_EQ(Runs(record), "0: f1 bi s12, 1: f1 s12, 3: f1 bi s12") << "plain takes every bit off";
}

TEST_F(TextEditStylesTest, ToggleSetsBitsNotContinuousAndClearsTheOthers) {
  const ToolboxTextEdit record = Styled("Hello World");
  Style(record, 0, 3, kFaceMode, Face(kFaceBold));
  // Bytes 0 to 2 are bold and 3 to 5 are not, so bold is not continuous over the range and the
  // toggle sets it everywhere. The same call repeated then finds it continuous and clears it.
  Style(record, 0, 6, kToggleMode, Face(kFaceBold));
  EXPECT_EQ(Runs(record), "0: f1 b s12, 6: f1 s12") << "half bold becomes all bold";
  Style(record, 0, 6, kToggleMode, Face(kFaceBold));
  EXPECT_EQ(Runs(record), "0: f1 s12") << "all bold becomes plain";

  // Each bit of the face on its own: bold runs over the range, italic not.
  Style(record, 0, 11, kFaceMode, Face(kFaceBold));
  Style(record, 2, 4, kFaceMode, Face(kFaceItalic));
  // Bold covers all of 0 to 6 and is cleared; italic covers only 2 to 4 and is set over the whole
  // range. Bytes from 6 on lie outside the selection and keep their bold.
  Style(record, 0, 6, kToggleMode, Face(kFaceBold | kFaceItalic));
  EXPECT_EQ(Runs(record), "0: f1 i s12, 6: f1 b s12");
}

TEST_F(TextEditStylesTest, NeighboursMadeAlikeMergeInTheImages) {
  const ToolboxTextEdit record = Styled("Hello World");
  Style(record, 0, 5, kFaceMode, Face(kFaceBold));
  Style(record, 8, 11, kStyleSize, {0, 0, 18, {}});
  EXPECT_EQ(Runs(record), "0: f1 b s12, 5: f1 s12, 8: f1 s18");
  Style(record, 5, 11, kFaceMode, Face(kFaceBold));
  // This removes the last difference, the size 18 at 8 to 11. Runs with equal styles must not stay
  // side by side, so three runs collapse into one.
  Style(record, 0, 11, kStyleSize, {0, 0, 12, {}});
  EXPECT_EQ(Runs(record), "0: f1 b s12");

  // One run, one style used once: the images say so too.
  const ToolboxHandle styleRecord = GetStyleRecord(record);
  // A 16-byte header holds two 16-bit counts and three 4-byte handles. Entries of 6 bytes follow,
  // a 32-bit start and a 16-bit style index: one for the run and one that closes the list.
  ASSERT_EQ(GetHandleSize(styleRecord), 16 + 2 * 6);
  const auto* r = static_cast<const uint8_t*>(HLock(styleRecord));
  EXPECT_EQ(r[0] | r[1] << 8, 1) << "run count";
  EXPECT_EQ(r[2] | r[3] << 8, 1) << "style count";
  // The closing entry begins at 16 + 6 = 22. Reading the low two bytes of its start is enough for
  // a length of 11.
  EXPECT_EQ(r[22] | r[23] << 8, 11) << "the closing entry holds the length";
  const ToolboxHandle table = static_cast<ToolboxHandle>(r[4] | r[5] << 8 | r[6] << 16 | r[7] << 24);
  HUnlock(styleRecord);
  // One table entry is a 4-byte use count plus 16 bytes of style. The face sits at offset 10,
  // after the count (4), line height (2), ascent (2) and font (2).
  ASSERT_EQ(GetHandleSize(table), 20);
  const auto* t = static_cast<const uint8_t*>(HLock(table));
  EXPECT_EQ(t[0], 1) << "use count";
  EXPECT_EQ(t[10], kFaceBold);
  HUnlock(table);
}

TEST_F(TextEditStylesTest, TheNullStyleWaitsForTheNextInsertionAtItsPlace) {
  {
    SCOPED_TRACE("bold on an empty selection, then typing");
    const ToolboxTextEdit record = Styled("");
    Style(record, 0, 0, kFaceMode, Face(kFaceBold));
    EXPECT_EQ(Runs(record), "0: f1 s12") << "nothing changes until text comes";
    Type(record, "a");
    EXPECT_EQ(Runs(record), "0: f1 b s12");
    // The waiting style was used up by "a". The "b" is bold because an insertion takes the style
    // of the byte before it.
    Type(record, "b");
    EXPECT_EQ(Runs(record), "0: f1 b s12") << "typing goes on in the style before";
  }
  {
    SCOPED_TRACE("a bold word deleted and typed over");
    const ToolboxTextEdit record = Styled("one two six");
    Style(record, 4, 7, kFaceMode, Face(kFaceBold));
    SetSelect(record, 4, 7);
    // Deleting the word removes its run, and the plain text on both sides merges. The bold is kept
    // as the waiting style at offset 4, which is why the typed "ten" comes back bold over 4 to 7.
    Delete(record);
    EXPECT_EQ(Runs(record), "0: f1 s12");
    Type(record, "ten");
    EXPECT_EQ(Runs(record), "0: f1 s12, 4: f1 b s12, 7: f1 s12");
  }
  {
    SCOPED_TRACE("backspace over a bold byte");
    const ToolboxTextEdit record = Styled("abc");
    Style(record, 2, 3, kFaceMode, Face(kFaceBold));
    SetSelect(record, 3, 3);
    // Backspace from 3 removes byte 2, the only bold one, and leaves its style waiting at 2, just
    // as Delete does. Without that, "x" would take the plain style of "b".
    Key(record, kTextEditBackspace);
    Type(record, "x");
    EXPECT_EQ(Runs(record), "0: f1 s12, 2: f1 b s12");
  }
  {
    SCOPED_TRACE("an insertion elsewhere does not take it");
    const ToolboxTextEdit record = Styled("abcd");
    Style(record, 1, 1, kFaceMode, Face(kFaceBold));
    SetSelect(record, 3, 3);
    // Typing at 3 neither takes the bold waiting at 1 nor leaves it there, so the later "y" at 1
    // is plain too.
    Type(record, "x");
    EXPECT_EQ(Runs(record), "0: f1 s12");
    SetSelect(record, 1, 1);
    Type(record, "y");
    EXPECT_EQ(Runs(record), "0: f1 s12") << "an insertion ends the wait";
  }
  {
    SCOPED_TRACE("the text set into an empty record");
    const ToolboxTextEdit record = Styled("");
    Style(record, 0, 0, kStyleSize, {0, 0, 9, {}});
    // Set normally gives text the default style; with a style waiting in an empty record, the new
    // text takes that instead, here size 9.
    EXPECT_TRUE(Set(record, "Hi"));
    EXPECT_EQ(Runs(record), "0: f1 s9");
  }
  {
    SCOPED_TRACE("a selection typed over keeps its first byte's style");
    const ToolboxTextEdit record = Styled("abcd");
    Style(record, 1, 2, kFaceMode, Face(kFaceItalic));
    SetSelect(record, 1, 3);
    // The selection covers an italic "b" and a plain "c". "X" replaces both and takes the italic
    // of the first, then "Y" follows the byte before it, so 1 to 3 is italic.
    Type(record, "XY");
    EXPECT_EQ(Runs(record), "0: f1 s12, 1: f1 i s12, 3: f1 s12");
  }
}

TEST_F(TextEditStylesTest, EditsMoveTheRuns) {
  struct Case {
    const char* what;
    // Offsets are into "aaBBcc". An insertion takes the style of the byte before it, or of the
    // first byte at offset 0, so at 2 the bold run shifts to 3..5 while at 4 it grows to 2..5.
    // Insert over a selection replaces it in the style of its first byte: 2..3 replaced by three
    // bytes leaves four bold ones, 2..6.
    int32_t start, end;
    const char* insert;  // null: Delete
    const char* runs;
  };
  // "aaBBcc": B bold at 2..4.
  const Case kCases[] = {
      {"insert before the run", 1, 1, "xy", "0: f1 s12, 4: f1 b s12, 6: f1 s12"},
      {"insert at the run's start takes the style before", 2, 2, "x",
       "0: f1 s12, 3: f1 b s12, 5: f1 s12"},
      {"insert inside the run", 3, 3, "x", "0: f1 s12, 2: f1 b s12, 5: f1 s12"},
      {"insert at the run's end takes the run's style", 4, 4, "x",
       "0: f1 s12, 2: f1 b s12, 5: f1 s12"},
      {"insert at the start", 0, 0, "x", "0: f1 s12, 3: f1 b s12, 5: f1 s12"},
      {"delete across the run's start", 1, 3, nullptr, "0: f1 s12, 1: f1 b s12, 2: f1 s12"},
      {"delete the whole run", 2, 4, nullptr, "0: f1 s12"},
      {"delete across the run's end", 3, 5, nullptr, "0: f1 s12, 2: f1 b s12, 3: f1 s12"},
      {"delete everything", 0, 6, nullptr, "0: f1 s12"},
      {"replace inside the run", 2, 3, "xyz", "0: f1 s12, 2: f1 b s12, 6: f1 s12"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const ToolboxTextEdit record = Styled("aaBBcc");
    Style(record, 2, 4, kFaceMode, Face(kFaceBold));
    SetSelect(record, c.start, c.end);
    if (c.insert) {
      EXPECT_TRUE(Insert(record, reinterpret_cast<const uint8_t*>(c.insert),
                         static_cast<int32_t>(std::string(c.insert).size())));
    } else {
      Delete(record);
    }
    EXPECT_EQ(Runs(record), c.runs);
    Drop(record);
  }
}

/// The font number of a face of the table; -1 when none has it.
int16_t FontNumberOf(const std::string& face) {
  // Only numbers 0 to 31 are tried, so a face registered higher also gives -1. Names are
  // length-prefixed: name[0] is the count and the characters start at name[1], hence 256 bytes for
  // at most 255 characters.
  for (int16_t number = 0; number < 32; ++number) {
    uint8_t name[256] = {};
    GetFontName(number, name);
    if (std::string(reinterpret_cast<const char*>(name + 1), name[0]) == face) return number;
  }
  return -1;
}

TEST_F(TextEditStylesTest, SizeAndFontChangesMoveTheLineStarts) {
  const std::string text = "Hello World";
  const FontProbe normal(kApplicationFace, kDefaultSize);
  const FontProbe large(kApplicationFace, 2 * kDefaultSize);
  // One line at the default size, "World" on a line of its own when large.
  const int32_t width = normal.Extent(text) + 2;
  ASSERT_GT(normal.Extent("Hello ") + large.Extent("World"), width);
  // The left edge is 10, so a right edge of 10 + width gives exactly the measured width.
  const ToolboxTextEdit record = Styled(text, {10, 10, 110, static_cast<int16_t>(10 + width)});
  // The last element is the text length, not another line: {0, 11} is one line, and {0, 6, 11} is
  // two with a break before "World".
  EXPECT_EQ(Starts(record), (std::vector<int16_t>{0, 11}));

  Style(record, 6, 11, kStyleSize, {0, 0, 2 * kDefaultSize, {}});
  EXPECT_EQ(Starts(record), (std::vector<int16_t>{0, 6, 11}));
  // Line numbers count from 1 here, so (2, 2) is the height of the "World" line alone.
  EXPECT_EQ(GetHeight(record, 2, 2), large.LineHeight());
  EXPECT_EQ(GetHeight(record, 1, 1), normal.LineHeight());

  ToolboxTextStyle style;
  int16_t height = 0;
  int16_t ascent = 0;
  GetStyle(record, 7, &style, &height, &ascent);
  EXPECT_EQ(style.size, 2 * kDefaultSize);
  EXPECT_EQ(height, large.LineHeight());
  EXPECT_EQ(ascent, large.Ascent());

  // Shrinking the word must undo the break as well, so the layout is recomputed when styles get
  // smaller, not only when they grow.
  Style(record, 6, 11, kStyleSize, {0, 0, kDefaultSize, {}});
  EXPECT_EQ(Starts(record), (std::vector<int16_t>{0, 11}));

  // A wider face pushes "World" down as well.
  const int16_t courier = FontNumberOf("Courier New");
  ASSERT_GE(courier, 0);
  const FontProbe wide("Courier New", kDefaultSize);
  ASSERT_GT(normal.Extent("Hello ") + wide.Extent("World"), width);
  // The zero size in the style is ignored because the mode names only the font.
  Style(record, 6, 11, kStyleFont, {courier, 0, 0, {}});
  EXPECT_EQ(Starts(record), (std::vector<int16_t>{0, 6, 11}));
}

TEST_F(TextEditStylesTest, TwoStylesOnALineTakeTheTallest) {
  const ToolboxTextEdit record = Styled("ab cd");
  Style(record, 3, 5, kStyleSize, {0, 0, 30, {}});
  const FontProbe tall(kApplicationFace, 30);
  int16_t height = 0;
  int16_t ascent = 0;
  // Byte 0 is at the default size, but the 30-point text at 3 shares its line and decides both
  // height and ascent. A null style pointer is accepted when only the metrics are wanted.
  GetStyle(record, 0, nullptr, &height, &ascent);
  EXPECT_EQ(height, tall.LineHeight()) << "the line's height, not the byte's";
  EXPECT_EQ(ascent, tall.Ascent());
  EXPECT_EQ(Record(record)->lineHeight, tall.LineHeight());
}

TEST_F(TextEditStylesTest, PlainRecordsChangeTheirOwnStyle) {
  const ToolboxTextEdit record = Make(false);
  ASSERT_TRUE(Set(record, "Hello World"));
  SetSelect(record, 0, 2);
  // The selection covers two bytes, yet a record without runs has one font, face and size for all
  // its text, so the change reaches everything.
  SetStyle(record, kStyleAll, {4, kFaceBold, 16, {0xFFFF, 0, 0}}, true);
  const ToolboxTextEditRecord* f = Record(record);
  EXPECT_EQ(f->font, 4);
  EXPECT_EQ(f->face, kFaceBold);
  EXPECT_EQ(f->size, 16);
  EXPECT_EQ(Runs(record), "0: f4 b s16") << "the whole text, and no colour";
  // Bold is on for the whole record and is cleared, italic is off and is set, so the toggle works
  // on a plain record's single face as it does over runs.
  SetStyle(record, kToggleMode, Face(kFaceBold | kFaceItalic), false);
  EXPECT_EQ(Record(record)->face, kFaceItalic);
  EXPECT_EQ(GetStyleScrap(record), 0u) << "a plain record has no scrap";
  int16_t mode = kStyleAll;
  ToolboxTextStyle style;
  EXPECT_TRUE(ContinuousStyle(record, &mode, &style));
  EXPECT_EQ(style.face, kFaceItalic);
}


/// Little-endian bytes written field by field, as the documented layouts
/// say.
class Image {
 public:
  // The wide parameter lets callers pass values outside the signed 16-bit range: 0xFFFF for a
  // colour and -1 for a count both write the bytes FF FF.
  Image& I16(int32_t v) {
    bytes_.push_back(static_cast<uint8_t>(v));
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  // Takes 64 bits so that an unsigned 32-bit handle value passes through unchanged; only the low
  // four bytes are written.
  Image& I32(int64_t v) {
    for (int32_t i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  Image& U8(int32_t v) {
    bytes_.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  /// The 18 bytes after a run's start or an entry's use count.
  Image& Style(const FontProbe& probe, int16_t font, uint8_t face, int16_t size,
               ToolboxRgbColor color = {}) {
    // The order is line height, ascent, font, face, a zero byte, size, then red, green and blue.
    // The zero byte keeps the size on an even offset. Height and ascent come from the probe, so it
    // must match the face and size given beside it.
    return I16(probe.LineHeight()).I16(probe.Ascent()).I16(font).U8(face).U8(0).I16(size)
        .I16(color.red).I16(color.green).I16(color.blue);
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

std::vector<uint8_t> HandleBytes(ToolboxHandle h) {
  std::vector<uint8_t> bytes(static_cast<size_t>(GetHandleSize(h)));
  // An empty handle returns early, so there is no lock and no copy from a pointer to nothing.
  if (bytes.empty()) return bytes;
  std::memcpy(bytes.data(), HLock(h), bytes.size());
  HUnlock(h);
  return bytes;
}

void Fill(ToolboxHandle h, const std::vector<uint8_t>& bytes) {
  // ASSERT_TRUE needs a function returning void and leaves only this one, so a caller carries on
  // after a failed resize. Locking comes after the resize, so the pointer belongs to the block at
  // its new size.
  ASSERT_TRUE(SetHandleSize(h, static_cast<int32_t>(bytes.size())));
  if (!bytes.empty()) std::memcpy(HLock(h), bytes.data(), bytes.size());
  HUnlock(h);
}

/// A new handle of the caller's holding the bytes.
ToolboxHandle NewHandleOf(const std::vector<uint8_t>& bytes) {
  const ToolboxHandle h = NewHandle(static_cast<int32_t>(bytes.size()));
  Fill(h, bytes);
  return h;
}

constexpr ToolboxRgbColor kRed{0xFFFF, 0, 0};

TEST_F(TextEditStylesTest, TheStyleScrapOfASelectionMatchesItsImage) {
  const ToolboxTextEdit record = Styled("Hello World");
  Style(record, 0, 5, kFaceMode, Face(kFaceBold));
  Style(record, 6, 11, kStyleSize | kStyleColor, {0, 0, 18, kRed});
  // The selection 3 to 8 cuts through the bold run (0 to 5) and the large one (6 to 11). Scrap
  // starts count from the selection, so the boundaries at 5 and 6 become 2 and 3, and the first
  // run starts at 0.
  SetSelect(record, 3, 8);
  const FontProbe plain(kApplicationFace, kDefaultSize);
  const FontProbe bold(kApplicationFace, kDefaultSize, true);
  const FontProbe large(kApplicationFace, 18);
  const std::vector<uint8_t> expected = Image()
                                            .I16(3)
                                            .I32(0).Style(bold, 1, kFaceBold, kDefaultSize)
                                            .I32(2).Style(plain, 1, kFacePlain, kDefaultSize)
                                            .I32(3).Style(large, 1, kFacePlain, 18, kRed)
                                            .Bytes();
  const ToolboxHandle scrap = GetStyleScrap(record);
  EXPECT_EQ(HandleBytes(scrap), expected);

  // Into another record, the same runs over the same bytes.
  const ToolboxTextEdit other = Styled("<>");
  SetSelect(other, 1, 1);
  // The scrap's starts 0, 2 and 3 are moved by the insertion point 1 and become 1, 3 and 4. The
  // ">" pushed to 6 keeps its own style.
  EXPECT_TRUE(StyledInsert(other, reinterpret_cast<const uint8_t*>("lo Wo"), 5, scrap));
  EXPECT_EQ(Runs(other), "0: f1 s12, 1: f1 b s12, 3: f1 s12, 4: f1 s18 c65535,0,0, 6: f1 s12");
  EXPECT_EQ(Text(other), "<lo Wo>");
  DisposeHandle(scrap);

  // An empty selection gives the style an insertion there would take.
  SetSelect(record, 8, 8);
  // Offset 8 lies inside the large red run, so a single run at 0 with that style is expected
  // rather than an empty scrap.
  const ToolboxHandle caret = GetStyleScrap(record);
  EXPECT_EQ(HandleBytes(caret), Image().I16(1).I32(0).Style(large, 1, kFacePlain, 18, kRed).Bytes());
  DisposeHandle(caret);
}

TEST_F(TextEditStylesTest, StyleScrapsApplyWithinTheirRangeOnly) {
  const FontProbe bold(kApplicationFace, kDefaultSize, true);
  const FontProbe plain(kApplicationFace, kDefaultSize);
  struct Case {
    const char* what;
    std::vector<uint8_t> scrap;
    int32_t start, end;
    const char* runs;
  };
  // Starts are relative to the range, so a run at 2 in a range from 2 lands at 4. The end 99 is
  // clamped to the length 8. A start of 4 in the two-byte range 2 to 4, a start lower than the one
  // before it, or a count of 2 over a handle with one entry makes the whole scrap be refused,
  // including its valid first run.
  const Case kCases[] = {
      {"two runs over a range", Image().I16(2).I32(0).Style(bold, 1, kFaceBold, 9)
                                    .I32(2).Style(plain, 2, kFacePlain, 10).Bytes(),
       2, 6, "0: f1 s12, 2: f1 b s9, 4: f2 s10, 6: f1 s12"},
      {"a first run after 0 styles the range's start too",
       Image().I16(1).I32(1).Style(bold, 1, kFaceBold, 9).Bytes(), 2, 4,
       "0: f1 s12, 2: f1 b s9, 4: f1 s12"},
      {"the range is clamped to the text", Image().I16(1).I32(0).Style(bold, 1, kFaceBold, 9).Bytes(),
       6, 99, "0: f1 s12, 6: f1 b s9"},
      {"a run past the range refuses the scrap",
       Image().I16(2).I32(0).Style(bold, 1, kFaceBold, 9).I32(4).Style(plain, 1, 0, 9).Bytes(), 2, 4,
       "0: f1 s12"},
      {"descending runs refuse it", Image().I16(2).I32(1).Style(bold, 1, kFaceBold, 9)
                                        .I32(0).Style(plain, 1, 0, 9).Bytes(),
       2, 6, "0: f1 s12"},
      {"a count beyond the handle refuses it",
       Image().I16(2).I32(0).Style(bold, 1, kFaceBold, 9).Bytes(), 2, 6, "0: f1 s12"},
      {"no run changes nothing", Image().I16(0).Bytes(), 2, 6, "0: f1 s12"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const ToolboxTextEdit record = Styled("abcdefgh");
    const ToolboxHandle scrap = NewHandleOf(c.scrap);
    UseStyleScrap(record, c.start, c.end, scrap);
    EXPECT_EQ(Runs(record), c.runs);
    DisposeHandle(scrap);
    Drop(record);
  }

  // A refused scrap still lets StyledInsert insert, in the style there.
  const ToolboxTextEdit record = Styled("ab");
  // The count claims five runs but no entry follows. The text must still go in, styled like the
  // byte before it.
  const ToolboxHandle bad = NewHandleOf(Image().I16(5).Bytes());
  SetSelect(record, 1, 1);
  EXPECT_TRUE(StyledInsert(record, reinterpret_cast<const uint8_t*>("xy"), 2, bad));
  EXPECT_EQ(Text(record), "axyb");
  EXPECT_EQ(Runs(record), "0: f1 s12");
  DisposeHandle(bad);
}

TEST_F(TextEditStylesTest, StyledInsertRefusesGrowthPastTheLimit) {
  const ToolboxTextEdit record = Styled(std::string(kMaxTextEditLength - 1, 'a'));
  const ToolboxHandle scrap = NewHandleOf(
      Image().I16(1).I32(0).Style(FontProbe(kApplicationFace, 9), 1, kFaceBold, 9).Bytes());
  SetSelect(record, 0, 0);
  // Two more bytes would make the length one over the limit. The refusal must be complete, with
  // neither text nor runs changed; the single byte tried next lands exactly on the limit and is
  // accepted.
  EXPECT_FALSE(StyledInsert(record, reinterpret_cast<const uint8_t*>("xy"), 2, scrap));
  EXPECT_EQ(Record(record)->length, kMaxTextEditLength - 1);
  EXPECT_EQ(Runs(record), "0: f1 s12");
  EXPECT_TRUE(StyledInsert(record, reinterpret_cast<const uint8_t*>("x"), 1, scrap));
  EXPECT_EQ(Runs(record), "0: f1 b s9, 1: f1 s12");
  DisposeHandle(scrap);
}

/// The record's style record, its style table and the three references the
/// style record holds.
struct StyleHandles {
  ToolboxHandle record = 0;
  ToolboxHandle table = 0;
  ToolboxHandle heights = 0;
  ToolboxHandle nullStyle = 0;
};

StyleHandles HandlesOf(ToolboxTextEdit te) {
  StyleHandles h;
  h.record = GetStyleRecord(te);
  const std::vector<uint8_t> r = HandleBytes(h.record);
  // Joins four little-endian bytes without checking bounds, so the style record must hold its full
  // 16-byte header. The handles lie at 4, 8 and 12, after the two 16-bit counts.
  auto at = [&r](size_t i) {
    return static_cast<ToolboxHandle>(r[i] | r[i + 1] << 8 | r[i + 2] << 16 | r[i + 3] << 24);
  };
  h.table = at(4);
  h.heights = at(8);
  h.nullStyle = at(12);
  return h;
}

/// Refills the style record and the style table from images, keeping the
/// three references as the packed help text does.
void Refill(ToolboxTextEdit te, const std::vector<uint8_t>& record,
            const std::vector<uint8_t>& table) {
  // The references have to be read first, since the next Fill overwrites the header that holds
  // them.
  const StyleHandles h = HandlesOf(te);
  Fill(h.record, record);
  Fill(h.table, table);
  std::vector<uint8_t> bytes = HandleBytes(h.record);
  // An image shorter than the header has no room for the references and stays as given; the
  // cut-short case of the corrupt images relies on this.
  if (bytes.size() < 16) return;
  for (int32_t i = 0; i < 4; ++i) {
    bytes[4 + i] = static_cast<uint8_t>(h.table >> (8 * i));
    bytes[8 + i] = static_cast<uint8_t>(h.heights >> (8 * i));
    bytes[12 + i] = static_cast<uint8_t>(h.nullStyle >> (8 * i));
  }
  Fill(h.record, bytes);
}

TEST_F(TextEditStylesTest, ImagesWrittenIntoTheHandlesAreTheRecordsStyles) {
  const ToolboxTextEdit record = Styled("Hello World");
  const FontProbe plain(kApplicationFace, kDefaultSize);
  const FontProbe large(kApplicationFace, 20);
  // Three runs over two styles; the references are filled in by Refill.
  const std::vector<uint8_t> styleRecord = Image()
                                               .I16(3).I16(2).I32(0).I32(0).I32(0)
                                               .I32(0).I16(1)
                                               .I32(5).I16(0)
                                               .I32(6).I16(1)
                                               .I32(11).I16(0)
                                               .Bytes();
  const std::vector<uint8_t> table = Image()
                                         .I32(1).Style(plain, 1, kFacePlain, kDefaultSize)
                                         .I32(2).Style(large, 1, kFaceItalic, 20, kRed)
                                         .Bytes();
  Refill(record, styleRecord, table);
  // Runs the layout over the new images, so that line heights follow the styles just written.
  CalText(record);
  EXPECT_EQ(Runs(record), "0: f1 i s20 c65535,0,0, 5: f1 s12, 6: f1 i s20 c65535,0,0");
  const auto [mode, style] = Continuous(record, 6, 11, kStyleAll);
  EXPECT_EQ(mode, kStyleAll);
  EXPECT_EQ(style.size, 20);
  EXPECT_EQ(Record(record)->lineHeight, large.LineHeight()) << "the layout follows the images";

  // An edit writes the images back whole, with the record's own references.
  SetSelect(record, 5, 6);
  // Byte 5 was the only plain one. Without it the two large runs meet and merge, the plain style
  // leaves the table, the remaining style moves to index 0 with one use, and the closing entry
  // drops from 11 to 10.
  Delete(record);
  EXPECT_EQ(Runs(record), "0: f1 i s20 c65535,0,0");
  const StyleHandles after = HandlesOf(record);
  EXPECT_EQ(HandleBytes(after.record), Image()
                                           .I16(1).I16(1)
                                           .I32(after.table).I32(after.heights).I32(after.nullStyle)
                                           .I32(0).I16(0)
                                           .I32(10).I16(0)
                                           .Bytes());
  EXPECT_EQ(HandleBytes(after.table), Image().I32(1).Style(large, 1, kFaceItalic, 20, kRed).Bytes());
}

TEST_F(TextEditStylesTest, CorruptImagesLeaveOneDefaultRun) {
  const FontProbe plain(kApplicationFace, kDefaultSize);
  const std::vector<uint8_t> twoStyles = Image()
                                             .I32(1).Style(plain, 1, kFaceBold, kDefaultSize)
                                             .I32(1).Style(plain, 1, kFaceItalic, kDefaultSize)
                                             .Bytes();
  // The counts are passed apart from the entries so that they can disagree with them. The
  // references are written as zeros for Refill to replace.
  auto recordOf = [](int32_t runs, int32_t styles, std::vector<std::pair<int32_t, int32_t>> entries) {
    Image image;
    image.I16(runs).I16(styles).I32(0).I32(0).I32(0);
    for (const auto& [start, index] : entries) image.I32(start).I16(index);
    return image.Bytes();
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> record;
    std::vector<uint8_t> table;
  };
  // Each image breaks one rule for a text of 11 bytes and a table of two styles: starts must
  // ascend and stay below 11, indexes must be 0 or 1, and the counts must fit what the handles
  // really hold.
  const Case kCases[] = {
      {"descending runs", recordOf(3, 2, {{0, 0}, {6, 1}, {3, 0}, {11, 0}}), twoStyles},
      {"a run at the length", recordOf(2, 2, {{0, 0}, {11, 1}, {11, 0}}), twoStyles},
      {"an index beyond the table", recordOf(2, 2, {{0, 0}, {5, 2}, {11, 0}}), twoStyles},
      {"a style count beyond the table", recordOf(2, 3, {{0, 0}, {5, 2}, {11, 0}}), twoStyles},
      {"a run count beyond the handle", recordOf(40, 2, {{0, 0}, {5, 1}, {11, 0}}), twoStyles},
      {"a negative run count", recordOf(-1, 2, {{0, 0}, {11, 0}}), twoStyles},
      {"a header cut short", std::vector<uint8_t>(10, 0x01), twoStyles},
      {"an empty table", recordOf(1, 1, {{0, 0}, {11, 0}}), {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const ToolboxTextEdit record = Styled("Hello World");
    // Bold is applied first so that the expected single plain run cannot simply be the state from
    // before the refill.
    Style(record, 0, 5, kFaceMode, Face(kFaceBold));
    Refill(record, c.record, c.table);
    CalText(record);
    EXPECT_EQ(Runs(record), "0: f1 s12");
    int16_t mode = kStyleAll;
    ToolboxTextStyle style;
    SetSelect(record, 0, 11);
    EXPECT_TRUE(ContinuousStyle(record, &mode, &style));
    EXPECT_EQ(style, (ToolboxTextStyle{1, kFacePlain, kDefaultSize, {}}));
    // Editing goes on from the default run and mends the images.
    SetSelect(record, 11, 11);
    Type(record, "!");
    EXPECT_EQ(Runs(record), "0: f1 s12");
    // A whole image again, with the header, one run and the closing entry, even where the refill
    // had cut the record to 10 bytes.
    EXPECT_EQ(HandleBytes(GetStyleRecord(record)).size(), 16u + 2 * 6);
    Drop(record);
  }
}

TEST_F(TextEditStylesTest, HandlesAnImageNamesAreNeverTouched) {
  const std::vector<uint8_t> mine = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                                     18, 19, 20, 21, 22, 23, 24};
  const ToolboxHandle bystander = NewHandleOf(mine);
  const ToolboxTextEdit record = Styled("Hello World");
  // A style record whose three references all name the bystander.
  const ToolboxHandle styleRecord = GetStyleRecord(record);
  std::vector<uint8_t> image = HandleBytes(styleRecord);
  // The table, line height and null style references, at 4, 8 and 12, are all pointed at a handle
  // the record does not own.
  for (size_t field : {4u, 8u, 12u})
    for (size_t i = 0; i < 4; ++i) image[field + i] = static_cast<uint8_t>(bystander >> (8 * i));
  Fill(styleRecord, image);

  // These calls change line heights, the waiting style and the table in turn, so each of the three
  // forged references gets its chance to be followed. The bold "x" typed at 3 also shows that
  // styling still works meanwhile.
  SetLineHeight(record, 30, 20);
  Style(record, 3, 3, kFaceMode, Face(kFaceBold));
  Type(record, "x");
  Style(record, 0, 4, kStyleSize, {0, 0, 20, {}});
  EXPECT_EQ(Runs(record), "0: f1 s20, 3: f1 b s20, 4: f1 s12");
  // The record goes before the comparison, so that its disposal is covered as well: the bystander
  // must still exist with the same size and bytes.
  Drop(record);
  EXPECT_EQ(HandleBytes(bystander), mine);
  DisposeHandle(bystander);
}

}  // namespace

}  // namespace text_edit_styles_test
}  // namespace tbport
