#include "platform/tbport/ColorIcons.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/tbport/Memory.h"
#include "platform/tbport/ResourceFileFormat.h"
#include "platform/tbport/Resources.h"

namespace tbport {

namespace color_icons_test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A 3 x 2 icon, 8 bits per pixel, two colours, as stored (big-endian). Every
// field has a value of its own, so a field turned at the wrong place or with
// the wrong width shows.
const Bytes kStoredIcon = {
    // Pixel map: base address, row bytes (flagged), bounds 1, 2, 3, 5.
    0x0A, 0x0B, 0x0C, 0x0D, 0x80, 0x04, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x05,
    // version, pack type, pack size, h res, v res
    0x01, 0x02, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x00, 0x48, 0x00, 0x00, 0x00, 0x48, 0x00, 0x01,
    // pixel type, pixel size, component count, component size
    0x00, 0x00, 0x00, 0x08, 0x00, 0x01, 0x00, 0x08,
    // plane bytes, colour table reference, reserved
    0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10,
    // @50 mask bit map: base, row bytes 2, bounds 1, 2, 3, 5
    0x10, 0x20, 0x30, 0x40, 0x00, 0x02, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x05,
    // @64 black-and-white bit map
    0x50, 0x60, 0x70, 0x80, 0x00, 0x02, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x05,
    // @78 icon data reference
    0x11, 0x22, 0x33, 0x44,
    // @82 mask bits (2 rows of 2), @86 black-and-white bits
    0xE0, 0x00, 0xA0, 0x01, 0xC0, 0x00, 0x40, 0x02,
    // @90 colour table: seed, flags, size 1
    0x00, 0x00, 0xAB, 0xCD, 0x80, 0x00, 0x00, 0x01,
    // entries: value, red, green, blue
    0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE,
    0x00, 0x01, 0xFF, 0xFF, 0x00, 0x00, 0x12, 0x34,
    // @114 pixels: 2 rows of 4
    0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
};
constexpr int32_t kIconSize = 122;

struct Field {
  int32_t offset;
  int32_t width;
  uint32_t value;
};

// Every field of the records and the table, with its value.
const Field kFields[] = {
    {0, 4, 0x0A0B0C0D}, {4, 2, 0x8004},      {6, 2, 1},           {8, 2, 2},
    {10, 2, 3},         {12, 2, 5},          {14, 2, 0x0102},     {16, 2, 0},
    {18, 4, 0x01020304}, {22, 4, 0x00480000}, {26, 4, 0x00480001}, {30, 2, 0},
    {32, 2, 8},         {34, 2, 1},          {36, 2, 8},          {38, 4, 0x05060708},
    {42, 4, 0x090A0B0C}, {46, 4, 0x0D0E0F10}, {50, 4, 0x10203040}, {54, 2, 2},
    {56, 2, 1},         {58, 2, 2},          {60, 2, 3},          {62, 2, 5},
    {64, 4, 0x50607080}, {68, 2, 2},          {70, 2, 1},          {72, 2, 2},
    {74, 2, 3},         {76, 2, 5},          {78, 4, 0x11223344}, {90, 4, 0xABCD},
    {94, 2, 0x8000},    {96, 2, 1},          {98, 2, 0},          {100, 2, 0xFFFF},
    {102, 2, 0xFFFF},   {104, 2, 0xFFFE},    {106, 2, 1},         {108, 2, 0xFFFF},
    {110, 2, 0},        {112, 2, 0x1234},
};

uint32_t NativeAt(const Bytes& data, const Field& f) {
  if (f.width == 2) {
    uint16_t v;
    std::memcpy(&v, data.data() + f.offset, sizeof v);
    return v;
  }
  uint32_t v;
  std::memcpy(&v, data.data() + f.offset, sizeof v);
  return v;
}

Bytes Converted(Bytes data, bool toNative) {
  if (toNative)
    ColorIconToNative(data.data(), static_cast<int32_t>(data.size()));
  else
    ColorIconToStored(data.data(), static_cast<int32_t>(data.size()));
  return data;
}

TEST(TbportColorIconsTest, LoadingTurnsEveryFieldAndLeavesTheImages) {
  ASSERT_EQ(kStoredIcon.size(), static_cast<size_t>(kIconSize));
  const Bytes native = Converted(kStoredIcon, true);
  for (const Field& f : kFields) {
    SCOPED_TRACE(f.offset);
    EXPECT_EQ(NativeAt(native, f), f.value);
  }
  for (int32_t offset : {82, 83, 84, 85, 86, 87, 88, 89, 114, 115, 116, 117, 118, 119, 120, 121})
    EXPECT_EQ(native[static_cast<size_t>(offset)], kStoredIcon[static_cast<size_t>(offset)])
        << "image byte " << offset;
  EXPECT_EQ(Converted(native, false), kStoredIcon) << "storing turns it all back";
}

TEST(TbportColorIconsTest, ShortDataIsTurnedUpToItsLastWholeField) {
  struct Case {
    int32_t size;
    int32_t wholeUpTo;  // bytes before this are converted as in the whole icon
  };
  const Case kCases[] = {
      {0, 0},   {1, 0},   {3, 0},   {5, 4},   {14, 14}, {49, 46},  {50, 50},
      {55, 54}, {64, 64}, {81, 78}, {82, 82}, {97, 96}, {101, 100}, {113, 112},
  };
  const Bytes whole = Converted(kStoredIcon, true);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.size);
    // An exactly sized copy, so that the sanitizer sees any stray access.
    const Bytes stored(kStoredIcon.begin(), kStoredIcon.begin() + c.size);
    const Bytes native = Converted(stored, true);
    EXPECT_TRUE(std::equal(native.begin(), native.begin() + c.wholeUpTo, whole.begin()));
    EXPECT_TRUE(std::equal(native.begin() + c.wholeUpTo, native.end(),
                           stored.begin() + c.wholeUpTo))
        << "a field cut by the end is left alone";
    EXPECT_EQ(Converted(native, false), stored);
  }
}

TEST(TbportColorIconsTest, BadCountsStopTheConversionSafely) {
  struct Case {
    const char* name;
    int32_t offset;  // of a big-endian 16-bit count to overwrite
    uint16_t value;
    int32_t firstLeft;  // the first field the conversion leaves alone
  };
  const Case kCases[] = {
      {"negative mask row bytes", 54, 0xFFFE, 90},
      {"mask bottom above its top", 60, 0x0000, 90},
      {"black-and-white rows past the end", 68, 0x4000, 90},
      // The count wins: what follows the table is turned as entries, up to the end.
      {"more colour entries than there are bytes", 96, 0x7FFF, kIconSize},
      {"no colour entries", 96, 0xFFFF, 98},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes stored = kStoredIcon;
    stored[static_cast<size_t>(c.offset)] = static_cast<uint8_t>(c.value >> 8);
    stored[static_cast<size_t>(c.offset) + 1] = static_cast<uint8_t>(c.value);
    const Bytes native = Converted(stored, true);
    EXPECT_TRUE(std::equal(native.begin() + c.firstLeft, native.end(),
                           stored.begin() + c.firstLeft));
    EXPECT_EQ(NativeAt(native, {50, 4, 0}), 0x10203040u) << "the records are turned all the same";
    EXPECT_EQ(Converted(native, false), stored);
  }
}

/// A resource file holding the icon, written from its stored bytes.
class TbportColorIconFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "SheetPackCicn-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    path_ = (folder_ / "Icons.rsr").string();
    format::ResourceFileImage image;
    image.resources.push_back({kColorIconType, 300, std::string("GrowWin95"), 0, kStoredIcon});
    const Bytes bytes = format::EncodeResourceFile(image);
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    pascalPath_.push_back(static_cast<uint8_t>(path_.size()));
    pascalPath_.insert(pascalPath_.end(), path_.begin(), path_.end());
  }
  void TearDown() override {
    hooks::Reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  Bytes StoredData() {
    std::ifstream in(path_, std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    format::ResourceFileImage image;
    std::string error;
    EXPECT_TRUE(format::DecodeResourceFile(bytes, &image, &error)) << error;
    return image.resources.empty() ? Bytes() : image.resources[0].data;
  }

  static Bytes Data(ToolboxHandle h) {
    Bytes out(static_cast<size_t>(GetHandleSize(h)));
    std::memcpy(out.data(), HLock(h), out.size());
    HUnlock(h);
    return out;
  }

  fs::path folder_;
  std::string path_;
  Bytes pascalPath_;
};

uint16_t gRowBytesSeenBySwap = 0;

bool RecordRowBytes(uint32_t, uint32_t type, int32_t size, void* data) {
  if (type != kColorIconType || size < 6) return false;
  std::memcpy(&gRowBytesSeenBySwap, static_cast<uint8_t*>(data) + 4, 2);
  return false;
}

TEST_F(TbportColorIconFileTest, TheLayerHandsOutTheIconInTheMachinesOrderAndStoresItBack) {
  const int16_t file = OpenResFile(pascalPath_.data());
  ASSERT_NE(file, kNoResFile);
  InstallSwapProc(file, RecordRowBytes);
  const ToolboxHandle icon = GetResource(kColorIconType, 300);
  ASSERT_NE(icon, 0u);
  EXPECT_EQ(gRowBytesSeenBySwap, 0x8004) << "the file's swap procedure sees it converted";
  const Bytes native = Data(icon);
  EXPECT_EQ(native, Converted(kStoredIcon, true));

  ChangedResource(icon);
  UpdateResFile(file);
  ASSERT_EQ(ResError(), noErr);
  EXPECT_EQ(StoredData(), kStoredIcon) << "written back big-endian";
  EXPECT_EQ(Data(icon), native) << "the data in memory stays as it was";
  CloseResFile(file);
}

}  // namespace

}  // namespace color_icons_test
}  // namespace tbport
