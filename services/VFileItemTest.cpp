#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/strings/VUniStr.h"
#include "platform/win32/ErrorCodes.h"
#include "platform/win32/FileSystem.h"
#include "services/FileItemTestSupport.h"
#include "services/VFileItem.h"

namespace vfile_item_test {

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kText = 0x54455854;     // 'TEXT'
constexpr uint32_t kUnknown = 0x3F3F3F3F;  // '????'

/// A host folder of the test's own, mapped as drive M:, with one file.
class VFileItemTest : public MappedFolderTest {
 protected:
  VFileItemTest() : MappedFolderTest("SheetPackFile") {}

  void SetUp() override {
    MappedFolderTest::SetUp();
    if (HasFatalFailure()) return;
    AddFile(fs::path("Prefs") / "Sheet Prefs.RSR");
  }
};

TEST_F(VFileItemTest, TypeZeroAndQuestionMarksAreUnknown) {
  struct Case {
    uint32_t type;
    bool unknown;
  };
  for (const Case& c : {Case{0, true}, Case{kUnknown, true}, Case{kText, false}}) {
    SCOPED_TRACE(c.type);
    VFileItem item("M:\\Prefs\\Sheet Prefs.RSR", c.type, 0);
    EXPECT_EQ(item.IsTypeUnknown(), c.unknown);
    EXPECT_EQ(item.GetFileType(), c.type);
  }
}

TEST_F(VFileItemTest, MakeAccessibleLetsEveryUserReadAndWriteAndNothingMore) {
  VUniStr255 path;
  path.SetFromWinCString("M:\\Prefs\\Sheet Prefs.RSR");
  VFileItem item(path, 0, 0);
  EXPECT_EQ(item.MakeAccessible(), 0);

  const std::optional<w32::hooks::FileAccess> access =
      w32::hooks::AccessOf("M:\\Prefs\\Sheet Prefs.RSR");
  ASSERT_TRUE(access);
  EXPECT_TRUE(access->daclPresent);
  EXPECT_FALSE(access->nullDacl) << "a list-less descriptor would allow changing the access too";
  ASSERT_EQ(access->grants.size(), 1u);
  EXPECT_TRUE(access->grants[0].everyone);
  EXPECT_EQ(access->grants[0].mask, w32::GENERIC_READ | w32::GENERIC_WRITE);
}

TEST_F(VFileItemTest, MakeAccessibleFailsWhenTheAccessCannotBeSet) {
  const std::string tooLong = "M:\\Prefs\\" + std::string(1000, 'a');
  struct Case {
    const char* name;
    std::string path;
    w32::DWORD refusal;
  };
  const Case kCases[] = {
      {"missing file", "M:\\Prefs\\Gone.RSR", 0},
      {"unmapped drive", "Q:\\Prefs\\Sheet Prefs.RSR", 0},
      {"refused", "M:\\Prefs\\Sheet Prefs.RSR", w32::ERROR_ACCESS_DENIED},
      {"longer than the system takes", tooLong, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    w32::hooks::FailFileSecurity(c.refusal);
    VFileItem item(c.path.c_str(), 0, 0);
    EXPECT_EQ(item.MakeAccessible(), -1);
  }
  w32::hooks::FailFileSecurity(0);
  EXPECT_FALSE(w32::hooks::AccessOf("M:\\Prefs\\Sheet Prefs.RSR"));
}

}  // namespace

}  // namespace vfile_item_test
