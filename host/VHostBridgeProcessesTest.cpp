#include "host/VHostBridge.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/strings/VHandleString.h"
#include "host/VHostBridgeTestSupport.h"
#include "host/VHostValueTestSupport.h"
#include "host/VPackageIdentity.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Memory.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/Time.h"
#include "services/VEnvironment.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace vhost_bridge_processes_test {

namespace {

using host_bridge_test::Entry;
using host_bridge_test::Selectors;
using host_bridge_test::WindowPane;
using host_value_test::Put;

// Flag D is bit 26 of the word -56 answers at 272.
constexpr uint32_t kFlagDWord = 1u << 26;

// A field of a block: offset, width in bytes and value, the machine's order.
struct Field {
  int32_t offset;
  int32_t width;
  uint32_t value;
};

// The block as it reached the host holds the fields and zeros elsewhere.
void ExpectSent(const standin::HostCall& call, const std::vector<Field>& fields) {
  // A copy, since checked fields are zeroed in it below and the recorded call must stay as it was.
  auto bytes = call.arrived;
  for (const Field& field : fields) {
    // Wider fields (texts) are checked by the caller; here only cleared.
    if (field.width <= 4) {
      // Starts at zero so that a two-byte field, such as {284, 2, 31}, compares as a plain number:
      // its bytes land in the low half.
      uint32_t value = 0;
      std::memcpy(&value, &bytes[static_cast<size_t>(field.offset)],
                  static_cast<size_t>(field.width));
      EXPECT_EQ(value, field.value) << "at " << field.offset;
    }
    // Erasing what was expected lets the last loop demand zeros from the whole block, which
    // catches a field written at a wrong offset.
    std::memset(&bytes[static_cast<size_t>(field.offset)], 0, static_cast<size_t>(field.width));
  }
  for (size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0) << "byte " << i;
}

// What the test's processes did, in order; only the baton's holder writes.
std::vector<std::string>* gTrace = nullptr;

// The running process is number 1 in this fixture, and flag D is not set.
class VHostBridgeProcesses : public ::testing::Test {
 protected:
  // Process entries are plain functions without access to the fixture, so they reach the trace
  // through the global pointer.
  VHostBridgeProcesses() { gTrace = &trace_; }
  ~VHostBridgeProcesses() override {
    session_.reset();
    host_.Processes().EndAll();
    // Cleared last: a process that EndAll has yet to end could still write through it.
    gTrace = nullptr;
  }

  std::vector<std::string> trace_;
  standin::StandInHost host_;
  std::optional<HostSession> session_{std::in_place, host_};
};

TEST_F(VHostBridgeProcesses, YieldMakesOneMinus122BelowOneAndCountMinus93Otherwise) {
  struct Case {
    int32_t count;
    std::vector<int32_t> selectors;
  };
  const Case kCases[] = {
      {0, {-122}}, {-5, {-122}}, {1, {-93}}, {3, {-93, -93, -93}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.count);
    host_.ClearCalls();
    VHostBridge::Yield(c.count);
    EXPECT_EQ(Selectors(host_), c.selectors);
    // Both kinds of yield pass a block with nothing in it.
    for (const standin::HostCall& call : host_.Calls()) ExpectSent(call, {});
  }
}

TEST_F(VHostBridgeProcesses, DelayProcessOfProcessZeroAsksTheRunningOneAndAdvancesTheTicks) {
  VHostBridge::DelayProcess(45, 0);
  ASSERT_EQ(Selectors(host_), (std::vector<int32_t>{-91, -89}));
  // Process 0 was replaced by the answer of -91, which is 1, before the delay was sent.
  ExpectSent(host_.Calls()[1], {{272, 4, 1}, {276, 4, 45}});
  EXPECT_EQ(host_.Processes().Ticks(), 45u);

  VEnvironment environment;
  EXPECT_EQ(environment.ElapsedTicks(), 45u) << "the environment reads the host's ticks";

  host_.ClearCalls();
  VHostBridge::DelayProcess(16, 1);
  EXPECT_EQ(Selectors(host_), std::vector<int32_t>{-89}) << "a named process needs no -91";
  // The 16 ticks add to the 45 already passed.
  EXPECT_EQ(environment.ElapsedTicks(), 61u);
}

// The body of a started process: it records which process the host says is running, which proves
// that it did not run in its starter.
void NoteRunningProcess() {
  gTrace->push_back("entry runs in " + std::to_string(VHostBridge::GetCurrentProcess()));
}

TEST_F(VHostBridgeProcesses, StartProcessPutsTheMarkAndTheNegatedStackAndTheEntryRunsOnAYield) {
  Entry entry(&NoteRunningProcess);
  struct Case {
    const char* name;
    std::u16string text;
    bool local;
    std::string sent;
  };
  // The accented letter is one byte, 8E, in the Mac set. For the long names the mark counts
  // towards the 80 characters: 1 and 79 when local, 80 of the name otherwise.
  const Case kCases[] = {
      {"local", u"Palette", true, "$Palette"},
      {"not local", u"Palette", false, "Palette"},
      {"Mac set", u"Caf\u00E9", true, "$Caf\x8E"},
      {"cut to 80 with the mark", std::u16string(100, u'n'), true, "$" + std::string(79, 'n')},
      {"cut to 80", std::u16string(100, u'n'), false, std::string(80, 'n')},
  };
  // Process 1 is already running, so the first one started is 2 and the number grows by one with
  // each case.
  int32_t expected = 2;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    host_.ClearCalls();
    trace_.clear();
    VUniHandleString name;
    Put(name, c.text);
    const int32_t process = VHostBridge::StartProcess(entry.Token(), name, 16000, c.local);
    EXPECT_EQ(process, expected++);
    const standin::HostCall& call = host_.LastCall();
    EXPECT_EQ(call.selector, -158);
    EXPECT_EQ(call.fields.text310, c.sent);
    // The stack size of 16000 travels as its negative, FFFFC180 as an unsigned number. The text's
    // width includes its count byte and exceeds 4, so ExpectSent just clears it; its content was
    // compared above.
    ExpectSent(call, {{266, 4, entry.Token()},
                      {280, 4, static_cast<uint32_t>(-16000)},
                      {310, static_cast<int32_t>(c.sent.size()) + 1, 0}});
    EXPECT_EQ(host_.Processes().AskedStackSize(process), 16000);
    EXPECT_TRUE(trace_.empty()) << "the new process waits for a yield";

    // One yield is enough for the new process to run its entry through to the end.
    VHostBridge::Yield(1);
    EXPECT_EQ(trace_, std::vector<std::string>{"entry runs in " + std::to_string(process)});
    EXPECT_TRUE(host_.Processes().HasEnded(process));
  }
}

// The refused column is the return value and owned the out parameter. They are not opposites:
// without wait, a printer held by another process is neither refused nor owned.
TEST_F(VHostBridgeProcesses, Service104AnswersRefusedAndOwnedFromTheHolderAndTheRunningProcess) {
  constexpr int32_t kCurrent = 4;
  constexpr int32_t kOther = 7;
  struct Case {
    const char* name;
    bool wait;
    int32_t holder;
    bool refused;
    bool owned;
  };
  const Case kCases[] = {
      {"wait, the running process holds it", true, kCurrent, false, true},
      {"wait, another holds it", true, kOther, true, false},
      {"wait, nobody", true, 0, true, false},
      {"no wait, the running process holds it", false, kCurrent, false, true},
      {"no wait, another holds it", false, kOther, false, false},
      {"no wait, nobody", false, 0, true, false},
  };
  // Stays set for the whole loop, so process 4 is the running one in each case.
  host_.Override(-91, [](standin::BlockView block) { block.SetI32(272, kCurrent); });
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    host_.ClearCalls();
    const int32_t selector = c.wait ? -104 : -120;
    host_.Override(selector, [holder = c.holder](standin::BlockView block) {
      block.SetI32(272, holder);
    });
    // Starts as the opposite of what is expected, so a call that left it unwritten would fail the
    // next check.
    bool owned = !c.owned;
    EXPECT_EQ(VHostBridge::Service104(c.wait, &owned), c.refused);
    EXPECT_EQ(owned, c.owned);
    EXPECT_EQ(Selectors(host_), (std::vector<int32_t>{-91, selector}));
    // The request carries no process number; the host has to know who is asking.
    ExpectSent(host_.LastCall(), {});
    host_.Override(selector, nullptr);
  }
}

TEST_F(VHostBridgeProcesses, Service104AndService105HoldAndGiveBackTheHostsPrinter) {
  bool owned = false;
  EXPECT_FALSE(VHostBridge::Service104(true, &owned));
  EXPECT_TRUE(owned);
  EXPECT_EQ(host_.Processes().PrinterHolder(), 1);
  VHostBridge::Service105();
  EXPECT_EQ(host_.Processes().PrinterHolder(), 0);
  EXPECT_EQ(host_.LastCall().selector, -105);
}

// The wrappers whose host effect the tests do not need: each answered by an
// override that records nothing, checked for the block it sends.
TEST_F(VHostBridgeProcesses, EachWrapperSendsItsSelectorAndFields) {
  WindowPane pane(0x00020010);
  WindowPane portless(0);
  struct Case {
    const char* name;
    std::function<void()> call;
    int32_t selector;
    std::vector<Field> sent;
  };
  // An empty field list means a wholly cleared block. Service88 with process 0 belongs there,
  // since a sent 0 cannot be told from an untouched field. The same holds for the absent pane and
  // the pane without a port, which both send 0 at 266.
  const Case kCases[] = {
      {"Service87", [] { VHostBridge::Service87(5); }, -87, {{272, 4, 5}}},
      {"Service88", [] { VHostBridge::Service88(0); }, -88, {}},
      {"Service97", [] { VHostBridge::Service97(6); }, -97, {{272, 4, 6}}},
      {"Service92", [&] { VHostBridge::Service92(&pane, 3); }, -92,
       {{266, 4, 0x00020010}, {272, 4, 3}}},
      {"Service92 without a port", [&] { VHostBridge::Service92(&portless, 3); }, -92,
       {{272, 4, 3}}},
      {"Service92 without a pane", [] { VHostBridge::Service92(nullptr, 3); }, -92,
       {{272, 4, 3}}},
      {"Service86", [] { VHostBridge::Service86(); }, -86, {}},
      {"BeginModalTracking", [] { VHostBridge::BeginModalTracking(); }, -143, {}},
      {"EndModalTracking", [] { VHostBridge::EndModalTracking(); }, -144, {}},
      {"Service105", [] { VHostBridge::Service105(); }, -105, {}},
      {"GetCurrentProcess", [] { VHostBridge::GetCurrentProcess(); }, -91, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    host_.ClearCalls();
    host_.Override(c.selector, [](standin::BlockView) {});
    c.call();
    // An assertion, because LastCall below needs a call to look at.
    ASSERT_EQ(host_.Calls().size(), 1u);
    EXPECT_EQ(host_.LastCall().selector, c.selector);
    ExpectSent(host_.LastCall(), c.sent);
    // The override is taken off so that it cannot answer for a later case.
    host_.Override(c.selector, nullptr);
  }
}

TEST_F(VHostBridgeProcesses, ResultsAreReadOnlyFromACallThatSucceeded) {
  host_.Override(-91, [](standin::BlockView block) { block.SetI32(272, 12); });
  EXPECT_EQ(VHostBridge::GetCurrentProcess(), 12);
  host_.Override(-158, [](standin::BlockView block) { block.SetI32(272, 9); });
  VUniHandleString name;
  Put(name, u"p");
  // A stack size of 0 stays 0 when negated, and the 1 is a mere number in the entry's place, as
  // the override starts nothing.
  EXPECT_EQ(VHostBridge::StartProcess(1, name, 0, false), 9);

  // The overrides with 12 and 9 are still set, so the zeros below must come from the failure.
  host_.FailSelector(-91, 3);
  host_.FailSelector(-158, 3);
  EXPECT_EQ(VHostBridge::GetCurrentProcess(), 0);
  EXPECT_EQ(VHostBridge::StartProcess(1, name, 0, false), 0);
}

TEST_F(VHostBridgeProcesses, GetNextEventLendsTheRecordAndReadsTheResultAt284) {
  standin::HostEvent key;
  key.what = 3;
  key.message = 0x61;
  key.when = 12;
  key.whereV = 40;
  key.whereH = 50;
  key.modifiers = 0x0200;
  // Posted to process 1, the one that asks for events below.
  host_.Processes().Post(1, key);

  std::array<uint8_t, 16> record{};
  EXPECT_EQ(VHostBridge::GetNextEvent(-1, record.data(), 3), 1);
  // The record is 16 bytes, low byte first: what in two, message and when in four each, then
  // whereV, whereH and modifiers in two each. Modifiers of 0200 therefore end it as 0, 2.
  const std::array<uint8_t, 16> kKey = {3, 0, 0x61, 0, 0, 0, 12, 0, 0, 0, 40, 0, 50, 0, 0, 2};
  EXPECT_EQ(record, kKey);
  const standin::HostCall& call = host_.LastCall();
  EXPECT_EQ(call.selector, 361);
  EXPECT_EQ(standin::Tokens().Resolve(call.fields.at266, standin::TokenKind::kHostEventRecord),
            nullptr)
      << "the record is lent for the call only";
  // The token's value is not known beforehand, so it is taken from the call itself. The mask of -1
  // arrives with all 32 bits set, and the long at 280 stays 0.
  ExpectSent(call, {{266, 4, call.fields.at266}, {272, 4, 0xFFFFFFFFu}, {276, 4, 3}});

  // The first call took the event off the queue.
  EXPECT_EQ(VHostBridge::GetNextEvent(-1, record.data(), 3), 0) << "the queue is empty";
  EXPECT_EQ(record[0], 0) << "a null event";

  host_.Processes().Post(1, key);
  record.fill(0);
  EXPECT_TRUE(VHostBridge::EventAvailable(0xFFFF, record.data()));
  EXPECT_EQ(record, kKey);
  ExpectSent(host_.LastCall(), {{266, 4, host_.LastCall().fields.at266}, {272, 4, 0xFFFF}});
  // This mask has just bit 1 set, while the posted event is of kind 3, so there is no match.
  EXPECT_FALSE(VHostBridge::EventAvailable(1u << 1, record.data()));

  host_.FailSelector(361, 2);
  host_.FailSelector(362, 2);
  EXPECT_EQ(VHostBridge::GetNextEvent(-1, record.data(), 3), 0);
  EXPECT_FALSE(VHostBridge::EventAvailable(0xFFFF, record.data()));
  // Covers the two failed calls as well: the token must be released on that path too.
  EXPECT_EQ(standin::Tokens().LiveCount(standin::TokenKind::kHostEventRecord), 0u);
}

// The package as the bridge sees it.
class Package : public VPackageIdentity {
 public:
  // Not 0, so the tests can tell a passed id from the one used when there is no package.
  int32_t GetResourceID() const override { return 15000; }
};

// Flag D and a package, as start-up leaves them.
class VHostBridgeProcessesFlagD : public ::testing::Test {
 protected:
  VHostBridgeProcessesFlagD() {
    // Set before the session is made, so that the bridge finds flag D from its start. That is why
    // session_ begins empty here instead of being built with the members.
    host_.SetHostFlags(0, kFlagDWord);
    session_.emplace(host_);
    package_.emplace();
    SetPackageIdentity(&*package_);
  }
  ~VHostBridgeProcessesFlagD() override {
    // The global pointer is dropped before the package it points to is destroyed.
    SetPackageIdentity(nullptr);
    package_.reset();
    session_.reset();
  }

  standin::StandInHost host_;
  std::optional<HostSession> session_;
  std::optional<Package> package_;
};

TEST_F(VHostBridgeProcessesFlagD, Service102CopiesTheHostsDataAndFreesItsHandle) {
  const int32_t id = package_->GetResourceID();
  ASSERT_NE(id, 0);
  // Counted before the host's handle and the copy exist, so both have to be gone for the later
  // comparison to hold.
  const size_t before = w32::hooks::LiveBlockCount();
  host_.Override(-102, [](standin::BlockView block) {
    const uint8_t data[] = {7, 8, 9};
    // The override plays the host: it makes a fresh handle of three bytes and leaves it at 266 for
    // the bridge to take over.
    block.SetU32(266, standin::NewHandleWith(data, sizeof data));
  });
  const VMemoryHandle copy = VHostBridge::Service102(0x12345, 31);
  ASSERT_NE(copy, 0u);
  ASSERT_EQ(gMemoryManager->GetHandleSize(copy), 3u);
  const auto* bytes = static_cast<const uint8_t*>(gMemoryManager->LockHandle(copy));
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 3), (std::vector<uint8_t>{7, 8, 9}));
  gMemoryManager->UnlockHandle(copy);
  gMemoryManager->DisposeHandle(copy);
  EXPECT_EQ(w32::hooks::LiveBlockCount(), before) << "the host's handle is freed";
  // The second argument fills only two bytes at 284; a wider write of other data would show up as
  // a stray byte.
  ExpectSent(host_.LastCall(), {{272, 4, static_cast<uint32_t>(id)}, {280, 4, 0x12345}, {284, 2, 31}});

  host_.FailSelector(-102, 4);
  EXPECT_EQ(VHostBridge::Service102(1, 2), 0u);
}

TEST_F(VHostBridgeProcessesFlagD, Service103SendsTheDataAndAnswersTheError) {
  const int32_t id = package_->GetResourceID();
  host_.Override(-103, [](standin::BlockView) {});
  // The data handle is an arbitrary number, which works because the wrapper passes it on without
  // opening it and the override ignores it.
  EXPECT_TRUE(VHostBridge::Service103(0x2345, 12, 0x00010020, -3));
  ExpectSent(host_.LastCall(), {{272, 4, static_cast<uint32_t>(id)},
                                {280, 4, 0x2345},
                                {284, 2, 12},
                                {266, 4, 0x00010020},
                                {276, 4, static_cast<uint32_t>(-3)}});
  host_.FailSelector(-103, 4);
  EXPECT_FALSE(VHostBridge::Service103(0x2345, 12, 0x00010020, -3));
}

// Both must answer as if the call had failed and leave the host's list of calls empty.
TEST_F(VHostBridgeProcesses, WithoutFlagDService102And103MakeNoCall) {
  EXPECT_EQ(VHostBridge::Service102(1, 2), 0u);
  EXPECT_FALSE(VHostBridge::Service103(1, 2, 0, 3));
  EXPECT_TRUE(host_.Calls().empty());
}

}  // namespace

}  // namespace vhost_bridge_processes_test
