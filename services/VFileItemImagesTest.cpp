/*
 * Compares what VFileItem writes, byte for byte, with images built by hand: the resource file from
 * CreateResourceFile, and the Finder record that goes into a named stream beside the data. Create
 * writes that record by itself, while VWin32FileHandle::WriteFinderInfo, attached to an item,
 * writes it directly and tells through a flag whether it did. A record needs a volume with named
 * streams, which a test must switch on for M: before it creates the file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/Files.h"
#include "services/FileTypeMapTestSupport.h"
#include "services/VFileItem.h"
#include "services/VFileResult.h"
#include "services/VWin32FileHandle.h"

namespace vfile_item_images_test {

namespace {

namespace fs = std::filesystem;
using ByteList = std::vector<uint8_t>;

constexpr uint32_t kLutd = 0x4C555444;  // 'LUTD'
constexpr uint32_t kNvlu = 0x4E564C55;  // 'NVLU'
constexpr uint32_t kTad = 0x54414400;   // "TAD" as the map keeps it
// On the host the stream is an ordinary file with this longer name, so a test can plant it with
// PutBytes and read it with Bytes.
constexpr const char* kSideSuffix = ":AFP_AfpInfo";

/// The empty resource file, from its documented layout: 256, 256, 0, 30 in
/// the header and again at the map's start, 240 zero bytes between, then
/// eight zero bytes, the list offsets 28 and 30, -1 types and two zeros.
ByteList EmptyResourceFile() {
  const ByteList longs = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x1E};
  ByteList image = longs;
  image.resize(256, 0);
  image.insert(image.end(), longs.begin(), longs.end());
  // The repeated header ends at 256 + 16 = 272. Filling up to 280 adds the eight zero bytes, and
  // the eight bytes of the tail bring the image to 288.
  image.resize(280, 0);
  const ByteList tail = {0x00, 0x1C, 0x00, 0x1E, 0xFF, 0xFF, 0x00, 0x00};
  image.insert(image.end(), tail.begin(), tail.end());
  return image;
}

/// A new Finder record for 'LUTD' and 'NVLU'.
ByteList NewFinderRecord() {
  // The type starts at offset 16 and the creator at 20, both with the high byte first. The tests
  // below patch the same eight bytes.
  ByteList record = {0x41, 0x46, 0x50, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                     0x00, 0x00, 0x00, 0x80, 0x4C, 0x55, 0x54, 0x44, 0x4E, 0x56, 0x4C, 0x55};
  record.resize(48, 0);
  const ByteList proDos = {0x04, 0, 0, 0, 0, 0};
  record.insert(record.end(), proDos.begin(), proDos.end());
  record.resize(60, 0);
  return record;
}

class VFileItemImages : public MappedFolderWithMapTest {
 protected:
  VFileItemImages() : MappedFolderWithMapTest("SheetPackImages") {}

  void SetUp() override {
    MappedFolderWithMapTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // next line would use an environment that may not be there.
    if (HasFatalFailure()) return;
    // An alias makes Create record the type and creator.
    gEnvironment->AddFileType(kLutd, kTad, kLutd);
  }

  void TearDown() override {
    MappedFolderWithMapTest::TearDown();
    EXPECT_EQ(w32::hooks::OpenFileCount(), 0u) << "a handle was left open";
  }

  static std::string Side(const std::string& name) { return name + kSideSuffix; }
};

TEST_F(VFileItemImages, AnEmptyResourceFileIsExactly288Bytes) {
  struct Case {
    const char* name;
    bool keepOpen;
    VFileSystemItem::State state;
  };
  for (const Case& c : {Case{"Closed.RSR", false, VFileSystemItem::kExists},
                        Case{"Open.RSR", true, VFileSystemItem::kOpenForReadingAndWriting}}) {
    SCOPED_TRACE(c.name);
    VFileItem item(("M:\\" + std::string(c.name)).c_str(), 0, 0);
    EXPECT_EQ(item.CreateResourceFile(c.keepOpen, false), kFileOK);
    EXPECT_EQ(item.GetState(), c.state);
    // Close(false) suits both rows: in the first the item is closed already, and Close(true) would
    // report that as an error.
    EXPECT_EQ(item.Close(false), kFileOK);
    EXPECT_EQ(Bytes(c.name), EmptyResourceFile());
  }
  PutBytes("Taken.RSR", {1, 2});
  VFileItem taken("M:\\Taken.RSR", 0, 0);
  EXPECT_EQ(taken.CreateResourceFile(false, false), kFileExists);
  // Allowing an existing file still creates a new one, which fails.
  EXPECT_EQ(taken.CreateResourceFile(false, true), kFileFailed);
  EXPECT_EQ(Bytes("Taken.RSR"), (ByteList{1, 2}));
}

TEST_F(VFileItemImages, ANewTypedFileRecordsItsTypeAndCreator) {
  w32::hooks::SetNamedStreams('M', true);
  VFileItem item("M:\\Table.tad", kLutd, kNvlu);
  ASSERT_EQ(item.Create(true), kFileOK);
  EXPECT_EQ(item.Close(true), kFileOK);
  EXPECT_TRUE(HostExists("Table.TAD"));
  EXPECT_EQ(Bytes(Side("Table.TAD")), NewFinderRecord());

  // No alias, no creator: nothing recorded.
  VFileItem plain("M:\\Plain.tad", kLutd, 0);
  ASSERT_EQ(plain.Create(true), kFileOK);
  EXPECT_EQ(plain.Close(true), kFileOK);
  EXPECT_FALSE(HostExists(Side("Plain.TAD")));
}

TEST_F(VFileItemImages, AVolumeWithoutNamedStreamsTakesNoRecord) {
  VFileItem item("M:\\Table.tad", kLutd, kNvlu);
  EXPECT_EQ(item.Create(true), kFileOK);
  EXPECT_EQ(item.Close(true), kFileOK);
  EXPECT_TRUE(HostExists("Table.TAD"));
  EXPECT_FALSE(HostExists(Side("Table.TAD")));
  // Such a volume is no failure: nothing is written.
  VWin32FileHandle holder;
  holder.Attach(&item);
  // The flag starts as true, so the false checked below must have been set by the call.
  bool written = true;
  EXPECT_EQ(holder.WriteFinderInfo(kLutd, kNvlu, written), kFileOK);
  EXPECT_FALSE(written);
}

TEST_F(VFileItemImages, AnExistingRecordChangesOnlyTheTypeAndCreator) {
  w32::hooks::SetNamedStreams('M', true);
  ByteList custom(60);
  // The values run from 0xC0 to 0xFB without wrapping, so all 60 bytes differ and a shifted or
  // overwritten one is seen.
  for (size_t i = 0; i < custom.size(); ++i) custom[i] = static_cast<uint8_t>(0xC0 + i);
  PutBytes(Side("Table.TAD"), custom);
  VFileItem item("M:\\Table.tad", kLutd, kNvlu);
  // Only the stream has been planted, not Table.TAD itself, so Create(false) finds no file in its
  // way and still meets an existing record.
  ASSERT_EQ(item.Create(false), kFileOK);
  EXPECT_EQ(item.Close(true), kFileOK);
  ByteList expected = custom;
  const ByteList codes = {0x4C, 0x55, 0x54, 0x44, 0x4E, 0x56, 0x4C, 0x55};
  std::copy(codes.begin(), codes.end(), expected.begin() + 16);
  EXPECT_EQ(Bytes(Side("Table.TAD")), expected);

  // A short record is not filled up with bytes that were never read.
  const ByteList shortRecord(40, 0x11);
  PutBytes("Short.TAD", {});
  PutBytes(Side("Short.TAD"), shortRecord);
  VFileItem shortItem("M:\\Short.tad", kLutd, kNvlu);
  VWin32FileHandle holder;
  holder.Attach(&shortItem);
  bool written = true;
  // The record has 40 bytes where a whole one has 60. The call fails before it writes, so the
  // stream keeps its old length and content.
  EXPECT_EQ(holder.WriteFinderInfo(kLutd, kNvlu, written), kFileFailed);
  EXPECT_FALSE(written);
  EXPECT_EQ(Bytes(Side("Short.TAD")), shortRecord);

  // The same holder moves on to the first item. Its stream already carries the codes from Create,
  // so this call changes offsets 16 to 23 a second time and must leave the other 52 bytes as they
  // were planted.
  holder.Attach(&item);
  EXPECT_EQ(holder.WriteFinderInfo(0x41424344, 0x45464748, written), kFileOK);
  EXPECT_TRUE(written);
  const ByteList other = {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48};
  std::copy(other.begin(), other.end(), expected.begin() + 16);
  EXPECT_EQ(Bytes(Side("Table.TAD")), expected);
}

}  // namespace

}  // namespace vfile_item_images_test
