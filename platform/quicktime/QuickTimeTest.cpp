#include "platform/quicktime/QuickTime.h"

#include <gtest/gtest.h>

namespace qt {
namespace {

using hooks::Call;

constexpr int32_t kVersion = 0x04008000;

class QuickTimeStandInTest : public ::testing::Test {
 protected:
  void SetUp() override { hooks::RemoveStandIn(); }
  void TearDown() override { hooks::RemoveStandIn(); }
};

TEST_F(QuickTimeStandInTest, AbsentQuickTimeAnswersEveryCallWithTheMissingStatus) {
  // An arbitrary non-zero start value, so that a failed query writing even 0 would show.
  int32_t response = 12345;
  EXPECT_EQ(StartLibrary(0), kQuickTimeMissing);
  EXPECT_EQ(StartMovieToolbox(), kQuickTimeMissing);
  EXPECT_EQ(QueryAttribute(kVersionSelector, &response), kQuickTimeMissing);
  EXPECT_EQ(response, 12345) << "a failed query wrote its answer";
  EXPECT_FALSE(hooks::LibraryRunning());
  EXPECT_EQ(hooks::Calls(),
            (std::vector<Call>{Call::kStartLibrary, Call::kStartMovieToolbox, Call::kQueryAttribute}));
}

TEST_F(QuickTimeStandInTest, PresentQuickTimeRunsFromStartToEnd) {
  // The three values are the version to report, then the answers of StartLibrary and
  // StartMovieToolbox, where 0 means success.
  hooks::InstallStandIn({kVersion, 0, 0});
  int32_t response = 0;
  EXPECT_EQ(QueryAttribute(kVersionSelector, &response), kQuickTimeMissing)
      << "answered before the library was started";
  EXPECT_EQ(StartMovieToolbox(), kQuickTimeMissing);

  EXPECT_EQ(StartLibrary(0), 0);
  EXPECT_EQ(hooks::LastLibraryFlags(), 0);
  EXPECT_EQ(StartMovieToolbox(), 0);
  EXPECT_EQ(QueryAttribute(kVersionSelector, &response), 0);
  EXPECT_EQ(response, kVersion);
  EXPECT_EQ(QueryAttribute(0x73797376, &response), kUnknownSelector);
  EXPECT_TRUE(hooks::LibraryRunning());
  EXPECT_TRUE(hooks::MovieToolboxRunning());

  EndMovieToolbox();
  EndLibrary();
  EXPECT_FALSE(hooks::MovieToolboxRunning());
  EXPECT_FALSE(hooks::LibraryRunning());
}

TEST_F(QuickTimeStandInTest, ScriptedStartFailuresLeaveThatPartStopped) {
  struct Case {
    const char* name;
    hooks::StandIn standIn;
    int16_t libraryAnswer;
    int16_t movieToolboxAnswer;
  };
  // In the first row -108 keeps the library stopped, so StartMovieToolbox answers
  // kQuickTimeMissing although its own scripted answer is 0. In the second the library starts and
  // stays running while the toolbox answers -2093.
  const Case kCases[] = {
      {"library refuses", {kVersion, -108, 0}, -108, kQuickTimeMissing},
      {"movie toolbox refuses", {kVersion, 0, -2093}, 0, -2093},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    hooks::InstallStandIn(c.standIn);
    EXPECT_EQ(StartLibrary(0), c.libraryAnswer);
    EXPECT_EQ(StartMovieToolbox(), c.movieToolboxAnswer);
    EXPECT_FALSE(hooks::MovieToolboxRunning());
    EXPECT_EQ(hooks::LibraryRunning(), c.libraryAnswer == 0);
  }
}

// Until the library runs, the compression, file and drawing roles answer
// the missing status or no handle, and record nothing.
TEST_F(QuickTimeStandInTest, CompressionAndDrawingAnswerNothingWithoutTheLibrary) {
  hooks::InstallStandIn({kVersion, 0, 0});
  // The dialog is scripted as well, so the missing status below cannot be put down to an absent
  // script.
  hooks::ScriptCompressionDialog(hooks::CompressionDialogScript{true, {}});
  Component dialog = 0;
  uint8_t settings[kSpatialSettingsSize] = {};
  FileSpec spec{"M:\\a.pct"};
  int16_t file = 0;
  Matrix matrix;
  // The calls run here, in the order listed, while the array is initialised; the loop below only
  // compares the stored answers.
  const struct {
    const char* name;
    int16_t answer;
  } cases[] = {
      {"dialog", OpenDefaultComponent(kCompressionDialogType, kImageCompressionSubtype, &dialog)},
      {"test image", SetDialogTestImage(1, 0, {}, 1)},
      {"set settings", SetDialogInfo(1, kSpatialSettings, settings)},
      {"get settings", GetDialogInfo(1, kSpatialSettings, settings)},
      {"run dialog", RunDialog(1)},
      {"compress picture", CompressPicture(1, 2, 512, 0x6A706567)},
      {"open file", OpenDataFork(spec, 1, &file)},
      {"close file", CloseFile(1)},
      {"compress file", CompressPictureFile(1, 1, 24, 0, 512, 0, 0, nullptr, 0, 0, 0)},
      {"compress file simply", CompressPictureFileSimple(1, 1, 512, 0)},
      {"picture file", PictureFileOperation(1, 0, 1, nullptr, 0)},
      {"draw", DrawPicture(1, {})},
  };
  for (const auto& c : cases) EXPECT_EQ(c.answer, kQuickTimeMissing) << c.name;
  EXPECT_EQ(dialog, 0u);
  EXPECT_EQ(file, 0);
  EXPECT_EQ(MakePortAssociation(7), 0u);
  EXPECT_EQ(PortFromWindow(7), 0u);
  EXPECT_EQ(RegionFromWindowsRegion(7), 0u);
  EXPECT_EQ(PictureToDib(1), 0u);
  EXPECT_EQ(MatrixType(matrix), 0);
  TranslateMatrix(&matrix, 1, 1);
  EXPECT_EQ(matrix.m[2][0], 0);
  EXPECT_TRUE(hooks::DrawCalls().empty());
  EXPECT_TRUE(hooks::Compressions().empty());
  EXPECT_EQ(hooks::LivePortCount(), 0u);
}

}  // namespace
}  // namespace qt
