// The plug-in's start-up with each of its memory allocations failing in
// turn: every start-up either refuses the host (empty slot, no alert) or
// comes up whole; it announces the module first, and a refusal announces
// it down again; after the stop nothing it made is left; and the next,
// unfailed start-up comes up whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "entry/NorvoPack.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/memory/VBlockHeap.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/text/VTextEncoding.h"
#include "panes/menus/MenuModule.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Resources.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/Windows.h"
#include "plugin/VPackage.h"
#include "services/VEnvironment.h"
#include "testing/AllocationSweep.h"
#include "testing/LifeHost.h"
#include "testing/host/StandInHost.h"

namespace norvo_pack_memory_life_test {

namespace {

constexpr int32_t kStart = -1;
constexpr int32_t kStop = -2;
constexpr int32_t kNotice201 = -201;
constexpr uint32_t kPreferencesType = 0x58505246;  // 'XPRF'
constexpr uint32_t kSpareFileType = 0x54455354;    // 'TEST'
constexpr uint32_t kSpareExtension = 0x54535400;   // "TST"
const char* const kPreferencesFileName = "SheetPack Prefs.RSR";
constexpr int32_t kEveryLaterAttempt = -1;

// What the plug-in holds of the process's shared resources.
struct Holdings {
  std::vector<size_t> tokens;
  size_t globalBlocks = 0;
  size_t gdiObjects = 0;
  std::vector<int16_t> openFiles;
  bool operator==(const Holdings&) const = default;
};

Holdings Now() {
  Holdings now;
  for (uint32_t kind = 0; kind <= static_cast<uint32_t>(standin::kLastTokenKind); ++kind)
    now.tokens.push_back(standin::Tokens().LiveCount(static_cast<standin::TokenKind>(kind)));
  now.globalBlocks = w32::hooks::LiveBlockCount();
  now.gdiObjects = w32::hooks::LiveObjectCount();
  now.openFiles = tbport::hooks::OpenFileChain();
  return now;
}

std::u16string TextOf(VString& text) {
  std::u16string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(text.GetCharAt(i));
  return out;
}

// What a start-up that came up has made, as far as the tests can see it.
struct Whole {
  std::vector<int32_t> hostCalls;  // selectors, oldest first
  int32_t resourceId = 0;
  std::u16string name;
  bool sheetAreaRoutine = false;
  bool everyTable = false;
  int32_t fonts = 0;
  int32_t scalableFonts = 0;
  bool fileTypesGrow = false;
  bool commandTable = false;
  bool preferences = false;  // open since the start-up notice, with its "XPRF"
  bool operator==(const Whole&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Whole& whole) {
  out << "{calls";
  for (int32_t selector : whole.hostCalls) out << " " << selector;
  return out << "; id " << whole.resourceId << ", name of " << whole.name.size()
             << " characters, area routine " << whole.sheetAreaRoutine << ", every table "
             << whole.everyTable << ", fonts " << whole.fonts << "/" << whole.scalableFonts
             << ", file types grow " << whole.fileTypesGrow << ", command table "
             << whole.commandTable << ", preferences " << whole.preferences << "}";
}

std::vector<int32_t> Selectors(const standin::StandInHost& host) {
  std::vector<int32_t> selectors;
  for (const standin::HostCall& call : host.Calls()) selectors.push_back(call.selector);
  return selectors;
}

// Read while the plug-in runs; the host's log as the start-up left it.
Whole WholeNow(standin::StandInHost& host) {
  Whole whole;
  whole.hostCalls = Selectors(host);
  VPackage* package = VPackage::GetPackage();
  if (!package) return whole;
  whole.resourceId = package->GetResourceID();
  whole.name = TextOf(package->GetName());
  whole.sheetAreaRoutine = package->IsAreaRoutine(1);
  whole.everyTable = gTextEncoding && gTextEncoding->HasEveryTable();
  if (gEnvironment) {
    whole.fonts = gEnvironment->GetFontNames(true).Count();
    whole.scalableFonts = gEnvironment->GetFontNames(false).Count();
    whole.fileTypesGrow = gEnvironment->AddFileType(kSpareFileType, kSpareExtension, 0) > 0;
  }
  whole.commandTable = gMenuCommandTable && gMenuCommandTable->GetStorage() != 0;
  // The file is opened afresh (and the host asked again) when the start-up
  // notice left none open.
  const size_t calls = host.Calls().size();
  VResourceFile* preferences = package->GetPreferencesFile();
  whole.preferences = preferences && host.Calls().size() == calls &&
                      preferences->IdFromName(kPreferencesType, package->GetName()) !=
                          kNoResourceId;
  return whole;
}

enum class Preferences { kNone, kCurrent };

struct Case {
  const char* name;
  allocsweep::HeapPath heap;
  Preferences preferences;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class NorvoPackMemory : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    host_.emplace();
    life_test::PrepareToStart(*host_);
    // The sweep takes an attempt count of 0 at Begin() for a Begin() never
    // called, so the process must have counted one before it.
    w32::GlobalFree(w32::GlobalAlloc(w32::GMEM_MOVEABLE, 0));
    // The chunked heap is the one whose chunks the memory stand-in can fail.
    SetStartupHeapPassThrough(GetParam().heap == allocsweep::HeapPath::kCurrent &&
                              VBlockHeap::DefaultPassThrough());
  }
  void TearDown() override {
    SetStartupHeapPassThrough(VBlockHeap::DefaultPassThrough());
    if (host_->Slot() || gBlockHeap) host_->Stop(kStop);
    host_.reset();
    EXPECT_EQ(gBlockHeap, nullptr) << "the singletons outlived the test";
  }

  std::filesystem::path PreferencesFile() const {
    return host_->Folder() / "Norvo" / "Preferences" / kPreferencesFileName;
  }

  // One start-up and stop; whether the host was taken.
  bool StartAndStop() {
    standin::StandInHost& host = *host_;
    if (GetParam().preferences == Preferences::kNone) std::filesystem::remove(PreferencesFile());
    // A path cut short would open the file in the current folder instead.
    const std::filesystem::path astray = std::filesystem::current_path() / kPreferencesFileName;
    const bool astrayBefore = std::filesystem::exists(astray);
    const Holdings before = Now();
    const size_t announced = host.Announcements().size();
    const size_t alerts = host.Alerts().size();
    host.ClearCalls();

    const uint64_t attempts = w32::hooks::AllocationAttempts();
    if (shortFrom_ == 0) allocsweep::Begin();
    if (shortFrom_ != 0) w32::hooks::FailAllocations(shortFrom_, shortFor_);
    const bool started = host.Start(kStart);
    if (shortFrom_ == 0) allocsweep::End();
    w32::hooks::FailAllocations(0);
    made_ = w32::hooks::AllocationAttempts() - attempts;

    // The module comes up first, whatever fails after; a refusal takes it
    // down at once.
    EXPECT_TRUE(!host.Calls().empty() && host.Calls().front().selector == -433)
        << "the announcement is the start's first call";
    EXPECT_EQ(life_test::Announcements(host, announced), started ? "up" : "up down");
    EXPECT_EQ(host.Alerts().size(), alerts) << "a start-up short of memory shows nothing";
    if (started) {
      const Whole whole = WholeNow(host);
      if (!reference_) reference_ = whole;
      EXPECT_EQ(whole, *reference_) << "a start-up that took the host is whole";
      EXPECT_TRUE(VPackage::GetPackage()->IsComplete());
      EXPECT_TRUE(std::filesystem::exists(PreferencesFile()));
    } else {
      EXPECT_EQ(host.Slot(), nullptr);
      EXPECT_EQ(VPackage::GetPackage(), nullptr) << "the refusal mark is no package";
      // A refused plug-in ignores everything until it is stopped.
      host.ClearCalls();
      host.Send(kNotice201, nullptr);
      EXPECT_TRUE(host.Calls().empty());
    }

    host.Stop(kStop);
    EXPECT_EQ(gBlockHeap, nullptr);
    EXPECT_EQ(life_test::Announcements(host, announced), started ? "up down" : "up down down")
        << "the stop ends with the module's end, after a refusal too";
    EXPECT_EQ(std::filesystem::exists(astray), astrayBefore) << astray;
    const Holdings after = Now();
    EXPECT_EQ(after.tokens, before.tokens) << "tokens by kind";
    EXPECT_EQ(after.globalBlocks, before.globalBlocks) << "handles and global blocks";
    EXPECT_EQ(after.gdiObjects, before.gdiObjects) << "GDI objects";
    EXPECT_EQ(after.openFiles, before.openFiles) << "open resource files";
    return started;
  }

  std::optional<standin::StandInHost> host_;
  std::optional<Whole> reference_;
  // From this allocation of the start-up on, this many fail (-1: every
  // later one); 0: the sweep decides.
  int32_t shortFrom_ = 0;
  int32_t shortFor_ = 0;
  // The allocations the latest start-up attempted.
  uint64_t made_ = 0;
};

TEST_P(NorvoPackMemory, AStartUpShortOfMemoryRefusesCleanlyOrComesUpWhole) {
  const allocsweep::SweepResult result = allocsweep::Sweep([&] { return StartAndStop(); });
  ASSERT_TRUE(reference_.has_value());
  EXPECT_TRUE(reference_->preferences);
  EXPECT_TRUE(reference_->sheetAreaRoutine);
  EXPECT_GT(result.allocations, 0u);
  EXPECT_GT(result.failuresRefused, 0);
}

// Memory that stays short: the fallbacks that retry find none either.
TEST_P(NorvoPackMemory, AStartUpThatStaysShortOfMemoryRefusesCleanlyOrComesUpWhole) {
  ASSERT_TRUE(StartAndStop());
  const uint64_t unfailed = made_;
  // The chunked heap's first chunk is the start-up's first allocation: a
  // heap that never gets one ends the process, as it is meant to.
  // A build without the pass-through heap carves chunks on both paths.
  const bool chunked =
      GetParam().heap == allocsweep::HeapPath::kChunked || !VBlockHeap::DefaultPassThrough();
  const int32_t first = chunked ? 2 : 1;
  int32_t refused = 0;
  for (int32_t from = first; static_cast<uint64_t>(from) <= unfailed; ++from) {
    SCOPED_TRACE(testing::Message() << "every allocation from " << from << " fails");
    shortFrom_ = from;
    shortFor_ = kEveryLaterAttempt;
    if (!StartAndStop()) ++refused;
    if (HasFailure()) break;
  }
  shortFrom_ = 0;
  EXPECT_GT(refused, 0);
  EXPECT_TRUE(StartAndStop()) << "the unfailed start-up after them";
}

// The singletons alone do not read the preferences file: only the heap
// path varies.
using NorvoPackSingletonsMemory = NorvoPackMemory;

// The singletons alone, with two allocations in a row failing: a retry
// right after a failure (the text tables' fallback to 1033) fails too.
TEST_P(NorvoPackSingletonsMemory, TheSingletonsTwiceShortOfMemoryAreRefusedOrWhole) {
  struct Singletons {
    bool everyTable = false;
    int32_t fonts = 0;
    int32_t scalableFonts = 0;
    bool fileTypesGrow = false;
    bool commandTable = false;
    bool operator==(const Singletons&) const = default;
  };
  const auto now = [] {
    Singletons singletons;
    singletons.everyTable = gTextEncoding && gTextEncoding->HasEveryTable();
    if (gEnvironment) {
      singletons.fonts = gEnvironment->GetFontNames(true).Count();
      singletons.scalableFonts = gEnvironment->GetFontNames(false).Count();
      singletons.fileTypesGrow = gEnvironment->AddFileType(kSpareFileType, kSpareExtension, 0) > 0;
    }
    singletons.commandTable = gMenuCommandTable && gMenuCommandTable->GetStorage() != 0;
    return singletons;
  };
  standin::StandInHost& host = *host_;
  std::optional<Singletons> whole;
  const auto buildAndTearDown = [&](int32_t from) {
    const Holdings before = Now();
    const size_t announced = host.Announcements().size();
    const uint64_t attempts = w32::hooks::AllocationAttempts();
    if (from != 0) w32::hooks::FailAllocations(from, 2);
    const bool built = InitGlobals(host.StartupRecord());
    w32::hooks::FailAllocations(0);
    made_ = w32::hooks::AllocationAttempts() - attempts;
    EXPECT_EQ(life_test::Announcements(host, announced), "up") << "first, built or not";
    if (built) {
      if (!whole) whole = now();
      EXPECT_TRUE(now() == *whole) << "singletons that were built are whole";
    }
    TeardownGlobals();
    EXPECT_EQ(gBlockHeap, nullptr);
    EXPECT_EQ(life_test::Announcements(host, announced), "up down");
    const Holdings after = Now();
    EXPECT_EQ(after.tokens, before.tokens) << "tokens by kind";
    EXPECT_EQ(after.globalBlocks, before.globalBlocks) << "handles and global blocks";
    EXPECT_EQ(after.gdiObjects, before.gdiObjects) << "GDI objects";
    return built;
  };
  ASSERT_TRUE(buildAndTearDown(0));
  const uint64_t unfailed = made_;
  int32_t refused = 0;
  for (int32_t from = 1; static_cast<uint64_t>(from) <= unfailed; ++from) {
    SCOPED_TRACE(testing::Message() << "allocations " << from << " and " << from + 1 << " fail");
    if (!buildAndTearDown(from)) ++refused;
    if (HasFailure()) break;
  }
  EXPECT_GT(refused, 0);
  EXPECT_TRUE(buildAndTearDown(0)) << "the unfailed singletons after them";
}

const Case kCases[] = {
    {"ChunkedHeapFirstStart", allocsweep::HeapPath::kChunked, Preferences::kNone},
    {"ChunkedHeapLaterStart", allocsweep::HeapPath::kChunked, Preferences::kCurrent},
    {"GlobalMemoryFirstStart", allocsweep::HeapPath::kCurrent, Preferences::kNone},
    {"GlobalMemoryLaterStart", allocsweep::HeapPath::kCurrent, Preferences::kCurrent},
};

const Case kHeapCases[] = {
    {"ChunkedHeap", allocsweep::HeapPath::kChunked, Preferences::kNone},
    {"GlobalMemory", allocsweep::HeapPath::kCurrent, Preferences::kNone},
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Paths, NorvoPackMemory, ::testing::ValuesIn(kCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Paths, NorvoPackSingletonsMemory, ::testing::ValuesIn(kHeapCases),
                         CaseName);

}  // namespace

}  // namespace norvo_pack_memory_life_test
