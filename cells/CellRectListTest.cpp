/*
 * Checks the stream form of a rectangle list in both byte orders. The images are spelled out byte
 * by byte or built by Field16 and Field32 rather than by Write, so a mistake shared by Write and
 * Read would still show. Each test feeds an image to a Reading, lets the list read it, then
 * compares the rectangles, the stream's status or the position reached. The cases cover a good
 * image, versions that are too new and counts that disagree with the bytes behind them.
 */
#include "cells/CellRectList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "cells/CellRectTestSupport.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/StreamTestSupport.h"

namespace cell_rect_list_test {

namespace {

using stream_test::Bytes;
using stream_test::Reading;
using stream_test::Writing;

struct Order {
  const char* name;
  int16_t order;
};
// WritesAndReadsTheDocumentedImage pairs its images with these by index, so the two arrays must
// keep the same sequence.
const Order kOrders[] = {{"little-endian", kLittleEndian}, {"big-endian", kBigEndian}};

bool Big(const Order& o) { return o.order == kBigEndian; }

// A 16-bit and a 32-bit field in the order's byte order.
Bytes Field16(uint16_t v, const Order& o) {
  return Big(o) ? Bytes{uint8_t(v >> 8), uint8_t(v)} : Bytes{uint8_t(v), uint8_t(v >> 8)};
}
Bytes Field32(uint32_t v, const Order& o) {
  // Built big-endian first; the little-endian form is the same four bytes backwards, so 40 gives
  // 00 00 00 28 or 28 00 00 00.
  const Bytes be{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  return Big(o) ? be : Bytes(be.rbegin(), be.rend());
}

// Copies the list into a vector, so that one comparison covers both the count and the order of the
// entries. List positions start at 1.
std::vector<CellRect> Rects(CellRectList& list) {
  std::vector<CellRect> rects;
  for (int32_t i = 1; i <= list.Count(); ++i) rects.push_back(list.GetAt(i));
  return rects;
}

// Version 1, one rectangle (3, 1, open, 40).
TEST(CellRectListTest, WritesAndReadsTheDocumentedImage) {
  const Bytes kImages[] = {
      // little-endian
      {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01,
       0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x28, 0x00, 0x00, 0x00},
      // big-endian
      {0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00,
       0x00, 0x00, 0x01, 0x7F, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x28},
  };
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(kOrders[i].name);
    CellRectList list;
    list.Append(CellRect(3, 1, kCellRectOpenEnd, 40));
    Writing out(kOrders[i].order);
    list.Write(out.stream());
    EXPECT_EQ(out.Close(), kImages[i]);

    Reading in(kImages[i], kOrders[i].order);
    CellRectList read;
    read.Append(CellRect(1, 1, 1, 1));  // reading appends
    read.Read(in.stream());
    EXPECT_EQ(Rects(read), (std::vector<CellRect>{{1, 1, 1, 1}, {3, 1, kCellRectOpenEnd, 40}}));
    EXPECT_EQ(in.stream().GetStatus(), kStreamOK);
    // The whole image is used up: 2 bytes of version, 4 of count and 16 for the one rectangle make
    // 22.
    EXPECT_EQ(in.stream().GetPosition(), static_cast<int32_t>(kImages[i].size()));
  }
}

TEST(CellRectListTest, ANewerVersionIsRefusedBeforeTheCountIsRead) {
  // The top half of the version's range is newer too, not negative.
  for (const uint16_t version : {uint16_t{2}, uint16_t{0x8000}, uint16_t{0xFFFF}}) {
    for (const Order& o : kOrders) {
      SCOPED_TRACE(::testing::Message() << o.name << " version " << version);
      // Apart from its version the image is sound, with a count of 1 and one whole rectangle, so
      // nothing else in it can be the cause of the refusal.
      const Bytes image = stream_test::Concat(
          {Field16(version, o), Field32(1, o), Field32(3, o), Field32(1, o), Field32(4, o), Field32(2, o)});
      Reading in(image, o.order);
      CellRectList list;
      try {
        list.Read(in.stream());
        ADD_FAILURE() << "no exception";
      } catch (const LumoLanguageErrorKind& error) {
        EXPECT_EQ(error.kind, LumoLanguageErrorKind::kVersionTooNew);
      }
      EXPECT_EQ(list.Count(), 0);
      // Only the two version bytes were taken; reading the count as well would have left the
      // position at 6.
      EXPECT_EQ(in.stream().GetPosition(), 2);
    }
  }
}

// A damaged count neither spins nor allocates for rectangles the stream
// cannot have: the whole ones there are stay, and the stream ends.
TEST(CellRectListTest, ACountBeyondTheBytesLeftKeepsTheWholeRectangles) {
  struct Case {
    const char* name;
    int32_t count;
    int32_t wholeRects;
    int32_t strayBytes;
    int32_t status;
  };
  const Case kCases[] = {
      {"the largest count, ten bytes behind it", INT32_MAX, 0, 10, kStreamEndOfData},
      {"the largest count, one rectangle and ten bytes", INT32_MAX, 1, 10, kStreamEndOfData},
      {"one more than there are", 3, 2, 0, kStreamEndOfData},
      {"a negative count reads as none", -7, 1, 0, kStreamOK},
      {"fewer than there are", 1, 2, 0, kStreamOK},
  };
  for (const Order& o : kOrders) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(o.name) + ": " + c.name);
      // A negative count goes in as its two's complement bits, so -7 is stored as 0xFFFFFFF9.
      Bytes image = stream_test::Concat({Field16(1, o), Field32(uint32_t(c.count), o)});
      std::vector<CellRect> all;
      for (int32_t r = 1; r <= c.wholeRects; ++r) {
        // Each rectangle gets its own coordinates, (1, 2, 3, 4) and then (2, 3, 4, 5), so a lost,
        // repeated or misaligned one shows in the comparison.
        image = stream_test::Concat(
            {image, Field32(r, o), Field32(r + 1, o), Field32(r + 2, o), Field32(r + 3, o)});
        all.push_back(CellRect(r, r + 1, r + 2, r + 3));
      }
      // Ten stray bytes fall short of the 16 a rectangle takes, so they must never become an
      // entry.
      image.resize(image.size() + c.strayBytes, 0xEE);
      // The smaller of the count and the rectangles present, a negative count being taken as 0: a
      // count of 3 over two rectangles keeps 2, 1 over two keeps 1, and -7 keeps none.
      const std::vector<CellRect> kept(
          all.begin(), all.begin() + std::min<int32_t>(std::max(c.count, 0), c.wholeRects));

      Reading in(image, o.order);
      CellRectList list;
      list.Read(in.stream());
      EXPECT_EQ(Rects(list), kept);
      EXPECT_EQ(in.stream().GetStatus(), c.status);
    }
  }
}

}  // namespace

}  // namespace cell_rect_list_test
