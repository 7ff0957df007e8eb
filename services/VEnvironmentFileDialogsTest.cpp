/*
 * Runs the environment's open, save and folder dialogs against scripted system dialogs and
 * resources from the shared fixture. A test queues a choice or a cancel, calls the environment,
 * and checks both the returned item and the recorded dialog call. The folder tests count live
 * shell allocations instead, because what matters there is who frees the id list. UseEnvironment
 * sets the environment under test, and replacing it ends the one before.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "services/FileDialogsTestSupport.h"
#include "services/VEnvironment.h"
#include "services/VFileItem.h"
#include "services/VFolderItem.h"

namespace venvironment_file_dialogs_test {

namespace {

using dialog_test::FileDialogTest;
using dialog_test::kPct;
using dialog_test::kPict;
using dialog_test::kText;
using dialog_test::kTxt;
using dialog_test::Text;
using dialog_test::Uni;
using w32::hooks::FileDialogCall;
using w32::hooks::FileDialogCalls;
using w32::hooks::FileDialogEvent;

// The open and save dialogs over the fixture resources, by id and by name.
class VEnvironmentFileDialogsTest : public FileDialogTest {
 protected:
  void SetUp() override {
    FileDialogTest::SetUp();
    // The pairs tie a file type to its extension; the tests below rely on them when a chosen
    // filter has to become a file type.
    UseEnvironment({{kText, kTxt}, {kPict, kPct}});
  }
};

// Each case cancels, so no item comes back, but the filter must still be written. Opening starts
// at filter 2 and saving at 1; in the third case the user switches the save type to 2 before
// cancelling, and that 2 is what must be stored.
TEST_F(VEnvironmentFileDialogsTest, TheChosenFilterIsStoredAlsoOnCancel) {
  struct Case {
    bool save;
    bool named;
    std::vector<FileDialogEvent> events;
    int16_t filter;
    const char* what;
  };
  const Case kCases[] = {
      {false, false, {}, 2, "open by id: the resource's default"},
      {false, true, {}, 2, "open by name"},
      {true, false, {{FileDialogEvent::kTypeChange, 2, "x.txt", 0}}, 2, "save: the last type chosen"},
      {true, true, {}, 1, "save by name: the resource's default"},
  };
  for (const Case& c : kCases) {
    w32::hooks::ResetFileDialogs();
    w32::hooks::ScriptFileCancel(c.events);
    // No case expects -7, so a filter that was not written is noticed.
    int16_t filter = -7;
    VUniStr255 name = Uni(c.save ? "Export" : "Documents");
    VFileItem* item = nullptr;
    if (c.save) {
      item = c.named ? environment_->RunSaveDialogNamed(nullptr, File(), name, &filter)
                     : environment_->RunSaveDialog(nullptr, File(), 310, &filter);
    } else {
      item = c.named ? environment_->RunOpenDialogNamed(File(), name, &filter)
                     : environment_->RunOpenDialog(File(), 210, &filter);
    }
    EXPECT_EQ(item, nullptr) << c.what;
    // Null is expected and deleting it does nothing; this only matters when the check above fails
    // and an item did come back.
    delete item;
    EXPECT_EQ(filter, c.filter) << c.what;
    ASSERT_EQ(FileDialogCalls().size(), 1u) << c.what;
    EXPECT_EQ(FileDialogCalls()[0].filters.size(), 2u) << c.what << ": the resource was read";
  }
}

TEST_F(VEnvironmentFileDialogsTest, TheNamedFormsRunTheNamedResources) {
  VUniStr255 documents = Uni("Documents");
  w32::hooks::ScriptFileChoice("C:\\x\\a.pct", 2);
  // Passing null for the filter is allowed: the choice is then simply not reported.
  std::unique_ptr<VFileItem> opened(environment_->RunOpenDialogNamed(File(), documents, nullptr));
  ASSERT_NE(opened, nullptr);
  // The type follows from the second filter, which was picked with the file.
  EXPECT_EQ(opened->GetFileType(), kPict);

  VUniStr255 exportName = Uni("Export");
  VFileItem proposed("C:\\Docs\\Report", kText, 0);
  w32::hooks::ScriptFileChoice("C:\\Docs\\Report.pct", 2);
  int16_t filter = 0;
  std::unique_ptr<VFileItem> saved(
      environment_->RunSaveDialogNamed(&proposed, File(), exportName, &filter));
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(filter, 2);
  EXPECT_EQ(saved->GetFileType(), kPict);
  // The returned path has lost the extension .pct; the type carries that information instead.
  EXPECT_EQ(Text(saved->Path()), "C:\\Docs\\Report");

  const std::vector<FileDialogCall> calls = FileDialogCalls();
  ASSERT_EQ(calls.size(), 2u);
  ASSERT_EQ(calls[0].filters.size(), 2u);
  EXPECT_EQ(calls[0].filters[0].first, "Docs (*.txt;*.pct)");
  EXPECT_EQ(calls[0].filters[1].second, "*.pct");
  ASSERT_EQ(calls[1].filters.size(), 2u);
  EXPECT_EQ(calls[1].filters[1].first, "Picture (*.pct)");
  // The proposed path has no extension, so the one belonging to its type was added to the name
  // offered.
  EXPECT_EQ(calls[1].initialFile, "Report.TXT");
}

TEST_F(VEnvironmentFileDialogsTest, TheFolderDialogKeepsOnlyTheLastIdList) {
  // Counts are compared with this starting value, so allocations made earlier do not matter.
  const int32_t live = w32::hooks::LiveShellAllocations();
  w32::hooks::ScriptFolderChoice("C:\\Data");
  w32::hooks::ScriptFolderChoice("C:\\Other\\Place");
  VUniStr255 title = Uni("Pick a folder");
  std::unique_ptr<VFolderItem> first(environment_->RunFolderDialog(title));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Text(first->Path()), "C:\\Data\\");
  // One allocation stays alive after the dialog: the id list the environment keeps.
  EXPECT_EQ(w32::hooks::LiveShellAllocations(), live + 1);
  std::unique_ptr<VFolderItem> second(environment_->RunFolderDialog(title));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Text(second->Path()), "C:\\Other\\Place\\");
  EXPECT_EQ(w32::hooks::LiveShellAllocations(), live + 1) << "the previous list was freed";
  ASSERT_EQ(w32::hooks::FolderBrowseCalls().size(), 2u);
  EXPECT_EQ(w32::hooks::FolderBrowseCalls()[1].title, "Pick a folder");

  // Replacing the environment destroys the old one, which must free the list it still holds.
  UseEnvironment({});
  EXPECT_EQ(w32::hooks::LiveShellAllocations(), live) << "the environment's end frees the last";
}

TEST_F(VEnvironmentFileDialogsTest, SettingTheSameListAgainKeepsIt) {
  const int32_t live = w32::hooks::LiveShellAllocations();
  w32::IMalloc* allocator = nullptr;
  ASSERT_EQ(w32::SHGetMalloc(&allocator), w32::S_OK);
  void* list = allocator->Alloc(16);
  environment_->SetLastFolderIdList(list);
  // The second call passes the pointer already held. Freeing it here would drop the count back to
  // live and leave the environment with a dead list.
  environment_->SetLastFolderIdList(list);
  EXPECT_EQ(w32::hooks::LiveShellAllocations(), live + 1);
  // Null frees the held list without storing a new one, so the count returns to its start.
  environment_->SetLastFolderIdList(nullptr);
  EXPECT_EQ(w32::hooks::LiveShellAllocations(), live);
  allocator->Release();
}

}  // namespace

}  // namespace venvironment_file_dialogs_test
