/*
 * Drives the host's variable model with the blocks a plug-in would send, and checks both the
 * answers and who owns the handles afterwards. A test sets variables directly, lends the host a
 * value record by token, sends a block with a selector, then reads the error at 270 and the record
 * or block the call changed. The fixture counts the live memory blocks before the host exists and
 * again once it is gone, so a leaked handle fails the test that leaked it. A handle that a call
 * gives to its caller must therefore be disposed of in the test itself.
 */
#include "testing/host/VariableModel.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Memory.h"
#include "platform/win32/GlobalMemory.h"
#include "testing/host/BlockImage.h"
#include "testing/host/StandInHost.h"

namespace standin {

namespace variable_model_test {
namespace {

// The tests copy integers to and from byte images with memcpy, and build a 16-bit scope field by
// setting its first byte alone. Both match the expected layout on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

using Bytes = std::vector<uint8_t>;
using Scope = VariableModel::Scope;

// A value record of the plug-in's, lent to the host for one call.
struct LentRecord {
  // The token is issued for the address of these bytes, so the record must stay where it is until
  // the destructor releases the token.
  std::array<uint8_t, kValueRecordSize> bytes{};
  uint32_t token = Tokens().Issue(TokenKind::kHostValueRecord, bytes.data());
  ~LentRecord() { Tokens().Release(token); }
  // Copies the four bytes out, since a field's offset need not be aligned for a 32-bit read. The
  // offset must leave four bytes before the end of the record.
  uint32_t WordAt(int32_t offset) const {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
  }
};

// A read or write takes the record's token at 266. A resolve answers its handle in the same place,
// so those tests pass 0 and can tell that a handle came back.
BlockImage Named(const std::string& name, uint32_t at266) {
  BlockImage block;
  block.PutText(10, name);
  block.Put32(266, at266);
  return block;
}

class VariableModelTest : public ::testing::Test {
 protected:
  // The host has to go first: its variables own handles until they are destroyed, and counting
  // before that would report them as leaks.
  void TearDown() override {
    host_.reset();
    EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks_) << "the model left a handle behind";
  }
  VariableModel& Variables() { return host_->Variables(); }

  // Declared before host_ because members are initialised in order. The other way round, blocks
  // the host makes while starting would be part of the count.
  const size_t blocks_ = w32::hooks::LiveBlockCount();
  std::optional<StandInHost> host_{std::in_place};
};

TEST_F(VariableModelTest, AReadHandsOutTheVariablesLiveRecord) {
  Variables().Set(Scope::kInterprocess, "arT", HostValue::Texts({"a"}));
  LentRecord record;
  BlockImage read = Named("arT", record.token);
  read.Send(VariableModel::kReadInterprocess);
  EXPECT_EQ(read.Get16(270), 0);
  const uint8_t* kept = Variables().Record(Scope::kInterprocess, "arT");
  // Comparing all the bytes shows that the record carries the variable's own handles; a deep copy
  // would hold equal text under other handle values.
  EXPECT_EQ(0, std::memcmp(record.bytes.data(), kept, kValueRecordSize)) << "the same handles";

  BlockImage process = Named("arT", record.token);
  process.Send(VariableModel::kRead);
  EXPECT_EQ(process.Get16(270), -1) << "no process variable of that name";
}

TEST_F(VariableModelTest, AWriteKeepsTheNewHandlesAndFreesOnlyFormerOnesItNoLongerNames) {
  Variables().Set(Scope::kProcess, "arT", HostValue::Texts({"a", "b"}));
  LentRecord record;
  Named("arT", record.token).Send(VariableModel::kRead);
  const uint32_t array = record.WordAt(kRecordArrayHandle);
  // The array of two texts accounts for three of these blocks: the array's handle and one for each
  // element.
  const size_t live = w32::hooks::LiveBlockCount();

  // Written back as it was: the array is the one the host holds.
  Named("arT", record.token).Send(VariableModel::kWrite);
  EXPECT_EQ(w32::hooks::LiveBlockCount(), live);

  // The plug-in freed the elements itself; a write of another kind drops
  // the array's handle alone.
  for (int32_t i = 1; i <= 2; ++i) {
    // Slots are 6 bytes long with the element's handle 2 bytes in, and slot 0 is passed over. So
    // the two handles are read at 8 and 14.
    auto* slots = static_cast<uint8_t*>(tbport::HLock(array));
    uint32_t element = 0;
    std::memcpy(&element, slots + i * 6 + 2, sizeof element);
    tbport::HUnlock(array);
    tbport::DisposeHandle(element);
  }
  // The new text overwrites the record without freeing the array named there. That is left to the
  // host, which still has the array's handle in its own copy.
  EncodeRecord(HostValue::Text("now a text"), record.bytes.data());
  Named("arT", record.token).Send(VariableModel::kWrite);
  // Two elements freed by the test and one array freed by the host make three gone, and the new
  // text adds one: live - 3 + 1.
  EXPECT_EQ(w32::hooks::LiveBlockCount(), live - 2) << "the array handle went, the text came";
  EXPECT_EQ(Variables().Get(Scope::kProcess, "arT"), HostValue::Text("now a text"));

  // The host now owns the text whose handle is still in these bytes. Clearing them keeps vNew from
  // taking over the same handle as arT.
  record.bytes.fill(0);
  Named("vNew", record.token).Send(VariableModel::kWrite);
  EXPECT_TRUE(Variables().Has(Scope::kProcess, "vNew")) << "a write makes the variable";
}

TEST_F(VariableModelTest, ReleaseFreesWhatTheRecordAt272Holds) {
  LentRecord record;
  // An array inside an array, so a release that frees the outer handle alone leaves blocks behind
  // for TearDown to count.
  EncodeRecord(HostValue::Rows({HostValue::Texts({"x", "y"})}), record.bytes.data());
  BlockImage block;
  block.Put32(272, record.token);
  block.Send(VariableModel::kRelease);
  // The second release finds the same record with its handles already cleared, and must not free
  // anything twice.
  block.Send(VariableModel::kRelease);
  EXPECT_EQ(record.WordAt(kRecordArrayHandle), 0u);
}

TEST_F(VariableModelTest, AStaleRecordTokenFailsTheTest) {
  uint32_t stale = 0;
  {
    // The inner scope ends the record's life and releases its token, which leaves a number that
    // was valid a moment ago.
    LentRecord record;
    stale = record.token;
  }
  BlockImage block = Named("v", stale);
  EXPECT_NONFATAL_FAILURE(block.Send(VariableModel::kRead), "not a live value record token");
  EXPECT_EQ(block.Get16(270), -1);
}

TEST_F(VariableModelTest, ResolvingAnswersTheHostsOwnReferenceRecord) {
  Variables().Set(Scope::kProcess, "vX", HostValue::Long(1));
  Variables().Set(Scope::kInterprocess, "vX", HostValue::Long(2));
  struct Case {
    std::string text;
    Scope scope;
    int16_t index;
  };
  const Case kCases[] = {
      {"vX{3}", Scope::kProcess, 3},
      {"\xD7vX", Scope::kInterprocess, -1},
      {"\xD7vX{12}", Scope::kInterprocess, 12},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    BlockImage block = Named(c.text, 0);
    block.Send(VariableModel::kResolve);
    const auto handle = static_cast<uint32_t>(block.Get32(266));
    ASSERT_NE(handle, 0u);
    // 36 bytes of reference record and a 16-bit element index make 38.
    ASSERT_EQ(tbport::GetHandleSize(handle), 38);
    Bytes expected(38, 0);
    expected[0] = 1;
    const int32_t id = Variables().IdOf(c.scope, "vX");
    std::memcpy(expected.data() + 6, &id, sizeof id);
    // The scope is a 16-bit field, and its values 1 and 2 fit in the low byte; the byte at 11
    // stays 0.
    expected[10] = static_cast<uint8_t>(c.scope);
    std::memcpy(expected.data() + 36, &c.index, sizeof c.index);
    const auto* bytes = static_cast<const uint8_t*>(tbport::HLock(handle));
    EXPECT_EQ(Bytes(bytes, bytes + 38), expected);
    tbport::HUnlock(handle);
    // The answer belongs to the caller, so without this the block count in TearDown would be off
    // by one for each case.
    tbport::DisposeHandle(handle);
  }
  EXPECT_NE(Variables().IdOf(Scope::kProcess, "vX"), Variables().IdOf(Scope::kInterprocess, "vX"));

  BlockImage unknown = Named("vY", 0);
  unknown.Send(VariableModel::kResolve);
  // A text that names no variable is not an error here: the handle is 0 and 270 stays 0, unlike a
  // read, which answers -1.
  EXPECT_EQ(unknown.Get32(266), 0);
  EXPECT_EQ(unknown.Get16(270), 0);
}

// The services beyond reading and writing find the variable by its name
// and, where the block says, its scope; 532 answers its text.
TEST_F(VariableModelTest, FurtherServicesFindTheVariable) {
  Variables().Set(Scope::kInterprocess, "Note", HostValue::String("hello"));
  struct Case {
    int32_t selector;
    int32_t at272;
    uint8_t at8;
    int16_t error;
  };
  // Note exists as an interprocess variable alone. -306 finds it when 272 is 1 and 532 when byte 8
  // is 1, and each fails with 0 there; -514 and -511 find it whatever those fields hold.
  const Case kCases[] = {{VariableModel::kService306, 1, 0, 0},
                         {VariableModel::kService306, 0, 0, -1},
                         {VariableModel::kService514, 5, 0, 0},
                         {VariableModel::kOperation511, 0, 0, 0},
                         {VariableModel::kService532, 0, 1, 0},
                         {VariableModel::kService532, 0, 0, -1}};
  for (const Case& c : kCases) {
    // The cast makes at8 print as a number; a uint8_t would be streamed as a character.
    SCOPED_TRACE(testing::Message() << c.selector << " " << c.at272 << " " << int(c.at8));
    // A new block for each case, since a successful 532 replaces the name at 10 with the
    // variable's text.
    BlockImage block;
    block.PutText(10, "Note");
    block.Put32(272, static_cast<uint32_t>(c.at272));
    block.bytes[8] = c.at8;
    block.Send(c.selector);
    EXPECT_EQ(block.Get16(270), c.error);
    if (c.selector == VariableModel::kService532 && c.error == 0) {
      EXPECT_EQ(block.GetText(10), "hello");
    }
  }
  BlockImage unknown;
  unknown.PutText(10, "Nothing");
  unknown.Send(VariableModel::kOperation511);
  EXPECT_EQ(unknown.Get16(270), -1);
}

// -306 asks the host to focus a form object: a plug-in area's name is one
// the host knows besides its variables, and every call is kept with its
// scope.
TEST_F(VariableModelTest, AFocusRequestIsRecordedAndAnsweredForAnAreaOrAVariable) {
  host_->Areas().Add(1, "Grid");
  Variables().Set(Scope::kProcess, "Count", HostValue::Long(1));
  struct Case {
    const char* name;
    int32_t at272;
    int16_t error;
  };
  // An area has no scope, so Grid is found with either value at 272, while Count is found as a
  // process variable only.
  const Case kCases[] = {{"Grid", 0, 0}, {"Grid", 1, 0}, {"Count", 0, 0}, {"Count", 1, -1},
                         {"Nothing", 0, -1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.at272);
    BlockImage block;
    block.PutText(10, c.name);
    block.Put32(272, static_cast<uint32_t>(c.at272));
    block.Send(VariableModel::kService306);
    EXPECT_EQ(block.Get16(270), c.error);
  }
  const auto& requests = Variables().FocusRequests();
  // Requests that failed are kept too, so there is one for each case. The check is an ASSERT
  // because the loop below uses the same index for both lists.
  ASSERT_EQ(requests.size(), std::size(kCases));
  for (size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].name, kCases[i].name);
    EXPECT_EQ(requests[i].interprocess, kCases[i].at272 == 1);
  }
}

}  // namespace

}  // namespace variable_model_test
}  // namespace standin
