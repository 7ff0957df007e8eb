// Checks the plug-in's resource file that the build compiled from resources/.

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "SheetPackResourceIds.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/ResourceFileFormat.h"
#include "platform/tbport/Resources.h"

namespace {

// Tests the compiled resource file at the path in SHEETPACK_RESOURCE_FILE, on its raw bytes and
// through the porting layer's resource calls. Most tests decode the file afresh into an image,
// look up a record by type and id, and compare its data or name with what the plug-in relies on.
// The interchange test instead copies the resources through handles into a second file, then
// decodes both files and compares them. The tests share no state, so they can run in any order.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  // A stream that fails to open yields no characters, so a missing file comes back as an empty
  // vector rather than as an error.
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Builds a length byte followed by the text, without a terminator. One byte holds at most 255, so
// a longer path would get a wrong length; the interchange test checks the compiled path for this
// before using it.
std::vector<uint8_t> PascalPath(const std::filesystem::path& path) {
  const std::string text = path.string();
  std::vector<uint8_t> pascal(text.size() + 1);
  pascal[0] = static_cast<uint8_t>(text.size());
  std::memcpy(pascal.data() + 1, text.data(), text.size());
  return pascal;
}

using tbport::format::ResourceFileImage;
using tbport::format::ResourceRecord;

constexpr uint32_t kStringListType = 0x53545223;  // 'STR#'
constexpr uint32_t kPackageHeaderType = 0x4E424E58;  // 'NBNX'

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros return without a value and cannot
// be used in a function that returns one. A test therefore carries on after a failed decode, and
// its own null check on the record it looks up has to stop it.
ResourceFileImage DecodeCompiledFile() {
  ResourceFileImage image;
  std::string error;
  EXPECT_TRUE(tbport::format::DecodeResourceFile(ReadFile(SHEETPACK_RESOURCE_FILE), &image, &error))
      << SHEETPACK_RESOURCE_FILE << ": " << error;
  return image;
}

// The result points into the image, so the image must outlive it and its resource list must not
// change meanwhile. Returns null when no record has both the type and the id.
const ResourceRecord* FindResource(const ResourceFileImage& image, uint32_t type, int16_t id) {
  for (const ResourceRecord& record : image.resources) {
    if (record.type == type && record.id == id) return &record;
  }
  return nullptr;
}

/// The items of a STR# as stored (big-endian count, then Pascal strings);
/// nothing when the data is cut short or runs on past the last item.
std::optional<std::vector<std::string>> StringListItems(const std::vector<uint8_t>& data) {
  if (data.size() < 2) return std::nullopt;
  const size_t count = (size_t{data[0]} << 8) | data[1];
  std::vector<std::string> items;
  size_t at = 2;
  for (size_t i = 0; i < count; ++i) {
    // The first test must come before data[at] is read; the second makes sure the text ends inside
    // the data. For the 13 bytes of "False" and "True", the items start at 2 and 8, and the last
    // one ends at 2 + 6 + 5 = 13, exactly the size.
    if (at >= data.size() || at + 1 + data[at] > data.size()) return std::nullopt;
    items.emplace_back(data.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                       data.begin() + static_cast<std::ptrdiff_t>(at) + 1 + data[at]);
    at += 1 + data[at];
  }
  if (at != data.size()) return std::nullopt;
  return items;
}

TEST(RescompBuild, ResourceFileHoldsTheBooleanTexts) {
  // Pins the number behind the symbol, so that renumbering the resource stops the build here.
  static_assert(kStrBooleanTexts == 9003);
  const ResourceFileImage image = DecodeCompiledFile();
  const ResourceRecord* texts = FindResource(image, kStringListType, kStrBooleanTexts);
  ASSERT_NE(texts, nullptr);
  EXPECT_EQ(texts->data, (std::vector<uint8_t>{0x00, 0x02, 5, 'F', 'a', 'l', 's', 'e', 4, 'T',
                                               'r', 'u', 'e'}));
}

// The compression dialog's picture is whole: its size word is its size,
// a version 2 picture of 32 x 32 that ends with the end opcode.
TEST(RescompBuild, TheCompressionSampleIsAWholePicture) {
  static_assert(kPictCompressionSample == 9000);
  constexpr uint32_t kPictType = 0x50494354;  // 'PICT'
  const ResourceFileImage image = DecodeCompiledFile();
  const ResourceRecord* picture = FindResource(image, kPictType, kPictCompressionSample);
  ASSERT_NE(picture, nullptr);
  const std::vector<uint8_t>& data = picture->data;
  // The slice up to byte 16 and the reads of the first and last words below all need at least this
  // many bytes.
  ASSERT_GE(data.size(), 16u);
  // Joins two bytes with the high one first, whatever this machine's order: 0x00 and 0xFF give
  // 0x00FF.
  const auto word = [&data](size_t at) { return static_cast<size_t>(data[at] << 8 | data[at + 1]); };
  EXPECT_EQ(word(0), data.size());
  // Bytes 2 to 9 are the frame as four words, 0, 0, 32 and 32; the remaining six must match
  // exactly as well.
  EXPECT_EQ(std::vector<uint8_t>(data.begin() + 2, data.begin() + 16),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 32, 0, 32, 0x00, 0x11, 0x02, 0xFF, 0x0C, 0x00}));
  EXPECT_EQ(word(data.size() - 2), 0x00FFu);
}

// The porting layer reads what the compiler wrote, and a file the porting
// layer writes with the same resources holds the same bytes.
TEST(RescompBuild, PortingLayerFilesAndCompiledFilesAreInterchangeable) {
  const std::vector<uint8_t> compiledPath = PascalPath(SHEETPACK_RESOURCE_FILE);
  ASSERT_LT(std::string(SHEETPACK_RESOURCE_FILE).size(), 256u);
  const int16_t compiled = tbport::OpenResFile(compiledPath.data());
  ASSERT_NE(compiled, tbport::kNoResFile) << tbport::ResError();
  const int16_t types = tbport::Count1Types();
  // These are separate handles made with NewHandle, so the second half of the test does not depend
  // on the first file's own handles once that file is closed.
  std::vector<ToolboxHandle> copies;
  struct Key {
    uint32_t type;
    int16_t id;
    std::vector<uint8_t> name;  // Pascal string
  };
  std::vector<Key> keys;
  // Types and resources are both counted from 1, so the loops include the upper bound.
  for (int16_t t = 1; t <= types; ++t) {
    const uint32_t type = tbport::Get1IndType(t);
    for (int16_t i = 1; i <= tbport::Count1Resources(type); ++i) {
      ToolboxHandle resource = tbport::Get1IndResource(type, i);
      ASSERT_NE(resource, 0u);
      int16_t id = 0;
      uint32_t ignored = 0;
      // Room for the length byte and the longest Pascal string, 255 bytes.
      uint8_t name[256] = {};
      tbport::GetResInfo(resource, &id, &ignored, name);
      const int32_t size = tbport::GetHandleSize(resource);
      ToolboxHandle copy = tbport::NewHandle(size);
      if (size > 0) {
        std::memcpy(tbport::HLock(copy), tbport::HLock(resource), static_cast<size_t>(size));
        tbport::HUnlock(copy);
        tbport::HUnlock(resource);
      }
      // The count is read as a native integer. If the stored bytes 00 02 arrived unconverted, a
      // little-endian machine would read 512. The final comparison is on stored bytes, so writing
      // the copy must also bring back the stored order.
      if (type == kStringListType && id == kStrBooleanTexts) {
        int16_t count = 0;
        std::memcpy(&count, tbport::HLock(copy), sizeof count);
        tbport::HUnlock(copy);
        EXPECT_EQ(count, 2) << "the count arrives in this machine's order";
      }
      copies.push_back(copy);
      // Keeps the length byte and the text it covers; an unnamed resource becomes a single zero
      // byte.
      keys.push_back({type, id, std::vector<uint8_t>(name, name + name[0] + 1)});
    }
  }
  tbport::CloseResFile(compiled);
  // Without this, a compiled file with no resources would match an empty copy and the test would
  // prove nothing.
  ASSERT_FALSE(copies.empty());

  // The folder's name combines gtest's seed with the address of the variable being initialised;
  // only the address is used, not the unfinished object.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("rescomp-interchange-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
       "-" + std::to_string(reinterpret_cast<uintptr_t>(&folder)));
  std::filesystem::create_directories(folder);
  const std::vector<uint8_t> writtenPath = PascalPath(folder / "Copy.rsr");
  tbport::CreateResFile(writtenPath.data());
  ASSERT_EQ(tbport::ResError(), 0);
  const int16_t written = tbport::OpenResFile(writtenPath.data());
  ASSERT_NE(written, tbport::kNoResFile);
  // No file is passed here: the resources are meant for the file just opened, so nothing else may
  // be opened in between.
  for (size_t i = 0; i < copies.size(); ++i)
    tbport::AddResource(copies[i], keys[i].type, keys[i].id, keys[i].name.data());
  // Must come before the copy is decoded below, since that reads the file from disk.
  tbport::CloseResFile(written);
  ASSERT_EQ(tbport::ResError(), 0);

  // Attributes are the compiler's to set; everything else must agree.
  ResourceFileImage fromCompiler, fromPortingLayer;
  std::string error;
  ASSERT_TRUE(tbport::format::DecodeResourceFile(ReadFile(SHEETPACK_RESOURCE_FILE), &fromCompiler,
                                                 &error))
      << error;
  ASSERT_TRUE(tbport::format::DecodeResourceFile(ReadFile(folder / "Copy.rsr"),
                                                 &fromPortingLayer, &error))
      << error;
  ASSERT_EQ(fromPortingLayer.resources.size(), fromCompiler.resources.size());
  // The two writers may lay the types out in other orders; the resources
  // themselves must be the same.
  for (ResourceFileImage* image : {&fromCompiler, &fromPortingLayer}) {
    // Sorting by type, then id, lets the two lists be compared index by index. The sort is stable,
    // so records with equal type and id would keep their file order.
    std::stable_sort(image->resources.begin(), image->resources.end(),
                     [](const ResourceRecord& x, const ResourceRecord& y) {
                       return x.type != y.type ? x.type < y.type : x.id < y.id;
                     });
  }
  for (size_t i = 0; i < fromCompiler.resources.size(); ++i) {
    const ResourceRecord& a = fromCompiler.resources[i];
    const ResourceRecord& b = fromPortingLayer.resources[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.data, b.data);
  }
  std::filesystem::remove_all(folder);
}

// Start-up takes the package's name and resource id from the first "NBNX"; at
// 10 bytes or more it would read the id from the data instead.
TEST(RescompBuild, PackageHeaderGivesItsOwnIdAndTheName) {
  static_assert(kPackageResourceId == 12250);
  const ResourceFileImage image = DecodeCompiledFile();
  const ResourceRecord* first = nullptr;
  // Searches by type alone, because FindResource with the expected id would pass over an earlier
  // header that has a different id.
  for (const ResourceRecord& record : image.resources) {
    if (record.type == kPackageHeaderType) {
      first = &record;
      break;
    }
  }
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->id, kPackageResourceId);
  EXPECT_LT(first->data.size(), 10u);
  EXPECT_EQ(first->name, std::optional<std::string>("SheetPack"));
}

// Every routine number the host may call has a name at its own item; only item
// 1 carries the area mark, since a marked language routine would never run and
// an empty item would end the scan for area routines early.
TEST(RescompBuild, RoutineNamesMarkOnlyTheAreaRoutine) {
  static_assert(kStrRoutineNames == kPackageResourceId);
  constexpr size_t kRoutineCount = 112;
  constexpr size_t kLongestName = 31;
  const ResourceFileImage image = DecodeCompiledFile();
  const ResourceRecord* list = FindResource(image, kStringListType, kStrRoutineNames);
  ASSERT_NE(list, nullptr);
  const auto names = StringListItems(list->data);
  ASSERT_TRUE(names.has_value());
  // Has to stop the test on a mismatch, since front() and the loop below index the list up to this
  // count.
  ASSERT_EQ(names->size(), kRoutineCount);

  const std::string& area = names->front();
  ASSERT_GE(area.size(), 2u) << "a mark and a display name";
  EXPECT_EQ(area[0], '_');

  std::set<std::string> seen;
  for (size_t n = 1; n <= kRoutineCount; ++n) {
    const std::string& name = (*names)[n - 1];
    SCOPED_TRACE("routine " + std::to_string(n) + " \"" + name + "\"");
    EXPECT_TRUE(seen.insert(name).second) << "named twice";
    EXPECT_LE(name.size(), kLongestName);
    // Item 1 was checked above, and its mark would fail the checks below; it still takes part in
    // the duplicate and length checks.
    if (n == 1) continue;
    ASSERT_FALSE(name.empty());
    EXPECT_NE(name[0], '_');
    EXPECT_NE(name[0], '%');
  }
}

TEST(RescompBuild, PackageTextsHoldTheStartUpTexts) {
  static_assert(kStrPackageTexts == 12260);
  const ResourceFileImage image = DecodeCompiledFile();
  const ResourceRecord* list = FindResource(image, kStringListType, kStrPackageTexts);
  ASSERT_NE(list, nullptr);
  const auto texts = StringListItems(list->data);
  ASSERT_TRUE(texts.has_value());
  // 51 is the highest item in the table below, so this keeps each lookup in range; raise it when
  // adding a later item.
  ASSERT_GE(texts->size(), 51u);
  struct Case {
    // Counted from 1, as in the list; the lookup subtracts one.
    size_t item;
    const char* use;
  };
  static constexpr Case kCases[] = {
      {1, "name of a new document"},
      {50, "refusal: host too old"},
      {51, "refusal: plug-in and host versions do not match"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.use);
    EXPECT_FALSE((*texts)[c.item - 1].empty());
  }
}

}  // namespace
