/*
 * Tests VPackage against resources kept in memory: what a new package takes from its resources,
 * where Dispatch sends a selector, how notice records are read and answered, and which list an
 * instance is found in. The shared fixture puts its own set in place of the package's global
 * resource file and restores the old file afterwards. Tests add their resources before they
 * construct a package. A recording subclass turns the slots it overrides into lines of text, so a
 * dispatch is checked by comparing the lines it left behind with the expected ones.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "foundation/strings/VUniStr.h"
#include "panes/VPane.h"
#include "platform/tbport/Devices.h"
#include "platform/tbport/Drawing.h"
#include "platform/win32/Gdi.h"
#include "plugin/VPackage.h"

namespace vpackage_test {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kPackageType = 0x4E424E58;  // 'NBNX'
constexpr uint32_t kStrList = 0x53545223;      // 'STR#'
constexpr int16_t kPackageId = 300;

// Lays out a string list as a 16-bit count in the machine's own byte order, then a length byte and
// the characters for each item. {"a", "_x"} takes seven bytes: 2 for the count, 1 + 1 for "a" and
// 1 + 2 for "_x". The length byte limits an item to 255 characters.
Bytes NativeStrList(const std::vector<std::string>& items) {
  Bytes out(2);
  const auto count = static_cast<int16_t>(items.size());
  std::memcpy(out.data(), &count, sizeof count);
  for (const std::string& item : items) {
    out.push_back(static_cast<uint8_t>(item.size()));
    out.insert(out.end(), item.begin(), item.end());
  }
  return out;
}

std::u16string Uni(VString& text) {
  std::u16string out;
  // VString positions run from 1 to GetLength, so an empty string gives an empty result.
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(text.GetCharAt(i));
  return out;
}

/// The plug-in's resource file as a set in memory, made the package's for
/// the test.
class PlugInResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old file has to be read before SetResourceFile replaces it, or TearDown would have
    // nothing to go back to.
    saved_ = VPackage::GetResourceFile();
    image_ = gMemoryManager->NewHandle(0, 0);
    set_ = std::make_unique<VMemoryResourceSet>(image_, true);
    VPackage::SetResourceFile(set_.get());
  }
  // Undoes SetUp in reverse: the package lets go of the set before the set is destroyed, and the
  // set goes before the handle it was built on.
  void TearDown() override {
    VPackage::SetResourceFile(saved_);
    set_.reset();
    gMemoryManager->DisposeHandle(image_);
  }

  /// An empty set again, for the next case of a table.
  void Fresh() {
    // TearDown must run first. With SetUp alone, saved_ would take the test's own set for the
    // original file.
    TearDown();
    SetUp();
  }
  // Adds the resource that gives a package its name and, from ten bytes of data on, its resource
  // id. A failed ASSERT_EQ leaves only this helper; the calling test goes on with the failure
  // recorded.
  void AddPackage(int16_t id, const char* name, const Bytes& data) {
    VUniStr255 text;
    text.SetFromWinCString(name);
    ASSERT_EQ(
        set_->AddResource(kPackageType, id, &text, data.data(), static_cast<int32_t>(data.size())),
        id);
  }
  void AddRoutineNames(int16_t id, const std::vector<std::string>& names) {
    const Bytes data = NativeStrList(names);
    ASSERT_EQ(
        set_->AddResource(kStrList, id, nullptr, data.data(), static_cast<int32_t>(data.size())),
        id);
  }
  /// The selectors of 0 to 6 that the package takes for area routines.
  static std::vector<int32_t> AreaRoutines(VPackage& package) {
    // Selectors are tried in rising order, so the expected lists in the tables must be sorted too.
    std::vector<int32_t> found;
    for (int32_t selector = 0; selector <= 6; ++selector)
      if (package.IsAreaRoutine(selector)) found.push_back(selector);
    return found;
  }

  std::unique_ptr<VMemoryResourceSet> set_;

 private:
  // The file that was in force before the test; null is put back just like any other value.
  VResourceFile* saved_ = nullptr;
  // Stays the fixture's to dispose of, after set_ has gone.
  VMemoryHandle image_ = 0;
};

// --- Construction ----------------------------------------------------------------

using VPackageConstruction = PlugInResources;

// Routines are numbered by their place in the list, counting from 1. In the first case "_x" is
// item 2 and "%y" item 4, which gives {2, 4}; the empty item 5 ends the scan, so "_z" at 6 is not
// found.
TEST_F(VPackageConstruction, RoutineNamesMarkedWithAnUnderscoreOrPercentAreAreaRoutines) {
  struct Case {
    const char* name;
    std::vector<std::string> names;  // empty: no list at all
    std::vector<int32_t> areaRoutines;
  };
  const Case kCases[] = {
      {"items after an empty one are never read", {"a", "_x", "c", "%y", "", "_z"}, {2, 4}},
      {"the first routine", {"_Sheet Area", "SA Run"}, {1}},
      {"a mark elsewhere in the name does not count", {"a_", "b%", " _c"}, {}},
      {"an empty first item ends the scan at once", {"", "_x"}, {}},
      {"no list", {}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The cases reuse one resource id, so each needs an empty set to add to.
    Fresh();
    // Two bytes of data are too few to carry a resource id, so the names are looked up under the
    // resource's own id, 300.
    AddPackage(kPackageId, "TestPack", {0, 0});
    if (!c.names.empty()) AddRoutineNames(kPackageId, c.names);
    VPackage package(nullptr);
    EXPECT_EQ(AreaRoutines(package), c.areaRoutines);
  }
}

// The upper half of the selector is ignored: 0x00010002 and the negative 0xFFFF0002 both come down
// to 2, which is "_x". 0x00020001 comes down to 1, the unmarked "a", although its upper half is 2.
TEST_F(VPackageConstruction, AreaRoutinesAreMatchedOnTheSelectorsLow16Bits) {
  AddPackage(kPackageId, "TestPack", {0, 0});
  AddRoutineNames(kPackageId, {"a", "_x"});
  VPackage package(nullptr);
  EXPECT_TRUE(package.IsAreaRoutine(0x00010002));
  EXPECT_TRUE(package.IsAreaRoutine(static_cast<int32_t>(0xFFFF0002)));
  EXPECT_FALSE(package.IsAreaRoutine(0x00020001));
  EXPECT_FALSE(package.IsAreaRoutine(0x00010000)) << "the table's end mark is no routine";
}

// The id at offset 8 is read high byte first and signed, unlike the count in the string list: 0x01
// 0x90 is 0x0190 = 400, and 0xFF 0xFE is -2. Bytes before and after those two do not matter.
TEST_F(VPackageConstruction, TheResourceIdComesFromAPackageResourceOfTenBytesOrMore) {
  struct Case {
    const char* name;
    Bytes data;
    int32_t resourceId;
  };
  const Case kCases[] = {
      {"9 bytes: the resource's own id", Bytes(9, 0x11), kPackageId},
      {"10 bytes: the 16 bits at 8", {0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x90}, 400},
      {"more: the 16 bits at 8", {9, 9, 9, 9, 9, 9, 9, 9, 0xFF, 0xFE, 7, 7}, -2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Fresh();
    AddPackage(kPackageId, "TestPack", c.data);
    // The routine names live under the resource id, whichever it is.
    AddRoutineNames(static_cast<int16_t>(c.resourceId), {"a", "_x"});
    VPackage package(nullptr);
    EXPECT_EQ(package.GetResourceID(), c.resourceId);
    EXPECT_EQ(Uni(package.GetName()), u"TestPack");
    // Finding routine 2 proves that the names were looked up under the expected id, since the list
    // was added under that id alone.
    EXPECT_EQ(AreaRoutines(package), std::vector<int32_t>{2});
  }
}

// The set is left empty on purpose. The package can still be constructed and answers -1, an empty
// name and no area routine.
TEST_F(VPackageConstruction, WithoutAPackageResourceTheNameIsEmpty) {
  VPackage package(nullptr);
  EXPECT_EQ(package.GetResourceID(), -1);
  EXPECT_EQ(package.GetName().GetLength(), 0);
  EXPECT_FALSE(package.IsAreaRoutine(1));
}

// The level is compared as a signed 16-bit number: -1 gets no answer, though its bits read as
// unsigned would be 65535, far above 0x600. 0x5FF and 0x600 mark the two sides of the limit.
TEST_F(VPackageConstruction, TheStartupRecordGetsTheAnswerFromInterfaceLevel0x600On) {
  struct Case {
    int16_t level;
    bool answered;
  };
  const Case kCases[] = {{0x5FF, false}, {0x600, true}, {0x7FFF, true}, {-1, false}, {0, false}};
  AddPackage(kPackageId, "TestPack", {0, 0});
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.level);
    // One byte in, so that nothing is read as an aligned field.
    std::array<uint8_t, 21> bytes;
    // The fill makes a stray write visible. The record starts at index 1 and has 20 bytes, so its
    // last field ends exactly at the end of the array.
    bytes.fill(0xAB);
    uint8_t* record = bytes.data() + 1;
    std::memcpy(record, &c.level, sizeof c.level);
    // Taken after the level is stored, so that the only difference allowed later is the answer.
    const std::array<uint8_t, 21> before = bytes;
    VPackage package(record);

    std::array<uint8_t, 21> expected = before;
    if (c.answered) {
      const int32_t answer = 0x660;
      // The answer is a 32-bit value at offset 16 of the record, which is index 17 to 20 here.
      // Comparing whole arrays also shows that nothing else was touched.
      std::memcpy(expected.data() + 1 + 16, &answer, sizeof answer);
    }
    EXPECT_EQ(bytes, expected);
  }
}

// --- Dispatch -----------------------------------------------------------------------

/// Records which slots the dispatch reaches and with what.
class RecordingPackage : public VPackage {
 public:
  RecordingPackage() : VPackage(nullptr) {}

  bool Startup() override {
    Note("Startup");
    return true;
  }
  void Shutdown() override { Note("Shutdown"); }
  void CallRoutine(int32_t selector, void* parameters, int32_t* result) override {
    // The call is noted before the hook runs, so it is on record whatever the hook does.
    Note("CallRoutine " + std::to_string(selector));
    if (routine) routine(parameters, result);
  }
  void AfterCloseDetachedWindows(int32_t closed) override {
    Note("AfterClose " + std::to_string(closed));
  }
  // The arguments come from two places: first, second and third from the notice record, value from
  // the result cell.
  void DoNotice206(int32_t first, int16_t second, int32_t value, int32_t third) override {
    Note("206 " + Numbers(first, second, value, third));
  }
  bool AnswerNotice205(int32_t first, int16_t second, int32_t* answer, int32_t* extra) override {
    Note("205 " + Numbers(first, second));
    // Falling back on the base class lets a test see the default answer while the call is still
    // recorded.
    if (!answers205) return VPackage::AnswerNotice205(first, second, answer, extra);
    *answer = 77;
    *extra = -99;
    return true;
  }
  void DoNotice207(int32_t first, int16_t second, int32_t value, int32_t third) override {
    Note("207 " + Numbers(first, second, value, third));
  }
  void DoNotice201() override { Note("201"); }
  void DoNotice202() override { Note("202"); }
  void DoNotice3(int32_t value) override { Note("3 " + std::to_string(value)); }
  void DoNotice4(int32_t value) override { Note("4 " + std::to_string(value)); }

  std::vector<std::string> calls;
  bool answers205 = false;
  std::function<void(void*, int32_t*)> routine;

 private:
  void Note(const std::string& call) { calls.push_back(call); }
  // Joins the values with single spaces, the blank being added only once there is text before it:
  // 70000, -3, 31, -8 gives "70000 -3 31 -8".
  template <class... Values>
  static std::string Numbers(Values... values) {
    std::string text;
    ((text += (text.empty() ? "" : " ") + std::to_string(values)), ...);
    return text;
  }
};

using VPackageDispatch = PlugInResources;

// Negative selectors are notices; the others are first checked against the area routines. A
// language routine receives the selector whole: 0x00010003 arrives as 65539, although 0x00010002
// is recognised as area routine 2 by its low half.
TEST_F(VPackageDispatch, SelectorsReachNoticesAreaRoutinesOrTheRoutineSlot) {
  AddPackage(kPackageId, "TestPack", {0, 0});
  AddRoutineNames(kPackageId, {"a", "_x", "c"});
  struct Case {
    int32_t selector;
    std::vector<std::string> calls;
  };
  const Case kCases[] = {
      {1, {"CallRoutine 1"}},
      {3, {"CallRoutine 3"}},
      {0, {"CallRoutine 0"}},
      {0x00010003, {"CallRoutine 65539"}},
      {2, {}},           // an area routine: not a language routine
      {0x00010002, {}},  // the same routine
      {-2, {"Shutdown"}},
      {-220, {"Shutdown"}},
      {-999, {}},  // a notice nobody knows
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.selector);
    // The list of calls grows with every dispatch, so each case starts with a new package.
    RecordingPackage package;
    // A value that no slot writes here, so a changed cell would mean that Dispatch itself had
    // written to it.
    int32_t result = 5;
    package.Dispatch(c.selector, nullptr, &result);
    EXPECT_EQ(package.calls, c.calls);
    EXPECT_EQ(result, 5);
  }
}

// The resource set is empty, so 7 cannot be an area routine and reaches CallRoutine, where the
// hook changes both the port and the device. Dispatch has to put both back.
TEST_F(VPackageDispatch, ThePortAndDeviceAreRestoredWhateverTheRoutineDid) {
  const w32::HDC dcA = w32::CreateCompatibleDC(w32::HDC());
  const w32::HDC dcB = w32::CreateCompatibleDC(w32::HDC());
  const ToolboxPort before = tbport::NewPort(dcA);
  const ToolboxPort other = tbport::NewPort(dcB);
  const tbport::ToolboxDevice offscreen = tbport::hooks::NewDevice();
  tbport::SetPort(before);
  // Read just before the dispatch, as the state that must come back.
  const tbport::ToolboxDevice device = tbport::GetGDevice();

  RecordingPackage package;
  package.routine = [&](void*, int32_t*) {
    tbport::SetPort(other);
    tbport::SetGDevice(offscreen);
  };
  package.Dispatch(7, nullptr, nullptr);
  // Shows that the hook really ran; without that, the two checks below would pass with nothing
  // having been changed.
  ASSERT_EQ(package.calls, std::vector<std::string>{"CallRoutine 7"});
  EXPECT_EQ(tbport::GetPort(), before);
  EXPECT_EQ(tbport::GetGDevice(), device);

  // The ports go before the device contexts they were created on.
  tbport::DisposePort(before);
  tbport::DisposePort(other);
  tbport::hooks::ResetDevices();
  w32::DeleteDC(dcA);
  w32::DeleteDC(dcB);
}

// --- Notices ------------------------------------------------------------------------

using VPackageNotices = PlugInResources;

// Two notices up and one down leave 1 + 1 - 1 = 1. Each notice must also reach its own slot, in
// the order sent.
TEST_F(VPackageNotices, TheBalanceCounts201UpAnd202Down) {
  RecordingPackage package;
  for (const int32_t notice : {-201, -201, -202}) package.Dispatch(notice, nullptr, nullptr);
  EXPECT_EQ(package.GetNoticeBalance(), 1);
  EXPECT_EQ(package.calls, (std::vector<std::string>{"201", "201", "202"}));
}

/// A notice record placed one byte into its buffer: i32 at 0, i16 at 4 and
/// i32 at 6, none of them aligned.
struct NoticeRecord {
  NoticeRecord(int32_t first, int16_t second, int32_t third) {
    // The fields take 10 bytes from index 1 on, so the fill survives at index 0 and 11 and shows a
    // write outside the record.
    bytes.fill(0xEE);
    std::memcpy(At(0), &first, 4);
    std::memcpy(At(4), &second, 2);
    std::memcpy(At(6), &third, 4);
  }
  uint8_t* At(int32_t offset) { return bytes.data() + 1 + offset; }
  int32_t Third() {
    int32_t value;
    // Copied rather than read through a pointer, because the field lies at an odd offset in the
    // buffer.
    std::memcpy(&value, At(6), 4);
    return value;
  }
  std::array<uint8_t, 12> bytes;
};

// The two answers go to different places: the first to the result cell, the second over the
// record's third field. Without an answer both become 0, so 555 must not survive in any case. A
// null result cell drops the first answer and leaves the second as it was.
TEST_F(VPackageNotices, Notice205WritesTheAnswerOrZeros) {
  struct Case {
    const char* name;
    bool answers;
    bool resultCell;
    int32_t result;
    int32_t extra;
  };
  const Case kCases[] = {
      {"default", false, true, 0, 0},
      {"answered", true, true, 77, -99},
      {"answered, no result cell", true, false, 0, -99},
      {"default, no result cell", false, false, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordingPackage package;
    package.answers205 = c.answers;
    NoticeRecord record(-123456, -7, 555);
    // With no cell passed, this value has to stay, which the check below uses.
    int32_t cell = 4242;
    package.Dispatch(-205, record.At(0), c.resultCell ? &cell : nullptr);
    EXPECT_EQ(package.calls, std::vector<std::string>{"205 -123456 -7"});
    EXPECT_EQ(record.Third(), c.extra);
    EXPECT_EQ(cell, c.resultCell ? c.result : 4242);
    EXPECT_EQ(record.bytes[0], 0xEE);
    EXPECT_EQ(record.bytes[11], 0xEE);
  }
}

// The result cell is input here: its 31 is passed on as the value, or 0 when there is no cell.
// Neither the cell nor the record is written. 70000 does not fit in 16 bits, so a first field cut
// short would show up in the text.
TEST_F(VPackageNotices, Notices206And207ReachOnlyTheirOwnOperation) {
  struct Case {
    int32_t selector;
    bool resultCell;
    const char* call;
  };
  const Case kCases[] = {
      {-206, true, "206 70000 -3 31 -8"},
      {-207, true, "207 70000 -3 31 -8"},
      {-206, false, "206 70000 -3 0 -8"},
      {-207, false, "207 70000 -3 0 -8"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.call);
    RecordingPackage package;
    NoticeRecord record(70000, -3, -8);
    int32_t cell = 31;
    package.Dispatch(c.selector, record.At(0), c.resultCell ? &cell : nullptr);
    EXPECT_EQ(package.calls, std::vector<std::string>{c.call});
    EXPECT_EQ(cell, 31);
    EXPECT_EQ(record.Third(), -8);
  }
}

// One cell serves all three notices, so their order matters. Notice 205 replaces the 3 with its
// answer 77, and 206 and 207 then read that 77. The second answer, -99, has no record to go to.
TEST_F(VPackageNotices, NoticeRecordsThatAreMissingReadAsZeros) {
  RecordingPackage package;
  package.answers205 = true;
  int32_t cell = 3;
  for (const int32_t notice : {-205, -206, -207}) package.Dispatch(notice, nullptr, &cell);
  EXPECT_EQ(package.calls, (std::vector<std::string>{"205 0 0", "206 0 0 77 0", "207 0 0 77 0"}));
}

// The parameter pointer is itself the number and must not be followed. Going through intptr_t
// keeps the sign, so -17 arrives as -17.
TEST_F(VPackageNotices, Notices3And4CarryTheirValueInPlaceOfParameters) {
  RecordingPackage package;
  package.Dispatch(-3, reinterpret_cast<void*>(intptr_t{-17}), nullptr);
  package.Dispatch(-4, reinterpret_cast<void*>(intptr_t{2}), nullptr);
  EXPECT_EQ(package.calls, (std::vector<std::string>{"3 -17", "4 2"}));
}

/// A detached window that counts its deletion and, when told to, leaves
/// the package's list in its destructor as windows do.
class DetachedPane : public VPane {
 public:
  DetachedPane(VPackage& package, int32_t* deleted, bool leaves)
      : VPane(nullptr, nullptr), package_(package), deleted_(deleted), leaves_(leaves) {
    package_.AddDetachedWindow(this);
  }
  ~DetachedPane() override {
    // Counted before the pane leaves the list, and in both modes, so that a second deletion or a
    // skipped one would change the total.
    ++*deleted_;
    if (leaves_) package_.RemoveDetachedWindow(this);
  }

 private:
  // Must still be alive when the pane is deleted if leaves_ is true, because the destructor then
  // calls it.
  VPackage& package_;
  int32_t* deleted_;
  bool leaves_;
};

// The list shrinks during the deletions in one run and keeps its entries in the other. Both must
// end with three deletions and a report of 3, after the notice's own slot has been called.
TEST_F(VPackageNotices, Notice4With1DeletesEveryDetachedWindowAndReportsTheCount) {
  for (const bool leaves : {true, false}) {
    SCOPED_TRACE(leaves ? "windows leave the list" : "windows do not leave the list");
    RecordingPackage package;
    int32_t deleted = 0;
    // Nothing here deletes the panes: the dispatch does, so they have to come from new.
    for (int32_t i = 0; i < 3; ++i) new DetachedPane(package, &deleted, leaves);
    package.Dispatch(-4, reinterpret_cast<void*>(intptr_t{1}), nullptr);
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(package.calls, (std::vector<std::string>{"4 1", "AfterClose 3"}));
  }
}

// A null parameter is the value 0, which leaves the pane alive and still listed as kind 3.
TEST_F(VPackageNotices, Notice4WithAnotherValueOrNoWindowsClosesNothing) {
  RecordingPackage package;
  int32_t deleted = 0;
  auto* pane = new DetachedPane(package, &deleted, true);
  package.Dispatch(-4, nullptr, nullptr);
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(package.GetInstanceKind(pane), 3);
  // The pane takes itself off the list here. The next notice has the closing value 1 but finds no
  // window, so no "AfterClose" line follows.
  delete pane;

  package.Dispatch(-4, reinterpret_cast<void*>(intptr_t{1}), nullptr);
  EXPECT_EQ(package.calls, (std::vector<std::string>{"4 0", "4 1"}));
}

// --- Instance lists ------------------------------------------------------------------

using VPackageInstances = PlugInResources;

// Kinds 1 to 5 stand for the five lists; 0 answers for a pane in none of them and for null. After
// its removal a pane must be back at 0.
TEST_F(VPackageInstances, AnInstancesKindIsTheListItIsIn) {
  VPackage package(nullptr);
  VPane design(nullptr, nullptr), window(nullptr, nullptr), detached(nullptr, nullptr),
      output(nullptr, nullptr), printing(nullptr, nullptr), stranger(nullptr, nullptr);
  package.AddDesignInstance(&design);
  package.AddAreaWindow(&window);
  package.AddDetachedWindow(&detached);
  package.AddOutputInstance(&output);
  package.AddPrintingInstance(&printing);
  struct Case {
    VPane* instance;
    int32_t kind;
  };
  const Case kCases[] = {{&design, 1},   {&window, 2},   {&detached, 3}, {&output, 4},
                         {&printing, 5}, {&stranger, 0}, {nullptr, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(package.GetInstanceKind(c.instance), c.kind);
  }

  package.RemoveDesignInstance(&design);
  package.RemoveAreaWindow(&window);
  package.RemoveDetachedWindow(&detached);
  package.RemoveOutputInstance(&output);
  package.RemovePrintingInstance(&printing);
  for (VPane* pane : {&design, &window, &detached, &output, &printing})
    EXPECT_EQ(package.GetInstanceKind(pane), 0);
}

// The package does not own its instances. The pane is made with leaves false because it is deleted
// after the package, when there is no list left to leave.
TEST_F(VPackageInstances, TheDestructorLeavesTheInstancesAlive) {
  int32_t deleted = 0;
  auto package = std::make_unique<VPackage>(nullptr);
  auto* pane = new DetachedPane(*package, &deleted, false);
  package.reset();
  EXPECT_EQ(deleted, 0);
  delete pane;
}

}  // namespace

}  // namespace vpackage_test
