/*
 * Pins down what a value gets from the base class alone, using small probe kinds that override
 * little more than the pure virtual methods. The probes count calls of the changed hook, which
 * tells a setter that did nothing from one that passed through SetNull. An assigning probe shows
 * how the order of null flag and data matters, and a mock destination records which call ConvertTo
 * and CopyTo make on it.
 */
#include "foundation/values/VValue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/strings/VUniStr.h"

namespace {

using ::testing::Ref;

// The least a value must say for itself, with a stored number and a count of
// what the changed hook heard.
class ProbeValue : public VSingleValue {
 public:
  // Writes the flag directly instead of through SetNull, so a new probe starts with a change count
  // of 0 even when it is null.
  explicit ProbeValue(int32_t stored = 0, bool isNull = false) : stored(stored) { null_ = isNull; }

  VValue* Clone() override { return new ProbeValue(stored, null_); }
  bool IsData() override { return true; }
  VValueKind GetKind() override { return kLongKind; }
  int32_t Compare(VValue&, bool, int32_t) override { return 0; }
  int32_t GetLong(int32_t) override { return stored; }
  void Changed(bool changed) override {
    ++changedCalls;
    lastChanged = changed;
  }

  int32_t stored;
  int32_t changedCalls = 0;
  bool lastChanged = false;
};

// Assigns the way a 32-bit value does: AssignFromValue takes the null flag
// first and stops at null, AssignFrom stores first and takes the flag last.
class AssigningValue : public ProbeValue {
 public:
  using ProbeValue::ProbeValue;
  void AssignFromValue(VValue& source, int32_t = -1) override {
    // TakeNullFrom goes through SetNull, so the hook is called once here even when the assignment
    // stops at null.
    if (TakeNullFrom(source)) return;
    stored = source.GetLong(-1);
  }
  void AssignFrom(VValue& source, int32_t = -1) override {
    stored = source.GetLong(-1);
    TakeNullFrom(source);
  }
};

// Built on the probe so that the pure virtual methods have bodies and just the two calls of
// interest are mocked.
class MockDestination : public ProbeValue {
 public:
  MOCK_METHOD(void, AssignFrom, (VValue & source, int32_t index), (override));
  MOCK_METHOD(void, Clear, (), (override));
};

TEST(VValueKinds, ArrayAndElementKindsMapOnlyInsideTheirRanges) {
  struct Case {
    int32_t kind;
    int32_t elementKind;  // ElementKindOfArrayKind(kind)
    int32_t arrayKind;    // ArrayKindOfElementKind(kind)
  };
  // The rows sit on both sides of each limit. Kind 13 still maps to 112 although 109 is the last
  // array kind accepted the other way, and 103 gives 4 although the enum names no such array kind.
  const Case kCases[] = {
      {-1, 0, 0},   {0, 0, 0},      {1, 0, 100},   {8, 0, 107},   {13, 0, 112},
      {14, 0, 0},   {99, 0, 0},     {100, 1, 0},   {103, 4, 0},   {109, 10, 0},
      {110, 0, 0},  {1000, 0, 0},   {INT32_MIN, 0, 0},            {INT32_MAX, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(ElementKindOfArrayKind(c.kind), c.elementKind);
    EXPECT_EQ(ArrayKindOfElementKind(c.kind), c.arrayKind);
  }
}

TEST(VValueNullProtocol, SetNullStoresTheFlagAndAlwaysReportsAChange) {
  ProbeValue value;
  // Repeated flags matter here: the second true and the second false change nothing, yet each must
  // still reach the hook.
  const bool kFlags[] = {true, true, false, false, true};
  int32_t calls = 0;
  for (bool flag : kFlags) {
    SCOPED_TRACE(::testing::Message() << "call " << calls + 1 << " SetNull(" << flag << ")");
    // Reset on each pass, so that a true left over from the previous call cannot satisfy the check
    // below.
    value.lastChanged = false;
    value.SetNull(flag);
    EXPECT_EQ(value.IsNull(), flag);
    EXPECT_EQ(value.changedCalls, ++calls);
    EXPECT_TRUE(value.lastChanged);
  }
  // The base IsChanged stays false however often the hook was called, because the base keeps no
  // change state.
  EXPECT_FALSE(value.IsChanged());
}

// From a null source holding 7, into a value holding 3.
TEST(VValueNullProtocol, AssignFromValueStopsAtNullButAssignFromStoresFirst) {
  struct Case {
    const char* name;
    bool sourceNull;
    bool flagFirst;  // AssignFromValue, else AssignFrom
    int32_t wantStored;
    bool wantNull;
  };
  const Case kCases[] = {
      {"AssignFromValue, null source", true, true, 3, true},
      {"AssignFrom, null source", true, false, 7, true},
      {"AssignFromValue, source holding a value", false, true, 7, false},
      {"AssignFrom, source holding a value", false, false, 7, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ProbeValue source(7, c.sourceNull);
    // Starts with the opposite null flag, so the expected flag can only come from the assignment.
    // With a null source, AssignFromValue keeps the 3 and AssignFrom has already stored the 7.
    AssigningValue value(3, !c.sourceNull);
    if (c.flagFirst) {
      value.AssignFromValue(source);
    } else {
      value.AssignFrom(source);
    }
    EXPECT_EQ(value.stored, c.wantStored);
    EXPECT_EQ(value.IsNull(), c.wantNull);
    EXPECT_EQ(value.changedCalls, 1);
  }
}

TEST(VValueDefaults, GettersAnswerZeroAndSettersTouchNothing) {
  // Starts null, so a setter that quietly cleared the flag would show up at the end.
  ProbeValue value(0, true);
  EXPECT_FALSE(value.GetBoolean());
  EXPECT_EQ(value.GetShort(), 0);
  EXPECT_EQ(value.GetLongLong(), 0);
  EXPECT_EQ(value.GetTime(), 0);
  EXPECT_EQ(value.GetReal(), 0.0);
  VDateRecord date{5, 3, 2004};
  VDateRecord& answered = value.GetDate(date);
  EXPECT_EQ(&answered, &date);
  EXPECT_EQ(date.day, 0);
  EXPECT_EQ(date.month, 0);
  EXPECT_EQ(date.year, 0);
  EXPECT_FALSE(value.IsArray());
  EXPECT_FALSE(value.IsNumeric());

  // A setter a kind cannot take leaves the value as it was, null included.
  value.SetBoolean(true);
  value.SetShort(1);
  value.SetLong(1);
  value.SetLongLong(1, 1);
  value.SetTime(1);
  value.SetReal(1.0);
  value.SetDate(VDateRecord{1, 1, 2000});
  value.Clear();
  ProbeValue source(9);
  value.AssignFromValue(source);
  value.AssignFrom(source);
  EXPECT_TRUE(value.IsNull());
  EXPECT_EQ(value.stored, 0);
  // A count of 0 proves that none of these defaults, Clear and the two assignments included, went
  // through SetNull.
  EXPECT_EQ(value.changedCalls, 0);

  uint8_t buffer[4] = {1, 2, 3, 4};
  EXPECT_EQ(value.WriteToBuffer(buffer), buffer);
  EXPECT_EQ(value.ReadFromBuffer(buffer), buffer);
  EXPECT_EQ(value.GetFlatSize(), 0);
  EXPECT_EQ(buffer[0], 1);
}

TEST(VValueDefaults, ConvertToAssignsAndCopyToClearsTheDestination) {
  ProbeValue value(5);
  MockDestination destination;
  // ConvertTo is called with index 3 but must pass on -1: the base drops the caller's index and
  // hands over the value itself.
  EXPECT_CALL(destination, AssignFrom(Ref(value), -1));
  EXPECT_CALL(destination, Clear()).Times(0);
  value.ConvertTo(destination, 3);
  ::testing::Mock::VerifyAndClearExpectations(&destination);

  // The expectations of the first half were verified and removed above, so the opposite demands
  // here apply to CopyTo alone.
  EXPECT_CALL(destination, Clear());
  EXPECT_CALL(destination, AssignFrom).Times(0);
  value.CopyTo(destination, 3);
}

TEST(VValueDefaults, GetTextEmptiesTheString) {
  // Run for a plain and a null text, because the result must be the same: empty and not null.
  for (bool textNull : {false, true}) {
    SCOPED_TRACE(textNull);
    VUniStr255 text;
    const char16_t kAbc[] = u"abc";
    text.SetFromUniChars(kAbc, 0, 3);
    if (textNull) text.SetNull(true);
    ProbeValue value(5);
    value.GetText(text, nullptr);
    EXPECT_EQ(text.GetLength(), 0);
    EXPECT_FALSE(text.IsNull());
  }
}

}  // namespace
