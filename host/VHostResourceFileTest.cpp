#include "host/VHostResourceFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/arrays/VIntegerArray.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/strings/VMacStr.h"
#include "host/VHostBridge.h"
#include "platform/tbport/Memory.h"
#include "platform/win32/GlobalMemory.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace vhost_resource_file_test {

namespace {

using standin::HostCall;
using standin::HostResourceModel;

constexpr uint32_t kPict = 0x50494354;  // PICT
constexpr uint32_t kCicn = 0x6369636E;  // cicn
constexpr uint32_t kDock = 0x446F636B;  // Dock
constexpr int16_t kHostRef = 7;
constexpr int16_t kHostNumber = 3;

// Reads a string back as Mac text for comparison. The 300 bytes leave room for 255 characters and
// a terminator, and they start as zeros.
std::string Text(VString& string) {
  char buffer[300] = {};
  string.GetCString8(buffer, sizeof buffer, kMacCharset);
  return buffer;
}

// Builds the string from a pointer and an explicit size, so the length comes from the text object
// and not from a terminator.
VMacStr255 Mac(const std::string& text) {
  VMacStr255 string;
  string.SetFromChars8(reinterpret_cast<const uint8_t*>(text.data()), 0,
                       static_cast<int32_t>(text.size()), kMacCharset);
  return string;
}

// Gives a handle the type of the block's field at 266, so that the two can be compared.
uint32_t Handle(ResHandle resource) { return static_cast<uint32_t>(resource); }

/// A stand-in host with a few resources in its kept file, and the plug-in's
/// container on it; the call log starts after the container is made.
class VHostResourceFileTest : public ::testing::Test {
 protected:
  // The session must exist before the container is made, because the constructor already calls the
  // host. Clearing the log afterwards drops that -347, so Arrived(0) is the first call a test
  // itself causes.
  void SetUp() override {
    session_.emplace(host_);
    model().Add(kPict, 128, "Logo", {1, 2, 3});
    // The only one of the three for which the host answers that a release is needed; the tracking
    // tests depend on 129 having this mark and 128 lacking it.
    model().Add(kPict, 129, "Flag", {4, 5}, /*mustRelease=*/true);
    model().Add(kCicn, 200, "Tool", {9});
    file_ = std::make_unique<VHostResourceFile>();
    host_.ClearCalls();
  }
  // Reverse order of SetUp: the container's destructor runs while the session is still in place.
  void TearDown() override {
    file_.reset();
    session_.reset();
  }

  HostResourceModel& model() { return host_.Resources(); }
  // Gives the selectors in call order. Comparing the complete vector also proves that nothing else
  // was called.
  std::vector<int32_t> Selectors() const {
    std::vector<int32_t> out;
    for (const HostCall& call : host_.Calls()) out.push_back(call.selector);
    return out;
  }
  // Fields as they were before the host answered; the answered bytes are kept apart in the call
  // record. An index past the log throws through at() and so fails the test.
  const standin::BlockFields& Arrived(size_t i) const { return host_.Calls().at(i).fields; }

  standin::StandInHost host_;
  std::optional<HostSession> session_;
  std::unique_ptr<VHostResourceFile> file_;
};

// --- Life cycle ------------------------------------------------------------------

TEST_F(VHostResourceFileTest, DefaultConstructorTakesTheHostFileAndNeverClosesIt) {
  host_.ClearCalls();
  {
    VHostResourceFile file;
    ASSERT_EQ(Selectors(), std::vector<int32_t>{-347});
    EXPECT_EQ(file.GetFileReference(), kHostRef);
    EXPECT_EQ(file.GetFileNumber(), kHostNumber);
    EXPECT_TRUE(file.IsOpen());
    // Cleared just before the scope ends, so whatever is in the log afterwards can only come from
    // the destructor.
    host_.ClearCalls();
  }
  EXPECT_TRUE(host_.Calls().empty());
  EXPECT_TRUE(model().Closed().empty());
}

// Both owning constructors run through one table: plain opening sends -342 with 0 at 8, creating
// sends -346 with 1 at 8 plus the type at 272 and the creator at 276.
TEST_F(VHostResourceFileTest, OwningConstructorsOpenThroughTheHostAndCloseOnDeletion) {
  struct Case {
    const char* name;
    bool create;
    int32_t selector;
    uint8_t createFlag;
  };
  const Case kCases[] = {{"open", false, -342, 0}, {"open or create", true, -346, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    host_.ClearCalls();
    // Reference 12 with number -1 separates the two conditions: IsOpen needs both to be valid,
    // while closing depends on the reference alone.
    model().SetOpenedFile(12, -1);
    {
      auto file = c.create ? std::make_unique<VHostResourceFile>(0xABCD1234u, kDock, kCicn)
                           : std::make_unique<VHostResourceFile>(0xABCD1234u);
      ASSERT_EQ(Selectors(), std::vector<int32_t>{c.selector});
      EXPECT_EQ(Arrived(0).at266, 0xABCD1234u);
      EXPECT_EQ(Arrived(0).at8, c.createFlag);
      if (c.create) {
        EXPECT_EQ(static_cast<uint32_t>(Arrived(0).at272), kDock);
        EXPECT_EQ(static_cast<uint32_t>(Arrived(0).at276), kCicn);
      }
      EXPECT_EQ(file->GetFileReference(), 12);
      // Without a porting-layer number the file is not open, yet it is the
      // host's to close.
      EXPECT_FALSE(file->IsOpen());
      host_.ClearCalls();
    }
    ASSERT_EQ(Selectors(), std::vector<int32_t>{-343});
    // The close names the file by the reference that the opening answered.
    EXPECT_EQ(Arrived(0).at0, 12);
  }
}

// A failed opening leaves both numbers at -1, so the destructor has no reference to close. The log
// is cleared inside the scope to drop the failed -342.
TEST_F(VHostResourceFileTest, OwningConstructorWhoseOpenFailsClosesNothing) {
  host_.FailSelector(-342, -43);
  {
    VHostResourceFile file(1u);
    EXPECT_EQ(file.GetFileReference(), VHostResourceFile::kNoFile);
    EXPECT_EQ(file.GetFileNumber(), VHostResourceFile::kNoFile);
    host_.ClearCalls();
  }
  EXPECT_TRUE(host_.Calls().empty());
}

// --- No file ------------------------------------------------------------------------

TEST_F(VHostResourceFileTest, WithoutAFileNoSlotCallsTheHost) {
  // The fixture's own container is already open, so this failure affects only the second container
  // made below, which ends up with reference -1.
  host_.FailSelector(-347, -1);
  VHostResourceFile file;
  host_.ClearCalls();
  // Baseline of live global blocks. AddResource is given data below, so a copy made before the
  // check for a file and then left behind would raise the count.
  const size_t liveBefore = w32::hooks::LiveBlockCount();

  // Starts as true so that the later false proves GetResource wrote it even though it made no
  // call.
  bool flag = true;
  VMacStr255 name = Mac("Logo");
  const uint8_t data[] = {1, 2};
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.AddResource(kPict, 5, &name, data, 2), -1);
  EXPECT_FALSE(file.RemoveResource(kPict, 128));
  EXPECT_FALSE(file.RemoveNamedResource(kPict, name));
  EXPECT_FALSE(file.RemoveResourceHandle(static_cast<ResHandle>(5)));
  EXPECT_EQ(file.GetResource(kPict, 128, &flag), kNoResHandle);
  EXPECT_FALSE(flag);
  EXPECT_EQ(file.GetResourceByCName(kPict, "Logo", nullptr), kNoResHandle);
  EXPECT_EQ(file.GetResourceByName(kPict, name, nullptr), kNoResHandle);
  EXPECT_EQ(file.GetIndexedResource(kPict, 1, nullptr), kNoResHandle);
  EXPECT_EQ(file.GetResourceId(static_cast<ResHandle>(5)), -1);
  // The failure value here is 0, as for UniqueId, whereas the other id lookups answer -1. Callers
  // have to test for the right one.
  EXPECT_EQ(file.GetIdByIndex(kPict, 1), 0);
  EXPECT_EQ(file.IdFromCName(kPict, "Logo"), -1);
  EXPECT_EQ(file.GetResourceTypes(), nullptr);
  EXPECT_EQ(file.UniqueId(kPict), 0);
  EXPECT_EQ(file.GetResourceNames(kPict), nullptr);
  EXPECT_EQ(file.GetResourceIds(kPict), nullptr);
  file.ReleaseResource(kPict, 128);
  file.ReleaseResourceHandle(static_cast<ResHandle>(5));
  EXPECT_EQ(file.Update(), 401);
  // Filled beforehand so that the empty result shows the name is cleared and not merely left
  // alone.
  VMacStr255 out = Mac("old");
  file.GetResourceName(out, kPict, 128);
  EXPECT_EQ(Text(out), "");
  EXPECT_EQ(file.CountResources(kPict), 0);
  EXPECT_EQ(file.LockData(static_cast<ResHandle>(5)), nullptr);
  file.UnlockData(static_cast<ResHandle>(5));
  EXPECT_EQ(file.DetachResource(static_cast<ResHandle>(5)), 0u);
  file.WriteResource(static_cast<ResHandle>(5));
  EXPECT_EQ(file.GetResourceSize(kPict, 128), 0);
  EXPECT_FALSE(file.RemoveAll(kPict));
  file.SetResourceInfo(kPict, 128, name);
  EXPECT_FALSE(file.HasResource(kPict, 128));
  file.BeginUse();
  file.EndUse();

  EXPECT_TRUE(host_.Calls().empty());
  EXPECT_EQ(w32::hooks::LiveBlockCount(), liveBefore);
}

// --- Adding and removing --------------------------------------------------------------

TEST_F(VHostResourceFileTest, AddResourcePassesTheFieldsAndAnswersTheHostsId) {
  struct Case {
    const char* what;
    int16_t id;
    uint8_t uniqueFlag;
    int16_t answered;
  };
  // With id -1 the block still carries -1 at 276 and the byte at 8 becomes 1. PICT 128 and 129 are
  // taken, so the host picks 130, and that answer is returned in place of the id passed in.
  const Case kCases[] = {{"chosen id", 300, 0, 300}, {"id -1 asks the host", -1, 1, 130}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    host_.ClearCalls();
    // Longer than the 80 characters the container sends, so the host must see exactly 80.
    VMacStr255 name = Mac(std::string(100, 'n'));
    const uint8_t data[] = {0xDE, 0xAD, 0xBE};
    EXPECT_EQ(file_->AddResource(kPict, c.id, &name, data, 3), c.answered);
    ASSERT_EQ(Selectors(), std::vector<int32_t>{-310});
    const auto& in = Arrived(0);
    EXPECT_EQ(in.at0, kHostRef);
    EXPECT_EQ(static_cast<uint32_t>(in.at272), kPict);
    EXPECT_EQ(in.at276, c.id);
    EXPECT_EQ(in.at8, c.uniqueFlag);
    EXPECT_EQ(in.text10, std::string(80, 'n'));
    // The data travels as a handle, not as the caller's pointer, so the container has to copy the
    // bytes into a block first.
    EXPECT_NE(in.at266, 0u);
    const auto* stored = model().Find(kPict, c.answered);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->data, (std::vector<uint8_t>{0xDE, 0xAD, 0xBE}));
  }
}

// The copy belongs to the container until the host accepts it. When the host refuses, the
// container must free it, which the unchanged block count shows. A null name is sent as an empty
// text.
TEST_F(VHostResourceFileTest, AddResourceRefusedByTheHostFreesTheCopyAndAnswersMinusOne) {
  const size_t liveBefore = w32::hooks::LiveBlockCount();
  const uint8_t data[] = {1};
  // 128 is taken.
  EXPECT_EQ(file_->AddResource(kPict, 128, nullptr, data, 1), -1);
  EXPECT_EQ(Arrived(0).text10, "");
  EXPECT_EQ(w32::hooks::LiveBlockCount(), liveBefore);
}

// One selector serves three ways of naming a resource, and the fields of the other ways must stay
// zero or empty: by name the id and handle are 0, by id the name is empty, by handle the type is
// 0.
TEST_F(VHostResourceFileTest, RemovalsNameTheResourceOneWayEach) {
  VMacStr255 name = Mac("Tool");
  EXPECT_TRUE(file_->RemoveNamedResource(kCicn, name));
  EXPECT_TRUE(file_->RemoveResource(kPict, 128));
  // Already removed by the line before. The container keeps no list of its own to consult, so it
  // still calls the host, which accounts for the third -311.
  EXPECT_FALSE(file_->RemoveResource(kPict, 128));
  const ResHandle flag = file_->GetResource(kPict, 129, nullptr);
  EXPECT_TRUE(file_->RemoveResourceHandle(flag));

  ASSERT_EQ(Selectors(), (std::vector<int32_t>{-311, -311, -311, -312, -311}));
  EXPECT_EQ(Arrived(0).text10, "Tool");
  EXPECT_EQ(Arrived(0).at276, 0);
  EXPECT_EQ(Arrived(0).at266, 0u);
  EXPECT_EQ(Arrived(1).at276, 128);
  EXPECT_EQ(Arrived(1).text10, "");
  EXPECT_EQ(Arrived(4).at266, Handle(flag));
  EXPECT_EQ(Arrived(4).at272, 0);
  EXPECT_TRUE(model().All().empty());
}

// RemoveAll fetches the id list once with -324 and then removes id by id. With 128, 129 and 130
// present and 129 refused, 128 is gone and 130 is never tried, so a false answer can leave the
// type partly removed.
TEST_F(VHostResourceFileTest, RemoveAllStopsAtTheFirstFailedRemoval) {
  model().Add(kPict, 130, "", {});
  host_.Override(-311, [this](standin::BlockView block) {
    if (block.I32(276) == 129) {
      // A negative result at 270 is how this host reports the refusal; removals of other ids go on
      // to the model.
      block.SetI16(270, -1);
      return;
    }
    model().Answer(-311, block);
  });
  EXPECT_FALSE(file_->RemoveAll(kPict));
  ASSERT_EQ(Selectors(), (std::vector<int32_t>{-324, -311, -311}));
  EXPECT_EQ(Arrived(1).at276, 128);
  EXPECT_EQ(Arrived(1).at266, 0u);
  EXPECT_EQ(Arrived(2).at276, 129);
  EXPECT_EQ(model().Find(kPict, 130)->id, 130);

  // Takes the override away so that the model answers again; the second run removes the remaining
  // 129 and 130.
  host_.Override(-311, nullptr);
  EXPECT_TRUE(file_->RemoveAll(kPict));
  EXPECT_EQ(file_->CountResources(kPict), 0);
}

// --- Fetching, tracking and releasing ----------------------------------------------------

TEST_F(VHostResourceFileTest, FlaggedFetchIsTrackedAndReleasedThroughTheHost) {
  // Passing a flag pointer sets the byte at 8 to 1, and the host's answer comes back through the
  // pointer. Only a handle answered with true enters the tracked list.
  bool flag = false;
  const ResHandle tracked = file_->GetResource(kPict, 129, &flag);
  ASSERT_NE(tracked, kNoResHandle);
  EXPECT_TRUE(flag);
  EXPECT_TRUE(file_->IsTracked(tracked));
  EXPECT_EQ(Arrived(0).at8, 1);
  EXPECT_EQ(Arrived(0).at276, 129);
  EXPECT_EQ(Arrived(0).at266, 0u);

  host_.ClearCalls();
  file_->ReleaseResourceHandle(tracked);
  // Order matters: a tracked handle is first released with -439 and then with the ordinary -314.
  // Both blocks carry the handle twice, at 266 and at 272 where a type would otherwise stand.
  ASSERT_EQ(Selectors(), (std::vector<int32_t>{-439, -314}));
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(Arrived(i).at266, Handle(tracked));
    EXPECT_EQ(static_cast<uint32_t>(Arrived(i).at272), Handle(tracked));
    EXPECT_EQ(Arrived(i).at276, 0);
  }
  EXPECT_FALSE(file_->IsTracked(tracked));
}

// The host marks 129 as needing release, but with a null flag pointer the container does not ask,
// so it tracks nothing and the later release is a single -314.
TEST_F(VHostResourceFileTest, FetchWithoutTheFlagAsksNoneAndIsNotTracked) {
  const ResHandle plain = file_->GetResource(kPict, 129, nullptr);
  EXPECT_EQ(Arrived(0).at8, 0);
  EXPECT_FALSE(file_->IsTracked(plain));
  bool flag = true;
  // The host says no release is needed for this one.
  file_->GetResource(kPict, 128, &flag);
  EXPECT_FALSE(flag);
  host_.ClearCalls();
  file_->ReleaseResourceHandle(plain);
  EXPECT_EQ(Selectors(), std::vector<int32_t>{-314});
}

// With an empty tracked list there is no handle to search for, so the lookup by id is skipped and
// type and id go straight to the host.
TEST_F(VHostResourceFileTest, ReleaseByIdWithNothingTrackedIsOneCall) {
  file_->ReleaseResource(kPict, 128);
  ASSERT_EQ(Selectors(), std::vector<int32_t>{-314});
  EXPECT_EQ(Arrived(0).at266, 0u);
  EXPECT_EQ(static_cast<uint32_t>(Arrived(0).at272), kPict);
  EXPECT_EQ(Arrived(0).at276, 128);
}

// The list holds handles, not ids, so the container must fetch the handle to learn whether it is
// tracked. It turns loading off with -323, fetches with -312, restores the setting, and only then
// releases.
TEST_F(VHostResourceFileTest, ReleaseByIdOfATrackedHandleLooksItUpWithLoadingOff) {
  bool flag = false;
  const ResHandle tracked = file_->GetIndexedResource(kPict, 2, &flag);
  ASSERT_TRUE(flag);
  host_.ClearCalls();

  file_->ReleaseResource(kPict, 129);
  ASSERT_EQ(Selectors(), (std::vector<int32_t>{-323, -312, -323, -439, -314}));
  EXPECT_EQ(Arrived(0).at8, 0);
  EXPECT_EQ(Arrived(1).at8, 0);
  EXPECT_EQ(Arrived(1).at276, 129);
  EXPECT_EQ(Arrived(1).text10, "");
  EXPECT_EQ(Arrived(1).at266, 0u);
  // The setting the host answered comes back.
  EXPECT_EQ(Arrived(2).at8, 1);
  EXPECT_TRUE(model().Loading());
  EXPECT_EQ(Arrived(3).at266, Handle(tracked));
  // The final release still names the resource by type and id; the handle found by the lookup is
  // used only for -439.
  EXPECT_EQ(Arrived(4).at266, 0u);
  EXPECT_EQ(Arrived(4).at276, 129);
  EXPECT_FALSE(file_->IsTracked(tracked));
}

// One tracked handle, here that of 129, is enough to trigger the lookup for any id. The handle
// found for 128 is not in the list, so -439 is left out but loading is still switched off and
// back.
TEST_F(VHostResourceFileTest, ReleaseByIdOfAnUntrackedResourceSkipsMinus439) {
  bool flag = false;
  file_->GetResource(kPict, 129, &flag);
  host_.ClearCalls();
  file_->ReleaseResource(kPict, 128);
  EXPECT_EQ(Selectors(), (std::vector<int32_t>{-323, -312, -323, -314}));
}

TEST_F(VHostResourceFileTest, LookupsByNameSendTheNameAsACountedText) {
  bool flag = true;
  const ResHandle byC = file_->GetResourceByCName(kPict, "Logo", &flag);
  // A count byte of 4 and then the characters; the C and string variants must reach the host as
  // the same kind of text.
  const uint8_t pascal[] = {4, 'F', 'l', 'a', 'g'};
  const ResHandle byPascal = file_->GetResourceByPascalName(kPict, pascal, nullptr);
  VMacStr255 tool = Mac("Tool");
  const ResHandle byString = file_->GetResourceByName(kCicn, tool, nullptr);
  EXPECT_EQ(file_->IdFromCName(kPict, "Flag"), 129);
  EXPECT_EQ(file_->IdFromName(kCicn, tool), 200);
  EXPECT_EQ(file_->IdFromCName(kPict, "None"), -1);

  EXPECT_EQ(Selectors(), (std::vector<int32_t>{-312, -312, -312, -318, -318, -318}));
  EXPECT_EQ(Arrived(0).text10, "Logo");
  EXPECT_EQ(Arrived(0).at276, 0);
  EXPECT_EQ(Arrived(1).text10, "Flag");
  EXPECT_EQ(Arrived(2).text10, "Tool");
  // These checks come after the selector comparison because GetResourceId asks the host itself and
  // would lengthen the log.
  EXPECT_EQ(file_->GetResourceId(byC), 128);
  EXPECT_EQ(file_->GetResourceId(byPascal), 129);
  EXPECT_EQ(file_->GetResourceId(byString), 200);
}

// The test for existence is a fetch, so a handle that was found must be released again. For the
// missing id 999 there is nothing to release and the log holds one call. The byte at 8 is 0, so
// nothing becomes tracked.
TEST_F(VHostResourceFileTest, HasResourceFetchesThenReleases) {
  EXPECT_TRUE(file_->HasResource(kPict, 129));
  EXPECT_EQ(Selectors(), (std::vector<int32_t>{-312, -314}));
  EXPECT_EQ(Arrived(0).at8, 0);
  host_.ClearCalls();
  EXPECT_FALSE(file_->HasResource(kPict, 999));
  EXPECT_EQ(Selectors(), std::vector<int32_t>{-312});
}

// --- Listing and identity --------------------------------------------------------------------

TEST_F(VHostResourceFileTest, ListsComeFromTheHostsHandlesWhichAreFreed) {
  model().Add(kDock, 1, "", {});
  // Taken after the extra resource is added, so the final comparison covers only what the three
  // list calls allocate.
  const size_t liveBefore = w32::hooks::LiveBlockCount();

  std::unique_ptr<VLongArray> types(file_->GetResourceTypes());
  ASSERT_NE(types, nullptr);
  ASSERT_EQ(types->Count(), 3);
  // The arrays count from 1.
  EXPECT_EQ(static_cast<uint32_t>(types->GetLong(1)), kPict);
  EXPECT_EQ(static_cast<uint32_t>(types->GetLong(2)), kCicn);
  EXPECT_EQ(static_cast<uint32_t>(types->GetLong(3)), kDock);

  std::unique_ptr<VTextArray> names(file_->GetResourceNames(kPict));
  ASSERT_NE(names, nullptr);
  ASSERT_EQ(names->Count(), 2);
  VMacStr255 name;
  names->GetText(name, nullptr, 2);
  EXPECT_EQ(Text(name), "Flag");

  std::unique_ptr<VIntegerArray> ids(file_->GetResourceIds(kPict));
  ASSERT_NE(ids, nullptr);
  ASSERT_EQ(ids->Count(), 2);
  EXPECT_EQ(ids->GetShort(1), 128);
  EXPECT_EQ(ids->GetShort(2), 129);

  EXPECT_EQ(Selectors(), (std::vector<int32_t>{-326, -325, -324}));
  EXPECT_EQ(Arrived(0).at266, 0u);
  EXPECT_EQ(static_cast<uint32_t>(Arrived(1).at272), kPict);
  // The arrays keep their elements in blocks of their own.
  types.reset();
  names.reset();
  ids.reset();
  EXPECT_EQ(w32::hooks::LiveBlockCount(), liveBefore);
}

TEST_F(VHostResourceFileTest, CountsSizesNamesAndIdsComeFromTheirFields) {
  EXPECT_EQ(file_->CountResources(kPict), 2);
  EXPECT_EQ(file_->UniqueId(kPict), 130);
  EXPECT_EQ(file_->GetResourceSize(kPict, 128), 3);
  VMacStr255 name;
  file_->GetResourceName(name, kPict, 129);
  EXPECT_EQ(Text(name), "Flag");
  // Two steps: -313 gives the handle at index 2, then -318 gives its id, 129. Index 9 is past the
  // end, so the first step finds nothing and the second is skipped, which is why the log ends with
  // a lone -313.
  EXPECT_EQ(file_->GetIdByIndex(kPict, 2), 129);
  EXPECT_EQ(file_->GetIdByIndex(kPict, 9), 0);

  EXPECT_EQ(Selectors(), (std::vector<int32_t>{-317, -392, -318, -318, -313, -318, -313}));
  EXPECT_EQ(Arrived(2).text10, "");
  EXPECT_EQ(Arrived(2).at266, 0u);
  EXPECT_EQ(Arrived(4).at8, 0);
  // The second step of GetIdByIndex asks about the handle the first gave.
  EXPECT_NE(Arrived(5).at266, 0u);
  EXPECT_EQ(Arrived(5).at266, standin::ReadWord(host_.Calls()[4].answered.data() + 266));
}

// The rename cuts 90 characters to 80 and identifies the resource by type and id, leaving the
// handle at 0.
TEST_F(VHostResourceFileTest, SetResourceInfoRenamesWithAtMost80Characters) {
  VMacStr255 name = Mac(std::string(90, 'r'));
  file_->SetResourceInfo(kPict, 128, name);
  ASSERT_EQ(Selectors(), std::vector<int32_t>{-319});
  EXPECT_EQ(Arrived(0).text10.size(), 80u);
  EXPECT_EQ(Arrived(0).at266, 0u);
  EXPECT_EQ(model().Find(kPict, 128)->name, std::string(80, 'r'));
}

// --- Host failures ---------------------------------------------------------------------------

TEST_F(VHostResourceFileTest, HostFailuresGiveEachSlotsFailureValue) {
  // The host leaves junk in every field of a failed call.
  const int32_t kFailed[] = {-312, -313, -318, -317, -326, -325, -324, -392, -315, -348, -384};
  // Fields of a failed call cannot be trusted, so each method must check the error before it reads
  // an answer; otherwise the junk would show up in the results below.
  for (int32_t selector : kFailed) host_.FailSelector(selector, -5);
  bool flag = true;
  EXPECT_EQ(file_->GetResource(kPict, 129, &flag), kNoResHandle);
  EXPECT_FALSE(flag);
  EXPECT_EQ(file_->GetIndexedResource(kPict, 1, &flag), kNoResHandle);
  EXPECT_EQ(file_->GetResourceId(static_cast<ResHandle>(1)), -1);
  EXPECT_EQ(file_->GetIdByIndex(kPict, 1), 0);
  EXPECT_EQ(file_->GetResourceSize(kPict, 128), 0);
  VMacStr255 name = Mac("old");
  file_->GetResourceName(name, kPict, 128);
  EXPECT_EQ(Text(name), "");
  EXPECT_EQ(file_->CountResources(kPict), 0);
  EXPECT_EQ(file_->GetResourceTypes(), nullptr);
  EXPECT_EQ(file_->GetResourceNames(kPict), nullptr);
  EXPECT_EQ(file_->GetResourceIds(kPict), nullptr);
  // Fails on the id list itself, before any removal is attempted.
  EXPECT_FALSE(file_->RemoveAll(kPict));
  EXPECT_EQ(file_->UniqueId(kPict), 0);
  EXPECT_EQ(file_->DetachResource(static_cast<ResHandle>(1)), 0u);
  // The host's error is passed through unchanged, unlike the fixed 401 answered when there is no
  // file.
  EXPECT_EQ(file_->Update(), -5);
  EXPECT_FALSE(file_->HasResource(kPict, 128));
  // A failed switch restores nothing.
  file_->BeginUse();
  host_.ClearCalls();
  // The failed BeginUse pushed nothing, so this finds an empty stack and makes no call.
  file_->EndUse();
  EXPECT_TRUE(host_.Calls().empty());
}

// --- Data ------------------------------------------------------------------------------------

TEST_F(VHostResourceFileTest, LockDataTellsTheHostAndAnswersThePortingLayersAddress) {
  const ResHandle logo = file_->GetResource(kPict, 128, nullptr);
  host_.ClearCalls();
  auto* bytes = static_cast<uint8_t*>(file_->LockData(logo));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[2], 3);
  bytes[0] = 0x77;
  // The low byte of GlobalFlags is the lock count. Exactly 1 after LockData and 0 after UnlockData
  // means that telling the host does not add a second lock.
  EXPECT_EQ(w32::GlobalFlags(Handle(logo)) & 0xFF, 1u);
  file_->UnlockData(logo);
  EXPECT_EQ(w32::GlobalFlags(Handle(logo)) & 0xFF, 0u);
  ASSERT_EQ(Selectors(), (std::vector<int32_t>{-322, -322}));
  EXPECT_EQ(Arrived(0).at266, Handle(logo));
  EXPECT_EQ(Arrived(0).at8, 1);
  EXPECT_EQ(Arrived(1).at8, 0);

  EXPECT_EQ(file_->GetDataSize(logo), 3);
  // Grows the block from 3 to 6 bytes after the unlock. WriteResource must then carry both the new
  // size and the 0x77 written through the locked address into the model.
  EXPECT_TRUE(file_->SetDataSize(logo, 6));
  EXPECT_EQ(file_->GetDataSize(logo), 6);
  file_->WriteResource(logo);
  EXPECT_EQ(Arrived(2).at266, Handle(logo));
  ASSERT_EQ(model().Find(kPict, 128)->data.size(), 6u);
  EXPECT_EQ(model().Find(kPict, 128)->data[0], 0x77);
}

// Detaching ends the container's claim: the handle leaves the tracked list without a -439, and the
// caller gets a memory handle with the 2 bytes, which it must dispose of itself.
TEST_F(VHostResourceFileTest, DetachHandsTheDataToTheCallerAndForgetsTracking) {
  bool flag = false;
  const ResHandle tracked = file_->GetResource(kPict, 129, &flag);
  ASSERT_TRUE(file_->IsTracked(tracked));
  host_.ClearCalls();
  const VMemoryHandle detached = file_->DetachResource(tracked);
  ASSERT_NE(detached, 0u);
  ASSERT_EQ(Selectors(), std::vector<int32_t>{-315});
  EXPECT_EQ(Arrived(0).at266, Handle(tracked));
  EXPECT_FALSE(file_->IsTracked(tracked));
  ASSERT_EQ(gMemoryManager->GetHandleSize(detached), 2u);
  const auto* data = static_cast<const uint8_t*>(gMemoryManager->LockHandle(detached));
  EXPECT_EQ(data[1], 5);
  gMemoryManager->UnlockHandle(detached);
  gMemoryManager->DisposeHandle(detached);
}

// --- The use stack -------------------------------------------------------------------------------

TEST_F(VHostResourceFileTest, BeginAndEndUseNestAndRestoreThePreviousFile) {
  // File 1 is current at first. BeginUse saves 1 and selects 7, the nested one saves 7 and selects
  // 7 again, and the two EndUse calls restore 7 and then 1. Each step is one -384 with the wanted
  // reference at 0.
  ASSERT_EQ(model().CurrentFile(), 1);
  file_->BeginUse();
  EXPECT_EQ(model().CurrentFile(), kHostRef);
  file_->BeginUse();
  file_->EndUse();
  EXPECT_EQ(model().CurrentFile(), kHostRef);
  file_->EndUse();
  EXPECT_EQ(model().CurrentFile(), 1);
  ASSERT_EQ(Selectors(), (std::vector<int32_t>{-384, -384, -384, -384}));
  EXPECT_EQ(Arrived(0).at0, kHostRef);
  EXPECT_EQ(Arrived(2).at0, kHostRef);
  EXPECT_EQ(Arrived(3).at0, 1);

  // An EndUse without a matching BeginUse leaves the host alone.
  host_.ClearCalls();
  file_->EndUse();
  EXPECT_TRUE(host_.Calls().empty());
}

}  // namespace

namespace {

// The single calls nothing in the system makes: each puts its values where
// the host reads them and takes its answer from its field.
TEST_F(VHostResourceFileTest, SingleCallsFillTheirFieldsAndReadTheirAnswers) {
  for (int32_t selector : {-349, -350, -417}) {
    host_.Override(selector, [](standin::BlockView block) {
      // Three different values in the three answer fields, so the number a method returns tells
      // which field it read: 41 from 0, 42 from 2, 43 from 272.
      block.SetI16(0, 41);
      block.SetI16(2, 42);
      block.SetI32(272, 43);
    });
  }
  for (int32_t selector : {-351, -352, -415}) host_.Override(selector, [](standin::BlockView) {});
  VMacStr255 name = Mac("Prefs");

  EXPECT_EQ(file_->Call349(1, 2, name, 3, 4), 41);
  const standin::BlockFields& a = Arrived(0);
  EXPECT_EQ(a.at0, file_->GetFileReference());
  EXPECT_EQ(a.at8, 1);
  EXPECT_EQ(a.at9, 2);
  EXPECT_EQ(a.text10, "Prefs");
  EXPECT_EQ(a.at272, 3);
  EXPECT_EQ(a.at276, 4);

  VMacStr255 longName = Mac(std::string(90, 'n').c_str());
  // 70000 does not fit in 16 bits, so it arrives intact only if the field at 272 is written as a
  // full long.
  EXPECT_EQ(file_->Call350(longName, 5, 70000, 6, 7, 8), 42);
  const standin::BlockFields& b = Arrived(1);
  EXPECT_EQ(b.text10.size(), 80u);
  EXPECT_EQ(b.at2, 5);
  EXPECT_EQ(b.at272, 70000);
  EXPECT_EQ(b.at276, 6);
  EXPECT_EQ(b.at280, 7);
  EXPECT_EQ(b.at284, 8);

  file_->Call351(9, 10, 11, 12, 13);
  const standin::BlockFields& c = Arrived(2);
  EXPECT_EQ(c.at272, 9);
  EXPECT_EQ(c.at284, 12);
  EXPECT_EQ(c.at308, 13);

  file_->Call352();
  EXPECT_EQ(Arrived(3).at0, file_->GetFileReference());

  file_->Call415(14, 15, name);
  EXPECT_EQ(Arrived(4).at272, 14);
  EXPECT_EQ(Arrived(4).at276, 15);
  EXPECT_EQ(Arrived(4).text10, "Prefs");

  // Both overloads use the same selector and read the same answer; they differ only in filling 266
  // or the pair 304 and 308.
  EXPECT_EQ(file_->Call417(0x10002u), 43);
  EXPECT_EQ(Arrived(5).at266, 0x10002u);
  EXPECT_EQ(file_->Call417(16, 17), 43);
  EXPECT_EQ(Arrived(6).at304, 16);
  EXPECT_EQ(Arrived(6).at308, 17);
  EXPECT_EQ(Selectors(), (std::vector<int32_t>{-349, -350, -351, -352, -415, -417, -417}));

  // A positive error counts as a failure too, so the result is -1 and not what the block holds.
  host_.FailSelector(-349, 1);
  host_.FailSelector(-417, 1);
  EXPECT_EQ(file_->Call349(1, 2, name, 3, 4), -1);
  EXPECT_EQ(file_->Call417(16, 17), -1);
}

// Covers just the two calls that send the file reference; both must stop before reaching the host
// when the reference is -1.
TEST_F(VHostResourceFileTest, SingleCallsOnTheFileMakeNoCallWithoutOne) {
  host_.FailSelector(-347, -1);
  VHostResourceFile file;
  host_.ClearCalls();
  VMacStr255 name = Mac("x");
  EXPECT_EQ(file.Call349(1, 2, name, 3, 4), -1);
  file.Call352();
  EXPECT_TRUE(host_.Calls().empty());
}

}  // namespace

}  // namespace vhost_resource_file_test
