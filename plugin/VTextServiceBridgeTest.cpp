/*
 * Runs the bridge between a text pane and the host's text service against a simulated service that
 * records its calls. The fixture puts a three-line text into a pane; a test installs the service
 * in range or line mode, or leaves it out, builds a bridge, calls Check with a character range and
 * then reads the recorded calls and the bytes of their records. The service is installed before
 * the bridge is built, because its answer to a probe settles the mode. Handles and tokens are
 * counted too, so that a call which leaves one behind fails.
 */
#include "plugin/VTextServiceBridge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/strings/VHandleString.h"
#include "host/VHostBridge.h"
#include "host/VHostValueTestSupport.h"
#include "panes/VTextEditPane.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Resources.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/TextPaneFixture.h"

namespace vtext_service_bridge_test {

namespace {

using host_value_test::LiveHandles;
using pane_testing::PaneHarness;
using standin::TextServiceModel;
using standin::TokenKind;

// The lines cover 0 to 9, 11 to 21 and 23 to 34, with carriage returns at 10 and 22. The ranges
// and expected records below are worked out from these offsets, so a change of the text changes
// them too.
constexpr char kThreeLines[] = "alpha beta\rgamma delta\repsilon zeta";

// The copy is needed because fields can lie off their natural alignment: the line record has
// 32-bit words at 6 and 10. Bytes are taken in the machine's own order, and the caller must keep
// `at` plus the field's size inside the vector.
int16_t Short(const std::vector<uint8_t>& bytes, size_t at) {
  int16_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

uint32_t Word(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

class VTextServiceBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pane = new VTextEditPane(&h.Window(), true, false, true);
    pane->MoveTo(10, 10, kRedrawNone);
    pane->SetSize(300, 100, kRedrawNone);
    SetText(kThreeLines);
  }
  void TearDown() override {
    // Runs while the harness still stands, so a token that Check did not withdraw is still counted
    // here.
    for (TokenKind kind : {TokenKind::kTextServiceContext, TokenKind::kTextServiceRange,
                           TokenKind::kTextServiceText})
      EXPECT_EQ(standin::Tokens().LiveCount(kind), 0u) << "an address outlived its call";
  }

  void SetText(const std::string& text) {
    pane->SetTextBytes(reinterpret_cast<const uint8_t*>(text.data()),
                       static_cast<int32_t>(text.size()), true);
  }
  std::string PaneText() {
    VUniHandleString text;
    pane->GetText(text, false);
    std::string bytes(static_cast<size_t>(text.GetLength()), '\0');
    text.GetChars8(reinterpret_cast<uint8_t*>(bytes.data()), text.GetLength(), kMacCharset);
    return bytes;
  }
  std::pair<int32_t, int32_t> Selection() {
    int32_t start = 0;
    int32_t end = 0;
    pane->GetSelection(&start, &end);
    return {start, end};
  }
  TextServiceModel& Service() { return h.Host().TextService(); }
  std::vector<int16_t> Commands() {
    std::vector<int16_t> commands;
    // A call without a command record counts as 0, so the list keeps one entry per call, in the
    // order of Calls().
    for (const TextServiceModel::Call& call : Service().Calls())
      commands.push_back(call.hasCommand ? call.command : int16_t{0});
    return commands;
  }

  // Declared before the harness, so it is built first and destroyed last: the window and its pane
  // go while the shared world is still there.
  pane_testing::ScopedSharedWorld world_;
  PaneHarness h;
  VTextEditPane* pane = nullptr;  // the window's
};

TEST_F(VTextServiceBridgeTest, WithoutAServiceCheckAnswers700AndLeavesThePaneAlone) {
  h.Host();
  pane->SetSelection(2, 3);
  VTextServiceBridge bridge;
  EXPECT_FALSE(bridge.IsAvailable());
  // The range 0 to 8 holds text, so the answer cannot come from the empty-range case, and a
  // selection of 2 to 3 would show a moved caret.
  EXPECT_EQ(bridge.Check(*pane, 0, 8), VTextServiceBridge::kNoService);
  EXPECT_EQ(PaneText(), kThreeLines);
  EXPECT_EQ(Selection(), std::make_pair(2, 3));
}

TEST_F(VTextServiceBridgeTest, TheProbesAnswerChoosesTheMode) {
  for (bool range : {true, false}) {
    Service().Install(range);
    VTextServiceBridge bridge;
    EXPECT_TRUE(bridge.IsAvailable());
    EXPECT_EQ(bridge.IsRangeMode(), range);
    ASSERT_FALSE(Service().Calls().empty());
    // No Check is run here, so the last recorded call is the probe.
    const TextServiceModel::Call& probe = Service().Calls().back();
    EXPECT_EQ(probe.command, TextServiceModel::kProbe);
    EXPECT_NE(probe.parameter, 0u) << "a handle for the probe";
  }
}

TEST_F(VTextServiceBridgeTest, RangeModeSendsTheSelectedText) {
  Service().Install(true);
  VTextServiceBridge bridge;
  // Counted once the bridge exists, so handles it holds for its own lifetime are in the baseline
  // and only those left by Check make a difference.
  const size_t before = LiveHandles();
  // The range runs over the carriage return at 10, and the text goes as one piece: start 6, length
  // 16 - 6 = 10.
  EXPECT_EQ(bridge.Check(*pane, 6, 16), 0);
  ASSERT_EQ(Service().Calls().size(), 2u);
  const TextServiceModel::Call& call = Service().Calls().back();
  EXPECT_FALSE(call.hasCommand) << "range mode sends a null command record";
  EXPECT_EQ(call.text, "beta\rgamma");
  EXPECT_NE(Word(call.range, 0), 0u) << "the context";
  EXPECT_EQ(Word(call.range, 4), VTextServiceBridge::GetCallBackToken());
  EXPECT_EQ(Word(call.range, 8), 6u);
  EXPECT_EQ(Word(call.range, 16), 10u);
  EXPECT_EQ(Word(call.range, 20), 0u);
  EXPECT_EQ(Word(call.range, 24), 0u);
  EXPECT_EQ(LiveHandles(), before);

  // An empty range sends nothing.
  EXPECT_EQ(bridge.Check(*pane, 4, 4), 0);
  EXPECT_EQ(Service().Calls().size(), 2u);
}

TEST_F(VTextServiceBridgeTest, LineModeOffersTheFirstLineOfTheRangeThenEnds) {
  Service().Install(false);
  VTextServiceBridge bridge;
  // The service makes a file of its own current during the line.
  const int16_t file = tbport::CurResFile();
  const int16_t other = h.Host().HostFileReference();
  // Were both files the same, the check further down that the file is put back would prove
  // nothing.
  ASSERT_NE(other, file);
  Service().SwitchResourceFile(other);
  h.Update();
  const size_t before = LiveHandles();
  // The range reaches into the second line, which starts at 11, yet a single kCheckLine is
  // expected. The first line is offered whole, with the range's start, 3, at offset 0 of the
  // record and the line's length, 10, at offset 4.
  EXPECT_EQ(bridge.Check(*pane, 3, 20), 0);
  EXPECT_EQ(Commands(), (std::vector<int16_t>{TextServiceModel::kProbe,
                                               TextServiceModel::kCheckLine,
                                               TextServiceModel::kEndLines}));
  const TextServiceModel::Call& line = Service().Calls()[1];
  EXPECT_EQ(line.text, "alpha beta");
  EXPECT_EQ(Short(line.line, 0), 3) << "the range starts inside the line";
  EXPECT_EQ(Short(line.line, 2), 0);
  EXPECT_EQ(Short(line.line, 4), 10);
  EXPECT_NE(Word(line.line, 6), 0u) << "the text's handle";
  EXPECT_EQ(Word(line.line, 10), VTextServiceBridge::GetCallBackToken());
  EXPECT_EQ(line.line[14], 1) << "offered";
  EXPECT_EQ(line.line[15], 1);
  EXPECT_NE(Word(line.line, 16), 0u) << "the context";
  EXPECT_EQ(Word(line.line, 20), 0u);
  EXPECT_EQ(Word(line.line, 24), 0u);
  EXPECT_EQ(Word(line.line, 28), VHostBridge::GetHostCallBackToken());
  EXPECT_NE(Word(line.line, 28), 0u);
  const TextServiceModel::Call& end = Service().Calls()[2];
  // The closing call passes the line's parameter again, with byte 14 gone from 1 to 0.
  EXPECT_EQ(end.line[14], 0) << "no longer offered";
  EXPECT_EQ(end.parameter, line.parameter);
  EXPECT_EQ(end.resourceFile, file) << "the current resource file is put back after the line";
  EXPECT_EQ(tbport::CurResFile(), file);
  EXPECT_FALSE(h.UpdateRects().empty()) << "the pane is invalidated";
  EXPECT_EQ(LiveHandles(), before);
}

TEST_F(VTextServiceBridgeTest, ARangeOnTheThirdLineOffersThatLineOnly) {
  Service().Install(false);
  VTextServiceBridge bridge;
  // The third line starts at 10 + 1 + 11 + 1 = 23. The record counts from the start of the line,
  // so the start it carries is 23 - 23 = 0.
  EXPECT_EQ(bridge.Check(*pane, 23, 30), 0);
  ASSERT_EQ(Commands(), (std::vector<int16_t>{TextServiceModel::kProbe,
                                               TextServiceModel::kCheckLine,
                                               TextServiceModel::kEndLines}));
  const TextServiceModel::Call& line = Service().Calls()[1];
  EXPECT_EQ(line.text, "epsilon zeta");
  EXPECT_EQ(Short(line.line, 0), 0) << "the range starts at the line's start";
}

TEST_F(VTextServiceBridgeTest, TheEditCallBackSelectsAndReplaces) {
  // No selection given: the one from before the check.
  const std::pair<int32_t, int32_t> kUnchanged = {-1, -1};
  // One scripted edit of 4 to 9 and what it should leave. Operation 0 selects that range,
  // operation 1 puts its text in place of the whole pane text with the caret after the 5
  // characters, and operation 7 changes nothing.
  struct Case {
    int16_t operation;
    const char* text;
    std::pair<int32_t, int32_t> selection;
    std::string paneText;
  };
  const Case kCases[] = {
      {0, "", {4, 9}, kThreeLines},
      {1, "omega", {5, 5}, "omega"},
      {7, "omega", kUnchanged, kThreeLines},
  };
  for (const Case& c : kCases) {
    // Operation 1 replaces the text, so each pass has to start from the full text again.
    SetText(kThreeLines);
    pane->SetSelection(0, 0);
    Service().Install(false);
    VTextServiceBridge bridge;
    Service().ScriptEdits({{c.operation, 4, 9, c.text}});
    const size_t before = LiveHandles();
    // Taken before Check, so that operation 7 is compared with a real selection and not with the
    // marker pair.
    const std::pair<int32_t, int32_t> selected = Selection();
    EXPECT_EQ(bridge.Check(*pane, 0, 5), 0);
    const TextServiceModel::Call& line = Service().Calls().at(1);
    EXPECT_EQ(line.answers, (std::vector<int32_t>{0})) << "operation " << c.operation;
    EXPECT_EQ(PaneText(), c.paneText) << "operation " << c.operation;
    EXPECT_EQ(Selection(), c.selection == kUnchanged ? selected : c.selection)
        << "operation " << c.operation;
    EXPECT_EQ(LiveHandles(), before);
  }
}

TEST_F(VTextServiceBridgeTest, TheEditCallBackIgnoresADeadContext) {
  // The zeroed record names no live context. Start and end are filled in so that a callback which
  // went on regardless would have a range to act on.
  uint8_t record[VTextServiceBridge::kEditRecordSize] = {};
  record[VTextServiceBridge::kEditStart] = 4;
  record[VTextServiceBridge::kEditEnd] = 9;
  EXPECT_EQ(VTextServiceBridge::EditCallback(record), 0);
  EXPECT_EQ(VTextServiceBridge::EditCallback(nullptr), 0);
  EXPECT_EQ(PaneText(), kThreeLines);
}

}  // namespace

}  // namespace vtext_service_bridge_test
