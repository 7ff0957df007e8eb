/*
 * Drives the cooperative process model with the call blocks a plug-in would send, and checks both
 * the answers in the block and the model's accessors. Process bodies are plain functions started
 * through entry tokens; they append notes to the vector behind gTrace, so the order of the notes
 * shows the order in which the baton moved. The fixture ends its processes while that vector is
 * still alive. Tests about the host's end instead build their own StandInHost inside FailuresOf,
 * so that failures raised by its destructor are captured rather than reported.
 */
#include "testing/host/ProcessModel.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <pthread.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Timeline.h"
#include "platform/core/TokenRegistry.h"
#include "platform/win32/Time.h"
#include "testing/host/StandInHost.h"

namespace standin {

namespace process_model_test {
namespace {

// A block as the plug-in hands it over, written without the host's reader.
struct Block {
  // Zero-filled, so a field a test leaves alone reads as 0; the -92 test relies on this to name
  // the running process at 272.
  std::array<uint8_t, kBlockSize> bytes{};

  // Copied bytewise because offsets such as 266 and 310 are not multiples of 4. The offset is not
  // checked: all four bytes must lie within the block.
  void Put32(int32_t offset, uint32_t value) { std::memcpy(&bytes[offset], &value, 4); }
  int32_t Get32(int32_t offset) const {
    int32_t value = 0;
    std::memcpy(&value, &bytes[offset], 4);
    return value;
  }
  int16_t Get16(int32_t offset) const {
    int16_t value = 0;
    std::memcpy(&value, &bytes[offset], 2);
    return value;
  }
  // A length byte followed by the characters, with no terminator: "$Palette" at 310 stores 8 there
  // and its text from 311. The length has one byte, so the text must not exceed 255 characters.
  void PutText(int32_t offset, const std::string& text) {
    bytes[offset] = static_cast<uint8_t>(text.size());
    std::memcpy(&bytes[offset + 1], text.data(), text.size());
  }
  // The answer lands in the same bytes that carried the question, so returning the block lets a
  // caller read it in one expression.
  Block& Send(int32_t selector) {
    CallBack(selector, reinterpret_cast<VHostCallBlock*>(bytes.data()));
    return *this;
  }
};

// 272 carries the argument in and the answer out, so the result means something only for selectors
// that answer there, such as -91, -104 and -120.
int32_t Call(int32_t selector, int32_t at272 = 0) {
  Block block;
  block.Put32(272, static_cast<uint32_t>(at272));
  return block.Send(selector).Get32(272);
}

// What the processes of a test did, in order. Only the baton's holder
// writes to it.
std::vector<std::string>* gTrace = nullptr;

// gTrace must point at a live vector whenever a process can run, including while processes are
// being ended.
void Note(const std::string& what) { gTrace->push_back(what); }

// An entry token of the test's own, released with the test.
class Entry {
 public:
  explicit Entry(void (*entry)())
      : token_(Tokens().Issue(TokenKind::kProcessEntry, reinterpret_cast<void*>(entry))) {}
  // After this the token is stale and can start nothing, so an Entry must live at least until its
  // -158 call.
  ~Entry() { Tokens().Release(token_); }
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
  uint32_t Token() const { return token_; }

 private:
  uint32_t token_;
};

// Answers the new process number, which -158 leaves at 272. The body has not run yet; it waits for
// the caller to yield. A stack of 16000 goes in as -16000.
int32_t Start(const Entry& entry, const std::string& name, int32_t stack = 16000) {
  Block block;
  block.Put32(266, entry.Token());
  block.Put32(280, static_cast<uint32_t>(-stack));
  block.PutText(310, name);
  return block.Send(-158).Get32(272);
}

// The messages of the failures the body reported, on any thread.
std::vector<std::string> FailuresOf(const std::function<void()>& body) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
    // Whatever the body builds is also destroyed in here, before the reporter goes, so failures
    // from a local host's destructor are counted too.
    body();
  }
  std::vector<std::string> messages;
  for (int i = 0; i < results.size(); ++i) messages.push_back(results.GetTestPartResult(i).message());
  return messages;
}

class ProcessModelTest : public ::testing::Test {
 protected:
  ProcessModelTest() { gTrace = &trace_; }
  ~ProcessModelTest() override {
    // The processes note while they end.
    host_.Processes().EndAll();
    gTrace = nullptr;
  }

  // Declared before the host so that it is destroyed after it: nothing the host still runs while
  // going can outlive the vector.
  std::vector<std::string> trace_;
  StandInHost host_;
};

// The last note must never show up in a trace: -86 unwinds the thread instead of returning.
void TwoTurns() {
  Note("2 runs as " + std::to_string(Call(-91)));
  Call(-93);
  Note("2 again");
  Call(-86);
  Note("2 after its end");
}

TEST_F(ProcessModelTest, ANewProcessRunsOnlyWhenTheTestYieldsAndEndsWithMinus86) {
  Entry entry(&TwoTurns);
  const int32_t process = Start(entry, "$Palette", 16000);
  EXPECT_EQ(process, 2);
  EXPECT_EQ(host_.Processes().Name(process), "$Palette");
  EXPECT_EQ(host_.Processes().AskedStackSize(process), 16000);
  EXPECT_TRUE(trace_.empty()) << "nothing runs before a yield";

  Call(-122);
  Note("1 back");
  EXPECT_EQ(Call(-91), 1);
  Call(-93);
  Note("1 back again");
  EXPECT_TRUE(host_.Processes().HasEnded(process));
  EXPECT_EQ(trace_, (std::vector<std::string>{"2 runs as 2", "1 back", "2 again", "1 back again"}));
}

void NoteTwice() {
  const std::string me = std::to_string(Call(-91));
  Note(me);
  Call(-93);
  Note(me);
}

// The first two yields each let 2 and 3 run one turn before 1 resumes. Both processes end on their
// second turn, so the third yield finds nobody else and "1" follows "1".
TEST_F(ProcessModelTest, YieldsPassTheBatonRoundRobin) {
  Entry entry(&NoteTwice);
  Start(entry, "a");
  Start(entry, "b");
  for (int i = 0; i < 3; ++i) {
    Call(-93);
    Note("1");
  }
  EXPECT_EQ(trace_, (std::vector<std::string>{"2", "3", "1", "2", "3", "1", "1"}));
  EXPECT_EQ(host_.Processes().StartedCount(), 2);
}

// Asks the running thread for its real stack size. If the query fails the note is 0, which fails
// the test's comparison instead of passing unnoticed.
void ReadStackSize() {
  pthread_attr_t attributes;
  size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
  }
  Note(std::to_string(size));
}

TEST_F(ProcessModelTest, EveryProcessGetsEightMegabytesWhateverItAsks) {
  Entry entry(&ReadStackSize);
  const int32_t process = Start(entry, "small", 4096);
  ASSERT_TRUE(host_.Processes().RunUntilEnded(process));
  ASSERT_EQ(trace_.size(), 1u);
  EXPECT_GE(std::stoull(trace_[0]), ProcessModel::kStackSize);
}

TEST_F(ProcessModelTest, AStaleEntryTokenStartsNothing) {
  // The inner scope releases the token before it is sent, leaving a number that was once valid.
  uint32_t stale = 0;
  {
    Entry entry(&NoteTwice);
    stale = entry.Token();
  }
  Block block;
  block.Put32(266, stale);
  const auto failures = FailuresOf([&] { block.Send(-158); });
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("process-entry token"), std::string::npos);
  EXPECT_EQ(block.Get16(270), kHostFailed);
  EXPECT_EQ(host_.Processes().StartedCount(), 0);
}

TEST_F(ProcessModelTest, TicksMoveOnlyWithMinus89AndTheHelperAndReadBackExactly) {
  EXPECT_EQ(w32::GetTickCount(), 0u);
  struct Case {
    int32_t delay;  // by -89; 0: by the helper
    uint32_t ticks;
    uint32_t milliseconds;  // ceil(ticks x 100 / 6)
  };
  // Rounding up is what makes the count read back: 5 ticks are 83.3 ms, and 84 x 6 / 100 gives 5
  // while 83 would give 4. The rows build on each other, so 55 moves 5 to 60, and the last row
  // shows that a negative delay moves nothing.
  const Case kCases[] = {
      {1, 1, 17}, {0, 2, 34}, {3, 5, 84}, {55, 60, 1000}, {0, 61, 1017}, {-4, 61, 1017},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.ticks);
    if (c.delay != 0) {
      Block block;
      block.Put32(276, static_cast<uint32_t>(c.delay));
      block.Send(-89);
    } else {
      host_.Processes().AdvanceTicks(c.ticks - host_.Processes().Ticks());
    }
    EXPECT_EQ(host_.Processes().Ticks(), c.ticks);
    EXPECT_EQ(w32::GetTickCount(), c.milliseconds);
    EXPECT_EQ(uint64_t{w32::GetTickCount()} * 6 / 100, c.ticks) << "read back as ticks";
  }
}

// Starting at 10, a delay of 5 gives 15 ticks, exactly 250 ms; one timeline step then gives 16.
// Two separate counts would disagree at one of these points.
TEST_F(ProcessModelTest, DelaysAndTheInputTimelineMoveOneCount) {
  Timeline timeline;
  ScopedTimeline installed(timeline);
  timeline.AdvanceClock(10);
  Block block;
  block.Put32(276, 5);
  block.Send(-89);
  EXPECT_EQ(host_.Processes().Ticks(), 15u) << "the delay starts where the timeline left it";
  EXPECT_EQ(w32::GetTickCount(), 250u);
  timeline.Advance();
  EXPECT_EQ(host_.Processes().Ticks(), 16u) << "and the timeline goes on from the delay";
}

void TakePrinterThenRelease() {
  Note("2 gets " + std::to_string(Call(-120)));
  Call(-93);
  Call(-105);
  Note("2 released");
}

TEST_F(ProcessModelTest, ThePrinterLockGrantsWaitsAndReleases) {
  Entry entry(&TakePrinterThenRelease);
  Start(entry, "printer");
  Call(-93);
  EXPECT_EQ(host_.Processes().PrinterHolder(), 2);
  EXPECT_EQ(Call(-120), 0) << "held by another: refused at once";
  // This call yields inside the host; process 2 then releases the lock, notes it and ends before
  // the test is granted it. The answer is the number of the new holder.
  EXPECT_EQ(Call(-104), 1) << "waits until 2 has released it";
  EXPECT_EQ(trace_, (std::vector<std::string>{"2 gets 2", "2 released"}));
  // Asking again does not nest: the lock was granted by -104 and again here, yet the single -105
  // below frees it.
  EXPECT_EQ(Call(-120), 1) << "the holder may ask again";
  Call(-105);
  EXPECT_EQ(host_.Processes().PrinterHolder(), 0);

  const auto failures = FailuresOf([] { Call(-105); });
  EXPECT_EQ(failures.size(), 1u) << "released by a process that does not hold it";
}

// The registry holds the address of these bytes, so a record must stay where it is and not be
// copied; a copy would also release the same token twice. Hence AskEvent takes it by reference.
struct EventRecord {
  std::array<uint8_t, 16> bytes{};
  uint32_t token = Tokens().Issue(TokenKind::kHostEventRecord, bytes.data());
  ~EventRecord() { Tokens().Release(token); }
  uint16_t What() const { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }
  uint32_t At(int32_t offset) const {
    uint32_t value = 0;
    std::memcpy(&value, &bytes[offset], 4);
    return value;
  }
};

// Hands the block back because the two selectors answer in different places: 361 at 284, 362 in
// byte 8.
Block AskEvent(int32_t selector, EventRecord& record, uint32_t mask) {
  Block block;
  block.Put32(266, record.token);
  block.Put32(272, mask);
  block.Send(selector);
  return block;
}

TEST_F(ProcessModelTest, EventsComeFromTheCallersQueueThroughTheMask) {
  HostEvent key;
  key.what = 3;
  key.message = 0x41;
  key.when = 77;
  key.whereV = 5;
  key.whereH = -6;
  key.modifiers = 0x0100;
  host_.Processes().Post(1, key);
  HostEvent quit;
  quit.what = 33;
  host_.Processes().Post(1, quit);
  host_.Processes().AdvanceTicks(9);

  EventRecord record;
  // Event kind n is let through by bit n, so this mask admits only kind 1. The key, kind 3, is
  // passed over though it was queued first; kind 33 has no bit in a 32-bit mask and comes through
  // regardless.
  EXPECT_EQ(AskEvent(361, record, 1u << 1).Get16(284), 1) << "the quit event passes any mask";
  EXPECT_EQ(record.What(), 33);

  Block peek = AskEvent(362, record, 0xFFFF);
  EXPECT_EQ(peek.bytes[8], 1);
  // Little-endian fields in record order: h = -6 is 0xFFFA, stored FA FF, and modifiers 0x0100 are
  // stored 00 01. The time stays the posted 77, although the clock stands at 9.
  const std::array<uint8_t, 16> kKey = {3, 0, 0x41, 0, 0, 0, 77, 0, 0, 0, 5, 0, 0xFA, 0xFF, 0x00, 0x01};
  EXPECT_EQ(record.bytes, kKey);
  EXPECT_EQ(host_.Processes().PendingEvents(1), 1u) << "362 leaves the event queued";

  EXPECT_EQ(AskEvent(361, record, 1u << 1).Get16(284), 0) << "a key event is not in this mask";
  EXPECT_EQ(record.What(), 0);
  EXPECT_EQ(record.At(6), 9u) << "a null event carries the ticks";

  EXPECT_EQ(AskEvent(361, record, 0xFFFF).Get16(284), 1);
  EXPECT_EQ(record.bytes, kKey);
  EXPECT_EQ(AskEvent(362, record, 0xFFFF).bytes[8], 0);
  EXPECT_EQ(record.What(), 0);
}

void NoteOnce() { Note("2 ran"); }

TEST_F(ProcessModelTest, AnEmptyQueueCountsAsAYield) {
  Entry entry(&NoteOnce);
  Start(entry, "idle");
  EventRecord record;
  // The test makes no explicit yield; process 2 can only run inside this call, when 361 finds no
  // event.
  AskEvent(361, record, 0xFFFF);
  EXPECT_EQ(trace_, std::vector<std::string>{"2 ran"});
}

TEST_F(ProcessModelTest, AHeldProcessWaitsForMinus87OrMinus88) {
  Entry entry(&NoteTwice);
  for (int32_t selector : {-87, -88}) {
    SCOPED_TRACE(selector);
    trace_.clear();
    const int32_t process = Start(entry, "held");
    host_.Processes().Hold(process);
    // The only other process is held, so this yield comes straight back to the test.
    Call(-93);
    EXPECT_TRUE(trace_.empty());
    Call(selector, process);
    ASSERT_TRUE(host_.Processes().RunUntilEnded(process));
    EXPECT_EQ(trace_.size(), 2u);
  }
}

TEST_F(ProcessModelTest, Minus92BindsTheWindowToTheProcess) {
  Block block;
  block.Put32(266, 0x00020010);
  block.Send(-92);
  EXPECT_EQ(host_.Processes().WindowProcess(0x00020010), 1) << "0 names the running process";
  EXPECT_EQ(host_.Processes().WindowProcess(0x00020011), 0);

  const auto failures = FailuresOf([] { Block unknown; unknown.Put32(272, 9); unknown.Send(-92); });
  EXPECT_EQ(failures.size(), 1u) << "a process never started";
}

// Misuse is reported without upsetting the state: after the refused second -143 the first is still
// open, so the last -144 closes it and the fixture ends with no tracking left over.
TEST_F(ProcessModelTest, ModalTrackingMustPairUp) {
  Call(-143);
  EXPECT_TRUE(host_.Processes().IsModalTracking());
  Call(-144);
  Call(-143);
  Call(-144);
  EXPECT_EQ(host_.Processes().ModalTrackingPairs(), 2);
  EXPECT_EQ(FailuresOf([] { Call(-144); }).size(), 1u) << "-144 alone";
  Call(-143);
  EXPECT_EQ(FailuresOf([] { Call(-143); }).size(), 1u) << "-143 twice";
  Call(-144);
}

TEST_F(ProcessModelTest, TheYieldHookRunsOnceOnTheNextMinus144AfterThePairCounts) {
  std::vector<std::string> seen;
  // The hook sets another while it is running. The new one must survive that and wait for the
  // following -144, rather than be wiped or run at once; the third pair shows that it does not
  // repeat either.
  host_.Processes().RunOnNextYield([&] {
    seen.push_back("hook, pairs " + std::to_string(host_.Processes().ModalTrackingPairs()) +
                   (host_.Processes().IsModalTracking() ? ", tracking" : ", not tracking"));
    // What a host does here: another call, even a new hook.
    host_.Processes().RunOnNextYield([&] { seen.push_back("second hook"); });
  });
  Call(-143);
  EXPECT_TRUE(seen.empty()) << "-143 is no yield";
  Call(-144);
  Call(-143);
  Call(-144);
  Call(-143);
  Call(-144);
  const std::vector<std::string> expected = {"hook, pairs 1, not tracking", "second hook"};
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(host_.Processes().HasYieldHook());
}

TEST(ProcessModelEnd, AYieldHookThatNeverRanFailsWhenTheHostGoes) {
  const auto failures = FailuresOf([] {
    StandInHost host;
    host.Processes().RunOnNextYield([] {});
  });
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("-144"), std::string::npos);
}

TEST(ProcessModelEnd, ATrackingLeftOpenFailsWhenTheHostGoes) {
  const auto failures = FailuresOf([] {
    StandInHost host;
    Call(-143);
  });
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("-144"), std::string::npos);
}

// A loop that yields, or a modal loop that passes (-144, -143) and never
// closes, is failed and unwound.
TEST(ProcessModelEnd, TheWatchdogFailsTheTestAndUnwindsTheLoop) {
  // Both loops run 100 passes against a limit of 5, so they can stop early only by being unwound.
  // The unwinding reaches the test's own thread as an exception, which is caught while the host
  // still exists.
  struct Case {
    const char* what;
    bool modal;  // the loop opens with -143
    std::function<void()> pass;
    const char* shown;
  };
  const Case kCases[] = {
      {"yields", false, [] { Call(-93); }, "selector -93"},
      {"modal passes", true,
       [] {
         Call(-144);
         Call(-143);
       },
       "selector -144"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    bool unwound = false;
    const auto failures = FailuresOf([&] {
      StandInHost host;
      host.Processes().SetWatchdogLimit(5);
      try {
        if (c.modal) Call(-143);
        for (int i = 0; i < 100; ++i) c.pass();
      } catch (...) {
        unwound = true;
      }
    });
    EXPECT_TRUE(unwound);
    // Exactly one: the host's end must add no second failure after the watchdog's.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("without progress"), std::string::npos);
    EXPECT_NE(failures[0].find(c.shown), std::string::npos) << "with the latest calls";
  }
}

// Has no way out of its own; only unwinding from the pending -93 ends it.
void YieldForever() {
  for (;;) Call(-93);
}

void EndAfterTwoYields() {
  Call(-93);
  Call(-93);
  Note("ended");
}

// The test never yields, so both processes get their first turn while the host is going. The
// entries and the trace are declared outside the lambda because they must outlive that.
TEST(ProcessModelEnd, TheHostEndsAndJoinsItsProcessesAndFailsForOneThatWillNotEnd) {
  std::vector<std::string> trace;
  gTrace = &trace;
  Entry forever(&YieldForever);
  Entry brief(&EndAfterTwoYields);
  const auto failures = FailuresOf([&] {
    StandInHost host;
    // Bounds how long the endless process is waited for, yet leaves ample room for the two yields
    // the brief one needs.
    host.Processes().SetWatchdogLimit(50);
    Start(forever, "forever");
    Start(brief, "brief");
  });
  gTrace = nullptr;
  EXPECT_EQ(trace, std::vector<std::string>{"ended"});
  ASSERT_EQ(failures.size(), 1u);
  // Only the part before the call log is searched, so that a process name appearing among the
  // logged calls cannot be taken for one that refused to end.
  const std::string named = failures[0].substr(0, failures[0].find("; the latest calls"));
  EXPECT_NE(named.find("2 \"forever\""), std::string::npos);
  EXPECT_EQ(named.find("brief"), std::string::npos) << "it ended when let run";
}

}  // namespace

}  // namespace process_model_test
}  // namespace standin
