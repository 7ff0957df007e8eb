#include "services/QuickTimePictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "foundation/memory/VMemoryManager.h"
#include "platform/quicktime/QuickTime.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/QuickTimeSupport.h"
#include "platform/win32/Process.h"
#include "platform/win32/Version.h"
#include "services/QuickTimeServices.h"
#include "services/VFileItem.h"
#include "services/pictures/PictureImagesTestSupport.h"
#include "services/pictures/VEmfData.h"
#include "services/pictures/VPictData.h"
#include "services/pictures/VQuickTimeData.h"
#include "testing/PictBuilder.h"

namespace quick_time_pictures_test {

namespace {

using picture_images::Bytes;
using picture_images::kBigEndian42;
using picture_images::kHostOrder42;

constexpr int32_t kQuickTime4 = 0x04000000;
constexpr uint32_t kPictType = 0x50494354;  // 'PICT'
constexpr uint32_t kPngType = 0x504E4766;   // 'PNGf'
// The format number passed to LoadData, as opposed to the file type above; the tests expect it to
// reach the importer scripted for kPngType.
constexpr int32_t kPngFormat = 107;
constexpr char kLogoPath[] = "C:\\Pictures\\Logo.pct";

// Makes a toolbox handle holding the bytes; the caller disposes of it.
ToolboxHandle ToolboxOf(const Bytes& bytes) {
  const ToolboxHandle handle = tbport::NewHandle(static_cast<int32_t>(bytes.size()));
  std::memcpy(tbport::HLock(handle), bytes.data(), bytes.size());
  tbport::HUnlock(handle);
  return handle;
}

// Copies the bytes out under a lock and leaves the handle alive, so a test can read the same
// handle again.
Bytes ToolboxBytes(ToolboxHandle handle) {
  const int32_t size = tbport::GetHandleSize(handle);
  const auto* data = static_cast<const uint8_t*>(tbport::HLock(handle));
  Bytes bytes(data, data + size);
  tbport::HUnlock(handle);
  return bytes;
}

Bytes QuickTimeBytes(QuickTimeHandle handle) {
  const int32_t size = QuickTimeHandleSize(handle);
  const uint8_t* data = LockQuickTimeHandle(handle);
  Bytes bytes(data, data + size);
  UnlockQuickTimeHandle(handle);
  return bytes;
}

// An empty handle returns before the lock, since there is nothing to copy.
Bytes MemoryBytes(VMemoryHandle handle) {
  Bytes bytes(gMemoryManager->GetHandleSize(handle));
  if (bytes.empty()) return bytes;
  std::memcpy(bytes.data(), gMemoryManager->LockHandle(handle), bytes.size());
  gMemoryManager->UnlockHandle(handle);
  return bytes;
}

// The path QuickTime is given for the item.
std::string PathOf(VFileItem& item) {
  // The buffer size and charset match those in ImportPictureFile, so a script stored under this
  // path is found when the import looks the file up.
  char path[1024] = {};
  item.GetFullPathCString(path, sizeof path, kWindowsCharset);
  return path;
}

// Keeps the process-wide hook state of one test from reaching the next, by resetting it both
// before and after the body.
class QuickTimePicturesTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override {
    QuickTimeTeardown();
    Reset();
  }
  static void Reset() {
    qt::hooks::RemoveStandIn();
    tbport::hooks::ResetQuickTimeSupport();
    w32::hooks::ResetProcess();
    w32::hooks::ResetVersion();
  }
  // QuickTime 4 started, as start-up does.
  static void StartQuickTime() {
    qt::hooks::InstallStandIn({kQuickTime4, 0, 0});
    QuickTimeInit();
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_EQ(QuickTimeVersion(), kQuickTime4);
  }

  VFileItem logo_{kLogoPath, kPictType, 0};
};

TEST_F(QuickTimePicturesTest, WithoutQuickTimeNothingIsImported) {
  QuickTimeInit();
  // 77 is none of the import statuses, so a status that was never written stays recognisable.
  int32_t status = 77;
  EXPECT_EQ(ImportPictureFile(logo_, &status), 0u);
  // The file import has no version check of its own: its first QuickTime steps fail and the error
  // becomes kImportFailed.
  EXPECT_EQ(status, kImportFailed);

  status = 77;
  // The data import checks the version first and returns before it touches the status.
  EXPECT_EQ(ImportPictureData(kBigEndian42.data(), 42, kPictType, &status), 0u);
  EXPECT_EQ(status, 77) << "the status is left as it was";

  VPictData fromFile;
  fromFile.LoadFile(logo_);
  EXPECT_FALSE(fromFile.HasData());
  EXPECT_EQ(fromFile.GetFirstError(), kPictureNotMade);
  EXPECT_EQ(fromFile.GetLastError(), kPictureNotMade);
  // Whatever the file's type, and over a picture held before, the reader
  // path makes nothing and adds no error of its own.
  VFileItem textFile{kLogoPath, 0x54455854, 0};  // 'TEXT'
  for (VFileItem* item : {&logo_, &textFile}) {
    // The holder starts with a valid picture, so an empty result shows that the failed load
    // dropped the old one.
    VPictData held(kHostOrder42.data(), 42);
    held.LoadFile(*item);
    EXPECT_FALSE(held.HasData());
    EXPECT_EQ(held.GetFirstError(), kPictureNotMade);
    EXPECT_EQ(held.GetLastError(), kPictureNotMade);
  }

  VPictData fromData;
  fromData.LoadData(kBigEndian42.data(), 42, kEmfFormat);
  EXPECT_FALSE(fromData.HasData());
  EXPECT_EQ(fromData.GetLastError(), kPictureNotMade);

  EXPECT_EQ(NewQuickTimeHandle(16), 0u);
  // No handle was ever made here, so 1 is just a number that is not 0; the wrappers must answer
  // for it without QuickTime.
  EXPECT_EQ(QuickTimeHandleSize(1), 0);
  EXPECT_EQ(LockQuickTimeHandle(1), nullptr);
  EXPECT_EQ(DuplicateQuickTimeHandle(1), 0u);
  EXPECT_FALSE(SetQuickTimeHandleSize(1, 4));
  EXPECT_EQ(QuickTimePictureToToolbox(0), 0u);
  const ToolboxHandle toolbox = ToolboxOf(kHostOrder42);
  // The toolbox picture is sound, so the 0 comes from the QuickTime side, where no handle can be
  // made for the copy.
  EXPECT_EQ(ToolboxPictureToQuickTime(toolbox), 0u);
  tbport::DisposeHandle(toolbox);

  VQuickTimeData quickTime(kBigEndian42.data(), 42);
  EXPECT_FALSE(quickTime.HasData());
}

// Toolbox pictures keep the head in host order, QuickTime pictures
// big-endian; the QuickTime picture is disposed of on the way back.
TEST_F(QuickTimePicturesTest, PicturesCrossBetweenTheTwoHandleKinds) {
  StartQuickTime();
  const ToolboxHandle toolbox = ToolboxOf(kHostOrder42);
  const QuickTimeHandle quickTime = ToolboxPictureToQuickTime(toolbox);
  ASSERT_NE(quickTime, 0u);
  EXPECT_EQ(QuickTimeBytes(quickTime), kBigEndian42);
  EXPECT_EQ(ToolboxBytes(toolbox), kHostOrder42) << "the toolbox picture is left alone";
  tbport::DisposeHandle(toolbox);

  // The one live handle is the QuickTime picture; the toolbox handle is not part of this count.
  EXPECT_EQ(qt::hooks::LiveHandleCount(), 1u);
  // This call consumes quickTime, which must not be used or disposed of afterwards. The count
  // falling from 1 to 0 proves the disposal.
  const ToolboxHandle back = QuickTimePictureToToolbox(quickTime);
  EXPECT_EQ(ToolboxBytes(back), kHostOrder42);
  EXPECT_EQ(qt::hooks::LiveHandleCount(), 0u);
  tbport::DisposeHandle(back);

  // Without memory for the copy there is no picture.
  qt::hooks::FailAllocation(1);
  // The failure is set for QuickTime's allocations, so this toolbox handle is still made and only
  // the copy fails.
  const ToolboxHandle again = ToolboxOf(kHostOrder42);
  EXPECT_EQ(ToolboxPictureToQuickTime(again), 0u);
  tbport::DisposeHandle(again);
  EXPECT_EQ(qt::hooks::LiveHandleCount(), 0u);
}

TEST_F(QuickTimePicturesTest, TheWrappersKeepBytesBehindHandleNumbers) {
  StartQuickTime();
  const QuickTimeHandle handle = NewQuickTimeHandle(4);
  ASSERT_NE(handle, 0u);
  std::memcpy(LockQuickTimeHandle(handle), "\x01\x02\x03\x04", 4);
  UnlockQuickTimeHandle(handle);
  EXPECT_TRUE(SetQuickTimeHandleSize(handle, 6));
  // Growing from 4 to 6 bytes keeps the first four, and the two added bytes read as 0.
  EXPECT_EQ(QuickTimeBytes(handle), Bytes({1, 2, 3, 4, 0, 0}));
  LockQuickTimeHandle(handle);
  // The refused resize is reported through LastMemoryError, which is what the wrapper turns into
  // false.
  EXPECT_FALSE(SetQuickTimeHandleSize(handle, 8)) << "a locked handle stays put";
  UnlockQuickTimeHandle(handle);
  const QuickTimeHandle copy = DuplicateQuickTimeHandle(handle);
  ASSERT_NE(copy, 0u);
  EXPECT_NE(copy, handle);
  // The original goes before the copy is read, so the copy must have bytes of its own.
  DisposeQuickTimeHandle(handle);
  EXPECT_EQ(QuickTimeBytes(copy), Bytes({1, 2, 3, 4, 0, 0}));
  qt::hooks::FailAllocation(1);
  // The source survives a failed duplication and is still the test's to dispose of.
  EXPECT_EQ(DuplicateQuickTimeHandle(copy), 0u);
  DisposeQuickTimePicture(copy);
  EXPECT_EQ(qt::hooks::LiveHandleCount(), 0u);
}

// QuickTime's -108 is memory, anything else a failure.
TEST_F(QuickTimePicturesTest, ImportsMapQuickTimesErrorsToStatuses) {
  StartQuickTime();
  struct Case {
    const char* name;
    int16_t error;
    int32_t wantStatus;
  };
  // Each row is run through both import functions and then through VPictData, so one error must
  // give the same status on every route.
  const Case kCases[] = {
      {"success", 0, kImportOK},
      {"out of memory", qt::kMemoryFull, kImportOutOfMemory},
      {"other failure", -2000, kImportFailed},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    qt::hooks::ScriptFileImporter(PathOf(logo_), {c.error, kBigEndian42});
    int32_t status = 77;
    const ToolboxHandle file = ImportPictureFile(logo_, &status);
    EXPECT_EQ(status, c.wantStatus);
    EXPECT_EQ(file != 0, c.error == 0);
    if (file != 0) {
      // The script answers big-endian bytes, so host order here shows that the file import crossed
      // to the toolbox and turned the head.
      EXPECT_EQ(ToolboxBytes(file), kHostOrder42);
    }
    tbport::DisposeHandle(file);

    qt::hooks::ScriptDataImporter(kPngType, {c.error, kBigEndian42});
    status = 77;
    const QuickTimeHandle data = ImportPictureData("png", 3, kPngType, &status);
    EXPECT_EQ(status, c.wantStatus);
    EXPECT_EQ(data != 0, c.error == 0);
    if (data != 0) {
      // The data import does not cross to the toolbox, so the head stays big-endian.
      EXPECT_EQ(QuickTimeBytes(data), kBigEndian42);
    }
    DisposeQuickTimePicture(data);

    VPictData loaded;
    loaded.LoadFile(logo_);
    // The holder passes the import's status on as its own last error, and a success leaves 0.
    EXPECT_EQ(loaded.GetLastError(), c.wantStatus);
    if (c.error == 0) {
      EXPECT_EQ(MemoryBytes(loaded.NativeHandle()), kHostOrder42);
    }
    VPictData fromData;
    fromData.LoadData("png", 3, kPngFormat);
    EXPECT_EQ(fromData.GetLastError(), c.wantStatus);
    EXPECT_EQ(fromData.HasData(), c.error == 0);
  }
  int32_t status = 77;
  // Type 0 is answered before any handle or importer is made, with kImportOK but no picture, so
  // the status alone does not tell whether there is one.
  EXPECT_EQ(ImportPictureData("png", 3, 0, &status), 0u);
  EXPECT_EQ(status, kImportOK) << "type 0";
  // Both counts are taken after success and failure rows alike, so a component or handle left
  // behind on either path shows up here.
  EXPECT_EQ(qt::hooks::OpenComponentCount(), 0u);
  EXPECT_EQ(qt::hooks::LiveHandleCount(), 0u);
}

TEST_F(QuickTimePicturesTest, TheQuickTimeHolderReadsItsBigEndianPicture) {
  StartQuickTime();
  // QuickTime image data inside, so the holder's scans have something to find.
  const Bytes imported = pict_test::StartedPicture()
                             .Op(0x8201, pict_test::Be32(4))
                             .Raw(Bytes(4, 7))
                             .End()
                             .BigEndian();
  qt::hooks::ScriptFileImporter(PathOf(logo_), {0, imported});
  int32_t status = 77;
  const ToolboxHandle toolbox = ImportPictureFile(logo_, &status);
  // The head has been turned twice by now, to host order by the import and back by this crossing,
  // so the bytes should equal the scripted ones.
  VQuickTimeData picture(ToolboxPictureToQuickTime(toolbox), true);
  tbport::DisposeHandle(toolbox);
  EXPECT_EQ(picture.Width(), 200);
  EXPECT_EQ(picture.Height(), 100);
  EXPECT_EQ(picture.NativeDataSize(), static_cast<int32_t>(imported.size()));
  EXPECT_TRUE(picture.HasQuickTimeData());
  EXPECT_FALSE(picture.IsMadeByHost());
  {
    std::unique_ptr<VValue> clone(picture.Clone());
    auto* copy = static_cast<VQuickTimeData*>(clone.get());
    // A different number with equal bytes means the clone made its own copy rather than sharing
    // the handle.
    EXPECT_NE(copy->NativeHandle(), picture.NativeHandle());
    EXPECT_EQ(QuickTimeBytes(copy->NativeHandle()), imported);
    EXPECT_TRUE(copy->IsOwned());
    EXPECT_TRUE(copy->HasQuickTimeData());
  }
  // A PICT value crosses with its head turned; its width stays.
  VPictData pict(kHostOrder42.data(), 42);
  // Only the byte order of the head changes, so the width read from the frame is 200 on both
  // sides.
  VQuickTimeData converted(pict);
  EXPECT_EQ(QuickTimeBytes(converted.NativeHandle()), kBigEndian42);
  EXPECT_EQ(converted.Width(), 200);
  EXPECT_TRUE(converted.IsOwned());
}

// The holder scans its big-endian bytes as a PICT holder scans its own.
TEST_F(QuickTimePicturesTest, TheQuickTimeHolderScansItsPicture) {
  StartQuickTime();
  using pict_test::Be32;
  using pict_test::StartedPicture;
  const Bytes mark = {'N', 'V', '0', '5'};
  struct Case {
    const char* name;
    Bytes picture;  // big-endian, as QuickTime keeps it
    bool made;
    bool quickTime;
  };
  // The mark counts only as the data of a comment of kind 100. In the two-byte row the comment
  // ends after NV and 05 follows as separate bytes, so a scan that ignored the comment's length
  // would wrongly find it. Opcodes 0x8200 and 0x8201 each count as QuickTime data, independently
  // of the mark. The last row has only 4 bytes, which still count as data but cannot hold a head.
  const Case cases[] = {
      {"the host's mark", StartedPicture().LongComment(100, mark).End().BigEndian(), true, false},
      {"another kind", StartedPicture().LongComment(101, mark).End().BigEndian(), false, false},
      {"a comment of 2 bytes",
       StartedPicture().LongComment(100, {'N', 'V'}).Raw({'0', '5'}).End().BigEndian(), false,
       false},
      {"image data",
       StartedPicture().Op(0x8201, Be32(4)).Raw(Bytes(4, 7)).End().BigEndian(), false, true},
      {"compressed image data", StartedPicture().Op(0x8200).End().BigEndian(), false, true},
      {"both", StartedPicture().LongComment(100, mark).Op(0x8200).End().BigEndian(), true, true},
      {"neither", StartedPicture().End().BigEndian(), false, false},
      {"shorter than the head", Bytes{0x00, 0xA1, 0x00, 0x64}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VQuickTimeData picture(c.picture.data(), static_cast<int32_t>(c.picture.size()));
    ASSERT_TRUE(picture.HasData());
    EXPECT_EQ(picture.IsMadeByHost(), c.made);
    EXPECT_EQ(picture.HasQuickTimeData(), c.quickTime);
    // A scan that turned the head in place and did not restore it would fail here.
    EXPECT_EQ(QuickTimeBytes(picture.NativeHandle()), c.picture) << "scanning changes nothing";
  }
  // A holder without a picture must answer both questions with false.
  VQuickTimeData empty;
  EXPECT_FALSE(empty.IsMadeByHost());
  EXPECT_FALSE(empty.HasQuickTimeData());
}

// A metafile is never imported: with an importer ready for the file, the
// holder still asks no QuickTime and ends empty with no error.
TEST_F(QuickTimePicturesTest, AMetafileFileIsNeverImported) {
  StartQuickTime();
  qt::hooks::ScriptFileImporter(PathOf(logo_), {0, kBigEndian42});
  // Starting QuickTime may already have made calls, so the check compares with this count instead
  // of 0.
  const size_t callsBefore = qt::hooks::Calls().size();
  VFileItem emfFile{kLogoPath, 0x454D4620, 0};  // 'EMF '
  // The same path is tried once with the PICT type and once with the metafile type, so the refusal
  // cannot depend on the file's type.
  for (VFileItem* item : {&logo_, &emfFile}) {
    VEmfData metafile;
    metafile.LoadFile(*item);
    EXPECT_FALSE(metafile.HasData());
    EXPECT_EQ(metafile.GetFirstError(), 0);
  }
  EXPECT_EQ(qt::hooks::Calls().size(), callsBefore);
  EXPECT_EQ(qt::hooks::LiveHandleCount(), 0u);

  // The PICT holder asks QuickTime for the same file and gets the picture.
  VPictData pict;
  // This shows that the script was in place all along, so the empty metafiles above were not
  // caused by a missing importer.
  pict.LoadFile(logo_);
  EXPECT_EQ(MemoryBytes(pict.NativeHandle()), kHostOrder42);
  EXPECT_EQ(pict.GetFirstError(), 0);
}

// Both PICT holders take the size from the frame, whichever order the head
// is kept in; a frame turned inside out has no size rather than a negative
// one.
TEST_F(QuickTimePicturesTest, TheFrameGivesBothPictHoldersTheirSize) {
  StartQuickTime();
  struct Case {
    int16_t top, left, bottom, right;
    int32_t width, height;
  };
  // Width is right minus left and height is bottom minus top, each cut off at 0. The second row
  // gives 30 - (-20) = 50 and 50 - (-50) = 100. In the third, 0 - 200 would be -200, so the width
  // is 0 while the height stays 100. The last row gives 32767 - (-32768) = 65535, which does not
  // fit in 16 bits, so the subtraction must be done in a wider type.
  const Case cases[] = {
      {0, 0, 100, 200, 200, 100},
      {-50, -20, 50, 30, 50, 100},
      {0, 200, 100, 0, 0, 100},       // right before left
      {100, 0, 0, 200, 200, 0},       // bottom above top
      {10, 10, -10, -10, 0, 0},
      {-32768, -32768, 32767, 32767, 65535, 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.top << "," << c.left << "," << c.bottom << ","
                                    << c.right);
    const pict_test::PictBuilder picture =
        pict_test::StartedPicture(c.top, c.left, c.bottom, c.right).End();
    // One built picture is written out in both orders, so the two holders are given the same
    // frame.
    const Bytes hostOrder = picture.HostOrder();
    const Bytes bigEndian = picture.BigEndian();
    VPictData pict(hostOrder.data(), static_cast<int32_t>(hostOrder.size()));
    VQuickTimeData quickTime(bigEndian.data(), static_cast<int32_t>(bigEndian.size()));
    for (VPictureData* holder : {static_cast<VPictureData*>(&pict),
                                 static_cast<VPictureData*>(&quickTime)}) {
      SCOPED_TRACE(holder->Format());
      EXPECT_EQ(holder->Width(), c.width);
      EXPECT_EQ(holder->Height(), c.height);
      // -1 is no possible size, so it would show if GetSize left either value unwritten.
      int32_t width = -1;
      int32_t height = -1;
      holder->GetSize(&width, &height);
      EXPECT_EQ(width, c.width);
      EXPECT_EQ(height, c.height);
    }
  }
}

}  // namespace

}  // namespace quick_time_pictures_test
