#pragma once

// The mapped folder of the file item tests with the plug-in's own file-type
// map. Apart from FileItemTestSupport.h because the porting layer's resource
// declarations and its file records do not meet in one test. Included by
// tests only.

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMacResourceFile.h"
#include "platform/tbport/Resources.h"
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
