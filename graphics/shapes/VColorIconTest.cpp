/*
 * Tests where a colour icon is looked for and which bytes are accepted as one. The search tests
 * put icons 3, 4 and 5 wide into the given container, the host's file and the plug-in's file, so
 * the loaded width names the winner. The layout tests start from one 134-byte icon, change a
 * field, cut its end or both, and expect ReadLayout and the constructor to agree on the verdict.
 * The plug-in file is global: a test sets it before constructing the icons that should find it,
 * and clears it before its set is destroyed.
 */
#include "graphics/shapes/VColorIcon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/shapes/ColorIconTestSupport.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace vcolor_icon_test {

namespace {

using icon_test::Bytes;
using icon_test::ColorIconData;
using icon_test::IconSpec;
using icon_test::MemorySet;

constexpr uint32_t kCicn = VColorIcon::kResourceType;

/// A one-row icon: its width tells the containers apart.
Bytes IconOfWidth(int32_t width) {
  // Width 3 gives the pixel row "111" and the mask row "###", so pixels and mask have the same
  // width, as a well-formed icon needs.
  IconSpec spec;
  spec.pixels = {std::string(static_cast<size_t>(width), '1')};
  spec.mask = {std::string(static_cast<size_t>(width), '#')};
  spec.colors = {{1, 0xFFFF, 0, 0}};
  return ColorIconData(spec);
}

/// Well-formed but one byte short.
Bytes Truncated(Bytes data) {
  // The parameter is a copy, so the caller's bytes stay whole. The byte lost is the last one of
  // the pixel rows, which end the data.
  data.pop_back();
  return data;
}

/// The three containers of the search: the one given (icons 3 wide), the
/// host's file (4 wide) and the plug-in's file (5 wide).
class ColorIconSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The session refers to host_, which is declared before it and so outlives it. The optional
    // delays the start to SetUp and lets TearDown end the session at a set point.
    session_.emplace(host_);
    SetPlugInResourceFile(plugIn_.get());
  }
  void TearDown() override {
    // The global pointer has to go before plugIn_ is destroyed with the fixture, or the next test
    // would search a dead set.
    SetPlugInResourceFile(nullptr);
    session_.reset();
  }

  void AddToHost(int16_t id, const std::string& name, const Bytes& data) {
    host_.Resources().Add(kCicn, id, name, data);
  }

  standin::StandInHost host_;
  std::optional<HostSession> session_;
  MemorySet given_;
  MemorySet plugIn_;
};

TEST_F(ColorIconSearch, ByIdTheGivenContainerThenTheHostsFileThenThePlugInsFile) {
  // Icon 500 is in all three containers, 501 in the last two and 502 in the last one, so each step
  // of the search order decides one result.
  ASSERT_TRUE(given_.Add(500, "", IconOfWidth(3)));
  AddToHost(500, "", IconOfWidth(4));
  ASSERT_TRUE(plugIn_.Add(500, "", IconOfWidth(5)));
  AddToHost(501, "", IconOfWidth(4));
  ASSERT_TRUE(plugIn_.Add(501, "", IconOfWidth(5)));
  ASSERT_TRUE(plugIn_.Add(502, "", IconOfWidth(5)));
  // A malformed icon counts as missing: the search goes on.
  ASSERT_TRUE(given_.Add(504, "", Truncated(IconOfWidth(3))));
  AddToHost(504, "", IconOfWidth(4));

  struct Case {
    const char* name;
    int16_t id;
    bool withGiven;
    int32_t width;  // 0: not found
  };
  // Id 500 gives width 3 with the container and 4 without it, because a null container is passed
  // over and the host's file comes next. Id 504 gives 4, as its 3-wide icon is a byte short.
  const Case kCases[] = {
      {"everywhere", 500, true, 3},
      {"no container given", 500, false, 4},
      {"host and plug-in", 501, true, 4},
      {"plug-in only", 502, true, 5},
      {"nowhere", 503, true, 0},
      {"malformed where given", 504, true, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VColorIcon icon(nullptr, c.withGiven ? given_.get() : nullptr, c.id);
    EXPECT_EQ(icon.IsLoaded(), c.width != 0);
    // The requested id is kept even when no icon is found: 503 loads nothing but still reports
    // 503.
    EXPECT_EQ(icon.GetResourceId(), c.id);
    EXPECT_EQ(icon.GetLeft(), 0);
    EXPECT_EQ(icon.GetTop(), 0);
    EXPECT_EQ(icon.GetWidth(), c.width);
    EXPECT_EQ(icon.GetHeight(), c.width ? 1 : 0);
  }
}

TEST_F(ColorIconSearch, ByNameTheFirstContainerThatKnowsTheNameGivesTheId) {
  // Each container uses a different id for the same name, so the id shows which container answered
  // and the width shows whose data was loaded.
  ASSERT_TRUE(given_.Add(600, "Alpha", IconOfWidth(3)));
  AddToHost(610, "Alpha", IconOfWidth(4));
  ASSERT_TRUE(plugIn_.Add(620, "Alpha", IconOfWidth(5)));
  AddToHost(611, "Beta", IconOfWidth(4));
  ASSERT_TRUE(plugIn_.Add(621, "Beta", IconOfWidth(5)));
  ASSERT_TRUE(plugIn_.Add(622, "Gamma", IconOfWidth(5)));
  ASSERT_TRUE(given_.Add(604, "Epsilon", Truncated(IconOfWidth(3))));
  AddToHost(614, "Epsilon", IconOfWidth(4));

  struct Case {
    const char* name;
    int16_t id;  // -1: no container knows it
    int32_t width;
  };
  // Epsilon expects 614 and not 604: a malformed icon does not settle the name either, and both id
  // and width come from the host's file.
  const Case kCases[] = {
      {"Alpha", 600, 3}, {"Beta", 611, 4}, {"Gamma", 622, 5}, {"Delta", -1, 0}, {"Epsilon", 614, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VUniStr255 name;
    name.SetFromWinCString(c.name);
    // A Pascal string is a length byte followed by the characters, with no terminator: "Beta"
    // becomes 4, 'B', 'e', 't', 'a'.
    std::vector<uint8_t> pascal{static_cast<uint8_t>(std::string(c.name).size())};
    pascal.insert(pascal.end(), c.name, c.name + pascal[0]);
    VColorIcon byString(nullptr, given_.get(), name);
    VColorIcon byCName(nullptr, given_.get(), c.name);
    VColorIcon byPascalName(nullptr, given_.get(), pascal.data());
    // The three constructors differ only in how the name is passed, so they have to agree on every
    // result.
    for (const VColorIcon* icon : {&byString, &byCName, &byPascalName}) {
      EXPECT_EQ(icon->GetResourceId(), c.id);
      EXPECT_EQ(icon->IsLoaded(), c.width != 0);
      EXPECT_EQ(icon->GetWidth(), c.width);
      EXPECT_EQ(icon->IsEmpty(), c.width == 0);
    }
  }
}

TEST(ColorIconWithoutHost, TheHostsFileIsSkippedWithoutABridge) {
  // The case rests on there being no session, which is why it does not use the fixture; a bridge
  // left by another test would make it meaningless.
  ASSERT_EQ(gHostBridge, nullptr);
  MemorySet plugIn;
  ASSERT_TRUE(plugIn.Add(700, "Only", IconOfWidth(5)));
  VColorIcon none(nullptr, nullptr, int16_t{700});
  EXPECT_FALSE(none.IsLoaded()) << "no plug-in file yet";

  SetPlugInResourceFile(plugIn.get());
  // With no given container and no bridge, the plug-in's file is the only place left to look.
  VColorIcon byId(nullptr, nullptr, int16_t{700});
  VColorIcon byName(nullptr, nullptr, "Only");
  // Cleared before the checks: the icons were loaded on construction, so their width and id no
  // longer depend on the file being set.
  SetPlugInResourceFile(nullptr);
  EXPECT_EQ(byId.GetWidth(), 5);
  EXPECT_EQ(byName.GetResourceId(), 700);
  EXPECT_EQ(byName.GetWidth(), 5);
}

TEST(ColorIconCopy, CopiesTheDataAndSitsAtTheOrigin) {
  MemorySet given;
  ASSERT_TRUE(given.Add(800, "", IconOfWidth(3)));
  auto* original = new VColorIcon(nullptr, given.get(), int16_t{800});
  // A position other than (0, 0) is needed here, or a copy that took over the original's position
  // would pass unnoticed.
  original->SetOrigin(7, 9);
  const VColorIcon copy(*original);
  delete original;  // the copy's data is its own
  EXPECT_TRUE(copy.IsLoaded());
  EXPECT_EQ(copy.GetResourceId(), 800);
  EXPECT_EQ(copy.GetLeft(), 0);
  EXPECT_EQ(copy.GetTop(), 0);
  EXPECT_EQ(copy.GetWidth(), 3);
  EXPECT_EQ(copy.GetHeight(), 1);

  // An icon that was not found can be copied too: the copy is also unloaded but keeps the id 801.
  const VColorIcon empty(nullptr, nullptr, int16_t{801});
  const VColorIcon emptyCopy(empty);
  EXPECT_FALSE(emptyCopy.IsLoaded());
  EXPECT_EQ(emptyCopy.GetResourceId(), 801);
}

// ---------------------------------------------------------------------------
// The layout

// A 10 x 2 icon: bit rows of 2 bytes (M = B = 4), a table of 2 entries
// (T = 24), pixel rows of 10 bytes (20).
Bytes TenByTwo() {
  IconSpec spec;
  spec.pixels = {"0123456789", "9876543210"};
  spec.mask = {"##########", "##########"};
  spec.colors = {{0, 1, 2, 3}, {1, 4, 5, 6}};
  return ColorIconData(spec);
}

void Poke16(Bytes& data, size_t at, int32_t value) { icon_test::Put16(data, at, value); }

TEST(ColorIconLayout, PartsLieWhereTheirSizesPutThem) {
  const Bytes data = TenByTwo();
  // The records take 82 bytes, then come mask 4, silhouette 4, table 24 and pixels 20: 82 + 4 + 4
  // + 24 + 20 = 134. The offsets expected below are the running sums 82, 86, 90 and 114.
  ASSERT_EQ(data.size(), 134u);
  VColorIcon::Layout layout;
  ASSERT_TRUE(VColorIcon::ReadLayout(data.data(), static_cast<int32_t>(data.size()), &layout));
  EXPECT_EQ(layout.mask.bits, data.data() + 82);
  EXPECT_EQ(layout.silhouette.bits, data.data() + 86);
  EXPECT_EQ(layout.pixMap.colorTable, data.data() + 90);
  // An 8-byte table header and two entries of 8 bytes: 8 + 2 * 8 = 24.
  EXPECT_EQ(layout.pixMap.colorTableLength, 24);
  EXPECT_EQ(layout.pixMap.bits, data.data() + 114);
  EXPECT_EQ(layout.pixMap.bitsLength, 20);
  // The field is passed on as stored: 10 bytes a row with the 0x8000 flag still set, so a reader
  // has to mask the flag off before using it as a length.
  EXPECT_EQ(layout.pixMap.rowBytes, 0x800A);
  EXPECT_EQ(layout.pixMap.right, 10);
  EXPECT_EQ(layout.pixMap.bottom, 2);
  EXPECT_EQ(layout.pixMap.pixelSize, 8);
  EXPECT_EQ(layout.pixMap.componentCount, 1);
  EXPECT_EQ(layout.pixMap.hRes, 0x00480000);
  EXPECT_EQ(layout.mask.rowBytes, 2);
  EXPECT_EQ(layout.silhouette.right, 10);
}

TEST(ColorIconLayout, SizesThatDoNotFitTheDataMakeTheIconMalformed) {
  struct Case {
    const char* name;
    size_t at;      // a 16-bit field to change; 0 for none
    int32_t value;
    int32_t cut;    // bytes taken off the end
    bool ok;
  };
  // Some sums behind the verdicts: a mask of 40 rows needs 80 bytes from offset 82, past 134.
  // Pixel rows of 11 bytes need 22 where 20 remain. One byte a row holds 8 bits, too few for 10
  // pixels. The table's size field is the entry count less one, so -1 leaves just the 8-byte
  // header and the icon is whole with 16 bytes fewer.
  const Case kCases[] = {
      {"whole", 0, 0, 0, true},
      {"one byte short", 0, 0, 1, false},
      {"only the records", 0, 0, 134 - 82, false},
      {"shorter than the records", 0, 0, 134 - 81, false},
      {"mask taller than the data", 60, 40, 0, false},
      {"mask bounds reversed", 60, -2, 0, false},
      {"mask rows too short for its width", 54, 1, 0, false},
      {"silhouette rows too short for its width", 68, 0, 0, false},
      {"pixel rows without the flag", 4, 10, 0, true},
      {"pixel rows longer than the data", 4, 11, 0, false},
      // Rows must hold at least a bit a pixel, or empty rows could claim
      // any size.
      {"pixel rows too short for its width", 4, 0x8001, 0, false},
      {"pixel rows of no bytes", 4, 0x8000, 0, false},
      {"pixel map bounds reversed", 10, -1, 0, false},
      {"table claims an entry more", 96, 2, 0, false},
      {"table size below -1", 96, -2, 0, false},
      {"table of no entries", 96, -1, 16, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes data = TenByTwo();
    // Offset 0 stands for no change, so the table cannot patch the very first field.
    if (c.at) Poke16(data, c.at, c.value);
    data.resize(data.size() - static_cast<size_t>(c.cut));
    VColorIcon::Layout layout;
    EXPECT_EQ(VColorIcon::ReadLayout(data.data(), static_cast<int32_t>(data.size()), &layout), c.ok);

    // The same data as a resource: a malformed one is never taken.
    MemorySet given;
    // The set stores malformed bytes without complaint; the refusal comes when the icon is
    // constructed.
    ASSERT_TRUE(given.Add(900, "", data));
    const VColorIcon icon(nullptr, given.get(), int16_t{900});
    EXPECT_EQ(icon.IsLoaded(), c.ok);
  }
  // The length 200 would be enough for the records, so the null data is what is refused, before
  // the null layout could be written.
  EXPECT_FALSE(VColorIcon::ReadLayout(nullptr, 200, nullptr));
}

}  // namespace

}  // namespace vcolor_icon_test
