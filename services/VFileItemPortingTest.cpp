/*
 * Checks that a file item reaches the simulated Windows volume and the porting layer's file
 * records: free space, the file specification, adopting an open handle, and widening access. Hooks
 * set what both sides answer, and the tests compare the item's results with that. The hooks are
 * state shared between tests, so TearDown puts them back.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/tbport/Files.h"
#include "platform/win32/Files.h"
#include "platform/win32/Version.h"
#include "services/FileItemTestSupport.h"
#include "services/VFileItem.h"
#include "services/VFileResult.h"

namespace vfile_item_porting_test {

namespace {

namespace fs = std::filesystem;

/// The bridges to the volume and the porting layer's file records. (No
/// file-type map: the porting layer's resource declarations are kept apart
/// from its file records.)
class VFileItemPorting : public MappedFolderTest {
 protected:
  VFileItemPorting() : MappedFolderTest("SheetPackPorting") {}

  // The tests' items are locals, gone before this runs, so the handle count also proves that they
  // closed what they held.
  void TearDown() override {
    w32::hooks::SetFreeClusters(std::nullopt);
    tbport::hooks::ResetFiles();
    MappedFolderTest::TearDown();
    EXPECT_EQ(w32::hooks::OpenFileCount(), 0u) << "a handle was left open";
  }

  void PutBytes(const fs::path& relative) const { AddFile(relative); }
};

TEST_F(VFileItemPorting, TheVolumeAndThePortingLayerSeeTheFile) {
  PutBytes(fs::path("Docs") / "Report.TXT");
  w32::hooks::SetFreeClusters(1000);
  VFileItem item("M:\\Docs\\Report.TXT", 0, 0);
  int64_t space = -1;
  EXPECT_EQ(item.GetFreeSpace(space), kFileOK);
  // 1000 free clusters of 8 * 512 = 4096 bytes make 4,096,000. The start value -1 shows that the
  // call wrote its answer.
  EXPECT_EQ(space, int64_t{8} * 512 * 1000);

  tbport::FileSpec spec;
  EXPECT_EQ(item.GetFileSpec(spec), 0);
  EXPECT_EQ(spec.vRefNum, tbport::kFileSpecVolume);
  // The name keeps its length in byte 0 and its text from byte 1 on.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]), "Report.TXT");
  VFileItem missing("M:\\Docs\\Gone.txt", 0, 0);
  tbport::FileSpec missingSpec;
  EXPECT_EQ(missing.GetFileSpec(missingSpec), tbport::fnfErr);
  // Even a missing file gets its folder filled in: both paths lie in Docs, so the parents agree.
  EXPECT_EQ(missingSpec.parID, spec.parID);

  const w32::HANDLE handle = w32::CreateFileA("M:\\Docs\\Report.TXT", w32::GENERIC_READ,
                                              w32::FILE_SHARE_READ, nullptr, w32::OPEN_EXISTING,
                                              0, 0);
  ASSERT_NE(handle, w32::INVALID_HANDLE_VALUE);
  const int16_t reference = tbport::hooks::AddFileReference(handle);
  EXPECT_EQ(item.AdoptFileReference(reference), kFileOK);
  EXPECT_EQ(item.AdoptFileReference(reference), kFileNotOpen) << "a handle is held";
  // The item closes the adopted handle when it goes.
}

TEST_F(VFileItemPorting, AccessFollowsThePortingLayersQuery) {
  AddFile("Prefs.RSR");
  struct Case {
    w32::DWORD minor;
    int32_t query;
    bool set;
  };
  // With minor version 0 the access is set although the query answers 0; with 1 the query decides.
  // MakeAccessible answers 0 either way.
  for (const Case& c : {Case{0, 0, true}, Case{1, 1, true}, Case{1, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.minor) + " " + std::to_string(c.query));
    // Without this reset the third case would still find the access that the second one set.
    w32::hooks::ResetFileSystem();
    w32::hooks::SetDriveRoot('M', root_.string());
    w32::hooks::SetWindowsVersion(w32::VER_PLATFORM_WIN32_NT, 5, c.minor);
    tbport::hooks::SetFileSecurityQuery(c.query);
    VFileItem item("M:\\Prefs.RSR", 0, 0);
    EXPECT_EQ(item.MakeAccessible(), 0);
    EXPECT_EQ(w32::hooks::AccessOf("M:\\Prefs.RSR").has_value(), c.set);
  }
  w32::hooks::ResetVersion();
}

}  // namespace

}  // namespace vfile_item_porting_test
