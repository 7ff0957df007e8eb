/*
 * Plays plug-in routines by hand and checks both sides of a call: the raw storage the host lends,
 * and the result it decodes afterwards. A fixture test installs a lambda as the delivery, then
 * makes a call through its own host; the lambda reads or writes the parameter block and the result
 * cell while the call runs, and the test compares copies and the returned result. Handles and
 * tokens reach beyond one host object, so whatever a played routine neither hands over nor returns
 * must be released by the test itself. The closing test sets no delivery and goes through the
 * entry point instead.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Memory.h"
#include "platform/win32/GlobalMemory.h"
#include "testing/host/RoutineDriver.h"
#include "testing/host/StandInHost.h"

namespace standin {
namespace routine_driver_test {

namespace {

// The byte images below are written in the machine's order of this build.
static_assert(std::endian::native == std::endian::little);

using Bytes = std::vector<uint8_t>;

// A null pointer gives an empty vector instead of being read. The size is taken on trust, so it
// must not exceed the storage, which is exactly as large as the parameter's kind.
Bytes Copy(const void* at, size_t size) {
  if (!at) return {};
  const auto* bytes = static_cast<const uint8_t*>(at);
  return Bytes(bytes, bytes + size);
}

// Copies the bytes rather than casting the pointer, because the numbers read here sit at offsets
// such as 2 and 6 of a record, where a 32-bit value need not be aligned.
uint32_t Word(const void* at) {
  uint32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

void PutWord(void* at, uint32_t value) { std::memcpy(at, &value, sizeof value); }

// What the plug-in would do with the host's storage, written by hand here.
void* Entry(void* parameters, int index) { return static_cast<void**>(parameters)[index]; }

// Works only for result kinds answered through a buffer, and only while the cell still holds the
// token the host put there. For a long or handle result the cell is the answer itself and names no
// buffer.
uint8_t* Buffer(const int32_t* cell) {
  return static_cast<uint8_t*>(
      Tokens().Resolve(static_cast<uint32_t>(*cell), TokenKind::kRoutineResult));
}

// The new handle belongs to whoever receives its number: once written into a result or an in/out
// argument the host frees it, otherwise the caller must dispose of it.
uint32_t HandleOf(const Bytes& bytes) { return NewHandleWith(bytes.data(), bytes.size()); }

class RoutineDriverTest : public ::testing::Test {
 protected:
  // Every call goes to the routine the test plays.
  void Play(std::function<void(int32_t selector, void* parameters, int32_t* cell)> routine) {
    // Replaces the delivery set before, so a loop over cases can play a different routine for each
    // call on the same host.
    host_.Routines().SetDelivery(std::move(routine));
  }

  StandInHost host_;
};

// The routine takes copies during the call, and follows the handles there too, because the storage
// and the handles in it are the host's and are lent only for the call.
TEST_F(RoutineDriverTest, EachParameterLiesInHostStorageOfItsKindInTheMachinesOrder) {
  std::vector<Bytes> seen;
  Bytes hostText;
  Bytes handle;
  Bytes elements;
  int32_t selector = 0;
  // Starts as a non-null address, and the cell's copy as -1, so the null and the 0 expected below
  // can only come from the routine having run.
  void* last = &seen;
  int32_t cellSeen = -1;
  Play([&](int32_t routine, void* parameters, int32_t* cell) {
    selector = routine;
    cellSeen = *cell;
    // One size per argument in the order passed below. In the array record the test reads the kind
    // at offset 0, the last element at 2 and the handle at 6.
    const size_t sizes[] = {4, 2, 4, 8, 256, 6, 6, 4, 4, 12};
    for (int i = 0; i < 10; ++i) seen.push_back(Copy(Entry(parameters, i), sizes[i]));
    hostText = HandleBytes(Word(seen[5].data() + 2));
    handle = HandleBytes(Word(seen[7].data()));
    elements = HandleBytes(Word(seen[9].data() + 6));
    // Entry 10 is the last of the eleven slots, and ten arguments leave just this one unused.
    last = Entry(parameters, 10);
  });
  // 254 + 1 + 3 makes 258 characters. The "y" is number 255, the last one kept, so a cut one
  // character too early or too late shows.
  const std::string longText = std::string(254, 'x') + "y" + "cut";
  const RoutineResult result = host_.CallRoutine(
      60, {RoutineArg::Area(0x01020304), RoutineArg::Integer(-2), RoutineArg::Long(0x0A0B0C0D),
           RoutineArg::Real(2.5), RoutineArg::Text(longText), RoutineArg::HostText("Tax"),
           RoutineArg::Date(31, 12, 2024), RoutineArg::Handle({1, 2, 3}), RoutineArg::NoHandle(),
           RoutineArg::Array(HostValue::Longs({7, 8}))});

  EXPECT_EQ(selector, 60) << "the selector is the routine number";
  EXPECT_EQ(cellSeen, 0) << "routine 60 answers nothing: the cell is the host's zero";
  EXPECT_EQ(last, nullptr) << "entries past the parameters are null";
  ASSERT_EQ(seen.size(), 10u);
  EXPECT_EQ(seen[0], (Bytes{0x04, 0x03, 0x02, 0x01}));
  EXPECT_EQ(seen[1], (Bytes{0xFE, 0xFF}));
  EXPECT_EQ(seen[2], (Bytes{0x0D, 0x0C, 0x0B, 0x0A}));
  // 2.5 is 1.25 times 2, in hex 4004000000000000 as an 8-byte real; with the low byte first, 04
  // and 40 come last.
  EXPECT_EQ(seen[3], (Bytes{0, 0, 0, 0, 0, 0, 0x04, 0x40}));
  EXPECT_EQ(seen[4][0], 255) << "a text is cut to 255 characters";
  EXPECT_EQ(std::string(seen[4].begin() + 1, seen[4].end()), longText.substr(0, 255));
  EXPECT_EQ(Copy(seen[5].data(), 2), (Bytes{3, 0}));
  EXPECT_EQ(hostText, (Bytes{'T', 'a', 'x'}));
  // 2024 is 0x07E8, stored as E8 07.
  EXPECT_EQ(seen[6], (Bytes{31, 0, 12, 0, 0xE8, 0x07})) << "day, month, year";
  EXPECT_EQ(handle, (Bytes{1, 2, 3}));
  EXPECT_EQ(seen[8], (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(seen[9][0], 16) << "a long array";
  // The last element is 2 for two values because element 0 counts as well, which also makes the
  // contents three longs, 12 bytes.
  EXPECT_EQ(Copy(seen[9].data() + 2, 4), (Bytes{2, 0, 0, 0})) << "its last element";
  EXPECT_EQ(elements, (Bytes{0, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0})) << "element 0 first";
  EXPECT_TRUE(result.faults.empty());
  EXPECT_TRUE(result.out.empty()) << "no argument was in/out";
}

// What a routine must survive: a record whose length is not its handle's.
TEST_F(RoutineDriverTest, AHostTextRecordMayClaimALengthItsHandleDoesNotHold) {
  std::vector<Bytes> records;
  Bytes characters;
  Play([&](int32_t, void* parameters, int32_t*) {
    for (int i = 0; i < 2; ++i) records.push_back(Copy(Entry(parameters, i), 6));
    // Only the first record has a handle to follow; the second carries 0.
    characters = HandleBytes(Word(records[0].data() + 2));
  });
  const RoutineResult result =
      host_.CallRoutine(50, {RoutineArg::HostTextClaiming(-5, "ab"),
                             RoutineArg::HostTextClaiming(9, std::nullopt)});
  ASSERT_EQ(records.size(), 2u);
  // -5 as an i16 is 0xFFFB. The claim stands in the record unchanged while the handle keeps its
  // two characters, and the host reports no fault for the mismatch.
  EXPECT_EQ(Copy(records[0].data(), 2), (Bytes{0xFB, 0xFF}));
  EXPECT_EQ(characters, (Bytes{'a', 'b'}));
  EXPECT_EQ(records[1], (Bytes{9, 0, 0, 0, 0, 0})) << "no handle";
  EXPECT_TRUE(result.faults.empty());
}

TEST_F(RoutineDriverTest, InOutArgumentsComeBackInParameterOrderWithWhatTheRoutineWrote) {
  Play([](int32_t, void* parameters, int32_t*) {
    // Index 1 is the long that is not in/out, so the routine leaves it alone; a write there would
    // be a fault.
    auto at = [parameters](int i) { return static_cast<uint8_t*>(Entry(parameters, i)); };
    const int16_t seven = 7;
    std::memcpy(at(0), &seven, 2);
    const double half = 0.5;
    std::memcpy(at(2), &half, 8);
    // Only five bytes are written over "before", so its "r" and "e" stay behind in the storage.
    // The count byte 4 is what makes the text come back as "done".
    const uint8_t done[] = {4, 'd', 'o', 'n', 'e'};
    std::memcpy(at(3), done, sizeof done);
    // A new host text replaces the old one, which the routine frees.
    tbport::DisposeHandle(Word(at(4) + 2));
    // Writing the low byte is enough: the length was 3 for "old", so the high byte is already 0
    // and the i16 becomes 2.
    at(4)[0] = 2;
    PutWord(at(4) + 2, HandleOf({'o', 'k'}));
    const uint8_t date[] = {1, 0, 2, 0, 0xD3, 0x07};
    std::memcpy(at(5), date, sizeof date);
    // Replacing a handle takes both steps: the routine disposes of the host's handle, then stores
    // its own, which the host frees after the call. Leaving out the first step is a fault.
    tbport::DisposeHandle(Word(at(6)));
    PutWord(at(6), HandleOf({9, 9}));
    // Element 2 of the array, edited in place.
    auto* elements = static_cast<uint8_t*>(tbport::HLock(Word(at(7) + 6)));
    // Elements are 4 bytes each and element 0 lies at offset 0, so offset 8 is the second value
    // given, the 8 that comes back as 80. The record keeps its handle number.
    PutWord(elements + 8, 80);
    tbport::HUnlock(Word(at(7) + 6));
  });
  const RoutineResult result = host_.CallRoutine(
      14, {RoutineArg::Integer(1).Out(), RoutineArg::Long(5), RoutineArg::Real(1).Out(),
           RoutineArg::Text("before").Out(), RoutineArg::HostText("old").Out(),
           RoutineArg::Date(0, 0, 0).Out(), RoutineArg::Handle({1}).Out(),
           RoutineArg::Array(HostValue::Longs({7, 8})).Out()});

  // Results close up over the skipped long, so from here on an index in out is one less than the
  // parameter's index: out[1] is the real at parameter 2.
  ASSERT_EQ(result.out.size(), 7u) << "the in-only long is not given back";
  EXPECT_EQ(result.out[0].number, 7);
  EXPECT_EQ(result.out[1].real, 0.5);
  EXPECT_EQ(result.out[2].text, "done");
  EXPECT_EQ(result.out[3].text, "ok");
  EXPECT_EQ(result.out[4].date, (HostDate{1, 2, 2003}));
  EXPECT_EQ(result.out[5].bytes, (Bytes{9, 9}));
  EXPECT_EQ(result.out[6].array, HostValue::Longs({7, 80}));
  EXPECT_TRUE(result.faults.empty());
}

// Each case pairs what the routine writes with what the host must decode from it. The routine
// number alone selects the kind, as no call passes an argument.
TEST_F(RoutineDriverTest, EachResultKindIsReadFromTheCellOrFromTheBufferItsTokenNames) {
  struct Case {
    int32_t routine;
    RoutineResultKind kind;
    std::function<void(int32_t* cell)> answer;
    std::function<void(const RoutineResult&)> check;
  };
  const Case kCases[] = {
      {112, RoutineResultKind::kLong, [](int32_t* cell) { *cell = 1; },
       [](const RoutineResult& r) { EXPECT_EQ(r.number, 1); }},
      {74, RoutineResultKind::kReal,
       [](int32_t* cell) {
         const double value = -2.25;
         std::memcpy(Buffer(cell), &value, 8);
       },
       [](const RoutineResult& r) { EXPECT_EQ(r.real, -2.25); }},
      {53, RoutineResultKind::kText,
       [](int32_t* cell) {
         const uint8_t text[] = {1, '2'};
         std::memcpy(Buffer(cell), text, sizeof text);
       },
       [](const RoutineResult& r) { EXPECT_EQ(r.text, "2"); }},
      {52, RoutineResultKind::kHostText,
       [](int32_t* cell) {
         uint8_t* record = Buffer(cell);
         // The buffer arrives with a host text already in it, so the routine has to dispose of
         // that handle before storing its own.
         EXPECT_EQ(HandleText(Word(record + 2)), "old") << "what the host held before";
         tbport::DisposeHandle(Word(record + 2));
         record[0] = 1;
         record[1] = 0;
         PutWord(record + 2, HandleOf({'7'}));
       },
       [](const RoutineResult& r) { EXPECT_EQ(r.text, "7"); }},
      {76, RoutineResultKind::kDate,
       [](int32_t* cell) {
         const uint8_t date[] = {31, 0, 12, 0, 0xE8, 0x07};
         std::memcpy(Buffer(cell), date, sizeof date);
       },
       [](const RoutineResult& r) {
         EXPECT_EQ(r.date, (HostDate{31, 12, 2024}));
       }},
      {72, RoutineResultKind::kHandle,
       [](int32_t* cell) {
         *cell = static_cast<int32_t>(HandleOf({1, 2, 3}));
       },
       [](const RoutineResult& r) {
         // The number is only a record of what the cell held; the contents must be read from
         // bytes, since the handle is already freed.
         EXPECT_NE(r.handle, 0u);
         EXPECT_EQ(r.bytes, (Bytes{1, 2, 3})) << "the host took the handle and freed it";
       }},
      {2, RoutineResultKind::kNone, [](int32_t*) {},
       [](const RoutineResult& r) { EXPECT_EQ(r.cell, -7) << "the cell as the host left it"; }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.routine);
    EXPECT_EQ(ResultKindOf(c.routine), c.kind);
    Play([&c](int32_t, void*, int32_t* cell) { c.answer(cell); });
    // One value serves all the cases: routine 52 finds "old" in its buffer, and routine 2, which
    // writes nothing, leaves -7 in the cell.
    RoutineArg before = RoutineArg::HostText("old");
    before.number = -7;
    const RoutineResult result = host_.CallRoutine(c.routine, {}, before);
    EXPECT_EQ(result.kind, c.kind);
    c.check(result);
    EXPECT_TRUE(result.faults.empty());
  }
  // Shows that the host released the token of every buffer it lent in the loop.
  EXPECT_EQ(Tokens().LiveCount(TokenKind::kRoutineResult), 0u);
}

// The strict checks, each shown by one fault of the routine.
TEST_F(RoutineDriverTest, TheChecksAfterACallFindWhatTheRoutineLeftWrong) {
  // Lives outside the cases so that the loop can release the token one of them deliberately leaves
  // live.
  uint32_t keptToken = 0;
  struct Case {
    // Part of the message the host must report, matched as a substring.
    const char* fault;
    int32_t routine;
    std::vector<RoutineArg> args;
    std::function<void(void* parameters, int32_t* cell)> routineDoes;
  };
  // Each routine does one thing wrong and keeps the other rules. The case for routine 52, for
  // instance, stores a valid new handle but leaves the old one live, and the first case for
  // routine 12 changes only the argument that is not in/out.
  const Case kCases[] = {
      {"which is not live",
       72,
       {},
       [](void*, int32_t* cell) {
         // Yields a number that is not 0 yet names no live handle, as the handle is disposed of at
         // once.
         const uint32_t gone = tbport::NewHandle(4);
         tbport::DisposeHandle(gone);
         *cell = static_cast<int32_t>(gone);
       }},
      {"a token lent for the call is still live",
       2,
       {},
       [&keptToken](void*, int32_t*) {
         keptToken = Tokens().Issue(TokenKind::kHostText, &keptToken);
       }},
      {"released the result buffer's token",
       53,
       {},
       [](void*, int32_t* cell) { Tokens().Release(static_cast<uint32_t>(*cell)); }},
      {"the result cell holds 0", 31, {}, [](void*, int32_t* cell) { *cell = 0; }},
      {"replaced handle",
       52,
       {},
       [](void*, int32_t* cell) { PutWord(Buffer(cell) + 2, HandleOf({})); }},
      {"which the routine freed",
       50,
       {RoutineArg::HostText("abc")},
       [](void* parameters, int32_t*) {
         // The number stays in the record, so to the host the routine kept the handle, which must
         // then still be live.
         tbport::DisposeHandle(Word(static_cast<uint8_t*>(Entry(parameters, 0)) + 2));
       }},
      {"which is not in/out",
       12,
       {RoutineArg::Long(5), RoutineArg::Integer(0).Out()},
       [](void* parameters, int32_t*) { PutWord(Entry(parameters, 0), 6); }},
      {"the parameter block came back changed",
       12,
       {RoutineArg::Long(5)},
       [](void* parameters, int32_t*) { static_cast<void**>(parameters)[0] = nullptr; }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.fault);
    Play([&c](int32_t, void* parameters, int32_t* cell) { c.routineDoes(parameters, cell); });
    RoutineResult result;
    // Passes only if the call raises exactly one nonfatal failure containing the text, so the
    // strict host's own test failure is expected here. The result is assigned to an outer variable
    // to stay readable afterwards.
    EXPECT_NONFATAL_FAILURE(result = host_.CallRoutine(c.routine, c.args), c.fault);
    EXPECT_EQ(result.faults.size(), 1u);
    // Leave the process as the case found it.
    if (keptToken != 0) Tokens().Release(keptToken);
    // Without the reset the following cases would release the same token again.
    keptToken = 0;
  }
}

// What the plug-in keeps for itself during a call, a chunk of its heap or
// a resource it loaded, is no handle that crossed.
TEST_F(RoutineDriverTest, MemoryThePlugInKeepsForItselfIsNoFaultOfTheCall) {
  // Neither number reaches the result cell or an argument, so the host has no claim on the memory
  // and the test frees both itself after the call.
  w32::HGLOBAL chunk = 0;
  uint32_t loaded = 0;
  Play([&](int32_t, void*, int32_t*) {
    chunk = w32::GlobalAlloc(w32::GMEM_FIXED, 64);
    loaded = tbport::NewHandle(8);
  });
  const RoutineResult result = host_.CallRoutine(2, {});
  EXPECT_TRUE(result.faults.empty());
  ASSERT_NE(chunk, 0u);
  EXPECT_EQ(w32::GlobalFree(chunk), 0u);
  tbport::DisposeHandle(loaded);
}

TEST_F(RoutineDriverTest, TheResultKeepsTheAlertsAndMethodCallsOfTheCallAlone) {
  host_.Methods().Define("OnErr", [](MethodCall&) {});
  // Builds by hand the call the plug-in makes to show an alert. The text needs a count byte in
  // front, so it must stay within 255 characters, and its storage must outlive the token that
  // designates it.
  auto alert = [](const std::string& text) {
    uint8_t block[kBlockSize] = {};
    Bytes counted = {static_cast<uint8_t>(text.size())};
    counted.insert(counted.end(), text.begin(), text.end());
    const uint32_t token = Tokens().Issue(TokenKind::kHostAlertText, counted.data());
    PutWord(block + 272, token);
    CallBack(-249, reinterpret_cast<VHostCallBlock*>(block));
    Tokens().Release(token);
  };
  // Lays out three records in one handle: the first stays zero, the window and the message follow
  // as the arguments.
  auto method = [this](int32_t window, const std::string& message) {
    uint8_t slots[3 * kValueRecordSize] = {};
    EncodeRecord(HostValue::Long(window), slots + kValueRecordSize);
    EncodeRecord(HostValue::Text(message), slots + 2 * kValueRecordSize);
    const uint32_t handle = HandleOf(Bytes(std::begin(slots), std::end(slots)));
    uint8_t block[kBlockSize] = {};
    PutWord(block + 272, static_cast<uint32_t>(host_.Methods().IdOf("OnErr")));
    PutWord(block + 276, 2);
    PutWord(block + 266, handle);
    CallBack(-118, reinterpret_cast<VHostCallBlock*>(block));
    // The records are released in the handle's own memory, and before the handle is disposed of,
    // since afterwards they could no longer be reached.
    auto* record = static_cast<uint8_t*>(tbport::HLock(handle));
    ReleaseRecord(record + 2 * kValueRecordSize);
    ReleaseRecord(record);
    tbport::HUnlock(handle);
    tbport::DisposeHandle(handle);
  };
  // Puts an alert and a method call on the host before the routine runs; a result that took in
  // everything so far would show two of each.
  alert("before");
  method(1, "before");

  Play([&](int32_t, void*, int32_t*) {
    alert("Error: 1\rUnknown");
    method(42, "two");
  });
  const RoutineResult result = host_.CallRoutine(0, {});

  EXPECT_EQ(result.alerts, std::vector<std::string>{"Error: 1\rUnknown"});
  ASSERT_EQ(result.methods.size(), 1u);
  EXPECT_EQ(result.methods[0].name, "OnErr");
  EXPECT_EQ(result.methods[0].arguments,
            (std::vector<HostValue>{HostValue::Long(42), HostValue::Text("two")}));
  EXPECT_TRUE(result.faults.empty());
}

TEST(RoutineDriverDelivery, WithoutADeliveryACallGoesThroughTheEntryPointWithThePackageSlot) {
  // Static because the entry point lambda captures nothing and could not reach ordinary locals.
  static void* seenSlot = nullptr;
  static void* seenParameters = nullptr;
  StandInHost host;
  host.SetEntryPoint([](int32_t selector, void* parameters, void** slot, int32_t* result) {
    seenSlot = *slot;
    seenParameters = parameters;
    // Answers for one selector only, so the 1 read back also shows that the routine number arrived
    // as the selector.
    if (selector == 112) *result = 1;
  });
  int package = 0;
  host.Slot() = &package;
  const RoutineResult result = host.CallRoutine(112, {});
  EXPECT_EQ(seenSlot, &package);
  EXPECT_NE(seenParameters, nullptr) << "a block even for a routine without parameters";
  EXPECT_EQ(result.number, 1);
}

}  // namespace

}  // namespace routine_driver_test
}  // namespace standin
