// Dispatch, the routine bracket and the error report as the host meets
// them: every call goes through the entry point on the stand-in host, which
// lays out the block and checks what each call left.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/DocumentWindow.h"
#include "foundation/strings/VUniStr.h"
#include "platform/core/TokenRegistry.h"
#include "plugin/VPackage.h"
#include "sheet/SheetArea.h"
#include "testing/RoutineSession.h"
#include "testing/host/AreaDriver.h"
#include "testing/host/BlockView.h"
#include "testing/host/StandInHost.h"

namespace routine_dispatch_life_test {

namespace {

using standin::RoutineArg;
using standin::RoutineResult;

// Cells as the host packs them: the column less 1 above, the row less 1
// below.
constexpr int32_t kA1 = 0;
constexpr int32_t kColumn0 = static_cast<int32_t>(0xFFFF0000);

// Texts of the plug-in's lists the cases name: error texts by number,
// messages by message number.
const std::string kErrorText1 = "The field cannot be opened.";
const std::string kErrorText14 = "The area reference names no area.";
const std::string kErrorText16 = "The area is not a Talo area.";
const std::string kErrorText60 = "The column lies outside the area.";
const std::string kMessage2 = "The column lies outside the area.";
const std::string kMessage27 = "The area cannot be used.";
const std::string kMessage41 = "The routine could not be carried out.";

constexpr char kCarriageReturn = 13;
constexpr int32_t kFieldKindSelector = -12;
constexpr int32_t kFieldKindAnswer = 272;
constexpr int32_t kDateFieldKind = 4;
constexpr int32_t kSheetAreaSelector = 0x00010001;

/// What routine 3 answers: the message number and its text.
struct Answer {
  int32_t message = 0;
  std::string text;
  bool operator==(const Answer&) const = default;
};

/// The three arguments the error method was called with.
struct Handled {
  int32_t window = 0;
  int32_t number = 0;
  std::string message;
  bool operator==(const Handled&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Answer& a) {
  return out << a.message << " \"" << a.text << '"';
}
std::ostream& operator<<(std::ostream& out, const Handled& h) {
  return out << '(' << h.window << ", " << h.number << ", \"" << h.message << "\")";
}

/// The error method's calls during the routine.
std::vector<Handled> HandledBy(const RoutineResult& result) {
  std::vector<Handled> handled;
  for (const standin::MethodCallRecord& call : result.methods) {
    if (call.arguments.size() != 3) {
      ADD_FAILURE() << call.name << " was called with " << call.arguments.size() << " arguments";
      continue;
    }
    handled.push_back({call.arguments[0].number, call.arguments[1].number, call.arguments[2].text});
  }
  return handled;
}

/// A session whose host plays the error method "OnErr".
class DispatchSession {
 public:
  DispatchSession() : session_(Prepared(host_)) {}

  RoutineSession& operator*() { return session_; }
  RoutineSession* operator->() { return &session_; }

  /// Routine 3 on the package's last error (reference 0) or an area's.
  Answer LastError(uint32_t reference = 0) {
    const RoutineResult result =
        session_.Call(3, {RoutineArg::Text("junk").Out(), RoutineArg::Area(reference)});
    EXPECT_TRUE(result.alerts.empty() && result.methods.empty()) << "routine 3 raises nothing";
    return {result.number, result.out.empty() ? "" : result.out[0].text};
  }
  /// Routine 53 on a cell of column 0: the area raises 60.
  RoutineResult FailWithColumn0() {
    return session_.Call(53, {session_.AreaArg(), RoutineArg::Long(kColumn0)});
  }
  /// Routine 87 installs the method and sets the remap flag.
  void InstallByRoutine() { session_.Call(87, {RoutineArg::Text("OnErr")}); }
  /// The package's own installation leaves the remap flag as it is.
  void InstallByPackage() {
    VUniStr255 name;
    name.SetFromCString8("OnErr", 1);
    session_.Package().SetErrorMethod(name);
  }

  standin::StandInHost& Host() { return host_; }

 private:
  static standin::StandInHost& Prepared(standin::StandInHost& host) {
    host.Methods().Define("OnErr", [](standin::MethodCall&) {});
    return host;
  }

  standin::StandInHost host_;
  RoutineSession session_;
};

TEST(RoutineDispatchLife, NumbersTheHostDoesNotKnowAlertWhileRoutineOneFailsQuietly) {
  DispatchSession session;
  ASSERT_TRUE(session->IsRunning());
  for (int32_t routine : {0, 113}) {
    SCOPED_TRACE(routine);
    const RoutineResult result = session->Call(routine);
    EXPECT_EQ(result.alerts, std::vector<std::string>{"Error: 1" + std::string(1, kCarriageReturn) +
                                                      kErrorText1});
  }
  const RoutineResult one = session->Call(1);
  EXPECT_TRUE(one.alerts.empty());
  EXPECT_EQ(session.LastError(), (Answer{41, kMessage41}));
}

TEST(RoutineDispatchLife, TheErrorMethodHearsTheWindowAndTheNumberTheRemapFlagChooses) {
  DispatchSession session;
  ASSERT_TRUE(session->IsRunning());
  const auto window = static_cast<int32_t>(session->AreaReference());
  const std::function<RoutineResult()> failWithColumn0 = [&] { return session.FailWithColumn0(); };
  // No routine raises 34: the area raises it while the routine asks the
  // host for a field's kind.
  const std::function<RoutineResult()> raise34 = [&] {
    session.Host().Override(kFieldKindSelector,
                            [&](standin::BlockView) { session->Area().SetErrorAndThrow(34); });
    const RoutineResult result =
        session->Call(59, {session->AreaArg(), RoutineArg::NoHandle(), RoutineArg::Long(kA1),
                           RoutineArg::Integer(1), RoutineArg::Integer(1)});
    session.Host().Override(kFieldKindSelector, {});
    return result;
  };
  const std::function<RoutineResult()> call113 = [&] { return session->Call(113); };
  struct Case {
    const char* name;
    bool remap;
    const std::function<RoutineResult()>& fail;
    Handled expected;
  };
  // The package starts without the flag and routine 87 sets it for good,
  // so the row without it comes first.
  const Case cases[] = {
      {"60, not remapped", false, failWithColumn0, {window, 60, kErrorText60}},
      {"60, remapped", true, failWithColumn0, {window, 2, kMessage2}},
      {"34, which no message explains", true, raise34, {window, 0, ""}},
      {"1 of an unknown routine, no window", true, call113, {0, 41, kMessage41}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.remap)
      session.InstallByRoutine();
    else
      session.InstallByPackage();
    ASSERT_EQ(session->Package().RemapsErrors(), c.remap);
    const RoutineResult result = c.fail();
    EXPECT_EQ(HandledBy(result), std::vector<Handled>{c.expected});
    EXPECT_TRUE(result.alerts.empty());
  }
}

TEST(RoutineDispatchLife, WithAnErrorMethodAFailedRoutineAnswersItsEmptyResult) {
  DispatchSession session;
  ASSERT_TRUE(session->IsRunning());
  session.InstallByRoutine();
  const RoutineArg area = session->AreaArg();
  const RoutineArg column0 = RoutineArg::Long(kColumn0);
  struct Case {
    int32_t routine;
    std::vector<RoutineArg> args;
    RoutineArg before;
    std::function<void(const RoutineResult&)> expectEmpty;
  };
  // The host's storage holds something before each call; the host's checks
  // see the old host text freed once and the picture handed over live.
  const Case cases[] = {
      {31, {area, column0}, RoutineArg::Text("abc"),
       [](const RoutineResult& r) { EXPECT_EQ(r.text, ""); }},
      {52, {area, column0, RoutineArg::Long(99).Out()}, RoutineArg::HostText("old"),
       [](const RoutineResult& r) {
         EXPECT_EQ(r.text, "");
         ASSERT_EQ(r.out.size(), 1u);
         EXPECT_EQ(r.out[0].number, 99) << "the kind stays";
       }},
      {76, {area, column0}, RoutineArg::Date(7, 8, 1999),
       [](const RoutineResult& r) { EXPECT_EQ(r.date, (standin::HostDate{0, 0, 0})); }},
      // Routines still to come fail with 1, and answer the empty picture.
      {72, {area}, RoutineArg::Long(0), nullptr},
      {81,
       {area, RoutineArg::Long(kA1), RoutineArg::Long(kA1), RoutineArg::Integer(0)},
       RoutineArg::Long(0),
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    const RoutineResult result = session->Call(c.routine, c.args, c.before);
    EXPECT_EQ(HandledBy(result).size(), 1u);
    EXPECT_TRUE(result.faults.empty());
    if (c.expectEmpty) {
      c.expectEmpty(result);
      continue;
    }
    // The size word, a zero frame and the end opcode, in a handle the host
    // took and freed.
    EXPECT_NE(result.handle, 0u);
    ASSERT_EQ(result.bytes.size(), 12u);
    EXPECT_EQ(result.bytes[0] | result.bytes[1] << 8, 12);
    for (size_t i = 2; i < 10; ++i) EXPECT_EQ(result.bytes[i], 0) << "frame byte " << i;
    EXPECT_EQ(result.bytes[11], 0xFF);
  }
}

TEST(RoutineDispatchLife, RoutineThreeAnswersTheLastFailureAndRaisesNothing) {
  DispatchSession session;
  ASSERT_TRUE(session->IsRunning());
  session.FailWithColumn0();
  EXPECT_EQ(session.LastError(), (Answer{2, kMessage2}));
  EXPECT_EQ(session.LastError(), (Answer{2, kMessage2})) << "it clears nothing";
  EXPECT_EQ(session.LastError(session->AreaReference()), (Answer{2, kMessage2})) << "the area's";

  session->Call(53, {session->AreaArg(), RoutineArg::Long(kA1)});
  EXPECT_EQ(session.LastError(), (Answer{0, ""}));
  EXPECT_EQ(session.LastError(session->AreaReference()), (Answer{0, ""}));

  // An area reference that resolves to no Talo area answers 14 mapped, and
  // leaves the failure before it in place.
  session.FailWithColumn0();
  uint32_t gone = 0;
  {
    DocumentWindow closed(SheetArea::kTaloWindowId);
    gone = closed.GetInstanceToken();
  }
  for (uint32_t reference : {gone, session->LumoReference()}) {
    SCOPED_TRACE(reference);
    EXPECT_EQ(session.LastError(reference), (Answer{27, kMessage27}));
  }
  EXPECT_EQ(session.LastError(), (Answer{2, kMessage2}));
}

TEST(RoutineDispatchLife, TheBracketRefusesWhatIsNoTaloAreaAndAlwaysCloses) {
  DispatchSession session;
  ASSERT_TRUE(session->IsRunning());
  // Without the remap flag 14 and 16 reach the method as they are.
  session.InstallByPackage();
  struct Case {
    const char* name;
    uint32_t reference;
    Handled expected;
  };
  const Case cases[] = {
      {"no reference", 0, {0, 14, kErrorText14}},
      {"the area's own pane", session->Area().GetPaneToken(), {0, 14, kErrorText14}},
      {"a window of id 2", session->LumoReference(), {0, 16, kErrorText16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RoutineResult result =
        session->Call(53, {RoutineArg::Area(c.reference), RoutineArg::Long(kA1)});
    EXPECT_EQ(HandledBy(result), std::vector<Handled>{c.expected});
  }
  EXPECT_EQ(session->LumoWindow().runningRoutines, 0);

  // The area's own last error goes at the bracket's entry.
  session.FailWithColumn0();
  EXPECT_EQ(session->Area().LastError(), 60);
  session->Call(60, {session->AreaArg()});
  EXPECT_EQ(session->Area().LastError(), 0);

  // The area raises while the routine runs: the count was up, and is down.
  std::vector<int32_t> running;
  session.Host().Override(kFieldKindSelector, [&](standin::BlockView block) {
    running.push_back(session->Window().runningRoutines);
    block.SetI32(kFieldKindAnswer, kDateFieldKind);
  });
  const RoutineResult refused =
      session->Call(59, {session->AreaArg(), RoutineArg::NoHandle(), RoutineArg::Long(kA1),
                         RoutineArg::Integer(1), RoutineArg::Integer(1)});
  session.Host().Override(kFieldKindSelector, {});
  EXPECT_EQ(running, std::vector<int32_t>{1});
  EXPECT_EQ(session->Window().runningRoutines, 0);
  ASSERT_EQ(HandledBy(refused).size(), 1u);
  EXPECT_EQ(HandledBy(refused)[0].number, 78);
}

TEST(RoutineDispatchLife, TheWindowTheHostOpensForASheetAreaHasItsAreaForRoutines) {
  DispatchSession session;
  ASSERT_TRUE(session->IsRunning());
  standin::PlugInArea& area = session.Host().Areas().Add(kSheetAreaSelector, "Sheet1");
  session.Host().Areas().Send(area, standin::AreaEvent::Open(0, 1));
  auto* window = dynamic_cast<DocumentWindow*>(static_cast<VPane*>(
      standin::Tokens().Resolve(area.SlotToken(), standin::TokenKind::kPane)));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetWindowId(), SheetArea::kTaloWindowId);
  EXPECT_EQ(session->Package().GetInstanceKind(window), kAreaWindowKind);

  ASSERT_NE(window->GetArea(), nullptr);

  session.InstallByPackage();
  const RoutineResult result =
      session->Call(53, {RoutineArg::Area(area.SlotToken()), RoutineArg::Long(kA1)});
  EXPECT_EQ(HandledBy(result), std::vector<Handled>{});
  EXPECT_EQ(window->GetArea()->LastError(), 0);
  EXPECT_EQ(window->runningRoutines, 0);
  session.Host().Areas().Send(area, standin::AreaEvent::Close());
}

}  // namespace

}  // namespace routine_dispatch_life_test
