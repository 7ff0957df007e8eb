#include "host/VHostBridge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/strings/VHandleString.h"
#include "foundation/values/VBlobValue.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"
#include "host/VHostValueTestSupport.h"
#include "platform/tbport/Memory.h"
#include "testing/host/HostValueCodec.h"

namespace vhost_bridge_fields_test {

namespace {

using namespace host_value_test;
using standin::HostKind;
using standin::HostValue;

// Not zero, so a block whose table word was left unset fails the check at offset 0.
constexpr int16_t kTable = 3;

// One field of each kind, numbered by its kind plus 1.
int16_t FieldOf(HostKind kind) { return static_cast<int16_t>(static_cast<int32_t>(kind) + 1); }

class VHostBridgeFields : public HostValueTest {
 protected:
  void SetUp() override {
    for (HostKind kind :
         {HostKind::kString, HostKind::kReal, HostKind::kText, HostKind::kFieldPicture,
          HostKind::kDate, HostKind::kUndefined, HostKind::kBoolean, HostKind::kShort,
          HostKind::kLong, HostKind::kTime, HostKind::kPascalString, HostKind::kBlob})
      host_.Tables().AddField(kTable, FieldOf(kind), kind);
    StartBridge();
  }
  // Reads a little-endian 16-bit number from the block as the host left it. The cast brings back
  // the sign: bytes FF FF join to 65535 and come out as -1.
  int16_t I16Answered(int32_t offset) const {
    const auto& bytes = host_.LastCall().answered;
    return static_cast<int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
  }
  // The same reading of the block as it reached the host, before any answer was written over it.
  int16_t I16Sent(int32_t offset) const {
    const auto& bytes = host_.LastCall().arrived;
    return static_cast<int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
  }
  uint32_t U32Sent(int32_t offset) const {
    const auto& bytes = host_.LastCall().arrived;
    return static_cast<uint32_t>(bytes[offset] | (bytes[offset + 1] << 8) |
                                 (bytes[offset + 2] << 16) | (bytes[offset + 3] << 24));
  }
};

// The last argument picks the numbering: true puts 911 at 284, false leaves 0 there. The answer
// has the same form in both.
TEST_F(VHostBridgeFields, GetFieldKindAsksForTableAndFieldInEitherNumbering) {
  EXPECT_EQ(VHostBridge::GetFieldKind(kTable, FieldOf(HostKind::kReal), false), 1);
  const standin::HostCall& call = host_.LastCall();
  EXPECT_EQ(call.selector, -12);
  EXPECT_EQ(call.fields.at0, kTable);
  EXPECT_EQ(call.fields.at2, FieldOf(HostKind::kReal));
  EXPECT_EQ(call.fields.at284, 0);
  EXPECT_EQ(call.fields.at272, 0);

  EXPECT_EQ(VHostBridge::GetFieldKind(kTable, FieldOf(HostKind::kBlob), true), 30);
  EXPECT_EQ(host_.LastCall().fields.at284, 911);
  // The table has no field 99, and the answer for an unknown field is -1, not a kind.
  EXPECT_EQ(VHostBridge::GetFieldKind(kTable, 99, false), -1);
}

TEST_F(VHostBridgeFields, NewValueFromFieldReadsEachKindFromItsPlace) {
  host_.Tables().SetField(kTable, FieldOf(HostKind::kString), HostValue::String("name"));
  host_.Tables().SetField(kTable, FieldOf(HostKind::kPascalString), HostValue::String("other"));
  host_.Tables().SetField(kTable, FieldOf(HostKind::kReal), HostValue::Real(-1.25));
  host_.Tables().SetField(kTable, FieldOf(HostKind::kText), HostValue::Text("long text"));
  host_.Tables().SetField(kTable, FieldOf(HostKind::kDate), HostValue::Date(29, 2, 2000));
  host_.Tables().SetField(kTable, FieldOf(HostKind::kBoolean), HostValue::Boolean(true));
  host_.Tables().SetField(kTable, FieldOf(HostKind::kShort), HostValue::Short(-12));
  host_.Tables().SetField(kTable, FieldOf(HostKind::kLong), HostValue::Long(1234567));
  host_.Tables().SetField(kTable, FieldOf(HostKind::kTime), HostValue::Time(7200));
  // An empty text means that the loop compares the kind alone; those values are read through their
  // own getters further down.
  struct Case {
    HostKind field;
    VValueKind kind;
    std::u16string text;
  };
  const Case kCases[] = {
      {HostKind::kString, kTextKind, u"name"}, {HostKind::kPascalString, kTextKind, u"other"},
      {HostKind::kReal, kRealKind, u"-1.25"},  {HostKind::kText, kTextKind, u"long text"},
      {HostKind::kDate, kDateKind, u""},       {HostKind::kBoolean, kBooleanKind, u""},
      {HostKind::kShort, kShortKind, u"-12"},  {HostKind::kLong, kLongKind, u"1234567"},
      {HostKind::kTime, kTimeKind, u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.field));
    Value value(VHostBridge::NewValueFromField(kTable, FieldOf(c.field), true));
    ASSERT_TRUE(value);
    EXPECT_EQ(value->GetKind(), c.kind);
    if (!c.text.empty()) {
      EXPECT_EQ(TextOf(value.get()), c.text);
    }
    EXPECT_EQ(host_.LastCall().selector, -17);
    EXPECT_EQ(host_.LastCall().fields.at284, 911);
  }
  // Date, boolean and time had no text to compare in the loop, so their contents are checked here.
  // 29 February 2000 is a real day, since a year divisible by 400 is a leap year.
  Value date(VHostBridge::NewValueFromField(kTable, FieldOf(HostKind::kDate), false));
  VDateRecord read;
  date->GetDate(read, -1);
  EXPECT_EQ(std::make_tuple(read.day, read.month, read.year), std::make_tuple(29, 2, 2000));
  EXPECT_TRUE(Value(VHostBridge::NewValueFromField(kTable, FieldOf(HostKind::kBoolean), false))
                  ->GetBoolean(-1));
  EXPECT_EQ(
      Value(VHostBridge::NewValueFromField(kTable, FieldOf(HostKind::kTime), false))->GetTime(-1),
      7200);

  // A field of the undefined kind exists in the table but yields no value object, just as the
  // unknown field 99 does.
  EXPECT_EQ(Value(VHostBridge::NewValueFromField(kTable, FieldOf(HostKind::kUndefined), false)),
            nullptr);
  EXPECT_EQ(Value(VHostBridge::NewValueFromField(kTable, 99, false)), nullptr);
}

TEST_F(VHostBridgeFields, TheFieldsHandleStaysTheHosts) {
  host_.Tables().SetField(kTable, FieldOf(HostKind::kText), HostValue::Text("kept"));
  const uint32_t handle = host_.Tables().FieldHandle(kTable, FieldOf(HostKind::kText));
  // Counted after the field was set, so the host's own handle is in both counts and a difference
  // can come from the read alone.
  const size_t before = LiveHandles();
  {
    Value value(VHostBridge::NewValueFromField(kTable, FieldOf(HostKind::kText), false));
    EXPECT_EQ(TextOf(value.get()), u"kept");
  }
  EXPECT_EQ(LiveHandles(), before);
  EXPECT_EQ(host_.Tables().FieldHandle(kTable, FieldOf(HostKind::kText)), handle);
  EXPECT_EQ(host_.Tables().Field(kTable, FieldOf(HostKind::kText)).text, "kept");
}

TEST_F(VHostBridgeFields, ALengthAt392IsBoundedByTheHandle) {
  // Four bytes with no terminator and no count byte, so the text's end can come from nothing but
  // the length at 392 and the handle's size.
  const uint32_t handle = tbport::NewHandle(4);
  std::memcpy(tbport::HLock(handle), "abcd", 4);
  tbport::HUnlock(handle);
  struct Case {
    int16_t length;
    std::u16string text;
  };
  // 2 cuts the text to "ab"; 400 is more than the handle holds and stops at its 4 bytes; -1 stands
  // for the whole handle; 0 and any other negative length, here -5, give an empty text.
  const Case kCases[] = {{2, u"ab"}, {400, u"abcd"}, {-1, u"abcd"}, {-5, u""}, {0, u""}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.length);
    // Each pass replaces the answer to -17. The 2 at 272 makes the bridge take a length from 392
    // and a handle from 394.
    host_.Override(-17, [&](standin::BlockView block) {
      block.SetI32(272, 2);
      block.SetI16(392, c.length);
      block.SetU32(394, handle);
    });
    Value value(VHostBridge::NewValueFromField(kTable, 1, false));
    ASSERT_TRUE(value);
    EXPECT_EQ(TextOf(value.get()), c.text);
  }
  // The same handle serves all five passes and is still the test's to free, because reading a
  // field does not take the handle over.
  tbport::DisposeHandle(handle);
}

// 40000 is more than a signed 16-bit length can say (32767), so the host answers -1 at 392 and the
// length has to come from the handle.
TEST_F(VHostBridgeFields, ABlobOf40000BytesReadsWhole) {
  std::vector<uint8_t> bytes(40000);
  // The cast keeps the low byte, so i = 37 gives 259 and stores 3. Neighbouring bytes differ,
  // which lets a shifted or cut copy show up.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  host_.Tables().SetField(kTable, FieldOf(HostKind::kBlob), HostValue::Blob(bytes));
  Value value(VHostBridge::NewValueFromField(kTable, FieldOf(HostKind::kBlob), false));
  EXPECT_EQ(I16Answered(392), -1);
  ASSERT_TRUE(value);
  auto& blob = static_cast<VBlobValue&>(*value);
  ASSERT_EQ(blob.GetLength(), 40000);
  const auto* read = static_cast<const uint8_t*>(blob.Lock());
  EXPECT_EQ(std::vector<uint8_t>(read, read + 40000), bytes);
  blob.Unlock();
}

TEST_F(VHostBridgeFields, ATextFieldWrittenAsAbcReadsBackAbc) {
  // Counted outside the inner scope, so that the source text is gone again by the time of the
  // second count.
  const size_t before = LiveHandles();
  {
    VUniHandleString text;
    Put(text, u"abc");
    ASSERT_TRUE(VHostBridge::WriteField(text, kTable, FieldOf(HostKind::kText), false));
  }
  ASSERT_EQ(host_.Calls().size(), 2u);
  EXPECT_EQ(host_.Calls()[0].selector, -12);
  EXPECT_EQ(host_.LastCall().selector, -18);
  EXPECT_EQ(I16Sent(392), 3) << "the count of the characters, the last one included";
  const uint32_t handle = U32Sent(394);
  // Three bytes for three characters: neither a count byte nor a terminator is stored in the
  // handle.
  EXPECT_EQ(tbport::GetHandleSize(handle), 3);
  EXPECT_EQ(host_.Tables().FieldHandle(kTable, FieldOf(HostKind::kText)), handle)
      << "the handle is the host's now";
  // The one handle more is the field's. The bridge made it and must not free it after a write that
  // succeeded.
  EXPECT_EQ(LiveHandles(), before + 1);

  Value back(VHostBridge::NewValueFromField(kTable, FieldOf(HostKind::kText), false));
  EXPECT_EQ(TextOf(back.get()), u"abc");
}

// The kind is still answered and the write itself fails with 3, so the handle made for the host
// has no taker and the bridge has to free it. The equal counts prove that it does.
TEST_F(VHostBridgeFields, AFailedWriteLeavesNoHandle) {
  host_.FailSelector(-18, 3);
  const size_t before = LiveHandles();
  {
    VUniHandleString text;
    Put(text, u"lost");
    EXPECT_FALSE(VHostBridge::WriteField(text, kTable, FieldOf(HostKind::kText), false));
  }
  EXPECT_EQ(host_.LastCall().selector, -18);
  EXPECT_EQ(LiveHandles(), before);
}

// Refusal is decided from the kind that -12 answers. A single recorded call therefore shows that
// no -18 went out, and the picture's bytes are compared at the end to show that the field was left
// as it was.
TEST_F(VHostBridgeFields, WhatAFieldCannotTakeIsRefusedWithoutAWrite) {
  const std::vector<uint8_t> kept = {1, 2, 3, 4};
  host_.Tables().SetField(kTable, FieldOf(HostKind::kFieldPicture), HostValue::Picture(kept));
  VNull null;
  VBlobValue blob("ab", 2);
  VLong number(1);
  struct Case {
    const char* name;
    VValue* value;
    int16_t field;
  };
  const Case kCases[] = {
      {"null into text", &null, FieldOf(HostKind::kText)},
      {"null into a number", &null, FieldOf(HostKind::kLong)},
      {"null into a picture", &null, FieldOf(HostKind::kFieldPicture)},
      {"blob into a picture", &blob, FieldOf(HostKind::kFieldPicture)},
      {"blob into text", &blob, FieldOf(HostKind::kText)},
      {"a blob field", &number, FieldOf(HostKind::kBlob)},
      {"a kind-24 field", &number, FieldOf(HostKind::kPascalString)},
      {"an unknown field", &number, 99},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so that the count of one call below belongs to this write alone.
    host_.ClearCalls();
    EXPECT_FALSE(VHostBridge::WriteField(*c.value, kTable, c.field, false));
    ASSERT_EQ(host_.Calls().size(), 1u);
    EXPECT_EQ(host_.LastCall().selector, -12);
  }
  EXPECT_EQ(host_.Tables().Field(kTable, FieldOf(HostKind::kFieldPicture)).bytes, kept)
      << "the picture field keeps its picture";
}

TEST_F(VHostBridgeFields, WriteFieldPutsEachKindInItsPlace) {
  VUniHandleString longText;
  // 90 characters go into a string field that stores 80, so the expected text is the first 80.
  Put(longText, std::u16string(90, u'z'));
  VReal real(2.75);
  VDateRecord day{1, 7, 1990};
  VDate date(day);
  VBoolean yes(1);
  // Goes into a short field as -7: the fraction is cut off toward zero, where rounding would give
  // -8.
  VReal shortish(-7.9);
  // Below -32768, so it comes through whole only if the long field is written with all 32 bits. It
  // also goes into the text field, as the characters "-40000".
  VLong number(-40000);
  VTime time(59);
  struct Case {
    VValue* value;
    HostKind field;
    HostValue stored;
  };
  const Case kCases[] = {
      {&longText, HostKind::kString, HostValue::String(std::string(80, 'z'))},
      {&real, HostKind::kReal, HostValue::Real(2.75)},
      {&date, HostKind::kDate, HostValue::Date(1, 7, 1990)},
      {&yes, HostKind::kBoolean, HostValue::Boolean(true)},
      {&shortish, HostKind::kShort, HostValue::Short(-7)},
      {&number, HostKind::kLong, HostValue::Long(-40000)},
      {&time, HostKind::kTime, HostValue::Time(59)},
      {&number, HostKind::kText, HostValue::Text("-40000")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.field));
    EXPECT_TRUE(VHostBridge::WriteField(*c.value, kTable, FieldOf(c.field), true));
    EXPECT_EQ(host_.LastCall().fields.at284, 911);
    EXPECT_EQ(host_.Tables().Field(kTable, FieldOf(c.field)), c.stored);
  }
}

}  // namespace

}  // namespace vhost_bridge_fields_test
