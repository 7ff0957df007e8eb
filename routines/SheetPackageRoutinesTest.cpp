/*
 * Calls the package's routines through parameter blocks, as the host would, and checks what comes
 * back: the result cell and buffer, the last error, the error method's calls and the alerts. A
 * failing routine throws an error number; CallRoutine catches it and reports it to the error
 * method, in an alert, or by keeping it for routine 3. The last error, the failing window, the
 * error method and the remap flag live in the package from one call to the next, so the order of
 * calls within a test matters. Later tests call the package directly for references, error
 * numbers, names, paths and window creation.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/DocumentFileServices.h"
#include "document/SheetDesignPlugIn.h"
#include "document/printing/PrintingPlugIn.h"
#include "foundation/strings/VUniStr.h"
#include "platform/tbport/Memory.h"
#include "platform/win32/GlobalMemory.h"
#include "plugin/VAreaPaneKind1.h"
#include "plugin/VAreaPaneKind5.h"
#include "plugin/VDockWindow.h"
#include "routines/CellRoutines.h"
#include "routines/RoutineTestSupport.h"
#include "testing/host/HostValueCodec.h"

namespace sheet_package_routines_test {

namespace {

using routine_testing::RoutineBlock;

// Cells of column 0 and of row 0, which no packing of a column and a row
// gives (row 0 packs to every bit).
constexpr int32_t kColumn0 = static_cast<int32_t>(0xFFFF0000);
// With routine 53 this row fails with error 61, which maps to message 3; kColumn0 fails with 60,
// message 2.
constexpr int32_t kRow0 = 0x0000FFFF;

// Keeps the low byte of each character, so it suits the plain ASCII texts of these tests.
std::string Narrow(VString& text) {
  std::string out;
  // VString counts its characters from 1 to GetLength().
  for (int32_t i = 1; i <= text.GetLength(); ++i)
    out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

// The package takes its strings as VString&, so a caller keeps the result in a named variable
// before passing it on.
VUniStr255 Wide(const std::string& text) {
  VUniStr255 wide;
  wide.SetFromCString8(text.c_str(), 1);
  return wide;
}

// Texts of the plug-in's lists the tests name.
const std::string kErrorText1 = "The field cannot be opened.";
// Item 60 of the error texts reads the same as item 2 of the messages, so a test has to compare
// the number as well to tell a mapped report from an unmapped one.
const std::string kErrorText60 = "The column lies outside the area.";
const std::string kMessage2 = "The column lies outside the area.";
const std::string kMessage3 = "The row lies outside the area.";
// Errors 14 to 17 share this message, so it cannot tell a missing area (14) from a window of the
// other edition (16).
const std::string kMessage27 = "The area cannot be used.";
// The answer for an error of 1 to 87 that no range lists, such as 1.
const std::string kMessage41 = "The routine could not be carried out.";

/// What the error method received.
struct Handled {
  // Reference of the failing window; 0 when the failure belongs to no window.
  int32_t window = 0;
  // The error number itself, or the message number once the remap flag is set.
  int32_t number = 0;
  std::string message;
  // Lets a test compare the whole list at once, so a call too many or too few fails it too.
  bool operator==(const Handled&) const = default;
};

class SheetPackageRoutinesTest : public routine_testing::RoutineTest {
 protected:
  // Defines the method in the host but does not install it: the package reports to it only after
  // InstallHandler or SetErrorMethod has named it.
  SheetPackageRoutinesTest() {
    host_.Methods().Define("OnErr", [this](standin::MethodCall& call) {
      // The arguments count from 1, in the order in which ReportRoutineError passes them: window,
      // number, text.
      handled_.push_back({call.Arg(1).number, call.Arg(2).number, call.Arg(3).text});
    });
  }

  // Goes through routine 87, so a name that is not empty also sets the remap flag. A test that
  // wants unmapped numbers has to call SetErrorMethod instead.
  void InstallHandler(const std::string& name = "OnErr") {
    RoutineBlock block;
    block.Text(name);
    Call(87, block);
  }
  /// Routine 53 on a cell of column 0: error 60 through the area.
  void FailWithColumn0() {
    RoutineBlock block;
    block.Area(AreaToken()).Long(kColumn0);
    Call(53, block);
  }
  /// Error 34, which no routine raises, handed to the report as if a
  /// routine of the area had failed with it.
  void Inject34() {
    // ReportRoutineError reads the window from the package. No bracket runs here to record it, so
    // it is set by hand.
    Package().SetErrorWindow(AreaToken());
    Package().ReportRoutineError(53, 34, nullptr, nullptr);
  }
  // Fails with 1 before an area is looked up, so the failing window stays at the 0 that
  // CallRoutine stored.
  void CallRoutine113() {
    RoutineBlock block;
    block.Call(Package(), 113);
  }
  /// Routine 3 on the package's last error (reference 0) or an area's.
  std::pair<int32_t, std::string> LastError(uint32_t reference = 0) {
    RoutineBlock block;
    // The junk shows that routine 3 clears its text parameter even when there is no message to put
    // there.
    block.Text("junk").Area(reference);
    Call(3, block);
    return {block.Cell(), block.TextAt(1)};
  }

  std::vector<Handled> handled_;
};

// --- Dispatch and the error report ------------------------------------------

TEST_F(SheetPackageRoutinesTest, UnknownRoutineNumbersAlertUnlessTheHostKnowsTheNumber) {
  // One number below the host's routine numbers and two above them; outside that range a failure
  // without an error method raises an alert.
  for (int32_t routine : {0, 113, 70000}) {
    SCOPED_TRACE(routine);
    host_.ClearAlerts();
    RoutineBlock block;
    block.Call(Package(), routine);
    // The alert shows the raw error number and its error text, never the mapped message; \r is the
    // carriage return put between them.
    EXPECT_EQ(host_.Alerts(), std::vector<std::string>{"Error: 1\r" + kErrorText1});
    EXPECT_EQ(Package().GetLastError(), 1);
  }
  host_.ClearAlerts();
  RoutineBlock block;
  block.Call(Package(), 1);
  EXPECT_TRUE(host_.Alerts().empty()) << "1 lies among the host's routine numbers";
  // Error 1 stands in no range of the table, so routine 3 answers the last message, 41.
  EXPECT_EQ(LastError(), std::make_pair(41, kMessage41));
}

TEST_F(SheetPackageRoutinesTest, TheErrorMethodReceivesTheWindowTheNumberAndItsText) {
  const auto window = static_cast<int32_t>(AreaToken());
  const std::function<void()> failWithColumn0 = [this] { FailWithColumn0(); };
  struct Case {
    const char* name;
    bool remap;
    std::function<void()> fail;
    Handled expected;
  };
  // The package starts without the remap flag; the routine sets it for
  // good.
  const Case cases[] = {
      {"60 as it is", false, failWithColumn0, {window, 60, kErrorText60}},
      {"remapped 60", true, failWithColumn0, {window, 2, kMessage2}},
      {"remapped 34, which no message explains", true, [this] { Inject34(); }, {window, 0, ""}},
      {"remapped 1 of an unknown routine, no window", true, [this] { CallRoutine113(); },
       {0, 41, kMessage41}},
  };
  // The cases depend on their order: InstallHandler sets the remap flag and nothing here clears
  // it, so the unmapped case has to come first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    handled_.clear();
    host_.ClearAlerts();
    if (c.remap) {
      InstallHandler();
    } else {
      // The package's own installation leaves the remap flag as it was.
      VUniStr255 name = Wide("OnErr");
      Package().SetErrorMethod(name);
    }
    ASSERT_EQ(Package().RemapsErrors(), c.remap);
    c.fail();
    // Error 34 maps to 0, and item 0 gives an empty text, yet the method is still called, with
    // number 0.
    EXPECT_EQ(handled_, std::vector<Handled>{c.expected});
    // An installed method takes the place of the alert, even for routine 113, which would raise
    // one without it.
    EXPECT_TRUE(host_.Alerts().empty());
  }
}

// WriteEmptyResult chooses by the result kind in the routine's signature. Each buffer starts with
// old content, so a result that was not written would show.
TEST_F(SheetPackageRoutinesTest, WithAnErrorMethodAFailedRoutineAnswersItsEmptyResult) {
  InstallHandler();
  // Text: the length byte only.
  RoutineBlock text;
  // Stands for the length byte of an older text of three characters.
  text.Buffer()[0] = 3;
  text.Area(AreaToken()).Long(kColumn0);
  Call(31, text);
  EXPECT_EQ(text.Buffer()[0], 0);

  // Host text: the old characters go, once.
  RoutineBlock hostText;
  // The host text record is a 2-byte length followed by a 4-byte handle. The handle starts at
  // offset 2, so it is copied bytewise.
  const ToolboxHandle old = tbport::NewHandle(3);
  const int16_t length = 3;
  std::memcpy(hostText.Buffer().data(), &length, 2);
  std::memcpy(hostText.Buffer().data() + 2, &old, 4);
  hostText.Area(AreaToken()).Long(kRow0).Long(99);
  // Counted after the old handle is allocated: one block fewer after the call means that the
  // handle was freed exactly once and nothing took its place.
  const size_t live = w32::hooks::LiveBlockCount();
  Call(52, hostText);
  EXPECT_EQ(hostText.HostTextLength(), 0);
  EXPECT_EQ(hostText.HostTextHandle(), 0u);
  EXPECT_EQ(w32::hooks::LiveBlockCount(), live - 1);
  EXPECT_EQ(hostText.LongAt(3), 99);

  // Date: six zero bytes.
  RoutineBlock date;
  // A filler other than zero makes both the bytes written and the end of the record visible: bytes
  // 0 to 5 become zero, byte 6 keeps 0x55.
  date.Buffer().fill(0x55);
  date.Area(AreaToken()).Long(kColumn0);
  Call(76, date);
  EXPECT_EQ(date.DateResult(), (std::array<int16_t, 3>{0, 0, 0}));
  EXPECT_EQ(date.Buffer()[6], 0x55) << "no more than the record";

  // Pictures (routines still to come fail with 1): a picture the host can
  // take and free.
  for (int32_t routine : {72, 81}) {
    SCOPED_TRACE(routine);
    RoutineBlock picture;
    picture.Area(AreaToken()).Long(0).Long(0).Integer(0);
    Call(routine, picture);
    // A picture comes back as a handle in the long result cell.
    const auto handle = static_cast<ToolboxHandle>(picture.Cell());
    // 2 bytes of size, 8 of frame and 2 of end opcode make the 12.
    ASSERT_EQ(tbport::GetHandleSize(handle), 12) << "a size word, a frame and the end";
    int16_t size = 0;
    std::memcpy(&size, tbport::HLock(handle), 2);
    tbport::HUnlock(handle);
    EXPECT_EQ(size, 12);
    // The receiver owns the picture, so the test frees it in the host's place.
    tbport::DisposeHandle(handle);
  }
  // One text, one host text, one date and two pictures.
  EXPECT_EQ(handled_.size(), 5u) << "each failure reached the method";
}

// Without a method the report returns before WriteEmptyResult, so the old length byte stays.
// Routine 31 is one the host knows, hence no alert either.
TEST_F(SheetPackageRoutinesTest, WithoutAnErrorMethodAFailedRoutineLeavesTheHostsBuffer) {
  RoutineBlock text;
  text.Buffer()[0] = 3;
  text.Area(AreaToken()).Long(kColumn0);
  Call(31, text);
  EXPECT_EQ(text.Buffer()[0], 3);
  EXPECT_EQ(Package().GetLastError(), 60);
  EXPECT_TRUE(host_.Alerts().empty());
}

TEST_F(SheetPackageRoutinesTest, RoutineThreeReadsTheLastFailureMapped) {
  FailWithColumn0();
  EXPECT_EQ(LastError(), std::make_pair(2, kMessage2));
  // CallRoutine resets the last error before every routine but 3, so asking twice gives the same
  // answer.
  EXPECT_EQ(LastError(), std::make_pair(2, kMessage2)) << "routine 3 clears nothing";
  // With a reference, routine 3 reads the error kept in the area instead of the package's.
  EXPECT_EQ(LastError(AreaToken()), std::make_pair(2, kMessage2)) << "the area's own";

  RoutineBlock row;
  row.Area(AreaToken()).Long(kRow0);
  Call(53, row);
  EXPECT_EQ(LastError(), std::make_pair(3, kMessage3));

  RoutineBlock success;
  success.Area(AreaToken()).Long(PackCellReference(1, 1));
  Call(53, success);
  // The successful call cleared both records: CallRoutine reset the package's error, and the
  // bracket reset the area's on entry.
  EXPECT_EQ(LastError(), std::make_pair(0, std::string()));
  EXPECT_EQ(LastError(AreaToken()), std::make_pair(0, std::string()));

  // A reference that names nothing answers 14 mapped, and is no failure of
  // routine 3 itself.
  FailWithColumn0();
  // The 14 is a local value inside routine 3 and is not stored, which is why the package still
  // holds 60 below.
  EXPECT_EQ(LastError(AreaToken() + 100000), std::make_pair(27, kMessage27));
  // AreaFromReference accepts the Talo window id alone, so a Lumo window counts as no area and
  // gives 14, where the bracket throws 16.
  EXPECT_EQ(LastError(LumoToken()), std::make_pair(27, kMessage27));
  EXPECT_EQ(Package().GetLastError(), 60);
  EXPECT_TRUE(host_.Alerts().empty());
}

TEST_F(SheetPackageRoutinesTest, RoutineEightySevenKeepsThirtyOneCharactersAndTheRemapFlag) {
  const std::string longName = "OnErr" + std::string(40, 'x');
  // The full name has 45 characters. The host knows it by its first 31, so the call arrives only
  // if the package cut the name at the same place.
  host_.Methods().Define(longName.substr(0, 31), [this](standin::MethodCall& call) {
    handled_.push_back({call.Arg(1).number, call.Arg(2).number, "cut"});
  });
  InstallHandler(longName);
  FailWithColumn0();
  ASSERT_EQ(handled_.size(), 1u);
  // OnErr is defined as well; this text tells which of the two methods ran.
  EXPECT_EQ(handled_[0].message, "cut");

  // An empty name removes the method; the flag stays set.
  InstallHandler("");
  EXPECT_TRUE(Package().RemapsErrors());
  handled_.clear();
  FailWithColumn0();
  EXPECT_TRUE(handled_.empty());
  // Routine 3 maps its number by itself, whatever the remap flag or the error method.
  EXPECT_EQ(LastError(), std::make_pair(2, kMessage2));
}

// --- The parameter block -----------------------------------------------------

TEST_F(SheetPackageRoutinesTest, StorageTheHostDidNotGiveFailsWithOneAndIsNotWritten) {
  // A declared parameter without storage.
  RoutineBlock colour;
  // The third parameter is declared by the routine, but the block gives it no storage.
  colour.Integer(1).Integer(2).Missing();
  Call(15, colour);
  EXPECT_EQ(Package().GetLastError(), 1);
  EXPECT_EQ(colour.Cell(), colour.ResultToken()) << "the cell keeps the host's token";

  RoutineBlock entry;
  entry.Area(AreaToken()).Long(0).Missing();
  Call(51, entry);
  EXPECT_EQ(Package().GetLastError(), 1);
  // The failed entry leaves no trace: no cell was made, and the window counts no running routine.
  EXPECT_EQ(Area().GetCell(1, 1), nullptr);
  EXPECT_EQ(Window().runningRoutines, 0);

  // An answer whose buffer the cell's token does not name.
  RoutineBlock answer;
  answer.Area(AreaToken()).Long(0);
  // The buffer still exists, but the token in the cell no longer leads to it; the 7 written next
  // must survive the call.
  answer.LoseResultBuffer();
  answer.Buffer()[0] = 7;
  Call(53, answer);
  EXPECT_EQ(Package().GetLastError(), 1);
  EXPECT_EQ(answer.Buffer()[0], 7);

  // No block at all for a routine that declares parameters.
  RoutineBlock none;
  // Not even the block is there, so the check has to fail before a parameter is read through it.
  none.CallWithoutBlock(Package(), 94);
  EXPECT_EQ(Package().GetLastError(), 1);

  // Parameters the routine never reads may be missing.
  RoutineBlock obsolete;
  obsolete.CallWithoutBlock(Package(), 85);
  EXPECT_EQ(Package().GetLastError(), 0);
  EXPECT_EQ(obsolete.Cell(), 0);
  RoutineBlock bracketOnly;
  bracketOnly.Area(AreaToken());
  Call(60, bracketOnly);
  EXPECT_EQ(Package().GetLastError(), 0);
  EXPECT_TRUE(host_.Alerts().empty());
}

TEST_F(SheetPackageRoutinesTest, ALongAnswerNeedsItsCell) {
  RoutineBlock block;
  // The routine itself would refuse these values with 60. Getting 1 instead shows that the missing
  // cell is noticed first.
  block.Integer(300).Integer(1);
  block.CallWithoutCell(Package(), 11);
  EXPECT_EQ(Package().GetLastError(), 1) << "not 60: the routine did not run";
}

// --- The bracket -----------------------------------------------------------------

TEST_F(SheetPackageRoutinesTest, TheBracketRefusesWhatIsNoTaloArea) {
  struct Case {
    const char* name;
    uint32_t reference;
    int32_t error;
  };
  VAreaPaneKind1 design(SheetArea::kTaloWindowId, nullptr);
  // Everything that leads to no document window with an area gives 14. The Lumo window does show
  // an area, so it gets as far as the edition check and gives 16.
  const Case cases[] = {
      {"no reference", 0, 14},
      {"a token that names nothing", AreaToken() + 100000, 14},
      {"the area's own pane", Area().GetPaneToken(), 14},
      {"a design instance", design.GetInstanceToken(), 14},
      {"a Lumo window", LumoToken(), 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // These routines enter through the same bracket, so each has to refuse a reference with the
    // same number.
    for (int32_t routine : {53, 60, 61, 62, 63, 83}) {
      SCOPED_TRACE(routine);
      RoutineBlock block;
      block.Area(c.reference).Long(0);
      Call(routine, block);
      EXPECT_EQ(Package().GetLastError(), c.error);
      // A refusal names no window, not even for the Lumo window, whose area was found.
      EXPECT_EQ(Package().GetErrorWindow(), 0u);
    }
  }
  // The edition check comes before the count goes up, so a refused window must not be left
  // counted.
  EXPECT_EQ(lumo_.runningRoutines, 0);
  // Routine 53 is left out because it needs a cell too; these five get by with the area alone.
  for (int32_t routine : {60, 61, 62, 63, 83}) {
    RoutineBlock block;
    block.Area(AreaToken());
    Call(routine, block);
    EXPECT_EQ(Package().GetLastError(), 0) << routine;
  }
}

TEST_F(SheetPackageRoutinesTest, TheBracketClearsTheAreasLastErrorAndNamesTheFailingWindow) {
  FailWithColumn0();
  EXPECT_EQ(Area().LastError(), 60);
  EXPECT_EQ(Package().GetErrorWindow(), AreaToken());
  RoutineBlock block;
  // A valid cell, so this call succeeds. The bracket clears the area's error on entry, while
  // CallRoutine has already cleared the failing window.
  block.Area(AreaToken()).Long(0);
  Call(53, block);
  EXPECT_EQ(Area().LastError(), 0);
  EXPECT_EQ(Package().GetErrorWindow(), 0u);
}

// Covers two ways out of a running routine: its own error, and a foreign exception from the host.
TEST_F(SheetPackageRoutinesTest, TheRunningRoutineCountComesDownOnEveryWayOut) {
  host_.Tables().AddTable(1, "T");
  host_.Tables().AddField(1, 1, standin::HostKind::kDate);
  // The host is asked the field's kind while the routine runs.
  std::vector<int32_t> seen;
  bool throwing = false;
  host_.Override(-12, [&](standin::BlockView block) {
    // Recorded from inside the routine, where the bracket must have raised the count to 1.
    seen.push_back(Window().runningRoutines);
    // CallRoutine catches LumoLanguageErrorKind alone, so this exception passes through to the
    // test; the count must come down all the same.
    if (throwing) throw std::runtime_error("the host gave up");
    block.SetI32(272, 4);
  });
  RoutineBlock refused;
  refused.Area(AreaToken()).Handle(0).Long(0).Integer(1).Integer(1);
  Call(59, refused);
  EXPECT_EQ(Package().GetLastError(), 78);
  EXPECT_EQ(Window().runningRoutines, 0);

  throwing = true;
  RoutineBlock thrown;
  thrown.Area(AreaToken()).Handle(0).Long(0).Integer(1).Integer(1);
  EXPECT_THROW(Call(59, thrown), std::runtime_error);
  EXPECT_EQ(Window().runningRoutines, 0);
  // The second 1 shows that the first call left nothing behind; a leaked count would read 2.
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 1}));
  // The override refers to local variables of this test and must be gone before they are.
  host_.Override(-12, {});
}

// --- Windows, names, paths and creation -----------------------------------------

TEST_F(SheetPackageRoutinesTest, AReferenceNamesItsWindow) {
  DocumentWindow inHostArea(SheetArea::kTaloWindowId, nullptr);
  VAreaPaneKind1 design(SheetArea::kTaloWindowId, nullptr);
  SheetDesignPlugIn sheetDesign(SheetArea::kTaloWindowId, nullptr);
  SheetPrintingPlugIn printing(SheetArea::kTaloWindowId, nullptr);
  VAreaPaneKind5 windowless(SheetArea::kTaloWindowId, nullptr);
  uint32_t stale = 0;
  {
    // Destroyed at the end of this scope, which leaves a token whose window no longer exists.
    DocumentWindow gone(SheetArea::kTaloWindowId);
    stale = gone.GetInstanceToken();
  }
  struct Case {
    const char* name;
    uint32_t reference;
    VDockWindow* window;
  };
  const Case cases[] = {
      {"an area window", inHostArea.GetInstanceToken(), &inHostArea},
      {"a detached window", AreaToken(), &Window()},
      {"a Lumo window", LumoToken(), &lumo_},
      {"a printing view", printing.GetInstanceToken(),
       dynamic_cast<VDockWindow*>(printing.GetWindow())},
      {"a printing view without a window", windowless.GetInstanceToken(), nullptr},
      {"a design instance", design.GetInstanceToken(), nullptr},
      {"the sheet's design view", sheetDesign.GetInstanceToken(), nullptr},
      {"a token that names nothing", stale, nullptr},
      {"no token", 0, nullptr},
  };
  // The expected window of the printing view is taken from the view itself. Were it null, the
  // comparison below would pass without proving anything. Index 3 follows the order of the table.
  ASSERT_NE(cases[3].window, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Package().WindowFromReference(c.reference), c.window);
  }
}

TEST_F(SheetPackageRoutinesTest, ErrorNumbersMapToMessageNumbers) {
  struct Case {
    int32_t error;
    int32_t message;
  };
  // Picks both ends and inner numbers of ranges (19, 25, 27), numbers in no range (1, 66, 80,
  // which give 41), and numbers outside 1 to 87, which give 0 just as an error without a message
  // does.
  const Case cases[] = {{34, 0},  {19, 1},  {25, 1},  {27, 1},  {60, 2},  {61, 3},  {75, 5},
                        {78, 5},  {14, 27}, {17, 27}, {13, 28}, {45, 28}, {87, 36}, {1, 41},
                        {66, 41}, {80, 41}, {0, 0},   {-5, 0},  {88, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(SheetPackage::MapErrorNumber(c.error), c.message) << c.error;
  }
}

TEST_F(SheetPackageRoutinesTest, UntitledNamesCountUpWhoeverAsks) {
  VUniStr255 name;
  Package().NextUntitledName(name);
  // The fixture's windows made by code took the first numbers.
  const std::string first = Narrow(name);
  // Has to hold before the number is parsed: the name is "Untitled", 8 characters, followed
  // directly by the counter.
  ASSERT_EQ(first.rfind("Untitled", 0), 0u) << first;
  const int32_t number = std::stoi(first.substr(8));
  DocumentFileServices* services = DocumentFileServices::GetRunning();
  ASSERT_EQ(services, static_cast<DocumentFileServices*>(&Package()));
  // The running file services are the package itself, so asking through them moves the same
  // counter on by one.
  services->NextUntitledName(name);
  EXPECT_EQ(Narrow(name), "Untitled" + std::to_string(number + 1));
}

TEST_F(SheetPackageRoutinesTest, APathWhoseFolderIsMissingMovesIntoTheHostsFolder) {
  // Docs is the one folder made here; Base and Sub are not created.
  std::filesystem::create_directories(host_.Folder() / "Docs");
  host_.Interface().SetPath(-411, "C:\\Base\\Data.nrv");
  struct Case {
    const char* path;
    const char* resolved;
  };
  // An existing folder leaves the path alone. "Sub\Sheet.txt" names a missing folder, so the
  // host's path is cut after its last backslash to "C:\Base\" and the whole path is appended.
  // "Sheet.txt" has no folder part and goes the same way.
  const Case cases[] = {
      {"C:\\Docs\\Sheet.txt", "C:\\Docs\\Sheet.txt"},
      {"Sub\\Sheet.txt", "C:\\Base\\Sub\\Sheet.txt"},
      {"Sheet.txt", "C:\\Base\\Sheet.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    VUniStr255 path = Wide(c.path);
    Package().ResolveDocumentPath(path);
    EXPECT_EQ(Narrow(path), c.resolved);
  }
}

TEST_F(SheetPackageRoutinesTest, TheSheetAreaRoutineMakesADocumentWindowWithoutAnAreaYet) {
  // Only the sheet area's routine, 1, makes a window.
  EXPECT_EQ(Package().DoCreatePlugIn(2, nullptr), nullptr);
  // Without the host's block: a window made by code.
  std::unique_ptr<VPane> byCode(Package().DoCreatePlugIn(1, nullptr));
  ASSERT_NE(dynamic_cast<DocumentWindow*>(byCode.get()), nullptr);
  EXPECT_EQ(Package().GetInstanceKind(byCode.get()), kDetachedKind);
  byCode.reset();

  std::unique_ptr<VPane> made;
  standin::PlugInArea& area = host_.Areas().Add(0x00010001, "Sheet1");
  // Hands the host's own parameter block to the package; the new window belongs to the caller, so
  // it is kept in made.
  host_.Areas().SetDelivery(
      [&](int32_t, void* block) { made.reset(Package().DoCreatePlugIn(1, block)); });
  host_.Areas().Send(area, standin::AreaEvent::Open());
  // The delivery refers to a local variable, so it is taken away once the open event has been
  // sent.
  host_.Areas().SetDelivery({});
  auto* window = dynamic_cast<DocumentWindow*>(made.get());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetWindowId(), SheetArea::kTaloWindowId);
  EXPECT_EQ(Package().GetInstanceKind(window), kAreaWindowKind);
  RoutineBlock block;
  // The reference does find the window, but the window has no area yet, so the bracket answers 14.
  block.Area(window->GetInstanceToken()).Long(0);
  Call(53, block);
  EXPECT_EQ(Package().GetLastError(), 14);
}

}  // namespace

}  // namespace sheet_package_routines_test
