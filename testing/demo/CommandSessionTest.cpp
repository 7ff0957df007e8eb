// The demo's session through the window's commands under the strict
// stand-in host, which fails the test on any selector or dialog it was not
// given an answer for.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "sheet/SheetArea.h"
#include "testing/demo/CommandSession.h"
#include "testing/demo/SheetDemo.h"

namespace command_session_test {

namespace {

using namespace sheet_demo;

/// The test's own empty folder, removed afterwards; the process's number
/// keeps two builds' runs apart.
class Folder {
 public:
  Folder()
      : path_(std::filesystem::path(::testing::TempDir()) /
              ("command_session-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

TEST(CommandSessionTest, OpenEditSaveAndCloseMeetNoUnexpectedSelector) {
  Folder folder;
  const MappedDrive drive('D', folder.Path());
  DemoWindow demo;
  ASSERT_TRUE(demo.Host().IsStrict());
  try {
    OpenGnumericGoods(demo, drive);
    SaveAsByCommand(demo, drive, drive.PathOf("goods.tad"), kSaveAsDocument);
    ChangeWithRecalculationOff(demo);
    SaveAsByCommand(demo, drive, drive.PathOf("goods.slk"), kSaveAsSylk);
    CloseSavingChanges(demo);
  } catch (const ScriptFailure& failure) {
    FAIL() << failure.message;
  }
  EXPECT_FALSE(demo.Host().Calls().empty()) << "the session went through the host";
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "goods.TAD"));
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "goods.SLK"));
  EXPECT_EQ(DisplayedText(demo.Area(), kTotalColumn, kChangedRow), "")
      << "the closed document left the area";
}

}  // namespace

}  // namespace command_session_test
