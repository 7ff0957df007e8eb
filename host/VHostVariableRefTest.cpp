#include "host/VHostVariableRef.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "host/VHostValueTestSupport.h"
#include "platform/tbport/Memory.h"
#include "testing/host/HostValueCodec.h"

namespace vhost_variable_ref_test {

namespace {

using namespace host_value_test;
using standin::HostValue;
using Scope = standin::VariableModel::Scope;
using Bytes = std::vector<uint8_t>;

// A copy as a vector, so that one comparison covers all 36 bytes and a failure prints them.
Bytes RecordOf(const VHostVariableRef& reference) {
  return Bytes(reference.Record(), reference.Record() + VHostVariableRef::kRecordSize);
}

class VHostVariableRefTest : public HostValueTest {
 protected:
  void SetUp() override {
    // The same name exists in both scopes, so a lookup that lost its scope would still succeed but
    // bring back the other variable's record.
    host_.Variables().Set(Scope::kProcess, "vX", HostValue::Long(1));
    host_.Variables().Set(Scope::kInterprocess, "vX", HostValue::Long(2));
    StartBridge();
  }
  // The text at 10 as it reached the host, count byte first.
  Bytes TextSent() const {
    const auto& bytes = host_.LastCall().arrived;
    // The end is 10 + 1 + the count: for a count of 5 the bytes 10 to 15 are taken, six in all
    // with the count itself.
    return Bytes(bytes.begin() + 10, bytes.begin() + 11 + bytes[10]);
  }
};

TEST_F(VHostVariableRefTest, TheReferenceTextNamesScopeNameAndElement) {
  struct Case {
    std::u16string name;
    int32_t index;
    int32_t scope;
    Bytes sent;
  };
  // The first byte of each expected text is its length in Mac characters, not in UTF-16 or UTF-8
  // units. The accented letter is the single byte 0x8E, so "v", that letter and "{12}" make 6. The
  // interprocess mark 0xD7 counts as one as well.
  const Case kCases[] = {
      {u"vX", 3, kProcessScope, {0x05, 'v', 'X', '{', '3', '}'}},
      {u"vX", -1, kInterprocessScope, {0x03, 0xD7, 'v', 'X'}},
      {u"vX", 0, kInterprocessScope, {0x06, 0xD7, 'v', 'X', '{', '0', '}'}},
      {u"vX", -1, kProcessScope, {0x02, 'v', 'X'}},
      {u"v\u00E9", 12, kProcessScope, {0x06, 'v', 0x8E, '{', '1', '2', '}'}},
  };
  for (const Case& c : kCases) {
    VUniHandleString name;
    Put(name, c.name);
    VHostVariableRef reference(name, c.index, c.scope);
    EXPECT_EQ(host_.LastCall().selector, -513);
    EXPECT_EQ(TextSent(), c.sent);
    // The short at 0 and the handle at 266 must go out as zero, so that what is read there after
    // the call comes from the host.
    EXPECT_EQ(host_.LastCall().fields.at0, 0);
    EXPECT_EQ(host_.LastCall().fields.at266, 0u);
  }

  // The mark takes 1 of the 80 characters and the name 79 of its 90, which leaves no room for
  // "{5}": the index is dropped whole.
  VUniHandleString longName;
  Put(longName, std::u16string(90, u'n'));
  VHostVariableRef cut(longName, 5, kInterprocessScope);
  Bytes expected = {80, 0xD7};
  expected.insert(expected.end(), 79, 'n');
  EXPECT_EQ(TextSent(), expected);
}

TEST_F(VHostVariableRefTest, AResolvedReferenceKeepsTheHostsRecordAndFreesTheAnswer) {
  VUniHandleString name;
  Put(name, u"vX");
  // Counted once the name is filled, so that memory the name may hold isn't taken for an answer
  // that was not freed.
  const size_t before = LiveHandles();
  VHostVariableRef process(name, 3, kProcessScope);
  VHostVariableRef shared(name, -1, kInterprocessScope);
  EXPECT_EQ(LiveHandles(), before) << "the answer handles are freed";

  Bytes record(VHostVariableRef::kRecordSize, 0);
  record[0] = 1;
  const int32_t id = host_.Variables().IdOf(Scope::kProcess, "vX");
  std::memcpy(record.data() + 6, &id, sizeof id);
  record[10] = 1;
  EXPECT_EQ(RecordOf(process), record);
  EXPECT_EQ(process.GetElementIndex(), 3);
  EXPECT_EQ(process.GetReferenceKind(), VHostVariableRef::kVariableReference);
  EXPECT_EQ(shared.Record()[10], 2);
  EXPECT_EQ(shared.GetElementIndex(), -1);

  // A name given as a counted Mac text is taken to 31 characters.
  const uint8_t counted[] = {2, 'v', 'X'};
  VHostVariableRef fromPascal(counted, -1, kProcessScope);
  EXPECT_EQ(fromPascal.GetReferenceKind(), VHostVariableRef::kVariableReference);
  // The count byte says 40 and 40 letters follow; 31 of them reach the host, so 32 bytes are
  // expected with the count. Whether the host knows the name doesn't matter here, as the text sent
  // is what is compared.
  uint8_t longer[41] = {40};
  std::memset(longer + 1, 'p', 40);
  VHostVariableRef cut(longer, -1, kProcessScope);
  Bytes sent(32, 'p');
  sent[0] = 31;
  EXPECT_EQ(TextSent(), sent);
}

TEST_F(VHostVariableRefTest, WhatResolvesToNothingLeavesTheReferenceCleared) {
  // Starts as field 9 of table 4, because a fresh reference is zero anyway and would not show that
  // Resolve cleared it.
  VHostVariableRef reference(int16_t{4}, int16_t{9});
  VUniHandleString unknown;
  Put(unknown, u"vNobody");
  reference.Resolve(unknown, -1, kProcessScope);
  EXPECT_EQ(RecordOf(reference), Bytes(36, 0));
  EXPECT_EQ(reference.GetReferenceKind(), VHostVariableRef::kNoReference);

  // An answer too short for the record and its index: cleared, the handle
  // still freed.
  host_.Override(-513, [](standin::BlockView block) {
    // One byte less than the 38 needed. The bytes are filled with 1 so that an answer wrongly
    // accepted would have its flag set and show up as a variable.
    const uint32_t handle = tbport::NewHandle(37);
    std::memset(tbport::HLock(handle), 1, 37);
    tbport::HUnlock(handle);
    block.SetU32(266, handle);
  });
  VUniHandleString name;
  Put(name, u"vX");
  const size_t before = LiveHandles();
  VHostVariableRef shortAnswer(name, -1, kProcessScope);
  EXPECT_EQ(shortAnswer.GetReferenceKind(), VHostVariableRef::kNoReference);
  EXPECT_EQ(LiveHandles(), before);

  // A failed call leaves junk at 266, never taken for a handle.
  host_.Override(-513, nullptr);
  host_.FailSelector(-513, 1);
  VHostVariableRef failed(name, -1, kProcessScope);
  EXPECT_EQ(failed.GetReferenceKind(), VHostVariableRef::kNoReference);
}

TEST_F(VHostVariableRefTest, ReferencesKnowWhatTheyNameAndCompareWithNothing) {
  EXPECT_EQ(VHostVariableRef().GetReferenceKind(), VHostVariableRef::kNoReference);
  EXPECT_EQ(VHostVariableRef(int16_t{5}).GetReferenceKind(), VHostVariableRef::kTableReference);
  VHostVariableRef field(int16_t{5}, int16_t{2});
  EXPECT_EQ(field.GetReferenceKind(), VHostVariableRef::kFieldReference);
  EXPECT_EQ(field.GetTable(), 5);
  EXPECT_EQ(field.GetField(), 2);
  // A field number without a table names nothing.
  EXPECT_EQ(VHostVariableRef(int16_t{0}, int16_t{2}).GetReferenceKind(),
            VHostVariableRef::kNoReference);
  // Must stay ahead of the first lookup by name below, which does call the host.
  EXPECT_TRUE(host_.Calls().empty()) << "tables and fields need no host";

  VUniHandleString name;
  Put(name, u"vX");
  VHostVariableRef variable(name, 7, kProcessScope);
  std::unique_ptr<VValue> clone(variable.Clone());
  // The cast to a reference throws if Clone made some other type, which fails the test.
  auto& copy = dynamic_cast<VHostVariableRef&>(*clone);
  EXPECT_EQ(RecordOf(copy), RecordOf(variable));
  EXPECT_EQ(copy.GetElementIndex(), 7);
  EXPECT_EQ(copy.GetKind(), kHostVariableRefKind);
  EXPECT_FALSE(copy.IsData());

  VLong number(7);
  EXPECT_EQ(variable.Compare(copy, true), -1000);
  // Not even a reference compared with itself gives a match, so equality can't be tested through
  // Compare.
  EXPECT_EQ(variable.Compare(variable, false), -1000);
  EXPECT_EQ(variable.Compare(number, false), -1000);

  const uint32_t handle = variable.ToHandle();
  // The 36 record bytes are followed by the index, low byte first: 7 becomes 07 00.
  Bytes expected = RecordOf(variable);
  expected.push_back(7);
  expected.push_back(0);
  EXPECT_EQ(HandleBytes(handle), expected);
  // ToHandle hands the handle over to its caller, and HandleBytes has only copied from it.
  tbport::DisposeHandle(handle);

  variable.Clear();
  EXPECT_EQ(RecordOf(variable), Bytes(36, 0));
  EXPECT_EQ(variable.GetElementIndex(), 0);
}

}  // namespace

}  // namespace vhost_variable_ref_test
