#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "SheetPackResourceIds.h"
#include "cells/PictureDialogs.h"
#include "cells/PictureObject.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "routines/dialogs/PicturesDialog.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/FormRunModel.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"

namespace {

constexpr uint32_t kCursorType = 0x43555253;  // 'CURS'

TEST(PictureCursorsTest, TheBodyAndHandleCursorsAreThePlugInsOwn) {
  struct Case {
    const char* name;
    int32_t used;
    int32_t resource;
  };
  const Case kCases[] = {
      {"body", PictureObjectList::kBodyCursor, kCursorMove},
      {"left-right", PictureObjectList::kLeftRightCursor, kCursorPictureLeftRight},
      {"up-down", PictureObjectList::kUpDownCursor, kCursorPictureUpDown},
      {"falling diagonal", PictureObjectList::kFallingDiagonalCursor, kCursorPictureFalling},
      {"rising diagonal", PictureObjectList::kRisingDiagonalCursor, kCursorPictureRising},
  };
  pane_testing::PaneHarness harness;
  VResourceFile* file = GetPlugInResourceFile();
  ASSERT_NE(file, nullptr);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Both checks are needed: equal numbers alone would still pass if the cursor were absent from
    // the plug-in's resource file.
    EXPECT_EQ(c.used, c.resource);
    EXPECT_NE(file->GetResource(kCursorType, static_cast<int16_t>(c.resource), nullptr),
              kNoResHandle);
  }
}

/// An area in a document window, the pictures forms defined in the host.
class PicturesDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.Forms().DefinePicturesForms();
    session_ = std::make_unique<SheetSession>(host_, 10, 10, InDocumentWindow(1));
  }

  SheetArea& Area() { return session_->GetArea(); }

  pane_testing::PaneHarness harness_;
  standin::StandInHost host_;
  // Declared last, so it is destroyed first, while the host and the harness it runs on still
  // exist.
  std::unique_ptr<SheetSession> session_;
};

TEST_F(PicturesDialogTest, TheEditionPicksTheFormAndTheRunAnswersTheEnd) {
  struct Case {
    const char* name;
    bool talo;
    const char* form;
    bool accept;
  };
  const Case kCases[] = {
      {"Talo, accepted", true, "TaloPictures", true},
      {"Talo, cancelled", true, "TaloPictures", false},
      {"Lumo, accepted", false, "LumoPictures", true},
  };
  PictureObject picture(2, 3, static_cast<VPictureData*>(nullptr));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string opened;
    // The script must be in place before RunModal, which plays it. The check step comes ahead of
    // the accept or cancel step because the instance has to be looked at while the form is still
    // open.
    host_.FormRuns().Script(
        c.form, {standin::FormRunModel::Check([&] {
                   // The loop keeps the name of the last instance listed. If no form were open,
                   // the string would stay empty and the comparison below would fail.
                   for (const auto& [form, instance] : host_.FormRuns().Instances())
                     opened = instance.name;
                 }),
                 c.accept ? standin::FormRunModel::Accept() : standin::FormRunModel::Cancel()});
    PicturesDialog dialog(Area(), picture, c.talo);
    EXPECT_EQ(&dialog.GetPicture(), &picture);
    EXPECT_EQ(dialog.RunModal(0), c.accept);
    EXPECT_EQ(opened, c.form);
  }
}

TEST_F(PicturesDialogTest, ThePackageInstallsTheRunnerForItsLife) {
  // An assertion that stops the test, since the pointer is used directly further down.
  ASSERT_NE(PictureDialogs::GetInstalled(), nullptr);
  PictureObject picture(2, 3, static_cast<VPictureData*>(nullptr));
  std::string opened;
  host_.FormRuns().Script("TaloPictures",
                          {standin::FormRunModel::Check([&] {
                             for (const auto& [form, instance] : host_.FormRuns().Instances())
                               opened = instance.name;
                           }),
                           standin::FormRunModel::Accept()});
  EXPECT_TRUE(PictureDialogs::GetInstalled()->RunPicturesDialog(Area(), picture));
  EXPECT_EQ(opened, "TaloPictures") << "a Talo area runs the Talo form";
  // Ends the session and with it the area, so Area() must not be called after this line.
  session_.reset();
  EXPECT_EQ(PictureDialogs::GetInstalled(), nullptr);
}

}  // namespace
