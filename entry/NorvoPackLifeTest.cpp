#include "entry/NorvoPack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "document/DocumentWindow.h"
#include "foundation/memory/VBlockHeap.h"
#include "foundation/resources/SwapRsrcProc.h"
#include "host/VHostBridge.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Resources.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/Windows.h"
#include "plugin/VPackage.h"
#include "sheet/SheetArea.h"
#include "testing/LifeHost.h"
#include "testing/host/StandInHost.h"

namespace norvo_pack_life_test {

namespace {

constexpr int32_t kStart = -1;
constexpr int32_t kStartQuietly = -200;
constexpr int32_t kStop = -2;
constexpr int32_t kStopQuietly = -220;

// The package's resource id: the "NBNX" resource's own.
constexpr int16_t kPackageId = 12250;

const char* const kHostTooOld = "SheetPack needs a newer version of Norvo.";
const char* const kPlugInTooNew = "This version of SheetPack cannot run with this version of Norvo.";

// What the plug-in holds of the process's shared resources.
struct Holdings {
  std::vector<size_t> tokens;
  size_t globalBlocks = 0;
  size_t gdiObjects = 0;
  std::vector<int16_t> openFiles;
};

// The host's main window draws into a bitmap of its own, made on its first
// device context; the plug-in's font enumeration is the first to ask.
void PrepareHostWindow(const standin::StandInHost& host) {
  w32::ReleaseDC(host.MainWindow(), w32::GetDC(host.MainWindow()));
}

Holdings Now() {
  std::vector<size_t> tokens;
  for (uint32_t kind = 0; kind <= static_cast<uint32_t>(standin::kLastTokenKind); ++kind)
    tokens.push_back(standin::Tokens().LiveCount(static_cast<standin::TokenKind>(kind)));
  return {tokens, w32::hooks::LiveBlockCount(),
          w32::hooks::LiveObjectCount(), tbport::hooks::OpenFileChain()};
}

void ExpectSame(const Holdings& now, const Holdings& before) {
  EXPECT_EQ(now.tokens, before.tokens) << "tokens by kind";
  EXPECT_EQ(now.globalBlocks, before.globalBlocks) << "handles and global blocks";
  EXPECT_EQ(now.gdiObjects, before.gdiObjects) << "GDI objects";
  EXPECT_EQ(now.openFiles, before.openFiles) << "open resource files";
}

// The host with the plug-in linked in: its entry point, its resource file
// current and its swap procedure on the host's file.
class NorvoPackLife : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadPlugInModule();
    host_.SetEntryPoint(&NorvoPack);
    ClearLifeCycleTrace();
  }
  void TearDown() override {
    if (host_.Slot() || gBlockHeap) host_.Stop();
    EXPECT_EQ(gBlockHeap, nullptr) << "the singletons outlived the test";
  }

  // Opens the files (after the test has put its resources in the host's)
  // and notes what is held before start-up.
  void Begin() {
    host_.HostFileReference();
    host_.OpenPlugInFile(SHEETPACK_RESOURCE_FILE, &SwapRsrcProc);
    PrepareHostWindow(host_);
    before_ = Now();
  }

  std::vector<int32_t> Selectors() const {
    std::vector<int32_t> selectors;
    for (const standin::HostCall& call : host_.Calls()) selectors.push_back(call.selector);
    return selectors;
  }

  standin::StandInHost host_;
  Holdings before_;
};

TEST_F(NorvoPackLife, StartAndStopRunTheStepsInTheirOrder) {
  Begin();
  const w32::LONG_PTR hostProcedure =
      w32::GetWindowLongPtrA(host_.MainWindow(), w32::GWLP_WNDPROC);
  ASSERT_TRUE(host_.Start(kStart));
  EXPECT_NE(w32::GetWindowLongPtrA(host_.MainWindow(), w32::GWLP_WNDPROC), hostProcedure)
      << "the menu bar hooks into the host's main window";
  EXPECT_TRUE(std::filesystem::exists(host_.Folder() / "Norvo" / "Preferences" /
                                      "SheetPack Prefs.RSR"))
      << "the start-up notice opens the preferences file in the host's folder";
  host_.Stop(kStop);
  EXPECT_EQ(w32::GetWindowLongPtrA(host_.MainWindow(), w32::GWLP_WNDPROC), hostProcedure);

  // The host hears of the module before anything is built, and of its end
  // after everything is gone.
  const std::vector<std::string> expected = {
      "announce up", "block heap", "memory manager", "text encoding", "host bridge",
      "environment", "file-type map", "fonts and printer", "cursor manager", "help tips",
      "clipboard", "InitGraphics", "MenuModuleInit", "MenuBarModuleInit", "TextEditModuleInit",
      "InitFileDialogs", "QuickTimeInit",
      // Stop.
      "QuickTimeTeardown", "TextEditModuleTeardown", "MenuBarModuleTeardown",
      "MenuModuleTeardown", "ReleaseGraphics", "host formatters", "delete clipboard",
      "delete help tips", "delete cursor manager", "delete host bridge", "delete environment",
      "delete text encoding", "delete memory manager", "release block heap", "announce down"};
  EXPECT_EQ(GetLifeCycleTrace(), expected);

  const std::vector<int32_t> selectors = Selectors();
  ASSERT_GE(selectors.size(), 4u);
  EXPECT_EQ(selectors.front(), -433) << "the announcement is the start's first call";
  EXPECT_EQ(selectors[1], -56) << "then the bridge asks";
  EXPECT_EQ(selectors[2], -347);
  EXPECT_EQ(std::count(selectors.begin(), selectors.end(), -433), 2);
  EXPECT_EQ(selectors.back(), -433);
  EXPECT_EQ(std::count(selectors.begin(), selectors.end(), -115), 1)
      << "the preferences folder is asked once, by the start-up notice";

  EXPECT_EQ(life_test::Announcements(host_), "up down")
      << "one module word, the library's module instance, for both";

  EXPECT_EQ(host_.Slot(), nullptr);
  EXPECT_EQ(VPackage::GetPackage(), nullptr);
  ExpectSame(Now(), before_);
}

// The shipped library keeps the trace too, so it must not grow with every
// start and stop.
TEST_F(NorvoPackLife, TheTraceHoldsOnlyTheLatestRun) {
  Begin();
  ASSERT_TRUE(host_.Start(kStart));
  host_.Stop(kStop);
  const std::vector<std::string> once = GetLifeCycleTrace();
  ASSERT_FALSE(once.empty());
  ASSERT_TRUE(host_.Start(kStart));
  host_.Stop(kStop);
  EXPECT_EQ(GetLifeCycleTrace(), once);
}

TEST_F(NorvoPackLife, ThePackageAnswersInTheStartupRecordAndStaysInTheSlot) {
  host_.SetInterfaceLevel(0x600);
  Begin();
  ASSERT_TRUE(host_.Start(kStart));
  EXPECT_EQ(host_.Slot(), VPackage::GetPackage());
  EXPECT_EQ(standin::ReadWord(host_.LastStartupRecord() + standin::kStartupAnswerOffset), 0x660u);
  EXPECT_EQ(VPackage::GetPackage()->GetResourceID(), kPackageId);
}

// Host versions and the plug-in version in the host's file, for both start
// selectors.
// Each case has a host of its own.
TEST(NorvoPackGates, TheVersionTestsAcceptOrRefuseTheHost) {
  LoadPlugInModule();
  enum Limit { kNoHostFile, kNoLimit, kLimit };
  struct Case {
    uint32_t hostVersion;
    Limit limit;
    uint32_t value;
    int32_t selector;
    bool accepted;
    const char* alert;
  };
  const Case kCases[] = {
      {0x672, kNoLimit, 0, kStart, false, kHostTooOld},
      {0x672, kNoLimit, 0, kStartQuietly, false, nullptr},
      {0x10672, kNoLimit, 0, kStart, false, kHostTooOld},
      {0x673, kNoLimit, 0, kStart, true, nullptr},
      {0x673, kNoHostFile, 0, kStart, true, nullptr},
      {0x673, kLimit, 0x06730000, kStart, true, nullptr},
      {0x673, kLimit, 0x06730001, kStart, false, kPlugInTooNew},
      {0x673, kLimit, 0x06730001, kStartQuietly, false, nullptr},
      {0x673, kLimit, 0xFFFFFFFF, kStart, false, kPlugInTooNew},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.hostVersion << " " << c.value << std::dec
                                    << " " << c.selector);
    std::optional<standin::StandInHost> host(std::in_place);
    host->SetEntryPoint(&NorvoPack);
    host->SetHostVersion(c.hostVersion);
    if (c.limit == kNoHostFile) host->SetHostFileAvailable(false);
    if (c.limit == kLimit) host->SetPlugInVersionLimit(kPackageId, c.value);
    host->HostFileReference();
    host->OpenPlugInFile(SHEETPACK_RESOURCE_FILE, &SwapRsrcProc);
    PrepareHostWindow(*host);
    const Holdings before = Now();

    EXPECT_EQ(host->Start(c.selector), c.accepted);
    ASSERT_FALSE(host->Calls().empty());
    EXPECT_EQ(host->Calls().front().selector, -433) << "the start's first call";
    // A refusal announces the module down, so that its up has its down.
    EXPECT_EQ(life_test::Announcements(*host), c.accepted ? "up" : "up down");
    EXPECT_EQ(host->Slot() != nullptr, c.accepted);
    EXPECT_EQ(VPackage::GetPackage() != nullptr, c.accepted) << "the refusal mark is no package";
    if (c.alert) {
      ASSERT_EQ(host->Alerts().size(), 1u);
      EXPECT_EQ(host->Alerts()[0], c.alert);
    } else {
      EXPECT_TRUE(host->Alerts().empty());
    }
    // A refused plug-in ignores everything until it is stopped.
    host->ClearCalls();
    host->Send(-201, nullptr);
    if (!c.accepted) {
      EXPECT_TRUE(host->Calls().empty());
    }

    host->Stop(kStopQuietly);
    EXPECT_EQ(gBlockHeap, nullptr);
    EXPECT_EQ(life_test::Announcements(*host), c.accepted ? "up down" : "up down down")
        << "the stop tears down and ends with the module's end after a refusal too";
    ExpectSame(Now(), before);
    host.reset();
  }
}

TEST_F(NorvoPackLife, ARefusalThenAStartStartsAfreshWithoutLeaking) {
  host_.SetHostVersion(0x672);
  Begin();
  EXPECT_FALSE(host_.Start(kStart));
  host_.SetHostVersion(0x673);
  EXPECT_TRUE(host_.Start(kStart));
  host_.Stop(kStop);
  ExpectSame(Now(), before_);
  // The refusal's down, the teardown's before the second start, then the
  // second run's up and down.
  EXPECT_EQ(life_test::Announcements(host_), "up down down up down");
}

TEST_F(NorvoPackLife, AStartWhileRunningEndsTheRunningPlugInFirst) {
  Begin();
  ASSERT_TRUE(host_.Start(kStart));
  void* first = host_.Slot();
  host_.Slot() = nullptr;  // a host that forgot the slot
  ASSERT_TRUE(host_.Start(kStart));
  EXPECT_NE(VPackage::GetPackage(), nullptr);
  (void)first;
  host_.Stop(kStop);
  ExpectSame(Now(), before_);
}

TEST_F(NorvoPackLife, SelectorsOutsideARunDoNothing) {
  Begin();
  host_.Send(-201, nullptr);
  host_.Send(5, nullptr);
  host_.Stop(kStop);
  EXPECT_TRUE(host_.Calls().empty());
  EXPECT_EQ(gBlockHeap, nullptr);
  EXPECT_TRUE(GetLifeCycleTrace().empty());
}

TEST(NorvoPackStop, AStopWithAnEmptyOrAForeignSlotStillEndsThePackage) {
  LoadPlugInModule();
  int foreign = 0;
  void* const kSlots[] = {nullptr, &foreign};
  for (void* slot : kSlots) {
    SCOPED_TRACE(slot ? "foreign" : "empty");
    std::optional<standin::StandInHost> host(std::in_place);
    host->SetEntryPoint(&NorvoPack);
    host->HostFileReference();
    host->OpenPlugInFile(SHEETPACK_RESOURCE_FILE, &SwapRsrcProc);
    PrepareHostWindow(*host);
    const Holdings before = Now();
    ASSERT_TRUE(host->Start(kStart));
    host->Slot() = slot;
    host->Stop(kStop);
    EXPECT_EQ(host->Slot(), nullptr);
    EXPECT_EQ(VPackage::GetPackage(), nullptr);
    ExpectSame(Now(), before);
    host.reset();
  }
}

TEST_F(NorvoPackLife, TheSheetPackageAnswersTheToolIconAndMakesItsDocumentWindow) {
  Begin();
  ASSERT_TRUE(host_.Start(kStart));
  host_.ClearCalls();
  standin::PlugInArea& area = host_.Areas().Add(0x00010001, "Sheet1");

  const standin::AreaAnswer icon = host_.Areas().Send(area, standin::AreaEvent::ToolIcon());
  EXPECT_EQ(icon.message, 604);
  EXPECT_EQ(icon.when, 12550);

  // The output instance comes with the view it makes.
  const standin::AreaAnswer output = host_.Areas().Send(area, standin::AreaEvent::Open(0, 0));
  const std::array<uint8_t, 16> unchanged = {16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(output.record, unchanged);
  EXPECT_EQ(area.SlotToken(), 0u);

  // An area window is the sheet's document window, with its area, until
  // the host closes the area.
  host_.Areas().Send(area, standin::AreaEvent::Open(0, 1));
  auto* window = dynamic_cast<DocumentWindow*>(static_cast<VPane*>(
      standin::Tokens().Resolve(area.SlotToken(), standin::TokenKind::kPane)));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetWindowId(), SheetArea::kTaloWindowId);
  EXPECT_EQ(VPackage::GetPackage()->GetInstanceKind(window), kAreaWindowKind);
  EXPECT_NE(window->GetArea(), nullptr);
  host_.Areas().Send(area, standin::AreaEvent::Close());
  EXPECT_EQ(standin::Tokens().Resolve(area.SlotToken(), standin::TokenKind::kPane), nullptr);
  // The folder of its layout file comes first.
  std::vector<int32_t> selectors;
  for (const standin::HostCall& call : host_.Calls()) selectors.push_back(call.selector);
  ASSERT_FALSE(selectors.empty());
  EXPECT_EQ(selectors.front(), -115);

  host_.Stop(kStop);
  // The texts the window read stay loaded with the plug-in's file.
  host_.ClosePlugInFile();
  const Holdings now = Now();
  EXPECT_EQ(now.tokens, before_.tokens) << "tokens by kind";
  EXPECT_EQ(now.globalBlocks, before_.globalBlocks) << "handles and global blocks";
  EXPECT_EQ(now.gdiObjects, before_.gdiObjects) << "GDI objects";
}

TEST_F(NorvoPackLife, TheTestsOwnObjectsSurviveTheStop) {
  std::vector<std::string> mine(100, std::string(64, 'x'));
  Begin();
  ASSERT_TRUE(host_.Start(kStart));
  host_.Stop(kStop);
  for (const std::string& s : mine) EXPECT_EQ(s, std::string(64, 'x'));
  EXPECT_FALSE(host_.Calls().empty()) << "the host's log lives outside the plug-in's heap";
}

}  // namespace

}  // namespace norvo_pack_life_test
