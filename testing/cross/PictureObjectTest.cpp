/*
 * Checks the stream form, the geometry and the drawing of single pictures and of the list that
 * holds them. Byte images built by Record and ListImage are read in both byte orders, and written
 * output is compared with them or read back. Geometry tests ask the area for column and row
 * positions and compare offsets from those. Drawing tests look either at the origin the picture's
 * shape was given, after parking it at -1, or at the GDI calls captured while drawing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cells/PictureObject.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/StreamTestSupport.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/shapes/VPictureShape.h"
#include "host/VHostFieldRef.h"
#include "platform/tbport/PicturesTestSupport.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiObjects.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VMetafilePort.h"
#include "services/pictures/VPictData.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace picture_object_test {

namespace {

using stream_test::Bytes;
using stream_test::Reading;
using stream_test::Writing;

constexpr int32_t kColumns = 20;
constexpr int32_t kRows = 30;

struct Order {
  const char* name;
  int16_t order;
};
// Entry 0 has to stay little-endian: some tests pair kOrders[0] with a stream opened as
// kLittleEndian.
const Order kOrders[] = {{"little-endian", kLittleEndian}, {"big-endian", kBigEndian}};

bool Big(const Order& o) { return o.order == kBigEndian; }
// The casts keep the low byte of each shifted value, so 0x0102 becomes 01 02 in big-endian order
// and 02 01 in little-endian order.
Bytes Field16(uint16_t v, const Order& o) {
  return Big(o) ? Bytes{uint8_t(v >> 8), uint8_t(v)} : Bytes{uint8_t(v), uint8_t(v >> 8)};
}
// Negative numbers arrive here cast to unsigned, which keeps their two's complement bits: -75 is
// 0xFFFFFFB5.
Bytes Field32(uint32_t v, const Order& o) {
  const Bytes be{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  return Big(o) ? be : Bytes(be.rbegin(), be.rend());
}

/// One picture's record: lengths already in twips, source 0 and no
/// picture unless a payload is given.
struct Record {
  uint16_t version = 2;
  int32_t column = 2;
  int32_t row = 3;
  // At 96 dots per inch a pixel is 1440 / 96 = 15 twips, so the defaults stand for 100 x 50 pixels
  // with offsets of 10 and -5. Tests that expect those pixel values need that resolution.
  int32_t width = 1500;
  int32_t height = 750;
  uint8_t mode = 5;
  uint8_t behind = 0;
  uint8_t keepSize = 0;
  uint8_t locked = 0;
  int32_t x = 150;
  int32_t y = -75;
  uint32_t source = 0;

  // The fields up to the source take 2 + 4 x 4 + 4 + 3 x 4 = 34 bytes, so the picture value starts
  // at offset 34. Without a payload it is four zero bytes, which makes a record of 38.
  Bytes Image(const Order& o, const Bytes& payload = {}) const {
    return stream_test::Concat(
        {Field16(version, o), Field32(uint32_t(column), o), Field32(uint32_t(row), o),
         Field32(uint32_t(width), o), Field32(uint32_t(height), o),
         Bytes{mode, behind, keepSize, locked}, Field32(uint32_t(x), o), Field32(uint32_t(y), o),
         Field32(source, o), payload.empty() ? Field32(0, o) : payload});
  }
};

// The header is 6 bytes: version 1 and the count. The count is written as given and not taken from
// the pictures, so a test can make it disagree with the bytes that follow.
Bytes ListImage(const Order& o, uint32_t count, const Bytes& pictures) {
  return stream_test::Concat({Field16(1, o), Field32(count, o), pictures});
}

/// The screen's resolution as graphics read it at start-up, for the scope.
class ScreenResolution {
 public:
  explicit ScreenResolution(int32_t dpi) { Use(dpi); }
  // 96 is put back because other tests never set a resolution and still expect 1500 twips to be
  // 100 pixels.
  ~ScreenResolution() { Use(96); }
  // A copy would put the resolution back to 96 when it ended, while the original was still in
  // scope.
  ScreenResolution(const ScreenResolution&) = delete;
  ScreenResolution& operator=(const ScreenResolution&) = delete;

 private:
  // The capabilities must be in place before InitGraphics, which reads them. The resolution it
  // read still applies after ReleaseGraphics, so graphics need not stay open for the test.
  static void Use(int32_t dpi) {
    w32::hooks::DeviceCaps caps;
    caps.logPixelsX = dpi;
    caps.logPixelsY = dpi;
    w32::hooks::SetDeviceCaps(caps);
    InitGraphics();
    ReleaseGraphics();
  }
};

/// A PICT picture whose frame is width x height.
VPictData* Picture(int16_t width, int16_t height) {
  // The head takes the frame's height before its width. The counting bytes only fill the data up
  // to 40 and come out the same on each run, so a picture can be compared after a round trip.
  Bytes bytes = picture_layout::Head(0, 0, 0, height, width);
  for (uint8_t i = 0; bytes.size() < 40; ++i) bytes.push_back(i);
  auto* picture = new VPictData();
  picture->SetBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  return picture;
}

VUniHandleString Text(const std::u16string& text) {
  VUniHandleString out;
  out.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return out;
}

// Handle strings count their characters from 1, so the loop runs up to and including the length.
std::u16string TitleOf(VHostFieldRef& reference) {
  VUniHandleString title;
  reference.GetTitle(title);
  std::u16string out;
  for (int32_t i = 1; i <= title.GetLength(); ++i) out.push_back(title.GetCharAt(i));
  return out;
}

class PictureObjectTest : public ::testing::Test {
 protected:
  SheetArea& Area() { return session_.GetArea(); }
  // Counts over the host's whole call log. A test interested in one step has to clear the log just
  // before it.
  int32_t CountCalls(int32_t selector) {
    int32_t count = 0;
    for (const standin::HostCall& call : host_.Calls()) count += call.selector == selector;
    return count;
  }

  // The host comes before the session because the session is built from it, and members are built
  // in declaration order and destroyed in reverse.
  standin::StandInHost host_;
  SheetSession session_{host_, kColumns, kRows};
};

// --- Stream form -------------------------------------------------------------------

TEST_F(PictureObjectTest, APictureWithoutAPictureIsItsThirtyEightBytesInEitherOrder) {
  // Pins the resolution, as the expected bytes hold twips: 100 x 50 pixels are stored as 1500 and
  // 750, the offsets 10 and -5 as 150 and -75.
  const ScreenResolution screen(96);
  const Bytes kLittle = {0x02, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
                         0xDC, 0x05, 0x00, 0x00, 0xEE, 0x02, 0x00, 0x00, 0x05, 0x00,
                         0x00, 0x00, 0x96, 0x00, 0x00, 0x00, 0xB5, 0xFF, 0xFF, 0xFF,
                         0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  PictureObject picture(2, 3, static_cast<VPictureData*>(nullptr));
  picture.SetSize(100, 50);
  picture.SetOffsets(10, -5);
  Writing out(kLittleEndian);
  picture.Write(out.stream());
  EXPECT_EQ(out.Close(), kLittle);
  // Ties the helper to what Write really produces, so the later tests that only read Record images
  // are testing the true layout.
  EXPECT_EQ(Record().Image(kOrders[0]), kLittle) << "the fixture's record is the same picture";

  for (const Order& o : kOrders) {
    SCOPED_TRACE(o.name);
    Reading in(Record().Image(o), o.order);
    PictureObject read(in.stream());
    EXPECT_EQ(in.stream().GetStatus(), kStreamOK);
    EXPECT_EQ(read.GetColumn(), 2);
    EXPECT_EQ(read.GetRow(), 3);
    EXPECT_EQ(read.GetWidth(), 100);
    EXPECT_EQ(read.GetHeight(), 50);
    EXPECT_EQ(read.GetXOffset(), 10);
    EXPECT_EQ(read.GetYOffset(), -5);
    EXPECT_EQ(read.GetDisplayMode(), 5);
    EXPECT_FALSE(read.IsBehind() || read.KeepsSize() || read.IsLocked() || read.IsSelected());
    EXPECT_EQ(read.GetShape(), nullptr);
    // The whole record has been consumed, so the next picture in a list would start in the right
    // place.
    EXPECT_EQ(in.stream().GetPosition(), 38);
  }
}

// Both conversions drop the fraction: 100.8 twips become 100, and 6.94 pixels become 6. At this
// resolution a length can lose a pixel by being written and read; at 96 a pixel is exactly 15
// twips and nothing is lost.
TEST_F(PictureObjectTest, LengthsGoThroughTwipsOfTheScreenResolution) {
  const ScreenResolution screen(100);
  PictureObject picture(1, 1, static_cast<VPictureData*>(nullptr));
  picture.SetSize(7, 7);
  Writing out(kLittleEndian);
  picture.Write(out.stream());
  Reading in(out.Close(), kLittleEndian);
  PictureObject read(in.stream());
  EXPECT_EQ(read.GetWidth(), 6) << "7 x 1440 / 100 = 100 twips, 100 x 100 / 1440 = 6";
}

// Versions 0, 1 and 2 share one layout, so the same record serves for all of them. The refusal is
// thrown by the reading constructor; it is caught by hand and not with EXPECT_THROW so that the
// error's kind can be checked too.
TEST_F(PictureObjectTest, VersionsUpToTwoReadAlikeAndThreeIsRefused) {
  for (const Order& o : kOrders) {
    for (uint16_t version : {0, 1, 2, 3}) {
      SCOPED_TRACE(std::string(o.name) + " version " + std::to_string(version));
      Record record;
      record.version = version;
      Reading in(record.Image(o), o.order);
      if (version == 3) {
        try {
          PictureObject read(in.stream());
          ADD_FAILURE() << "a newer version was read";
        } catch (const LumoLanguageErrorKind& error) {
          EXPECT_EQ(error.kind, 24);
        }
        continue;
      }
      PictureObject read(in.stream());
      EXPECT_EQ(in.stream().GetStatus(), kStreamOK);
      EXPECT_EQ(read.GetWidth(), 100);
      EXPECT_EQ(read.GetYOffset(), -5);
    }
  }
}

TEST_F(PictureObjectTest, DamagedLengthsAndCountsReadCleanly) {
  for (const Order& o : kOrders) {
    SCOPED_TRACE(o.name);
    {
      Record record;
      // The largest 32-bit length is about 143 million pixels after conversion, far outside 16
      // bits. It has to stop at the limit, 32767 or -32768, and not wrap round to some
      // harmless-looking size.
      record.width = 2147483647;
      // Written as a subtraction because 2147483648 does not fit an int, so the smallest value
      // cannot be spelled as one literal.
      record.height = -2147483647 - 1;
      record.x = 2147483647;
      Reading in(record.Image(o), o.order);
      PictureObject read(in.stream());
      EXPECT_EQ(read.GetWidth(), 32767);
      EXPECT_EQ(read.GetHeight(), -32768);
      EXPECT_EQ(read.GetXOffset(), 32767);
    }
    {
      // A count no ten bytes can hold is a cut record, not a long loop.
      Bytes image = ListImage(o, 2147483647, Bytes(4, 0));
      ASSERT_EQ(image.size(), 10u);
      Reading in(image, o.order);
      PictureObjectList list;
      list.Read(in.stream());
      EXPECT_EQ(list.Count(), 0);
      EXPECT_EQ(in.stream().GetStatus(), kStreamEndOfData);
    }
  }
}

// Unlike a newer version, a damaged entry does not throw: the list keeps what it has read so far,
// stops there and leaves the stream at end of data. With a count of 3 and two records present,
// both are kept and only the status tells that something is missing.
TEST_F(PictureObjectTest, TheListKeepsTheWholePicturesBeforeADamagedOne) {
  struct Case {
    const char* name;
    uint32_t count;
    uint32_t secondSource;
    int32_t kept;
    int32_t status;
  };
  const Case kCases[] = {
      {"two good pictures", 2, 0, 2, kStreamOK},
      {"a source of 2 ends the list", 2, 2, 1, kStreamEndOfData},
      {"a source of -1 ends the list", 2, 0xFFFFFFFF, 1, kStreamEndOfData},
      {"a count beyond the bytes", 3, 0, 2, kStreamEndOfData},
  };
  for (const Order& o : kOrders) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(o.name) + ": " + c.name);
      Record first;
      Record second;
      // The first record keeps column 2, so column 7 identifies the second one.
      second.column = 7;
      second.source = c.secondSource;
      Reading in(ListImage(o, c.count, stream_test::Concat({first.Image(o), second.Image(o)})),
                 o.order);
      PictureObjectList list;
      list.Read(in.stream());
      ASSERT_EQ(list.Count(), c.kept);
      EXPECT_EQ(in.stream().GetStatus(), c.status);
      if (c.kept == 2) {
        EXPECT_EQ(list.GetAt(2)->GetColumn(), 7);
      }
    }
  }
  // The list has a version number of its own, separate from the one in each record. Version 1 with
  // a count of 0 reads as an empty list; version 2 is refused by throwing.
  Reading newer(ListImage(kOrders[0], 0, {}), kLittleEndian);
  const Bytes version2 = stream_test::Concat({Field16(2, kOrders[0]), Field32(0, kOrders[0])});
  Reading refused(version2, kLittleEndian);
  PictureObjectList list;
  list.Read(newer.stream());
  EXPECT_THROW(list.Read(refused.stream()), LumoLanguageErrorKind);
}

// An entry anchored before the first column or row is read past and left
// out; the pictures around it are kept and the stream reads on.
TEST_F(PictureObjectTest, TheListDropsPicturesAnchoredBeforeTheFirstCell) {
  struct Case {
    int32_t column;
    int32_t row;
    bool kept;
  };
  const Case kCases[] = {
      {1, 1, true},   {0, 3, false},
      {2, 0, false},  {-4, 3, false},
      {0, 0, false},  {2, -2147483647 - 1, false},
  };
  for (const Order& o : kOrders) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(o.name) + ": column " + std::to_string(c.column) + ", row " +
                   std::to_string(c.row));
      // Columns 5 and 7 mark the neighbours, so the checks can tell which entries are left when
      // the middle one is dropped.
      Record before;
      before.column = 5;
      Record middle;
      middle.column = c.column;
      middle.row = c.row;
      Record after;
      after.column = 7;
      const Bytes pictures = stream_test::Concat({before.Image(o), middle.Image(o), after.Image(o)});
      Reading in(ListImage(o, 3, pictures), o.order);
      PictureObjectList list;
      list.Read(in.stream());
      EXPECT_EQ(in.stream().GetStatus(), kStreamOK);
      // 6 + 3 x 38 = 120 whether or not the middle picture is kept. A dropped entry must still be
      // read to its end, or the one after it would start at the wrong byte.
      EXPECT_EQ(in.stream().GetPosition(), static_cast<int32_t>(6 + pictures.size()));
      ASSERT_EQ(list.Count(), c.kept ? 3 : 2);
      EXPECT_EQ(list.GetAt(1)->GetColumn(), 5);
      EXPECT_EQ(list.GetAt(list.Count())->GetColumn(), 7);
      if (c.kept) {
        EXPECT_EQ(list.GetAt(2)->GetColumn(), c.column);
        EXPECT_EQ(list.GetAt(2)->GetRow(), c.row);
      }
    }
  }
}

// A new object takes its picture's natural size, here 20 x 10, until SetSize changes it. On
// reading, the size in the record wins over the natural one, so 60 x 30 comes back and not 20 x
// 10.
TEST_F(PictureObjectTest, AStoredPictureRoundTripsAndAStoredValueThatIsNoPictureIsDropped) {
  PictureObjectList list;
  auto* picture = new PictureObject(4, 5, Picture(20, 10));
  EXPECT_EQ(picture->GetNaturalWidth(), 20);
  EXPECT_EQ(picture->GetNaturalHeight(), 10);
  EXPECT_EQ(picture->GetWidth(), 20);
  picture->SetSize(60, 30);
  picture->SetBehind(true);
  list.Append(picture);
  for (const Order& o : kOrders) {
    SCOPED_TRACE(o.name);
    Writing out(o.order);
    list.Write(out.stream());
    Reading in(out.Close(), o.order);
    PictureObjectList read;
    read.Read(in.stream());
    ASSERT_EQ(read.Count(), 1);
    PictureObject& back = *read.GetAt(1);
    ASSERT_NE(back.GetPicture(), nullptr);
    EXPECT_EQ(back.GetNaturalWidth(), 20);
    EXPECT_EQ(back.GetNaturalHeight(), 10);
    EXPECT_EQ(back.GetWidth(), 60) << "a stored picture keeps its size";
    EXPECT_TRUE(back.IsBehind());
  }

  // A number where the picture value should be: no shape, natural size 0.
  for (const Order& o : kOrders) {
    SCOPED_TRACE(o.name);
    Writing out(o.order);
    VReal number(2.5);
    // The number takes the place of the four zero bytes, so the record is well formed and only the
    // kind of its value is wrong. The stream stays in order, and the object keeps the record's 100
    // pixels without a shape.
    out.stream().PutValue(number, true);
    const Bytes value = out.Close();
    Reading in(Record().Image(o, value), o.order);
    PictureObject read(in.stream());
    EXPECT_EQ(in.stream().GetStatus(), kStreamOK);
    EXPECT_EQ(read.GetShape(), nullptr);
    EXPECT_EQ(read.GetNaturalWidth(), 0);
    EXPECT_EQ(read.GetWidth(), 100);
  }
}

// The host answers with a number, so the reference never yields a picture and the natural size is
// 0. On reading, a bound picture takes its size from the reference again: 80 becomes 0, unless it
// keeps its size.
TEST_F(PictureObjectTest, ABoundPictureKeepsItsReferenceAndEvaluatesItOnceOnReading) {
  host_.Language().Define("vCount", [] { return standin::HostValue::Real(3); });
  for (const Order& o : kOrders) {
    for (bool keepSize : {false, true}) {
      SCOPED_TRACE(std::string(o.name) + (keepSize ? ", keeping its size" : ""));
      VUniHandleString expression = Text(u"vCount");
      PictureObject bound(2, 2, new VHostFieldRef(expression));
      EXPECT_EQ(bound.GetShape(), nullptr) << "a number is no picture";
      bound.SetSize(80, 40);
      bound.SetKeepSize(keepSize);
      Writing out(o.order);
      bound.Write(out.stream());
      const Bytes image = out.Close();
      ASSERT_GT(image.size(), 38u);
      // The picture value starts at offset 34 with its tag, which for a bound picture is the one
      // of the host reference.
      EXPECT_EQ(Bytes(image.begin() + 34, image.begin() + 38), Field32(VHostFieldRef::kTag, o));

      // Drops the calls made while the object was built and written, so the count below covers the
      // reading alone.
      host_.ClearCalls();
      Reading in(image, o.order);
      PictureObject read(in.stream());
      EXPECT_EQ(in.stream().GetStatus(), kStreamOK);
      EXPECT_EQ(CountCalls(-84), 1);
      ASSERT_NE(read.GetHostObject(), nullptr);
      EXPECT_EQ(TitleOf(*read.GetHostObject()), TitleOf(*bound.GetHostObject()));
      EXPECT_EQ(read.GetShape(), nullptr);
      EXPECT_EQ(read.GetWidth(), keepSize ? 80 : 0);
    }
  }
}

// --- Geometry ----------------------------------------------------------------------

TEST_F(PictureObjectTest, HandlesAndHits) {
  const int32_t left = Area().ColumnLeft(2, true);
  const int32_t top = Area().RowTop(2, true);
  struct Case {
    const char* name;
    int16_t width;
    int16_t height;
    bool selected;
    bool locked;
    int32_t dx;  // from the picture's top-left corner
    int32_t dy;
    bool hit;
    int32_t handle;
  };
  const Case kCases[] = {
      {"24 wide: no top middle", 24, 40, true, false, 12, 0, true, 0},
      {"24 wide: no bottom middle", 24, 40, true, false, 12, 40, false, 0},
      {"25 wide: top middle", 25, 40, true, false, 12, 0, true, 2},
      {"25 wide: bottom middle", 25, 40, true, false, 12, 40, true, 7},
      {"24 high: no left middle", 40, 24, true, false, 0, 12, true, 0},
      {"25 high: right middle", 40, 25, true, false, 40, 12, true, 5},
      {"4 outside the top-left corner", 40, 40, true, false, -4, -4, true, 1},
      {"5 outside the top-left corner", 40, 40, true, false, -5, -5, false, 0},
      {"bottom-right corner", 40, 40, true, false, 43, 43, true, 8},
      {"bottom-left corner", 40, 40, true, false, -2, 41, true, 6},
      {"top-right corner", 40, 40, true, false, 41, -3, true, 3},
      {"body", 40, 40, true, false, 20, 20, true, 0},
      {"locked: the body only", 40, 40, true, true, 0, 0, true, 0},
      {"locked: nothing outside", 40, 40, true, true, -2, -2, false, 0},
      {"not selected: no handles", 40, 40, false, false, 0, 0, true, 0},
      {"not selected: nothing outside", 40, 40, false, false, -2, 20, false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PictureObjectList list;
    auto* picture = new PictureObject(2, 2, static_cast<VPictureData*>(nullptr));
    picture->SetSize(c.width, c.height);
    picture->SetSelected(c.selected);
    picture->SetLocked(c.locked);
    list.Append(picture);
    // No case expects -1, so a hit that failed to set the handle would show. After a miss the
    // handle is not checked.
    int32_t handle = -1;
    PictureObject* hit = list.FindAt(Area(), left + c.dx, top + c.dy, handle);
    EXPECT_EQ(hit, c.hit ? picture : nullptr);
    if (c.hit) {
      EXPECT_EQ(handle, c.handle);
    }
  }

  // The later picture lies on top. The lower one covers 0 to 50 and the upper one 10 to 40, so 20,
  // 20 is in both and finds the upper, while 5, 5 is in the lower alone.
  PictureObjectList overlapping;
  auto* lower = new PictureObject(2, 2, static_cast<VPictureData*>(nullptr));
  auto* upper = new PictureObject(2, 2, static_cast<VPictureData*>(nullptr));
  lower->SetSize(50, 50);
  upper->SetSize(30, 30);
  upper->SetOffsets(10, 10);
  overlapping.Append(lower);
  overlapping.Append(upper);
  int32_t handle = -1;
  EXPECT_EQ(overlapping.FindAt(Area(), left + 20, top + 20, handle), upper);
  EXPECT_EQ(overlapping.FindAt(Area(), left + 5, top + 5, handle), lower);
}

// Opposite handles share a cursor, as they resize along the same line; the body has one of its
// own. 77 stands for the cursor set before the call and must survive where no picture is hit. At
// 40 x 40 the picture is large enough for all eight handles.
TEST_F(PictureObjectTest, CursorsFollowTheHandles) {
  const int32_t left = Area().ColumnLeft(2, true);
  const int32_t top = Area().RowTop(2, true);
  PictureObjectList list;
  auto* picture = new PictureObject(2, 2, static_cast<VPictureData*>(nullptr));
  picture->SetSize(40, 40);
  picture->SetSelected(true);
  list.Append(picture);
  struct Case {
    int32_t dx;
    int32_t dy;
    int32_t cursor;
  };
  const Case kCases[] = {{20, 20, 9001}, {0, 20, 9003}, {40, 20, 9003}, {20, 0, 9004},
                         {20, 40, 9004}, {0, 0, 9005},  {40, 40, 9005}, {40, 0, 9006},
                         {0, 40, 9006},  {90, 90, 77}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
    int32_t cursor = 77;
    list.CursorAt(Area(), left + c.dx, top + c.dy, cursor);
    EXPECT_EQ(cursor, c.cursor);
  }
  picture->SetLocked(true);
  int32_t cursor = 77;
  list.CursorAt(Area(), left + 20, top + 20, cursor);
  EXPECT_EQ(cursor, 77) << "a locked picture leaves the cursor";
}

// At least 10 pixels must stay reachable. A 100 x 50 picture sent far up and left stops at 10 -
// 100 = -90 and 10 - 50 = -40 from the first cell, while -30 leaves 70 pixels inside and is kept
// as it is. On the right the left edge stops 10 pixels before the end of the last column.
TEST_F(PictureObjectTest, SetFromRectKeepsTenPixelsInsideTheGrid) {
  const int32_t lastWidth = Area().ColumnWidth(kColumns, false);
  struct Case {
    const char* name;
    int32_t left;
    int32_t top;
    int32_t column;
    int32_t row;
    int32_t x;
    int32_t y;
  };
  const int32_t beyond = Area().ColumnRight(kColumns, false) + 500;
  const Case kCases[] = {
      {"far left and up", -1000, -1000, 1, 1, -90, -40},
      {"just left of the grid", -30, 5, 1, 1, -30, 5},
      {"in column 3", Area().ColumnLeft(3, false) + 7, Area().RowTop(4, false) + 2, 3, 4, 7, 2},
      {"far right", beyond, Area().RowTop(2, false), kColumns, 2, lastWidth - 10, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PictureObject picture(5, 5, static_cast<VPictureData*>(nullptr));
    picture.SetFromRect(Area(), VRectShape(c.left, c.top, 100, 50), false);
    EXPECT_EQ(picture.GetColumn(), c.column);
    EXPECT_EQ(picture.GetRow(), c.row);
    EXPECT_EQ(picture.GetXOffset(), c.x);
    EXPECT_EQ(picture.GetYOffset(), c.y);
    EXPECT_EQ(picture.GetWidth(), 100);
    EXPECT_EQ(picture.GetHeight(), 50);
  }
}

// An anchor inside the deleted band goes to 1, and one behind it moves up by the count: deleting 3
// to 5 turns 4 into 1 and 8 into 5. Inserting at 4 moves the anchor at 4 itself, to 6, but not the
// one at 3. A sum beyond the 32-bit range stops at 2147483647 and does not turn negative.
TEST_F(PictureObjectTest, AnchorsFollowInsertedAndDeletedBands) {
  struct Case {
    const char* name;
    bool insert;
    int32_t position;
    int32_t count;
    std::vector<int32_t> before;
    std::vector<int32_t> after;
  };
  const Case kCases[] = {
      {"deleting 3..5", false, 3, 3, {2, 4, 8}, {2, 1, 5}},
      {"deleting from 1", false, 1, 10, {1, 5, 12}, {1, 1, 2}},
      {"inserting 2 at 4", true, 4, 2, {3, 4, 9}, {3, 6, 11}},
      {"inserting past the largest anchor", true, 1, 2147483647, {2147483000}, {2147483647}},
  };
  for (bool rows : {false, true}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(rows ? "rows, " : "columns, ") + c.name);
      PictureObjectList list;
      for (int32_t anchor : c.before) {
        // The other axis is always anchored at 1, so the last check shows that rows and columns
        // are not mixed up.
        list.Append(new PictureObject(rows ? 1 : anchor, rows ? anchor : 1,
                                      static_cast<VPictureData*>(nullptr)));
      }
      if (rows) {
        c.insert ? list.InsertRows(c.position, c.count) : list.DeleteRows(c.position, c.count);
      } else {
        c.insert ? list.InsertColumns(c.position, c.count)
                 : list.DeleteColumns(c.position, c.count);
      }
      for (int32_t i = 1; i <= list.Count(); ++i) {
        const PictureObject& p = *list.GetAt(i);
        EXPECT_EQ(rows ? p.GetRow() : p.GetColumn(), c.after[size_t(i - 1)]) << i;
        EXPECT_EQ(rows ? p.GetColumn() : p.GetRow(), 1);
      }
    }
  }
}

// First means first in the list, not topmost: 3, 4 becomes the current cell although 9, 2 lies in
// a higher row. With nothing selected the call changes nothing and must not mark the document as
// modified.
TEST_F(PictureObjectTest, DeletingSelectedPicturesSelectsTheFirstOnesAnchor) {
  PictureObjectList list;
  const int32_t anchors[][2] = {{3, 4}, {6, 7}, {9, 2}};
  for (const auto& a : anchors) list.Append(new PictureObject(a[0], a[1], Picture(10, 10)));
  PictureObject* middle = list.GetAt(2);
  list.GetAt(1)->SetSelected(true);
  list.GetAt(3)->SetSelected(true);
  Area().SetDocumentModified(false);
  list.DeleteSelected(Area());
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetAt(1), middle);
  EXPECT_EQ(Area().CurrentColumn(), 3);
  EXPECT_EQ(Area().CurrentRow(), 4);
  EXPECT_TRUE(Area().IsCellSelected(3, 4));
  EXPECT_FALSE(Area().IsCellSelected(9, 2));
  EXPECT_TRUE(Area().IsDocumentModified());

  Area().SetDocumentModified(false);
  list.DeleteSelected(Area());
  EXPECT_EQ(list.Count(), 1);
  EXPECT_FALSE(Area().IsDocumentModified()) << "nothing was selected";
}

// SelectOnly returns whether the selection changed. Given the locked picture it still returns
// true, because it cleared the three that were selected; asked twice for picture 1 it returns
// false the second time.
TEST_F(PictureObjectTest, SelectionAndMovingTheSelected) {
  PictureObjectList list;
  for (int32_t i = 0; i < 3; ++i) {
    auto* picture = new PictureObject(2 + i, 2, static_cast<VPictureData*>(nullptr));
    picture->SetSize(20, 20);
    list.Append(picture);
  }
  list.GetAt(3)->SetLocked(true);
  list.SelectAll();
  EXPECT_EQ(list.CountSelected(), 3) << "locked ones too";
  EXPECT_TRUE(list.SelectOnly(list.GetAt(3)));
  EXPECT_EQ(list.CountSelected(), 0) << "a locked picture is not selected alone";
  EXPECT_TRUE(list.SelectOnly(list.GetAt(1)));
  EXPECT_FALSE(list.SelectOnly(list.GetAt(1)));
  // Pictures 1 and 2 are now selected, and 3 is neither selected nor unlocked, so the move must
  // leave it where it is.
  list.GetAt(2)->SetSelected(true);

  VRectShape before1;
  VRectShape before3;
  list.GetAt(1)->GetRect(Area(), before1, true);
  list.GetAt(3)->GetRect(Area(), before3, true);
  Area().SetDocumentModified(false);
  list.MoveSelected(Area(), 30, 20);
  VRectShape after1;
  VRectShape after3;
  list.GetAt(1)->GetRect(Area(), after1, true);
  list.GetAt(3)->GetRect(Area(), after3, true);
  EXPECT_EQ(after1.GetLeft(), before1.GetLeft() + 30);
  EXPECT_EQ(after1.GetTop(), before1.GetTop() + 20);
  EXPECT_EQ(after1.GetWidth(), 20);
  EXPECT_TRUE(after3.Equals(before3)) << "not selected";
  EXPECT_TRUE(Area().IsDocumentModified());
}

// --- Drawing -----------------------------------------------------------------------

/// A port over a memory context of its own.
class MemoryPort {
 public:
  MemoryPort() : dc_(w32::CreateCompatibleDC(w32::HDC())), port_(dc_) {}
  ~MemoryPort() { w32::DeleteDC(dc_); }
  // A copy would delete the same context a second time.
  MemoryPort(const MemoryPort&) = delete;
  MemoryPort& operator=(const MemoryPort&) = delete;
  VGraphicsPort& port() { return port_; }

 private:
  // Declared before the port, which is built from it: members are initialised in the order they
  // are declared.
  w32::HDC dc_;
  VGraphicsPort port_;
};

// At the natural size of 40 x 20 in 100 x 50, the margins are (100 - 40) / 2 = 30 and (50 - 20) /
// 2 = 15. Drawing is what places the shape, so it is inspected afterwards. Its rectangle already
// has the natural size, so stretching the picture into it does not distort it.
TEST_F(PictureObjectTest, ACentredPictureIsPlacedInTheMiddleOfItsRectangle) {
  PictureObject picture(2, 2, Picture(40, 20));
  picture.SetSize(100, 50);
  picture.SetDisplayMode(PictureObject::kCentredMode);
  VRectShape rect;
  picture.GetRect(Area(), rect, true);
  MemoryPort memory;
  picture.Draw(Area(), memory.port(), true);
  const VPictureShape& shape = *picture.GetShape();
  EXPECT_EQ(shape.GetLeft(), rect.GetLeft() + 30);
  EXPECT_EQ(shape.GetTop(), rect.GetTop() + 15);
  EXPECT_EQ(shape.GetWidth(), 40);
  EXPECT_EQ(shape.GetHeight(), 20);
  EXPECT_EQ(shape.GetPlacement(), kPlaceStretched);
}

// Drawing a picture moves its shape to the picture's rectangle. Parking both shapes at -1 before
// each pass therefore shows which ones were drawn, without looking at pixels. Pass 2 draws
// neither.
TEST_F(PictureObjectTest, PassOneDrawsThePicturesBehindTheCellsAndPassThreeTheOthers) {
  PictureObjectList list;
  auto* behind = new PictureObject(2, 2, Picture(20, 10));
  auto* front = new PictureObject(4, 4, Picture(20, 10));
  behind->SetBehind(true);
  list.Append(behind);
  list.Append(front);
  VRectShape behindRect;
  VRectShape frontRect;
  behind->GetRect(Area(), behindRect, true);
  front->GetRect(Area(), frontRect, true);
  struct Case {
    int32_t pass;
    bool behindDrawn;
    bool frontDrawn;
  };
  for (const Case& c : {Case{1, true, false}, Case{2, false, false}, Case{3, false, true}}) {
    SCOPED_TRACE("pass " + std::to_string(c.pass));
    behind->GetShape()->SetOrigin(-1, -1);
    front->GetShape()->SetOrigin(-1, -1);
    MemoryPort memory;
    list.DrawInRect(Area(), memory.port(), nullptr, 0, 0, 2000, 2000, false, c.pass, true);
    EXPECT_EQ(behind->GetShape()->GetLeft(), c.behindDrawn ? behindRect.GetLeft() : -1);
    EXPECT_EQ(front->GetShape()->GetLeft(), c.frontDrawn ? frontRect.GetLeft() : -1);
  }
  // Outside the rectangle asked for, even with the handles' reach (edges
  // that touch meet).
  front->GetShape()->SetOrigin(-1, -1);
  // The picture counts with 4 pixels around it for the handles, even though it is not selected
  // here. A rectangle starting 5 pixels to its right misses it; one starting at 4 touches and
  // draws it.
  MemoryPort memory;
  list.DrawInRect(Area(), memory.port(), nullptr, frontRect.GetRight() + 5, 0, 100, 2000, false, 3,
                  true);
  EXPECT_EQ(front->GetShape()->GetLeft(), -1);
  list.DrawInRect(Area(), memory.port(), nullptr, frontRect.GetRight() + 4, 0, 100, 2000, false, 3,
                  true);
  EXPECT_EQ(front->GetShape()->GetLeft(), frontRect.GetLeft());
}

TEST_F(PictureObjectTest, WithoutPicturesShownAFramedCrossStandsInForThePicture) {
  PictureObject picture(2, 2, Picture(20, 10));
  picture.SetSize(50, 30);
  VRectShape rect;
  picture.GetRect(Area(), rect, true);
  picture.GetShape()->SetOrigin(-1, -1);
  Area().SetShowPictures(false);
  MemoryPort memory;
  // Capturing starts after the port is set up, so the log holds only what Draw does.
  w32::hooks::GdiCallCapture capture;
  picture.Draw(Area(), memory.port(), true);
  EXPECT_EQ(picture.GetShape()->GetLeft(), -1) << "the picture itself is not drawn";
  const auto moves = capture.Calls("MoveToEx");
  const auto lines = capture.Calls("LineTo");
  const int32_t l = rect.GetLeft();
  const int32_t t = rect.GetTop();
  // The right and bottom edges lie just outside the rectangle, so its last pixels are one less.
  const int32_t r = rect.GetRight() - 1;
  const int32_t b = rect.GetBottom() - 1;
  bool falling = false;
  bool rising = false;
  // Each LineTo is paired with the MoveToEx of the same index. The two diagonals may come in
  // either order and among other lines, so a match is remembered and not expected at a fixed
  // place.
  for (size_t i = 0; i < moves.size() && i < lines.size(); ++i) {
    const bool fromTopLeft = moves[i].args[1] == l && moves[i].args[2] == t;
    const bool fromBottomLeft = moves[i].args[1] == l && moves[i].args[2] == b;
    falling = falling || (fromTopLeft && lines[i].args[1] == r && lines[i].args[2] == b);
    rising = rising || (fromBottomLeft && lines[i].args[1] == r && lines[i].args[2] == t);
  }
  EXPECT_TRUE(falling);
  EXPECT_TRUE(rising);
}

// The expected numbers are the frame plus its handles: 1 + 8, 1 + 4 with both sides under 25, and
// 1 + 4 + 2 at 40 x 24, where only the top and bottom edges are long enough for a middle one. A
// locked picture has just the frame.
TEST_F(PictureObjectTest, HandlesAreDrawnAroundTheFramedRectangle) {
  struct Case {
    const char* name;
    int16_t width;
    int16_t height;
    bool locked;
    size_t rectangles;  // the frame and one per handle
  };
  const Case kCases[] = {
      {"eight handles", 40, 40, false, 9},
      {"corners only", 24, 24, false, 5},
      {"middles of the long sides", 40, 24, false, 7},
      {"locked: the frame only", 40, 40, true, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PictureObject picture(2, 2, Picture(20, 10));
    picture.SetSize(c.width, c.height);
    picture.SetSelected(true);
    picture.SetLocked(c.locked);
    VRectShape rect;
    picture.GetRect(Area(), rect, true);
    MemoryPort memory;
    w32::hooks::GdiCallCapture capture;
    picture.DrawHandles(Area(), memory.port());
    const auto rectangles = capture.Calls("Rectangle");
    ASSERT_EQ(rectangles.size(), c.rectangles);
    if (c.rectangles > 1) {
      // Entry 0 is the frame and entry 1 the top-left handle, a square 8 wide centred on the
      // corner, which matches the 4 pixels of reach in the hit test.
      EXPECT_EQ(rectangles[1].args[1], rect.GetLeft() - 4);
      EXPECT_EQ(rectangles[1].args[2], rect.GetTop() - 4);
      EXPECT_EQ(rectangles[1].args[3] - rectangles[1].args[1], 8);
    }
  }
}

// The same picture is drawn on both kinds of port, and only the metafile may receive a bitmap
// copy.
TEST_F(PictureObjectTest, OnAMetafileThePictureGoesThroughABitmap) {
  PictureObject picture(2, 2, Picture(20, 10));
  picture.SetSize(60, 30);
  VRectShape rect;
  picture.GetRect(Area(), rect, true);
  struct Case {
    const char* name;
    bool metafile;
  };
  for (const Case& c : {Case{"a metafile", true}, Case{"a memory context", false}}) {
    SCOPED_TRACE(c.name);
    const w32::HDC dc = w32::CreateCompatibleDC(w32::HDC());
    std::unique_ptr<VGraphicsPort> port;
    if (c.metafile) {
      port = std::make_unique<VMetafilePort>(dc, 0, 0, 400, 400);
    } else {
      port = std::make_unique<VGraphicsPort>(dc);
    }
    const uint32_t target = static_cast<uint32_t>(port->GetDC().value);
    w32::hooks::GdiCallCapture capture;
    picture.Draw(Area(), *port, true);
    size_t copies = 0;
    for (const char* name : {"BitBlt", "StretchBlt"}) {
      // Only copies whose destination is the port's own context count; one made into the bitmap's
      // context has another target. Either copying call will do.
      for (const auto& call : capture.Calls(name)) copies += call.args[0] == target ? 1 : 0;
    }
    EXPECT_EQ(copies, c.metafile ? 1u : 0u);
    if (c.metafile) {
      // Close ends the recording and returns a metafile that the caller has to delete. The cast
      // holds because this branch runs only when a VMetafilePort was made above.
      w32::DeleteEnhMetaFile(static_cast<VMetafilePort&>(*port).Close());
    }
    // The port goes before the context it draws on is deleted.
    port.reset();
    w32::DeleteDC(dc);
  }
}

}  // namespace

}  // namespace picture_object_test
