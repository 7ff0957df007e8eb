#pragma once

// The mapped folder of the file item tests with the plug-in's own file-type
// map. Apart from FileItemTestSupport.h because the porting layer's resource
// declarations and its file records do not meet in one test. Included by
// tests only.

#include <filesystem>

#include "foundation/memory/VBlockHeap.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMacResourceFile.h"
#include "platform/tbport/Resources.h"
#include "platform/win32/Finds.h"
#include "services/FileItemTestSupport.h"
#include "services/VEnvironment.h"

/// The same folder, with an environment whose file-type map is the plug-in's
/// own ('FMAP' of the resource file the test main opened), so that items
/// split their extensions and take them from their types.
class MappedFolderWithMapTest : public MappedFolderTest {
 protected:
  explicit MappedFolderWithMapTest(const char* prefix) : MappedFolderTest(prefix) {}

  void SetUp() override {
    MappedFolderTest::SetUp();
    if (HasFatalFailure()) return;
    previous_ = gEnvironment;
    gEnvironment = new VEnvironment();
    VMacResourceFile file(tbport::CurResFile());
    VResourceFile* previousFile = GetPlugInResourceFile();
    SetPlugInResourceFile(&file);
    ASSERT_TRUE(gEnvironment->LoadFileTypeMap());
    SetPlugInResourceFile(previousFile);
    ASSERT_NE(gEnvironment->ExtensionOfType(kTextType), 0u);
  }

  void TearDown() override {
    delete gEnvironment;
    gEnvironment = previous_;
    MappedFolderTest::TearDown();
  }

  static constexpr uint32_t kTextType = 0x54455854;  // 'TEXT'

 private:
  VEnvironment* previous_ = nullptr;
};

/// The mapped folder with M:\Data holding a.txt, b.pct, .profile, data.gz
/// and the folder S; every item handed out, and every search, must be gone
/// by the end of each test.
class DataFolderTest : public MappedFolderWithMapTest {
 protected:
  explicit DataFolderTest(const char* prefix) : MappedFolderWithMapTest(prefix) {}

  void SetUp() override {
    MappedFolderWithMapTest::SetUp();
    if (HasFatalFailure()) return;
    heapInUse_ = gBlockHeap->GetUsedBytes();
    for (const char* name : {"a.txt", "b.pct", ".profile", "data.gz"})
      AddFile(std::filesystem::path("Data") / name);
    std::filesystem::create_directory(root_ / "Data" / "S");
  }

  void TearDown() override {
    EXPECT_EQ(gBlockHeap->GetUsedBytes(), heapInUse_);
    EXPECT_EQ(w32::hooks::OpenSearchCount(), 0u) << "every search is closed";
    MappedFolderWithMapTest::TearDown();
  }

 private:
  int32_t heapInUse_ = 0;
};
