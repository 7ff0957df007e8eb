/*
 * Follows the host through start-up and shut-down: what -56 answers, how its resource file is
 * written and opened, module announcements, the extra file, and the calls of the entry point.
 * Blocks go out through BlockImage to the host each test has made. RecordingEntry plays the
 * plug-in and logs its arguments in globals, so the tests can compare the slot and record
 * addresses between calls. Tests that touch process-wide state, such as the current resource file
 * or the file-size limit, put it back.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/Resources.h"
#include "testing/host/BlockImage.h"
#include "testing/host/StandInHost.h"

namespace standin {
namespace {

constexpr uint32_t kVersionType = 0x78564552;  // 'xVER'

TEST(StandInHostStart, MinusFiftySixAnswersWhatTheHostSaysOfItself) {
  StandInHost host;
  host.SetHostVersion(0x00010673);
  host.SetHostFlags(0x60000000, 0x0E000000);
  host.SetHostTexts("Norvo", std::string(90, 'x'));
  host.OpenPlugInFile(SHEETPACK_RESOURCE_FILE, nullptr);
  // Taken after the plug-in's file was opened, so this is that file. Answering -56 opens the
  // host's file for the first time and has to restore this one.
  const int16_t before = tbport::CurResFile();

  BlockImage block;
  block.Send(-56);
  EXPECT_EQ(block.Get16(270), 0);
  EXPECT_EQ(static_cast<uint32_t>(block.Get32(266)), 0x60000000u);
  EXPECT_EQ(static_cast<uint32_t>(block.Get32(272)), 0x0E000000u);
  EXPECT_EQ(static_cast<uint32_t>(block.Get32(276)), 0x00010673u);
  EXPECT_EQ(block.GetText(10), "Norvo");
  EXPECT_EQ(block.GetText(310), std::string(80, 'x'));
  const int16_t file = static_cast<int16_t>(block.Get32(304));
  EXPECT_NE(file, tbport::kNoResFile);
  // Asking again must give the file already open, not open it a second time.
  EXPECT_EQ(file, host.HostFileReference());
  EXPECT_EQ(tbport::CurResFile(), before) << "the host's file is open, not current";
}

TEST(StandInHostStart, TheHostsFileHoldsWhatWasAddedAsStored) {
  StandInHost host;
  host.SetPlugInVersionLimit(12250, 0x06730001);
  const int16_t file = host.HostFileReference();
  const int16_t current = tbport::CurResFile();
  // Get1Resource looks in the current file only, and the host's file is deliberately not left
  // current.
  tbport::UseResFile(file);
  const ToolboxHandle data = tbport::Get1Resource(kVersionType, 12250);
  tbport::UseResFile(current);
  ASSERT_NE(data, 0u);
  std::vector<uint8_t> bytes(4);
  std::memcpy(bytes.data(), tbport::HLock(data), 4);
  tbport::HUnlock(data);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x06, 0x73, 0x00, 0x01})) << "big-endian, no swap installed";
}

// A file-size limit cuts the file short as a full disk does, without
// filling the disk other processes share.
TEST(StandInHostStart, AHostFileCutShortIsReportedAndNotOpened) {
  StandInHost host;
  host.SetPlugInVersionLimit(12250, 0x06730001);
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // Copies the hard limit and lowers only the soft one, which the process may raise again
  // afterwards.
  rlimit cut = before;
  // Less than the default string lists alone take up, so the write is sure to be cut.
  cut.rlim_cur = 16;
  // By default this signal ends the process when the limit is passed. Ignored, it lets the write
  // fail with an error the host can report.
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &cut), 0);
  // Starts at a value other than kNoResFile, so the check below shows that the call answered it.
  int16_t file = 0;
  EXPECT_NONFATAL_FAILURE(file = host.HostFileReference(),
                          "cannot write its own resource file");
  // The limit goes back before the signal handler; in the other order a write in between could end
  // the process.
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(file, tbport::kNoResFile);
  EXPECT_FALSE(std::filesystem::exists(host.Folder() / "Norvo.rsr")) << "no short file is left";
}

TEST(StandInHostStart, WithoutAHostFileMinusFiftySixAnswersMinusOne) {
  StandInHost host;
  host.SetHostFileAvailable(false);
  BlockImage block;
  block.Send(-56);
  EXPECT_EQ(block.Get32(304), -1);
}

TEST(StandInHostStart, AnnouncementsNeedALiveModuleToken) {
  StandInHost host;
  // Serves only as an address for the token to stand for.
  int module = 0;
  const uint32_t token = Tokens().Issue(TokenKind::kModuleInstance, &module);
  BlockImage up;
  up.bytes[8] = 1;
  up.Put32(266, token);
  up.Send(-433);
  // Byte 8 stays 0 here, which is recorded as the module going down.
  BlockImage down;
  down.Put32(266, token);
  down.Send(-433);
  ASSERT_EQ(host.Announcements().size(), 2u);
  EXPECT_EQ(host.Announcements()[0].up, 1);
  EXPECT_EQ(host.Announcements()[0].module, token);
  EXPECT_EQ(host.Announcements()[1].up, 0);
  // The number in the next block is the same as before, but it no longer resolves, so the
  // announcement must be refused and the list stay at two.
  Tokens().Release(token);

  BlockImage stale;
  stale.Put32(266, token);
  EXPECT_NONFATAL_FAILURE(stale.Send(-433), "module token");
  EXPECT_EQ(host.Announcements().size(), 2u);
}

TEST(StandInHostStart, MinusThreeThirtyFourOpensTheExtraFileOnlyWhenAsked) {
  StandInHost host;
  host.SetExtraFileReference(12);
  BlockImage open;
  open.bytes[8] = 1;
  open.Send(-334);
  EXPECT_EQ(open.Get32(272), 12);
  BlockImage close;
  close.Send(-334);
  // With byte 8 at 0 the host writes nothing, so the word keeps the 0 it came with.
  EXPECT_EQ(close.Get32(272), 0);
}

// What the entry point was called with.
struct EntryCall {
  int32_t selector;
  // Points at the host's own startup record after a start, so it may be read only while that host
  // lives.
  void* parameters;
  void** slot;
  int32_t* result;
};
// Global because the entry point is a plain function with nowhere else to keep its log; a test
// clears it before use.
std::vector<EntryCall> gEntryCalls;
int gPackage = 0;

// Treats -1 as start, filling the slot and the record's answer, and -2 as stop, clearing the slot.
// Each call gives 7, which Send has to return.
void RecordingEntry(int32_t selector, void* parameters, void** slot, int32_t* result) {
  gEntryCalls.push_back({selector, parameters, slot, result});
  if (selector == -1) {
    *slot = &gPackage;
    auto* record = static_cast<uint8_t*>(parameters);
    const uint32_t answer = 0x660;
    std::memcpy(record + kStartupAnswerOffset, &answer, sizeof answer);
  }
  if (selector == -2) *slot = nullptr;
  *result = 7;
}

TEST(StandInHostStart, StartBuildsTheRecordAndStopAndSendUseTheSameSlot) {
  gEntryCalls.clear();
  StandInHost host;
  host.SetEntryPoint(&RecordingEntry);
  host.SetInterfaceLevel(0x5FF);
  EXPECT_TRUE(host.Start(-1));
  ASSERT_EQ(gEntryCalls.size(), 1u);
  const auto* record = static_cast<const uint8_t*>(gEntryCalls[0].parameters);
  EXPECT_EQ(ReadShort(record + kStartupLevelOffset), 0x5FF);
  const uint32_t callBack = ReadWord(record + kStartupCallBackOffset);
  EXPECT_EQ(Tokens().Resolve(callBack, TokenKind::kHostCallBack),
            reinterpret_cast<void*>(&CallBack));
  EXPECT_EQ(ReadWord(host.LastStartupRecord() + kStartupAnswerOffset), 0x660u);
  EXPECT_EQ(host.Slot(), &gPackage);

  EXPECT_EQ(host.Send(-201, &gPackage), 7);
  host.Stop(-2);
  ASSERT_EQ(gEntryCalls.size(), 3u);
  // Compares the addresses of the slot, not its contents: the plug-in finds its state only if each
  // call passes the same one.
  EXPECT_EQ(gEntryCalls[1].slot, gEntryCalls[0].slot);
  EXPECT_EQ(gEntryCalls[2].slot, gEntryCalls[0].slot);
  EXPECT_EQ(host.Slot(), nullptr);
}

TEST(StandInHostStart, ThePlugInFileIsCurrentUntilClosed) {
  StandInHost host;
  const int16_t before = tbport::CurResFile();
  // With a null swap routine nothing is installed on the file.
  host.OpenPlugInFile(SHEETPACK_RESOURCE_FILE, nullptr);
  EXPECT_EQ(tbport::CurResFile(), host.PlugInFileReference());
  host.ClosePlugInFile();
  EXPECT_EQ(tbport::CurResFile(), before);
}

}  // namespace
}  // namespace standin
