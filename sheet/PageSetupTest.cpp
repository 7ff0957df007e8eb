/*
 * Checks PageSetup from its stored bytes up to the texts and heights printing uses. Expected
 * records are built field by field in either byte order: HeadImage lays down what precedes the six
 * parts, and TaggedText or zero longs complete it. The images are compared with what Write gives
 * and fed to Read, and ExpectSame compares two setups through their getters. Further tests cover
 * the setters' limits, macro expansion and line heights; the macro and height fixtures own a host
 * and a sheet session for this.
 */
#include "sheet/PageSetup.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellTablesTestSupport.h"
#include "foundation/streams/StreamTestSupport.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/port/VBitmapPort.h"
#include "sheet/SheetArea.h"
#include "testing/NativeImage.h"
#include "testing/SheetSession.h"

namespace page_setup_test {

namespace {

using cell_tables_test::Bytes;
using cell_tables_test::Image;
using cell_tables_test::kOrders;
using cell_tables_test::Order;
using cell_tables_test::Text;
using cell_tables_test::ThrowsVersionTooNew;

constexpr int32_t kOpen = kCellRectOpenEnd;
// TaggedText writes these as longs: kind and storage lead every tagged text, while the charset
// follows only when the text has characters.
constexpr uint32_t kTextKind8 = 8;
constexpr uint32_t kUniHandleStorage2 = 2;
constexpr uint32_t kUnicodeCharset2 = 2;

VUniHandleString Str(const std::u16string& text) {
  VUniHandleString out;
  out.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return out;
}

// Text and presence are answered apart, because a missing part and a stored empty text both give
// u"" and only the flag tells them apart.
std::u16string PartOf(const PageSetup& setup, PageSetup::Part part, bool* present = nullptr) {
  VUniHandleString text;
  const bool there = setup.GetPart(part, text);
  if (present) *present = there;
  return Text(text);
}

/// The all-unset attributes with their version, as a document holds them.
Image& UnsetAttributes(Image& image, int16_t order) {
  // Built in the byte order of the image it joins, so the record is in one order throughout.
  native_test::NativeImage attributes(order == kBigEndian);
  native_test::UnsetAttributes(attributes);
  return image.Append(attributes.Data());
}

/// A tagged UTF-16 text in a handle, as a part holds it.
Image& TaggedText(Image& image, const std::u16string& text) {
  image.Long(kTextKind8).Long(kUniHandleStorage2).Long(static_cast<uint32_t>(text.size()));
  // An empty text ends after its length, 12 bytes in all, with neither charset nor closing zero.
  if (text.empty()) return image;
  image.Long(kUnicodeCharset2);
  for (char16_t c : text) image.Word(c);
  // The closing zero is not counted in the length: u"#F" has length 2 and takes 12 + 4 + 4 + 2 =
  // 22 bytes.
  return image.Word(0);
}

// The defaults are those of a new PageSetup, so an untouched Head followed by 24 zero bytes is the
// record of a new one. A change to the defaults in the class must be made here too.
struct Head {
  std::array<uint16_t, 4> margins{16, 16, 16, 16};
  std::array<uint8_t, 5> flags{1, 0, 1, 0, 0};  // border, headings, grid, centred, compact
  std::array<uint32_t, 4> titles{0, 0, 0, 0};   // first row, last row, first column, last column
  std::vector<CellRect> ranges;
};

/// The fixed fields and the ranges, then the all-unset attributes.
Image HeadImage(int16_t order, const Head& head) {
  Image image(order);
  image.Word(1);
  for (uint16_t margin : head.margins) image.Word(margin);
  for (uint8_t flag : head.flags) image.Byte(flag);
  for (uint32_t title : head.titles) image.Long(title);
  // The range list carries a version of its own, then its count; both are present even when there
  // are no ranges, which takes 6 bytes.
  image.Word(1).Long(static_cast<uint32_t>(head.ranges.size()));
  for (const CellRect& r : head.ranges) {
    // Four longs a range, 16 bytes, with the column before the row in both corners.
    image.Long(r.firstColumn).Long(r.firstRow).Long(r.lastColumn).Long(r.lastRow);
  }
  UnsetAttributes(image, order);
  return image;
}

/// The bytes of a setup written to a stream fresh from its making, whose
/// order is the machine's: little-endian.
Bytes WrittenPlain(const PageSetup& setup) {
  VMemoryHandle handle = 0;
  Bytes bytes;
  {
    // The stream lives only in this block, so it is closed and destroyed before the handle's bytes
    // are read.
    VHandleStream out(&handle);
    out.OpenForWriting();
    setup.Write(out);
    EXPECT_EQ(out.GetStatus(), kStreamOK);
    out.CloseWriting(true);
  }
  // The bytes are copied out before the handle is disposed of on the next line.
  bytes = stream_test::HandleBytes(handle);
  gMemoryManager->DisposeHandle(handle);
  return bytes;
}

// Unlike WrittenPlain, the caller picks the byte order, so the result can be compared with an
// image made in that order.
Bytes WrittenIn(int16_t order, const PageSetup& setup) {
  return cell_tables_test::Written(order, [&](VStream& out) { setup.Write(out); });
}

/// Reads the image into the setup; answers the stream's status.
int32_t ReadInto(PageSetup& setup, const Bytes& image, int16_t order) {
  // A throw from Read comes out through this call, which the test of newer versions depends on.
  return cell_tables_test::ReadBack(image, order, [&](VStream& in) { setup.Read(in); });
}

std::vector<CellRect> RangesOf(const PageSetup& setup) {
  // The cast is there for the list's walk, which is not const; the list is only read here.
  CellRectList& list = const_cast<CellRectList&>(setup.GetPrintRanges());
  std::vector<CellRect> ranges;
  // The list counts from 1, so the last index is Count() itself.
  for (int32_t i = 1; i <= list.Count(); ++i) ranges.push_back(list.GetAt(i));
  return ranges;
}

/// Field by field; parts by presence, kind and text.
void ExpectSame(const PageSetup& a, const PageSetup& b) {
  EXPECT_EQ(a.LeftMargin(), b.LeftMargin());
  EXPECT_EQ(a.TopMargin(), b.TopMargin());
  EXPECT_EQ(a.RightMargin(), b.RightMargin());
  EXPECT_EQ(a.BottomMargin(), b.BottomMargin());
  EXPECT_EQ(a.FirstTitleColumn(), b.FirstTitleColumn());
  EXPECT_EQ(a.LastTitleColumn(), b.LastTitleColumn());
  EXPECT_EQ(a.FirstTitleRow(), b.FirstTitleRow());
  EXPECT_EQ(a.LastTitleRow(), b.LastTitleRow());
  EXPECT_EQ(a.PrintsHeadings(), b.PrintsHeadings());
  EXPECT_EQ(a.IsCentered(), b.IsCentered());
  EXPECT_EQ(a.IsCompact(), b.IsCompact());
  EXPECT_EQ(a.PrintsPageBorder(), b.PrintsPageBorder());
  EXPECT_EQ(a.PrintsGrid(), b.PrintsGrid());
  EXPECT_TRUE(a.GetAttributes().Equals(b.GetAttributes()));
  EXPECT_EQ(RangesOf(a), RangesOf(b));
  for (int32_t i = 0; i < PageSetup::kPartCount; ++i) {
    const auto part = static_cast<PageSetup::Part>(i);
    bool aThere = false;
    bool bThere = false;
    EXPECT_EQ(PartOf(a, part, &aThere), PartOf(b, part, &bThere)) << "part " << i;
    EXPECT_EQ(aThere, bThere) << "part " << i;
    // Stops here when only one side has the part, since the kinds below are read through both
    // pointers. The assertion leaves this helper only; the calling test goes on.
    ASSERT_EQ(a.PartValue(part) == nullptr, b.PartValue(part) == nullptr) << "part " << i;
    if (a.PartValue(part)) {
      EXPECT_EQ(const_cast<VValue*>(a.PartValue(part))->GetKind(),
                const_cast<VValue*>(b.PartValue(part))->GetKind());
    }
  }
}

// --- The new one ---------------------------------------------------------------

TEST(PageSetupStream, ANewOneWritesItsHundredAndTwentyFiveBytes) {
  // The 125 bytes add up as 2 for the version, 8 margins, 5 flags, 16 titles, 6 for the empty
  // range list, 64 attributes and 24 for six missing parts.
  const Bytes expected = {
      0x01, 0x00,                                      // version
      0x10, 0x00, 0x10, 0x00, 0x10, 0x00, 0x10, 0x00,  // margins
      0x01, 0x00, 0x01, 0x00, 0x00,                    // border, headings, grid, centred, compact
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // titles
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
      0x01, 0x00, 0x00, 0x00, 0x00, 0x00,              // no ranges
      0x01, 0x00, 0x02, 0x02, 0x02, 0x02, 0x02, 0x00,  // attributes
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
      0x00, 0xA8, 0xAA,  //
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  //
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  //
      0xFF, 0xFF, 0xFF, 0x00,                                                  //
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,              //
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // six parts
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  };
  ASSERT_EQ(expected.size(), static_cast<size_t>(PageSetup::kNewStreamSize));
  const PageSetup fresh;
  EXPECT_EQ(WrittenPlain(fresh), expected);

  // The big-endian twin, built field by field, reads to the same one, as
  // the little-endian bytes do.
  Image twin = HeadImage(kBigEndian, Head{});
  // Six longs of 0, one for each missing part.
  twin.Repeat(0, 24);
  ASSERT_EQ(twin.bytes().size(), expected.size());
  struct Source {
    Bytes image;
    int16_t order;
  };
  for (const Source& source : {Source{expected, kLittleEndian}, Source{twin.bytes(), kBigEndian}}) {
    const Bytes& image = source.image;
    const int16_t order = source.order;
    PageSetup read;
    // The setup is filled with other values first, so a field that Read left alone would differ
    // from the fresh one. The footer text and the range must go as well, not be added to.
    read.SetMargins(1, 2, 3, 4);
    read.SetPrintsHeadings(true);
    VUniHandleString leftOver = Str(u"gone");
    read.SetFooterLeft(&leftOver);
    read.GetPrintRanges().Append(CellRect(1, 1, 2, 2));
    EXPECT_EQ(ReadInto(read, image, order), kStreamOK);
    ExpectSame(read, fresh);
    // WrittenPlain gives little-endian bytes, so both sources must end in the same record
    // whichever order they were read in.
    EXPECT_EQ(WrittenPlain(read), expected);
  }
}

// --- Every field in its place ------------------------------------------------

/// The setup of the round trip: margins, two ranges (one open), title rows,
/// and a header and a footer part.
void FillRoundTrip(PageSetup& setup) {
  // RoundTripImage spells out the same values as bytes, so the two must be changed together. The
  // title columns stay 0 and four of the parts stay missing.
  setup.SetMargins(5, 6, 7, 8);
  setup.GetPrintRanges().Append(CellRect(1, 1, 3, 3));
  setup.GetPrintRanges().Append(CellRect(2, 5, kOpen, 9));
  setup.SetTitleRows(1, 2);
  VUniHandleString header = Str(u"Page #p of #P");
  setup.SetHeaderLeft(&header);
  VUniHandleString footer = Str(u"#F");
  setup.SetFooterRight(&footer);
}

Image RoundTripImage(int16_t order) {
  Head head;
  head.margins = {5, 6, 7, 8};
  head.titles = {1, 2, 0, 0};
  head.ranges = {CellRect(1, 1, 3, 3), CellRect(2, 5, kOpen, 9)};
  Image image = HeadImage(order, head);
  TaggedText(image, u"Page #p of #P");
  // The four missing parts between the two texts: header centre, header right, footer left and
  // footer centre.
  image.Long(0).Long(0).Long(0).Long(0);
  TaggedText(image, u"#F");
  return image;
}

// Runs its tests once for each byte order in kOrders; the parameter gives the order's code.
class PageSetupRoundTrip : public ::testing::TestWithParam<Order> {};

TEST_P(PageSetupRoundTrip, ThroughCopyAndThroughTheStreamEveryFieldComesBack) {
  const int16_t order = GetParam().code;
  PageSetup setup;
  FillRoundTrip(setup);
  const Bytes image = RoundTripImage(order).bytes();
  // Write is held against bytes built by hand before Read is tried, so a mistake made alike in
  // both cannot cancel itself out.
  EXPECT_EQ(WrittenIn(order, setup), image);

  PageSetup copy;
  VUniHandleString stale = Str(u"stale");
  // The copy starts with a part that the source lacks; CopyFrom has to drop it, not just overwrite
  // the parts the source has.
  copy.SetHeaderCenter(&stale);
  copy.CopyFrom(setup);
  ExpectSame(copy, setup);
  // Starts true, so the false below can only come from GetPart.
  bool present = true;
  EXPECT_EQ(PartOf(copy, PageSetup::kHeaderCenter, &present), u"");
  EXPECT_FALSE(present);
  EXPECT_EQ(PartOf(copy, PageSetup::kHeaderLeft), u"Page #p of #P");
  // The copy's parts are its own.
  VUniHandleString other = Str(u"other");
  // Setting the part deletes the source's old value, so a copy that shared the pointer would lose
  // its text here.
  setup.SetHeaderLeft(&other);
  EXPECT_EQ(PartOf(copy, PageSetup::kHeaderLeft), u"Page #p of #P");

  PageSetup read;
  EXPECT_EQ(ReadInto(read, image, order), kStreamOK);
  // Compared with the copy, because setup's header left has since become "other" and no longer
  // matches the image.
  ExpectSame(read, copy);
  EXPECT_EQ(WrittenIn(order, read), image);
}

TEST_P(PageSetupRoundTrip, EachFlagByteAndTitleLongLandsInItsOwnField) {
  const int16_t order = GetParam().code;
  using Getter = bool (PageSetup::*)() const;
  // Listed in the order of the record's flag bytes, so the index of a byte is also the index of
  // its getter.
  const Getter getters[] = {&PageSetup::PrintsPageBorder, &PageSetup::PrintsHeadings,
                            &PageSetup::PrintsGrid, &PageSetup::IsCentered, &PageSetup::IsCompact};
  for (int flag = 0; flag < 5; ++flag) {
    Head head;
    head.flags = {0, 0, 0, 0, 0};
    // Only one byte is set in each pass, so two flags read in each other's place would both show
    // up.
    head.flags[flag] = 1;
    // Four different numbers, so first and last or rows and columns cannot be exchanged unnoticed.
    head.titles = {11, 12, 13, 14};
    Image image = HeadImage(order, head);
    image.Repeat(0, 24);
    PageSetup setup;
    ASSERT_EQ(ReadInto(setup, image.bytes(), order), kStreamOK);
    for (int other = 0; other < 5; ++other) {
      EXPECT_EQ((setup.*getters[other])(), other == flag) << "byte " << flag << ", getter " << other;
    }
    EXPECT_EQ(setup.FirstTitleRow(), 11);
    EXPECT_EQ(setup.LastTitleRow(), 12);
    EXPECT_EQ(setup.FirstTitleColumn(), 13);
    EXPECT_EQ(setup.LastTitleColumn(), 14);
    EXPECT_EQ(WrittenIn(order, setup), image.bytes());
  }
}

INSTANTIATE_TEST_SUITE_P(PageSetupOrders, PageSetupRoundTrip, ::testing::ValuesIn(kOrders));

// --- Reading what others wrote ---------------------------------------------------

TEST(PageSetupStream, NewerVersionsOfTheRecordOrItsRangeListAreRefused) {
  // The top half of the version's range is newer too, not negative.
  for (const uint16_t version : {uint16_t{2}, uint16_t{0x8000}, uint16_t{0xFFFF}}) {
    for (const Order& order : kOrders) {
      SCOPED_TRACE(::testing::Message() << order.name << " version " << version);
      Image newer(order.code);
      newer.Word(version);
      // Fills the record up to the 125 bytes of a new one, so the refusal comes from the version
      // and not from a stream that ends early.
      newer.Repeat(0, 123);
      PageSetup setup;
      setup.SetMargins(1, 2, 3, 4);
      EXPECT_TRUE(ThrowsVersionTooNew([&] { ReadInto(setup, newer.bytes(), order.code); }));
      EXPECT_EQ(setup.LeftMargin(), 1) << "nothing is taken from a newer record";

      Image image(order.code);
      // Version, margins, five flag bytes and 16 bytes of titles take 31 bytes, so the list's
      // version comes next. The record's own version is 1 and passes.
      image.Word(1).Word(5).Word(6).Word(7).Word(8).Repeat(0, 5).Repeat(0, 16);
      image.Word(version).Long(0);  // the range list's version
      UnsetAttributes(image, order.code).Repeat(0, 24);
      PageSetup partly;
      // Read stores the margins, flags and titles before it turns to the range list, so they
      // remain after the throw.
      EXPECT_TRUE(ThrowsVersionTooNew([&] { ReadInto(partly, image.bytes(), order.code); }));
      EXPECT_EQ(partly.LeftMargin(), 5) << "read up to the range list";
    }
  }
}

TEST(PageSetupStream, StoredMarginsAreKeptWithinTheSameBoundsAsSetOnes) {
  struct Case {
    uint16_t stored;
    int16_t kept;
  };
  // A margin is read as a signed short: 0xFFFF is -1 and 0x8000 is -32768, and SetMargins raises
  // both to 0.
  const Case cases[] = {{0xFFFF, 0}, {0x8000, 0}, {0x7FFF, 32767}, {0, 0}, {300, 300}};
  for (const Order& order : kOrders) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << order.name << " stored " << c.stored);
      Head head;
      // The tested value goes to left and right only; the fixed 7 and 9 show that top and bottom
      // are neither touched nor exchanged.
      head.margins = {c.stored, 7, c.stored, 9};
      Image image = HeadImage(order.code, head);
      image.Repeat(0, 24);  // no parts
      PageSetup setup;
      EXPECT_EQ(ReadInto(setup, image.bytes(), order.code), kStreamOK);
      EXPECT_EQ(setup.LeftMargin(), c.kept);
      EXPECT_EQ(setup.TopMargin(), 7);
      EXPECT_EQ(setup.RightMargin(), c.kept);
      EXPECT_EQ(setup.BottomMargin(), 9);
    }
  }
}

TEST(PageSetupStream, APartOfAnotherKindIsKeptAsItsTextAndALongZeroAsNone) {
  for (const Order& order : kOrders) {
    Image image = HeadImage(order.code, Head{});
    image.Long(3).Long(42);  // header left: a long
    image.Long(0);           // header centre: none
    image.Long(1).Word(1);   // header right: a boolean
    // Read keeps an empty text as a part that is present, whereas SetPart would leave the part
    // missing. Both rules are checked in this file.
    TaggedText(image, u"");  // footer left: an empty text
    image.Long(0);
    // 0xFFFE as a signed 16-bit number is -2, hence the text "-2" expected below.
    image.Long(2).Word(0xFFFE);  // footer right: a short -2
    PageSetup setup;
    ASSERT_EQ(ReadInto(setup, image.bytes(), order.code), kStreamOK) << order.name;

    struct Expected {
      PageSetup::Part part;
      bool present;
      const char16_t* text;
    };
    // Header right is not in the table: for the boolean only its presence and its text kind are
    // checked, not its wording.
    const Expected expected[] = {
        {PageSetup::kHeaderLeft, true, u"42"},   {PageSetup::kHeaderCenter, false, u""},
        {PageSetup::kFooterLeft, true, u""},     {PageSetup::kFooterCenter, false, u""},
        {PageSetup::kFooterRight, true, u"-2"},
    };
    for (const Expected& e : expected) {
      // Starts as the opposite of what is expected, so a call that never set it would fail.
      bool present = !e.present;
      EXPECT_EQ(PartOf(setup, e.part, &present), e.text) << "part " << e.part;
      EXPECT_EQ(present, e.present) << "part " << e.part;
    }
    for (int32_t i = 0; i < PageSetup::kPartCount; ++i) {
      const VValue* part = setup.PartValue(static_cast<PageSetup::Part>(i));
      if (part) {
        EXPECT_EQ(const_cast<VValue*>(part)->GetKind(), kTextKind) << "part " << i;
      }
    }
    EXPECT_NE(setup.PartValue(PageSetup::kHeaderRight), nullptr);

    // Written again, each part is a text.
    PageSetup again;
    // The parts were turned into texts by the first read, so a second pass through the stream must
    // change neither kind nor text.
    EXPECT_EQ(ReadInto(again, WrittenIn(order.code, setup), order.code), kStreamOK);
    ExpectSame(again, setup);
  }
}

TEST(PageSetupStream, ACutRecordTakesNothingPastTheCut) {
  const Bytes whole = RoundTripImage(kLittleEndian).bytes();
  struct Case {
    const char* where;
    size_t keep;
    int16_t leftMargin;
    std::u16string headerLeft;
  };
  // The whole record is 215 bytes and its first part takes bytes 133 to 176, so dropping 60 leaves
  // 155 and cuts inside it. In the sum for the attributes, 38 is the range list (6 + 2 * 16) and
  // the last 10 reach into the attributes.
  const Case cases[] = {
      {"inside the version", 1, 30, u"old"},
      {"inside the titles", 20, 30, u"old"},
      {"inside the attributes", 2 + 8 + 5 + 16 + 38 + 10, 5, u"old"},
      {"inside the first part", whole.size() - 60, 5, u""},
  };
  for (const Case& c : cases) {
    PageSetup setup;
    // Values from before the read: 30 and "old" coming back mean that Read returned before it
    // stored anything in that field.
    setup.SetMargins(30, 30, 30, 30);
    VUniHandleString old = Str(u"old");
    setup.SetHeaderLeft(&old);
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.keep));
    EXPECT_NE(ReadInto(setup, cut, kLittleEndian), kStreamOK) << c.where;
    EXPECT_EQ(setup.LeftMargin(), c.leftMargin) << c.where;
    // Read drops the old parts only once the attributes are complete. A cut inside the attributes
    // therefore keeps "old", while one inside the first part leaves it missing.
    EXPECT_EQ(PartOf(setup, PageSetup::kHeaderLeft), c.headerLeft) << c.where;
  }
}

// --- Setters ---------------------------------------------------------------------

TEST(PageSetupFields, MarginsStayWithinSixteenBitsAndEmptyTextsLeaveNoPart) {
  struct Case {
    int32_t given;
    int16_t kept;
  };
  // The limits apply to the full 32-bit number: cut to 16 bits first, -70000 would be -4464 and
  // 100000 would be -31072.
  const Case cases[] = {{-1, 0}, {-70000, 0}, {0, 0}, {300, 300}, {32767, 32767}, {32768, 32767}, {100000, 32767}};
  for (const Case& c : cases) {
    PageSetup setup;
    setup.SetMargins(c.given, 1, c.given, 2);
    EXPECT_EQ(setup.LeftMargin(), c.kept) << c.given;
    EXPECT_EQ(setup.TopMargin(), 1);
    EXPECT_EQ(setup.RightMargin(), c.kept) << c.given;
    EXPECT_EQ(setup.BottomMargin(), 2);
  }

  PageSetup setup;
  VUniHandleString text = Str(u"x");
  setup.SetHeaderRight(&text);
  EXPECT_NE(setup.PartValue(PageSetup::kHeaderRight), nullptr);
  VUniHandleString empty;
  // An empty text also removes the part set before it, because SetPart deletes the old value
  // first.
  setup.SetHeaderRight(&empty);
  EXPECT_EQ(setup.PartValue(PageSetup::kHeaderRight), nullptr);
  // Set again so that null is tried on a part that exists.
  setup.SetHeaderRight(&text);
  setup.SetHeaderRight(nullptr);
  bool present = true;
  EXPECT_EQ(PartOf(setup, PageSetup::kHeaderRight, &present), u"");
  EXPECT_FALSE(present);
  // The setter keeps a clone: the caller's text may change or go.
  {
    VUniHandleString passing = Str(u"kept");
    setup.SetFooterCenter(&passing);
    passing.SetFromCString8("changed", 1);
  }
  EXPECT_EQ(PartOf(setup, PageSetup::kFooterCenter), u"kept");
}

// --- Macros --------------------------------------------------------------------

class PageSetupMacros : public ::testing::Test {
 protected:
  // The formatters put the format number in front of the value, so "d3:14.12.2026" shows both the
  // date and which of the host's formats the macro asked for.
  PageSetupMacros() {
    host_.SetDateFormatter([](int16_t day, int16_t month, int16_t year, int32_t format) {
      return "d" + std::to_string(format) + ":" + std::to_string(day) + "." + std::to_string(month) +
             "." + std::to_string(year);
    });
    host_.SetTimeFormatter([](int32_t seconds, int32_t format) {
      return "t" + std::to_string(format) + ":" + std::to_string(seconds);
    });
  }

  std::u16string Expand(const std::u16string& part, const std::u16string& name) {
    // The earlier content must be gone from the result, since ExpandMacros assigns the part to
    // text before it searches.
    VUniHandleString text = Str(u"previous");
    VUniHandleString source = Str(part);
    VUniHandleString documentName = Str(name);
    VDate date(VDateRecord{14, 12, 2026});
    VTime time(36000);
    PageSetup::ExpandMacros(text, source, documentName, 3, 12, date, time);
    return Text(text);
  }

  // Declared before the session, which is built with it; members are destroyed in reverse order,
  // so the host also outlives the session.
  standin::StandInHost host_;
  SheetSession sheet_{host_, 10, 10};
};

TEST_F(PageSetupMacros, EachMacroAndWhereTheSearchGoesOn) {
  struct Case {
    std::u16string part;
    std::u16string name;
    std::u16string expanded;
  };
  // With the name "ab#", "#Fp" becomes "ab#p"; the search resumes at the inserted "#" and gives
  // "ab3". With "a#pb" it resumes at the "b", so the "#p" inside the name stays. An empty name
  // replaces nothing: "#F" is kept and the search moves on by one, giving "#F3".
  const Case cases[] = {
      {u"Page #p of #P", u"a#pb", u"Page 3 of 12"},
      {u"##p", u"a#pb", u"#3"},
      {u"100 #%", u"a#pb", u"100 #%"},
      {u"end#", u"a#pb", u"end#"},
      {u"#", u"a#pb", u"#"},
      {u"", u"a#pb", u""},
      {u"#F", u"a#pb", u"a#pb"},
      {u"#Fp", u"ab#", u"ab3"},
      {u"#F#p", u"", u"#F3"},
      {u"#f #x #P#p", u"n", u"#f #x 123"},
      {u"#D|#d|#c", u"n", u"d3:14.12.2026|d2:14.12.2026|d7:14.12.2026"},
      {u"#H|#h", u"n", u"t1:36000|t2:36000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Expand(c.part, c.name), c.expanded)
        << std::string(c.part.begin(), c.part.end()) << " with " << std::string(c.name.begin(), c.name.end());
  }
}

TEST_F(PageSetupMacros, PartTextsExpandTheirOwnPartAndMissingOnesAreEmpty) {
  PageSetup setup;
  VUniHandleString header = Str(u"#p/#P");
  setup.SetHeaderCenter(&header);
  VUniHandleString footer = Str(u"[#F]");
  setup.SetFooterLeft(&footer);
  VUniHandleString name = Str(u"Sales");
  VDate date(VDateRecord{1, 2, 2027});
  VTime time(60);

  using TextFn = bool (PageSetup::*)(VString&, VString&, int32_t, int32_t, VDate&, VTime&) const;
  struct Case {
    const char* name;
    TextFn fn;
    bool present;
    std::u16string text;
  };
  // Only two parts are set, so a getter wired to the wrong part would fail either in its text or
  // in its presence. The uncounted 9999 is printed like any other count.
  const Case cases[] = {
      {"header left", &PageSetup::HeaderLeftText, false, u""},
      {"header centre", &PageSetup::HeaderCenterText, true, u"2/9999"},
      {"header right", &PageSetup::HeaderRightText, false, u""},
      {"footer left", &PageSetup::FooterLeftText, true, u"[Sales]"},
      {"footer centre", &PageSetup::FooterCenterText, false, u""},
      {"footer right", &PageSetup::FooterRightText, false, u""},
  };
  for (const Case& c : cases) {
    // Filled beforehand, because a missing part must also empty the caller's text.
    VUniHandleString out = Str(u"left over");
    EXPECT_EQ((setup.*c.fn)(out, name, 2, PageSetup::kUncountedPages, date, time), c.present) << c.name;
    EXPECT_EQ(Text(out), c.text) << c.name;
  }
}

TEST(PageSetupFields, OnlyACapitalPAsksForThePageCount) {
  struct Case {
    PageSetup::Part part;
    std::u16string text;
    bool needs;
  };
  // "P #" has both characters but in the wrong order, and "#p" differs only in case; neither may
  // ask for a count.
  const Case cases[] = {
      {PageSetup::kFooterCenter, u"of #P", true},
      {PageSetup::kHeaderLeft, u"#P", true},
      {PageSetup::kFooterRight, u"page #p", false},
      {PageSetup::kHeaderRight, u"P #", false},
  };
  for (const Case& c : cases) {
    PageSetup setup;
    VUniHandleString text = Str(c.text);
    setup.SetPart(c.part, &text);
    EXPECT_EQ(setup.NeedsPageCount(), c.needs) << std::string(c.text.begin(), c.text.end());
  }
  // With no parts at all the search has nothing to look through and answers false.
  EXPECT_FALSE(PageSetup().NeedsPageCount());
}

// --- Heights --------------------------------------------------------------------

class PageSetupHeights : public ::testing::Test {
 protected:
  // Runs before each test, because attributes left unset take their font from the area.
  PageSetupHeights() { Area().ApplyKindDefaults(SheetArea::kTaloWindowId); }
  SheetArea& Area() { return sheet_.GetArea(); }

  /// The line height of the attributes resolved against the area's, on a
  /// port of its own.
  int32_t LineHeightOf(const CellAttributes& attributes) {
    // Takes the same steps as PageSetup's own measuring, but on a separate port, so the expected
    // height neither comes from the tested methods nor disturbs the test's port.
    CellAttributes resolved;
    attributes.Resolve(Area(), resolved, true, false);
    VBitmapPort port;
    resolved.ApplyFontToPortScaled(Area(), port, false);
    return port.GetLineHeight();
  }

  standin::StandInHost host_;
  SheetSession sheet_{host_, 10, 10};
};

TEST_F(PageSetupHeights, NoTextNoHeightElseALineOfTheAttributesFont) {
  PageSetup setup;
  VBitmapPort port;
  EXPECT_EQ(setup.HeaderHeight(Area(), port), 0);
  EXPECT_EQ(setup.FooterHeight(Area(), port), 0);

  CellAttributes big;
  big.size = 36;
  setup.SetAttributes(big);
  const int32_t bigLine = LineHeightOf(big);
  // If size 36 gave the same height as the default, the checks below would pass without proving
  // anything, so the test stops here.
  ASSERT_NE(bigLine, LineHeightOf(CellAttributes()));

  VUniHandleString text = Str(u"x");
  setup.SetHeaderRight(&text);
  // One part of the three is enough for a height, and a header text must not give the footer one.
  EXPECT_EQ(setup.HeaderHeight(Area(), port), bigLine);
  EXPECT_EQ(setup.FooterHeight(Area(), port), 0);
  // The same text can serve twice, since each setter keeps its own clone.
  setup.SetFooterLeft(&text);
  EXPECT_EQ(setup.FooterHeight(Area(), port), bigLine);

  // Nothing set: the area's default font and size.
  setup.SetAttributes(CellAttributes());
  EXPECT_EQ(setup.HeaderHeight(Area(), port), LineHeightOf(CellAttributes()));
}

TEST_F(PageSetupHeights, ThePortKeepsItsFont) {
  PageSetup setup;
  // Size and style differ from what the port is given below, so measuring really has to change the
  // port before it can put it back.
  CellAttributes big;
  big.size = 30;
  big.face = CellAttributes::StyleToFace(VGraphicsPort::kStyleItalic);
  setup.SetAttributes(big);
  VUniHandleString text = Str(u"x");
  setup.SetHeaderLeft(&text);

  VBitmapPort port;
  VUniStr255 courier;
  courier.SetFromWinCString("Courier New");
  // Name, size, style and colour are the four things the measuring saves, and each gets a value
  // that is checked afterwards.
  port.SetFontName(courier);
  port.SetFontSize(11, false);
  port.SetTextStyle(VGraphicsPort::kStyleBold);
  port.SetTextColorComponents(10, 20, 30);
  const int16_t before = port.GetLineHeight();

  // A height above 0 shows that the port was used; with all header parts missing the method would
  // return 0 without touching it.
  EXPECT_GT(setup.HeaderHeight(Area(), port), 0);

  VUniStr255 name;
  port.GetFontName(name);
  EXPECT_EQ(Text(name), u"Courier New");
  EXPECT_EQ(port.GetFontSize(), 11.0);
  uint8_t style = 0;
  port.GetTextStyle(&style);
  EXPECT_EQ(style, VGraphicsPort::kStyleBold);
  uint8_t red = 0, green = 0, blue = 0;
  port.GetTextColorComponents(&red, &green, &blue);
  EXPECT_EQ(red, 10);
  EXPECT_EQ(green, 20);
  EXPECT_EQ(blue, 30);
  // The line height is compared as well, so the restored font must also measure as it did before.
  EXPECT_EQ(port.GetLineHeight(), before);
}

}  // namespace

}  // namespace page_setup_test
