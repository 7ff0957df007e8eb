/*
 * Checks the cursor manager through what the porting layer's hooks record: the cursor shown, how
 * often it changed, the hide level and the live memory blocks. The fixture builds a small resource
 * set in memory, and a test opts in to it as the plug-in's resource file; without that, ids
 * outside 0 to 4 find no data. Block counts are compared around each manager's life, so a handle
 * that is not released fails the test even when the right cursor appeared.
 */
#include "services/VCursorManager.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <vector>

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "platform/tbport/Cursors.h"
#include "platform/win32/GlobalMemory.h"

namespace vcursor_manager_test {

namespace {

// The resource image below spells out this machine's order as little-endian.
static_assert(std::endian::native == std::endian::little);

using Bytes = std::vector<uint8_t>;
using tbport::hooks::CursorShape;

constexpr uint32_t kCursorType = 0x43555253;  // 'CURS'

/// Cursor data that is no standard cursor: every byte tells its resource.
Bytes CursorData(uint8_t seed, size_t size = tbport::kCursorDataSize) {
  Bytes data(size);
  // The sum wraps to a byte: seed 0x11 gives 0x11, 0x14, 0x17 and so on, so two seeds differ at
  // every position.
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(seed + i * 3);
  return data;
}

const Bytes kCursor9001 = CursorData(0x11);
const Bytes kCursorMinus5 = CursorData(0x51);
// One byte under the size that TakeResourceCursor demands, so the resource is found but turned
// down.
const Bytes kShortCursor = CursorData(0x71, tbport::kCursorDataSize - 1);

/// A read-only resource set image holding 'CURS' 9001, -5 and a short 9002:
/// header (signature, version, count), then each entry (marker, type,
/// count-byte name in 32 bytes, size, id, reserved, data, padding to 4).
Bytes CursorImage() {
  Bytes image;
  auto u8 = [&](uint32_t value) { image.push_back(static_cast<uint8_t>(value)); };
  // Low byte first, and u32 builds on this: 0x43555253 goes out as 53 52 55 43.
  auto u16 = [&](uint32_t value) { u8(value & 0xFF); u8(value >> 8 & 0xFF); };
  auto u32 = [&](uint32_t value) { u16(value & 0xFFFF); u16(value >> 16); };
  auto entry = [&](int16_t id, const Bytes& data) {
    u32(0x8E8EA1A1);
    u32(kCursorType);
    for (int i = 0; i < 32; ++i) u8(0);  // no name
    // The length without padding, so 9002 still reads as one byte short when padding follows it.
    u32(static_cast<uint32_t>(data.size()));
    // A negative id keeps its bit pattern: -5 becomes 0xFFFB, written FB FF.
    u16(static_cast<uint16_t>(id));
    u16(0);
    image.insert(image.end(), data.begin(), data.end());
    while (image.size() % 4 != 0) u8(0);
  };
  u32(0x56524553);
  u32(0x30313030);
  // Must equal the number of entry calls below; SetUp checks the same count.
  u32(3);
  entry(9001, kCursor9001);
  entry(-5, kCursorMinus5);
  entry(9002, kShortCursor);
  return image;
}

// Needs at least kCursorDataSize bytes, so kShortCursor must not be passed here.
std::array<uint8_t, tbport::kCursorDataSize> AsCursor(const Bytes& data) {
  std::array<uint8_t, tbport::kCursorDataSize> cursor{};
  std::copy(data.begin(), data.begin() + tbport::kCursorDataSize, cursor.begin());
  return cursor;
}

class VCursorManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tbport::hooks::ResetCursors();
    image_ = CursorImage();
    // The set gets a pointer into image_, which therefore stays unchanged from here on and is
    // declared first, so that it is destroyed last.
    resources_ = std::make_unique<VMemoryResourceSet>(image_.data(), static_cast<int32_t>(image_.size()));
    ASSERT_EQ(resources_->CountResources(kCursorType), 3);
    // Taken once the set exists, so that blocks the set may hold belong to the baseline. TearDown
    // compares before it deletes the set for the same reason.
    liveBlocks_ = w32::hooks::LiveBlockCount();
  }

  void TearDown() override {
    EXPECT_EQ(w32::hooks::LiveBlockCount(), liveBlocks_) << "a cursor handle leaked";
    // Unhooked before the set is deleted, so the global never points to a dead set.
    SetPlugInResourceFile(nullptr);
    resources_.reset();
    tbport::hooks::ResetCursors();
  }

  void UseCursorResources() { SetPlugInResourceFile(resources_.get()); }

  static void ExpectStandard(int16_t id) {
    const tbport::hooks::CursorRecord shown = tbport::hooks::ShownCursor();
    // Standard cursors are shown from locked data just as resources are; only the standard field
    // tells which one it is.
    EXPECT_EQ(shown.shape, CursorShape::kData);
    EXPECT_EQ(shown.standard, id);
  }

 private:
  Bytes image_;
  std::unique_ptr<VMemoryResourceSet> resources_;
  size_t liveBlocks_ = 0;
};

TEST_F(VCursorManagerTest, StartsWithTheWatchAndReleasesItWhenDeleted) {
  // On the heap, so that the destructor runs in mid-test and the screen can be checked after it.
  auto* manager = new VCursorManager();
  EXPECT_EQ(manager->GetCursor(), 4);
  ExpectStandard(tbport::kWatchCursor);
  // The constructor turns -2 into 4 before it looks for a cursor, so only one change reaches the
  // screen.
  EXPECT_EQ(tbport::hooks::CursorChangeCount(), 1);

  delete manager;
  // The fixture checks the handle went; the screen keeps the cursor.
  ExpectStandard(tbport::kWatchCursor);
  EXPECT_EQ(tbport::hooks::CursorChangeCount(), 1);
}

TEST_F(VCursorManagerTest, EachIdShowsItsCursor) {
  struct Case {
    const char* name;
    int32_t id;
    bool withResources;
    CursorShape shape;
    int16_t standard;       // for kData: the standard cursor, 0 for resource data
    const Bytes* resource;  // for resource data
    int32_t idAfter;
  };
  // Ids are compared unsigned: -5 becomes 4294967291, is above 4 and so goes to the resources.
  // 65536 + 9001 is 75537, whose low 16 bits are 9001, while GetCursor still returns 75537. Where
  // the arrow stands in for missing data, the requested id is kept too.
  const Case kCases[] = {
      {"0 is the arrow", 0, true, CursorShape::kArrow, 0, nullptr, 0},
      {"1 is the I-beam", 1, true, CursorShape::kData, 1, nullptr, 1},
      {"2 is the cross", 2, true, CursorShape::kData, 2, nullptr, 2},
      {"3 is the plus", 3, true, CursorShape::kData, 3, nullptr, 3},
      {"-2 becomes the watch", -2, true, CursorShape::kData, 4, nullptr, 4},
      {"a 'CURS' shows its data", 9001, true, CursorShape::kData, 0, &kCursor9001, 9001},
      {"a negative id other than -2 is a resource id", -5, true, CursorShape::kData, 0,
       &kCursorMinus5, -5},
      {"the resource id is the low 16 bits", 65536 + 9001, true, CursorShape::kData, 0,
       &kCursor9001, 65536 + 9001},
      {"a missing 'CURS' is the arrow", 9003, true, CursorShape::kArrow, 0, nullptr, 9003},
      {"a 'CURS' too short for a cursor is the arrow", 9002, true, CursorShape::kArrow, 0,
       nullptr, 9002},
      {"without a resource file a 'CURS' id is the arrow", 9001, false, CursorShape::kArrow, 0,
       nullptr, 9001},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, or the one without resources would inherit the file of the case
    // before.
    SetPlugInResourceFile(nullptr);
    if (c.withResources) UseCursorResources();
    const size_t liveBefore = w32::hooks::LiveBlockCount();
    {
      VCursorManager manager;
      // Drops the constructor's watch from the record; otherwise the -2 case could pass without
      // SetCursor showing anything.
      tbport::hooks::ResetCursors();
      manager.SetCursor(c.id);
      EXPECT_EQ(manager.GetCursor(), c.idAfter);
      const tbport::hooks::CursorRecord shown = tbport::hooks::ShownCursor();
      EXPECT_EQ(shown.shape, c.shape);
      EXPECT_EQ(shown.standard, c.standard);
      if (c.resource) {
        EXPECT_EQ(shown.data, AsCursor(*c.resource));
      }
    }
    EXPECT_EQ(w32::hooks::LiveBlockCount(), liveBefore) << "the cursor in use was not released";
  }
}

TEST_F(VCursorManagerTest, ChangesApplyOnceAndMinusOneLeavesTheScreenAlone) {
  UseCursorResources();
  VCursorManager manager;
  const size_t liveWithWatch = w32::hooks::LiveBlockCount();

  manager.SetCursor(9001);
  EXPECT_EQ(tbport::hooks::ShownCursor().data, AsCursor(kCursor9001));
  // Compared relatively, as the constructor and the first SetCursor have already counted.
  const int32_t changes = tbport::hooks::CursorChangeCount();
  manager.SetCursor(9001);
  EXPECT_EQ(tbport::hooks::CursorChangeCount(), changes) << "the same id was applied again";

  manager.SetCursor(-1);
  // The id is stored but ApplyCursor is skipped, so the manager goes on holding the handle of
  // 9001.
  EXPECT_EQ(manager.GetCursor(), -1);
  EXPECT_EQ(tbport::hooks::CursorChangeCount(), changes);
  EXPECT_EQ(tbport::hooks::ShownCursor().data, AsCursor(kCursor9001));

  manager.SetCursor(0);
  EXPECT_EQ(tbport::hooks::ShownCursor().shape, CursorShape::kArrow);

  // Standard cursor, resource, arrow, standard: one handle at most at a time.
  manager.SetCursor(4);
  // The baseline held just the watch, so an equal count means the handle of 9001 was released on
  // the way.
  EXPECT_EQ(w32::hooks::LiveBlockCount(), liveWithWatch);
  ExpectStandard(tbport::kWatchCursor);
}

TEST(VCursorManagerHandles, EachGripHasItsCursor) {
  struct Case {
    int32_t handle;
    int32_t cursor;
  };
  // The table has entries 0 to 9: grip 0 reads its own entry, while 10 and -1 are the nearest
  // numbers outside and take the range check.
  const Case kCases[] = {
      {1, 9001}, {2, 9004}, {3, 9004}, {4, 9003}, {5, 9003}, {6, 9005},
      {9, 9005}, {7, 9006}, {8, 9006}, {0, 0},    {10, 0},   {-1, 0},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(VCursorManager::CursorForHandle(c.handle), c.cursor) << "grip " << c.handle;
  }
}

TEST_F(VCursorManagerTest, TheGrabToggleSwapsOnlyItsTwoCursors) {
  VCursorManager manager;
  // No resource file is set here, so both grab ids show the arrow; the test follows the ids alone.
  manager.SetCursor(9005);
  manager.ToggleGrabCursor();
  EXPECT_EQ(manager.GetCursor(), 9006);
  manager.ToggleGrabCursor();
  EXPECT_EQ(manager.GetCursor(), 9005);

  manager.SetCursor(9001);
  const int32_t changes = tbport::hooks::CursorChangeCount();
  manager.ToggleGrabCursor();
  EXPECT_EQ(manager.GetCursor(), 9001);
  // With neither grab id present, the toggle never calls SetCursor.
  EXPECT_EQ(tbport::hooks::CursorChangeCount(), changes);
}

TEST_F(VCursorManagerTest, ShowingHidingAndObscuringReachTheScreen) {
  VCursorManager manager;
  manager.ShowCursor(false);
  manager.ShowCursor(false);
  // Each hide takes one off the level, so two hides need two shows to return to 0.
  EXPECT_EQ(tbport::hooks::CursorLevel(), -2);
  manager.ShowCursor(true);
  EXPECT_EQ(tbport::hooks::CursorLevel(), -1);
  manager.ShowCursor(true);
  EXPECT_EQ(tbport::hooks::CursorLevel(), 0);

  EXPECT_FALSE(tbport::hooks::IsCursorObscured());
  manager.ObscureCursor();
  EXPECT_TRUE(tbport::hooks::IsCursorObscured());
  // Obscuring is kept apart from the level, so it needs no matching show.
  EXPECT_EQ(tbport::hooks::CursorLevel(), 0);
  // Neither changes which cursor is shown.
  ExpectStandard(tbport::kWatchCursor);
  EXPECT_EQ(manager.GetCursor(), 4);
}

}  // namespace

}  // namespace vcursor_manager_test
