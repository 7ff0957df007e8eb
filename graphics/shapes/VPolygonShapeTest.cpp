/*
 * Checks the polygon shape from the outside: points go in through AddPoint and AddRelativePoint,
 * and come back through GetPoint, the bounding rectangle and the stream bytes. The file-level
 * helpers carry that path: AddAll fills a polygon, PointsOf and ExpectRect read it back, and
 * Written and ReadInto run WriteTo and ReadFrom over memory. Table-driven tests apply one
 * operation to a fresh polygon per row and compare points and rectangle together, because the two
 * have to move in step. Other tests cover refused points, the limit on the count and damaged
 * stream input.
 */
#include "graphics/shapes/VPolygonShape.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "platform/win32/GlobalMemory.h"

namespace vpolygon_shape_test {

namespace {

using Bytes = std::vector<uint8_t>;
using Points = std::vector<std::pair<int32_t, int32_t>>;

// Goes through GetPoint for every index below GetCount, so a count that runs ahead of the readable
// points fails here as well as in the caller's comparison.
Points PointsOf(const VPolygonShape& polygon) {
  Points points;
  for (int32_t i = 0; i < polygon.GetCount(); ++i) {
    int32_t x = 0, y = 0;
    EXPECT_TRUE(polygon.GetPoint(i, &x, &y));
    points.emplace_back(x, y);
  }
  return points;
}

void ExpectRect(const VShape& shape, int32_t left, int32_t top, int32_t width, int32_t height) {
  EXPECT_EQ(shape.GetLeft(), left);
  EXPECT_EQ(shape.GetTop(), top);
  EXPECT_EQ(shape.GetWidth(), width);
  EXPECT_EQ(shape.GetHeight(), height);
}

// ASSERT_TRUE returns from this helper alone: after a refused point the calling test still runs
// on, with the points added so far.
void AddAll(VPolygonShape& polygon, const Points& points) {
  for (const auto& [x, y] : points) ASSERT_TRUE(polygon.AddPoint(x, y));
}

// Returns exactly the bytes WriteTo produced in the given order. The stream writes into a handle
// that starts as 0; the handle is measured after CloseWriting, copied out under a lock and
// disposed of here, so the caller owns nothing but the vector.
Bytes Written(VPolygonShape& polygon, int16_t order) {
  VMemoryHandle handle = 0;
  VHandleStream stream(&handle);
  EXPECT_EQ(stream.OpenForWriting(), kStreamOK);
  stream.SetByteOrders(order, kLittleEndian);
  EXPECT_EQ(polygon.WriteTo(stream, 0), kStreamOK);
  stream.CloseWriting(true);
  const uint32_t size = gMemoryManager->GetHandleSize(handle);
  Bytes bytes(size);
  // An empty result skips the lock and gives an empty vector.
  if (size) {
    const auto* data = static_cast<const uint8_t*>(gMemoryManager->LockHandle(handle));
    bytes.assign(data, data + size);
    gMemoryManager->UnlockHandle(handle);
  }
  gMemoryManager->DisposeHandle(handle);
  return bytes;
}

// Reads over the caller's bytes and hands back the status of ReadFrom, so tests of damaged input
// can judge it themselves. The order has to match the one the bytes were written in.
int32_t ReadInto(VPolygonShape& polygon, const Bytes& bytes, int16_t order = kBigEndian) {
  VMemoryStream stream(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.OpenForReading();
  stream.SetByteOrders(order, kLittleEndian);
  return polygon.ReadFrom(stream, 0);
}

// (0, 0), (10, 0), (10, 10) in the big-endian "POLY" form.
const Bytes kTriangleImage = {
    0x50, 0x4F, 0x4C, 0x59, 0x00, 0x03,                          // "POLY", 3 points
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,              // (0, 0)
    0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00,              // (10, 0)
    0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x0A,              // (10, 10)
};

TEST(VPolygonShapeTest, PointsKeepTheirBoundsAndCurrentPoint) {
  VPolygonShape polygon;
  ASSERT_TRUE(polygon.AddRelativePoint(5, -3));  // the first one is absolute
  // Relative to (5, -3): 5 - 10 = -5 and -3 + 4 = 1. The absolute (2, 20) then becomes the base of
  // the next relative point, giving (3, 21).
  ASSERT_TRUE(polygon.AddRelativePoint(-10, 4));
  ASSERT_TRUE(polygon.AddPoint(2, 20));
  ASSERT_TRUE(polygon.AddRelativePoint(1, 1));
  EXPECT_EQ(PointsOf(polygon), (Points{{5, -3}, {-5, 1}, {2, 20}, {3, 21}}));
  // x runs from -5 to 5 and y from -3 to 21, so the size is 10 by 24: the difference of the
  // extremes, with no extra unit for the last point.
  ExpectRect(polygon, -5, -3, 10, 24);
  int32_t x = 0, y = 0;
  polygon.GetCurrentPoint(&x, &y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(3, 21));

  // Clear has to reset four things together: the count, the handle's size, the rectangle and the
  // current point.
  polygon.Clear();
  EXPECT_EQ(polygon.GetCount(), 0);
  EXPECT_EQ(gMemoryManager->GetHandleSize(polygon.GetPointsHandle()), 0u);
  ExpectRect(polygon, 0, 0, 0, 0);
  ASSERT_TRUE(polygon.AddRelativePoint(7, 8));  // current point was cleared
  EXPECT_EQ(PointsOf(polygon), (Points{{7, 8}}));
}

TEST(VPolygonShapeTest, CloseMoveAndScale) {
  // One row: the starting points, the operation, then the points and rectangle expected after it.
  // A plain function pointer is enough because the lambdas capture nothing.
  struct Case {
    const char* name;
    Points start;
    void (*apply)(VPolygonShape&);
    Points points;
    int32_t left, top, width, height;
  };
  const Points kTriangle = {{0, 0}, {10, 0}, {10, 10}};
  // Close repeats the first point only from three points on, so two points stay as they are.
  // SetSize scales each axis by new size over old: 10 by 10 made 5 by 20 halves x and doubles y.
  // In the off-diagonal row (12, 9) becomes 2 + 0.5 * 10 = 7 and 7 + 2 * 2 = 11. A flat polygon
  // has no height to divide by, and the whole call is ignored, x included. In the last row the
  // bounds must have moved too, or adding (100, 120) would stretch them back to the old origin.
  const Case kCases[] = {
      {"close three", kTriangle, [](VPolygonShape& p) { p.Close(); },
       {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, 0, 0, 10, 10},
      {"close two", {{0, 0}, {10, 0}}, [](VPolygonShape& p) { p.Close(); },
       {{0, 0}, {10, 0}}, 0, 0, 10, 0},
      {"scale", kTriangle, [](VPolygonShape& p) { p.SetSize(5, 20); },
       {{0, 0}, {5, 0}, {5, 20}}, 0, 0, 5, 20},
      // About (minX, minY), truncating toward zero: 1 + 0.5 * 3 = 2.5 -> 2.
      {"scale truncates", {{1, 1}, {4, 2}, {11, 11}}, [](VPolygonShape& p) { p.SetSize(5, 5); },
       {{1, 1}, {2, 1}, {6, 6}}, 1, 1, 5, 5},
      // Each axis about its own edge: x about 2, y about 7.
      {"scale about an anchor off the diagonal", {{2, 7}, {12, 9}, {6, 17}},
       [](VPolygonShape& p) { p.SetSize(5, 20); }, {{2, 7}, {7, 11}, {4, 27}}, 2, 7, 5, 20},
      {"scale flat ignored", {{0, 0}, {10, 0}}, [](VPolygonShape& p) { p.SetSize(5, 5); },
       {{0, 0}, {10, 0}}, 0, 0, 10, 0},
      {"move", kTriangle, [](VPolygonShape& p) { p.SetOrigin(-3, 4); },
       {{-3, 4}, {7, 4}, {7, 14}}, -3, 4, 10, 10},
      {"move then add keeps bounds", kTriangle,
       [](VPolygonShape& p) { p.SetOrigin(100, 100), p.AddPoint(100, 120); },
       {{100, 100}, {110, 100}, {110, 110}, {100, 120}}, 100, 100, 10, 20},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VPolygonShape polygon;
    AddAll(polygon, c.start);
    c.apply(polygon);
    EXPECT_EQ(PointsOf(polygon), c.points);
    ExpectRect(polygon, c.left, c.top, c.width, c.height);
  }
}

TEST(VPolygonShapeTest, MovingLeavesTheCurrentPointAndAnEmptyPolygonAlone) {
  VPolygonShape empty;
  // The qualified call bypasses the polygon's own SetSize and sets just the base rectangle.
  // SetOrigin must then leave that rectangle at (0, 0), as there are no points to carry along.
  empty.VShape::SetSize(4, 4);  // a rectangle but no points
  empty.SetOrigin(9, 9);
  ExpectRect(empty, 0, 0, 4, 4);

  VPolygonShape polygon;
  AddAll(polygon, {{0, 0}, {10, 10}});
  // Shifts the stored points by (5, 5) but not the current point, which stays at (10, 10); the
  // next relative point (1, 0) therefore lands on (11, 10).
  polygon.SetOrigin(5, 5);
  ASSERT_TRUE(polygon.AddRelativePoint(1, 0));  // from (10, 10), not (15, 15)
  EXPECT_EQ(PointsOf(polygon), (Points{{5, 5}, {15, 15}, {11, 10}}));
}

TEST(VPolygonShapeTest, AddPointRefusesWhatCannotBeStored) {
  VPolygonShape polygon;
  AddAll(polygon, {{1, 2}, {3, 4}});
  // Allocation failure is switched on for this one AddPoint and off again before the checks.
  w32::hooks::FailAllocations(1, -1);
  EXPECT_FALSE(polygon.AddPoint(50, 60));
  w32::hooks::FailAllocations(0);
  // A refused point must leave no trace: the points, the bounds and the current point are all
  // still those from before (50, 60).
  EXPECT_EQ(PointsOf(polygon), (Points{{1, 2}, {3, 4}}));
  ExpectRect(polygon, 1, 2, 2, 2);
  int32_t x = 0, y = 0;
  polygon.GetCurrentPoint(&x, &y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(3, 4));

  // The stream form counts points in 16 bits: the 32768th is refused, so
  // the count written always matches the pairs that follow.
  VPolygonShape big;
  for (int32_t i = 0; i < VPolygonShape::kMaxPoints; ++i) ASSERT_TRUE(big.AddPoint(i, 1));
  // (-1, -1) lies outside the bounds so far, and the relative form has to meet the same limit as
  // the absolute one.
  EXPECT_FALSE(big.AddPoint(-1, -1));
  EXPECT_FALSE(big.AddRelativePoint(1, 1));
  EXPECT_EQ(big.GetCount(), VPolygonShape::kMaxPoints);
  const Bytes bytes = Written(big, kBigEndian);
  // Six bytes of tag and count, then two 32-bit coordinates for each point: 6 + 8 * 32767 =
  // 262142.
  ASSERT_EQ(bytes.size(), 6u + 8u * VPolygonShape::kMaxPoints);
  // The count in big-endian order, 0x7FFF = 32767, the largest positive value of a signed 16-bit
  // field.
  EXPECT_EQ(bytes[4], 0x7F);
  EXPECT_EQ(bytes[5], 0xFF);
  VPolygonShape back;
  EXPECT_EQ(ReadInto(back, bytes), kStreamOK);
  EXPECT_EQ(back.GetCount(), VPolygonShape::kMaxPoints);
  // The points were (0, 1) to (32766, 1), so reading must rebuild a rectangle 32766 wide and 0
  // high.
  ExpectRect(back, 0, 1, VPolygonShape::kMaxPoints - 1, 0);
}

// The handle may hold room for more points than there are: the count, not
// the handle's size, says what is stored and drawn.
TEST(VPolygonShapeTest, RoomAheadOfTheCountIsNeitherStoredNorRead) {
  VPolygonShape polygon;
  AddAll(polygon, {{0, 0}, {10, 0}, {10, 10}});
  EXPECT_EQ(polygon.GetCount(), 3);
  EXPECT_EQ(Written(polygon, kBigEndian), kTriangleImage);
  int32_t x = 0, y = 0;
  // Valid indexes are 0 to 2; an index equal to the count is already refused, whatever room the
  // handle has.
  EXPECT_FALSE(polygon.GetPoint(3, &x, &y));
  polygon.Clear();
  EXPECT_EQ(polygon.GetCount(), 0);
  // An empty polygon still writes its tag and a zero count, six bytes in all.
  EXPECT_TRUE(Written(polygon, kBigEndian) == (Bytes{0x50, 0x4F, 0x4C, 0x59, 0x00, 0x00}));
  AddAll(polygon, {{7, 8}});
  EXPECT_EQ(PointsOf(polygon), (Points{{7, 8}}));
}

TEST(VPolygonShapeTest, StreamFormMatchesTheImageAndRoundTrips) {
  VPolygonShape polygon;
  AddAll(polygon, {{0, 0}, {10, 0}, {10, 10}});
  EXPECT_EQ(Written(polygon, kBigEndian), kTriangleImage);

  // The tag is written as one 32-bit number, so its letters appear reversed in little-endian
  // order, just as the count and the coordinates do. Four 0xFF bytes are the x of -1.
  Bytes little = {0x59, 0x4C, 0x4F, 0x50, 0x02, 0x00,  // "POLY", 2 points
                  0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00,
                  0x03, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00};
  VPolygonShape fromLittle;
  EXPECT_EQ(ReadInto(fromLittle, little, kLittleEndian), kStreamOK);
  EXPECT_EQ(PointsOf(fromLittle), (Points{{-1, 2}, {3, 4}}));
  // Writing in the order that was read must give back the same bytes.
  EXPECT_EQ(Written(fromLittle, kLittleEndian), little);

  VPolygonShape back;
  AddAll(back, {{99, 99}});  // replaced by the read
  EXPECT_EQ(ReadInto(back, kTriangleImage), kStreamOK);
  EXPECT_EQ(PointsOf(back), (Points{{0, 0}, {10, 0}, {10, 10}}));
  ExpectRect(back, 0, 0, 10, 10);
}

TEST(VPolygonShapeTest, ReadingBadFormsIsSafe) {
  struct Case {
    const char* name;
    Bytes bytes;
    bool changed;
    Points points;
    bool failed;
  };
  // A foreign tag is no stream error: the status is OK and the polygon keeps its point. With no
  // bytes the read fails, again before anything is replaced. A count of 0xFFFF is -1 as a signed
  // 16-bit number and reads as an empty polygon. Once a valid tag and count are in, the old points
  // are gone and the complete points that did arrive are kept, with a failing status when some are
  // short.
  const Case kCases[] = {
      {"other tag", {0x50, 0x4F, 0x4C, 0x5A, 0x00, 0x00}, false, {{7, 7}}, false},
      {"no bytes", {}, false, {{7, 7}}, true},
      {"negative count", {0x50, 0x4F, 0x4C, 0x59, 0xFF, 0xFF}, true, {}, false},
      // The count promises two points; the second never arrives and is not
      // made up.
      {"cut short", {0x50, 0x4F, 0x4C, 0x59, 0x00, 0x02, 0, 0, 0, 1, 0, 0, 0, 2}, true,
       {{1, 2}}, true},
      {"a count of 32767 over one point",
       {0x50, 0x4F, 0x4C, 0x59, 0x7F, 0xFF, 0, 0, 0, 3, 0, 0, 0, 4}, true, {{3, 4}}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VPolygonShape polygon;
    // The point (7, 7) tells a polygon left alone from one that was emptied.
    AddAll(polygon, {{7, 7}});
    const int32_t status = ReadInto(polygon, c.bytes);
    // Compares success with failure only; which error code comes back is left open.
    EXPECT_EQ(status != kStreamOK, c.failed);
    EXPECT_EQ(PointsOf(polygon), c.points);
  }
}

}  // namespace

}  // namespace vpolygon_shape_test
