/*
 * Checks the number-holding values (boolean, 16-bit, 32-bit, real, 64-bit and time) against tables
 * of worked results, from getters and setters down to the flat and stream forms. Most tests walk a
 * local table whose rows build fresh values through a maker, put them through one operation and
 * compare the outcome with the numbers in the row. Probing and recording values stand on the other
 * side where the point is which getter or setter gets called. The null flag is checked apart from
 * the number throughout, because the two move independently.
 */
#include "foundation/values/VScalarValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/streams/VStream.h"
#include "foundation/values/RealToInteger.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/ValueTestSupportPrivate.h"

namespace vscalar_values_test {

namespace {

using valuetest::Bytes;
using valuetest::Reader;
using valuetest::RecordingValue;
using valuetest::Watched;
using valuetest::Writer;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// 2 to the power 53, plus one: the first integer a double cannot hold.
constexpr int64_t kFirstInexact = (int64_t{1} << 53) + 1;

using Maker = std::function<VValue*()>;

// A source whose getters each answer a number of their own, so a test sees
// which getter a value fetched through.
class GetterProbe : public VSingleValue {
 public:
  // The clone is a fresh probe and does not carry the null flag of the original.
  VValue* Clone() override { return new GetterProbe(); }
  bool IsData() override { return true; }
  VValueKind GetKind() override { return kNullKind; }
  int32_t Compare(VValue&, bool, int32_t) override { return kNotComparable; }
  bool GetBoolean(int32_t) override { return true; }
  int16_t GetShort(int32_t) override { return 2; }
  int32_t GetLong(int32_t) override { return 3; }
  int64_t GetLongLong(int32_t) override { return 4; }
  int32_t GetTime(int32_t) override { return 5; }
  // The fraction tells this getter from the integer ones: a stored 6.5 can only have come through
  // here.
  double GetReal(int32_t) override { return 6.5; }
};

// NaN equals nothing, itself included, so a plain equality check would fail on a correct NaN.
// Zeros compare equal whatever their sign, so a row wanting -0.0 also accepts 0.0.
void ExpectReal(double actual, double want) {
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(actual)) << actual;
    return;
  }
  EXPECT_EQ(actual, want);
}

// --- Real to integer ------------------------------------------------------------

TEST(VScalarRealToInteger, TruncatesTowardZeroAndMarksWhatDoesNotFit) {
  struct Case {
    double real;
    int64_t want;
  };
  // The rows sit on both sides of each limit. Near 2^63 doubles are 1024 apart, so the largest one
  // that fits is 2^63 - 1024 = 9223372036854774784.
  const Case kCases[] = {
      {2.9, 2},
      {-2.9, -2},
      {-0.0, 0},
      {0.5, 0},
      {4294967297.0, 4294967297},
      // The largest double below 2^63 fits; 2^63 itself does not.
      {9223372036854774784.0, 9223372036854774784},
      {9223372036854775808.0, kRealOutOfRange},
      {9.3e18, kRealOutOfRange},
      // -2^63 fits exactly and happens to be the mark itself.
      {-9.2233720368547758e18, INT64_MIN},
      {-9.3e18, kRealOutOfRange},
      {1e30, kRealOutOfRange},
      {kInfinity, kRealOutOfRange},
      {-kInfinity, kRealOutOfRange},
      {kNaN, kRealOutOfRange},
  };
  for (const Case& c : kCases) {
    // The trace names the row in a failure message, since all rows share the same check lines.
    SCOPED_TRACE(c.real);
    EXPECT_EQ(TruncateRealToInteger(c.real), c.want);
  }
}

// --- Getters --------------------------------------------------------------------

TEST(VScalarGetters, EveryKindAnswersEveryGetter) {
  struct Case {
    const char* name;
    // A maker hands over a new heap object, which the loop takes into a unique_ptr.
    Maker make;
    bool boolean;
    // The narrow columns are the low bits of the wide ones: 70000 - 65536 = 4464 as a short, and
    // 65537.9 is cut to 65537 and then to 1.
    int16_t shortValue;
    int32_t longValue;
    int64_t longLong;
    int32_t time;
    double real;
  };
  // A real that does not fit in 64 bits becomes INT64_MIN there. The low 32 bits of that mark are
  // all zero, so the short, long and time columns of such rows are 0 while the truth is still
  // true.
  const Case kCases[] = {
      {"boolean 0", [] { return new VBoolean(0); }, false, 0, 0, 0, 0, 0.0},
      // The byte is answered as it is, not as 0 or 1.
      {"boolean 2", [] { return new VBoolean(2); }, true, 2, 2, 2, 2, 2.0},
      {"boolean 255", [] { return new VBoolean(255); }, true, 255, 255, 255, 255, 255.0},
      {"short -1", [] { return new VShort(-1); }, true, -1, -1, -1, -1, -1.0},
      {"short -32768", [] { return new VShort(-32768); }, true, -32768, -32768, -32768, -32768, -32768.0},
      {"long 65535", [] { return new VLong(65535); }, true, -1, 65535, 65535, 65535, 65535.0},
      {"long min", [] { return new VLong(INT32_MIN); }, true, 0, INT32_MIN, INT32_MIN, INT32_MIN, -2147483648.0},
      {"real 2.9", [] { return new VReal(2.9); }, true, 2, 2, 2, 2, 2.9},
      {"real -2.9", [] { return new VReal(-2.9); }, true, -2, -2, -2, -2, -2.9},
      {"real 65537.9", [] { return new VReal(65537.9); }, true, 1, 65537, 65537, 65537, 65537.9},
      {"real 2^32 + 1", [] { return new VReal(4294967297.0); }, true, 1, 1, 4294967297, 1, 4294967297.0},
      {"real 1e30", [] { return new VReal(1e30); }, true, 0, 0, INT64_MIN, 0, 1e30},
      {"real 9.3e18", [] { return new VReal(9.3e18); }, true, 0, 0, INT64_MIN, 0, 9.3e18},
      {"real -2^63", [] { return new VReal(-9.2233720368547758e18); }, true, 0, 0, INT64_MIN, 0,
       -9.2233720368547758e18},
      {"real -infinity", [] { return new VReal(-kInfinity); }, true, 0, 0, INT64_MIN, 0, -kInfinity},
      {"real NaN", [] { return new VReal(kNaN); }, false, 0, 0, INT64_MIN, 0, kNaN},
      {"real -0.0", [] { return new VReal(-0.0); }, false, 0, 0, 0, 0, -0.0},
      {"64-bit 2^32", [] { return new VLongLong(int64_t{1} << 32); }, true, 0, 0, int64_t{1} << 32, 0,
       4294967296.0},
      {"64-bit -2", [] { return new VLongLong(-2); }, true, -2, -2, -2, -2, -2.0},
      {"64-bit 2^53 + 1", [] { return new VLongLong(kFirstInexact); }, true, 1, 1, kFirstInexact, 1,
       9007199254740992.0},
      // A time answers no truth; its other getters give the seconds.
      {"time 70000", [] { return new VTime(70000); }, false, 4464, 70000, 70000, 70000, 70000.0},
      {"time -1", [] { return new VTime(-1); }, false, -1, -1, -1, -1, -1.0},
      // A date has no number.
      {"date", [] { return new VDate(VDateRecord{5, 3, 2004}); }, false, 0, 0, 0, 0, 0.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VValue> value(c.make());
    // The truth is taken from the number itself and not from its 32-bit form: 2^32 is true
    // although GetLong answers 0.
    EXPECT_EQ(value->GetBoolean(), c.boolean);
    EXPECT_EQ(value->GetShort(), c.shortValue);
    EXPECT_EQ(value->GetLong(), c.longValue);
    EXPECT_EQ(value->GetLongLong(), c.longLong);
    EXPECT_EQ(value->GetTime(), c.time);
    // Goes through the helper because one row expects NaN.
    ExpectReal(value->GetReal(), c.real);
  }
}

// --- Setters --------------------------------------------------------------------

// Each setter on each receiving kind; every receiver starts null, holding 77.
// A time takes no boolean: it keeps its 77 and stays null.
TEST(VScalarSetters, EveryKindTakesEverySetter) {
  // Doubles as the mark for "the time was not set" in the null check at the end of the loop, so no
  // row may expect a time of 77 for another reason.
  constexpr int64_t kUntouched = 77;
  struct Case {
    const char* name;
    std::function<void(VValue&)> set;
    // Read back through GetLong, because GetBoolean would hide whether the byte is 1 or some other
    // non-zero number.
    int32_t boolean;  // the stored byte
    int16_t shortValue;
    int32_t longValue;
    double real;
    int64_t longLong;
    int64_t time;
  };
  // SetLongLong takes the low word first and the high word second: (0, 1) is 2^32, and (1,
  // 0x200000) is 2^21 * 2^32 + 1 = 2^53 + 1. Shorts keep the low 16 bits, so -70000 + 65536 gives
  // -4464 and 86399 - 65536 gives 20863.
  const Case kCases[] = {
      {"SetBoolean false", [](VValue& v) { v.SetBoolean(false); }, 0, 0, 0, 0.0, 0, kUntouched},
      {"SetBoolean true", [](VValue& v) { v.SetBoolean(true); }, 1, 1, 1, 1.0, 1, kUntouched},
      {"SetShort -1", [](VValue& v) { v.SetShort(-1); }, 1, -1, -1, -1.0, -1, -1},
      {"SetShort 0", [](VValue& v) { v.SetShort(0); }, 0, 0, 0, 0.0, 0, 0},
      {"SetLong 65537", [](VValue& v) { v.SetLong(65537); }, 1, 1, 65537, 65537.0, 65537, 65537},
      {"SetLong -70000", [](VValue& v) { v.SetLong(-70000); }, 1, -4464, -70000, -70000.0, -70000, -70000},
      {"SetLong 0", [](VValue& v) { v.SetLong(0); }, 0, 0, 0, 0.0, 0, 0},
      {"SetTime 86399", [](VValue& v) { v.SetTime(86399); }, 1, 20863, 86399, 86399.0, 86399, 86399},
      {"SetReal -2.9", [](VValue& v) { v.SetReal(-2.9); }, 1, -2, -2, -2.9, -2, -2},
      {"SetReal 2^32 + 1", [](VValue& v) { v.SetReal(4294967297.0); }, 1, 1, 1, 4294967297.0, 4294967297, 1},
      {"SetReal 1e30", [](VValue& v) { v.SetReal(1e30); }, 1, 0, 0, 1e30, INT64_MIN, 0},
      {"SetReal NaN", [](VValue& v) { v.SetReal(kNaN); }, 0, 0, 0, kNaN, INT64_MIN, 0},
      {"SetReal -0.0", [](VValue& v) { v.SetReal(-0.0); }, 0, 0, 0, -0.0, 0, 0},
      {"SetLongLong 2^32", [](VValue& v) { v.SetLongLong(0, 1); }, 1, 0, 0, 4294967296.0, int64_t{1} << 32, 0},
      {"SetLongLong -1", [](VValue& v) { v.SetLongLong(0xFFFFFFFF, -1); }, 1, -1, -1, -1.0, -1, -1},
      {"SetLongLong 2^53 + 1", [](VValue& v) { v.SetLongLong(1, 0x200000); }, 1, 1, 1, 9007199254740992.0,
       kFirstInexact, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VBoolean boolean(77);
    VShort shortValue(77);
    VLong longValue(77);
    VReal real(77);
    VLongLong longLong(77);
    VTime time(77);
    // The pointers go to locals, so nothing here is deleted; the same setter is run on all six
    // receivers.
    VValue* all[] = {&boolean, &shortValue, &longValue, &real, &longLong, &time};
    for (VValue* value : all) {
      // Nulling first makes the later IsNull checks mean something: a value that is not null
      // afterwards was made so by the setter. The number 77 survives the nulling.
      value->SetNull(true);
      c.set(*value);
    }
    EXPECT_EQ(boolean.GetLong(), c.boolean);
    EXPECT_EQ(shortValue.GetShort(), c.shortValue);
    EXPECT_EQ(longValue.GetLong(), c.longValue);
    ExpectReal(real.GetReal(), c.real);
    EXPECT_EQ(longLong.GetLongLong(), c.longLong);
    EXPECT_EQ(time.GetTime(), c.time);
    // The time is left out here because the boolean setters leave it null; it has its own check
    // below.
    for (VValue* value : {static_cast<VValue*>(&boolean), static_cast<VValue*>(&shortValue),
                          static_cast<VValue*>(&longValue), static_cast<VValue*>(&real),
                          static_cast<VValue*>(&longLong)}) {
      EXPECT_FALSE(value->IsNull()) << value->GetKind();
    }
    // Expects null exactly in the rows where the time kept its 77.
    EXPECT_EQ(time.IsNull(), c.time == kUntouched);
  }
}

// Setters make the value not null through SetNull, so the hook hears of it.
TEST(VScalarSetters, TellTheChangedHook) {
  Watched<VLong> value;
  value.SetNull(true);
  // Nulling the value is a change too, so the count restarts here and only what SetReal causes is
  // counted.
  value.notices = 0;
  value.SetReal(4.5);
  EXPECT_EQ(value.GetLong(), 4);
  EXPECT_FALSE(value.IsNull());
  // One notice, not two: storing the number and clearing the flag are reported together.
  EXPECT_EQ(value.notices, 1);
  EXPECT_TRUE(value.lastNotice);
}

// --- Null protocol ----------------------------------------------------------------

// AssignFromValue takes the null flag first and stops at a null source;
// AssignFrom takes the number first, even from a null source, then the flag.
// The probe shows which getter each kind fetches through.
TEST(VScalarNullProtocol, AssignFromValueAndAssignFromDifferOnANullSource) {
  struct Case {
    const char* name;
    Maker make;  // holding 9, not null
    // Kept as a double so that one column can hold both the integer results and the 6.5 of the
    // real.
    double fromValue;  // what AssignFromValue stores from the probe
    double from;       // what AssignFrom stores from the probe
  };
  // No getter of the probe answers 9, so a 9 afterwards proves that nothing was stored. The 16-bit
  // value and the time show the difference between the two calls: AssignFromValue fetches both
  // through GetLong (3), while AssignFrom uses GetShort (2) and GetTime (5).
  const Case kCases[] = {
      {"boolean", [] { return new VBoolean(9); }, 1, 1},
      {"16-bit", [] { return new VShort(9); }, 3, 2},
      {"32-bit", [] { return new VLong(9); }, 3, 3},
      {"real", [] { return new VReal(9); }, 6.5, 6.5},
      {"64-bit", [] { return new VLongLong(9); }, 4, 4},
      {"time", [] { return new VTime(9); }, 3, 5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (bool sourceNull : {false, true}) {
      SCOPED_TRACE(sourceNull ? "null source" : "source with a value");
      GetterProbe source;
      // The probe answers the same numbers whether null or not, so only the flag differs between
      // the two passes.
      source.SetNull(sourceNull);

      std::unique_ptr<VValue> byValue(c.make());
      byValue->AssignFromValue(source);
      EXPECT_EQ(byValue->IsNull(), sourceNull);
      // With a null source the receiver becomes null but keeps its old 9.
      EXPECT_EQ(byValue->GetReal(), sourceNull ? 9 : c.fromValue);

      std::unique_ptr<VValue> byAssign(c.make());
      byAssign->AssignFrom(source);
      EXPECT_EQ(byAssign->IsNull(), sourceNull);
      // The number is expected to arrive in both passes, even when the receiver ends up null.
      EXPECT_EQ(byAssign->GetReal(), c.from);
    }
  }
}

// A null value still holds a number, and that number is what it compares
// and converts with.
TEST(VScalarNullProtocol, ANullValueKeepsItsNumber) {
  VLong value(0);
  value.SetNull(true);
  VLong five(5);
  // Compares 0 with 5, hence -1; the null flag takes no part in the order.
  EXPECT_EQ(value.Compare(five, false), -1);
  // Starts at 8 so that the 0 found below must have come from the null source.
  VLong target(8);
  target.AssignFrom(value);
  EXPECT_EQ(target.GetLong(), 0);
  EXPECT_TRUE(target.IsNull());
}

// --- Copy and convert -----------------------------------------------------------

TEST(VScalarCopyTo, HandsTheValueToTheSetterOfItsKind) {
  struct Case {
    const char* name;
    Maker make;
    // The text of the one call the receiver should record, with its arguments.
    std::string copyTo;
    std::string convertTo;
  };
  // A 64-bit value travels as an unsigned low word and a signed high word: -2 * 2^32 + 4294967295
  // is -(2^32) - 1. The boolean 2 is copied as the truth 1 but converted with its byte, and a time
  // is copied as a time but converted as a plain long.
  const Case kCases[] = {
      {"boolean 2", [] { return new VBoolean(2); }, "SetBoolean(1)", "SetLong(2)"},
      {"boolean 0", [] { return new VBoolean(0); }, "SetBoolean(0)", "SetLong(0)"},
      {"16-bit", [] { return new VShort(-3); }, "SetShort(-3)", "SetShort(-3)"},
      {"32-bit", [] { return new VLong(70000); }, "SetLong(70000)", "SetLong(70000)"},
      {"real", [] { return new VReal(2.5); }, "SetReal(2.500000)", "SetReal(2.500000)"},
      {"64-bit", [] { return new VLongLong(-(int64_t{1} << 32) - 1); }, "SetLongLong(4294967295,-2)",
       "SetLongLong(4294967295,-2)"},
      {"time", [] { return new VTime(3661); }, "SetTime(3661)", "SetLong(3661)"},
      {"date", [] { return new VDate(VDateRecord{5, 3, 2004}); }, "SetDate(5/3/2004)", "AssignFrom(kind 7)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VValue> value(c.make());
    // Copying and converting get a recorder each, so their calls cannot mix.
    RecordingValue copied;
    value->CopyTo(copied);
    // Comparing the whole list also proves that the value made exactly one call.
    EXPECT_EQ(copied.calls, std::vector<std::string>{c.copyTo});
    RecordingValue converted;
    value->ConvertTo(converted);
    EXPECT_EQ(converted.calls, std::vector<std::string>{c.convertTo});
  }
}

// --- Compare --------------------------------------------------------------------

TEST(VScalarCompare, ComparesThroughTheGetterOfItsKind) {
  struct Case {
    const char* name;
    Maker mine;
    Maker other;
    int32_t want;
  };
  // The left value chooses the getter used on the right one, so the order is not symmetric: the
  // long 0 equals the 64-bit 2^32, whose low 32 bits are 0, while the 64-bit 2^32 is greater than
  // the long 1. NaN is neither smaller nor greater, which comes out as 0. A boolean sees 5 as the
  // truth 1, and a time sees 9.9 as 9.
  const Case kCases[] = {
      {"real with NaN", [] { return new VReal(1.0); }, [] { return new VReal(kNaN); }, 0},
      {"NaN with real", [] { return new VReal(kNaN); }, [] { return new VReal(1.0); }, 0},
      {"real smaller", [] { return new VReal(1.0); }, [] { return new VLong(2); }, -1},
      {"real greater", [] { return new VReal(2.5); }, [] { return new VLong(2); }, 1},
      {"boolean 0 with 5", [] { return new VBoolean(0); }, [] { return new VLong(5); }, -1},
      {"boolean 1 with 5", [] { return new VBoolean(1); }, [] { return new VLong(5); }, 0},
      {"boolean 1 with 0", [] { return new VBoolean(1); }, [] { return new VLong(0); }, 1},
      {"boolean 0 with 0", [] { return new VBoolean(0); }, [] { return new VShort(0); }, 0},
      // The byte 2 is not the truth 1: a non-zero byte is then the greater.
      {"boolean 2 with true", [] { return new VBoolean(2); }, [] { return new VBoolean(1); }, 1},
      {"long -1 with short -1", [] { return new VLong(-1); }, [] { return new VShort(-1); }, 0},
      {"short with long", [] { return new VShort(1); }, [] { return new VLong(70000); }, -1},
      // The other real is fetched as a 32-bit integer.
      {"long with real", [] { return new VLong(2); }, [] { return new VReal(2.9); }, 0},
      {"long with 64-bit", [] { return new VLong(0); }, [] { return new VLongLong(int64_t{1} << 32); }, 0},
      {"64-bit with long", [] { return new VLongLong(int64_t{1} << 32); }, [] { return new VLong(1); }, 1},
      {"64-bit negative", [] { return new VLongLong(INT64_MIN); }, [] { return new VLong(0); }, -1},
      {"time with long", [] { return new VTime(10); }, [] { return new VLong(20); }, -1},
      {"time with real", [] { return new VTime(10); }, [] { return new VReal(9.9); }, 1},
      {"long with date", [] { return new VLong(0); }, [] { return new VDate(VDateRecord{1, 1, 2000}); }, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VValue> mine(c.mine());
    std::unique_ptr<VValue> other(c.other());
    // The second argument must make no difference for these kinds, so both settings expect the
    // same result.
    EXPECT_EQ(mine->Compare(*other, true), c.want);
    EXPECT_EQ(mine->Compare(*other, false), c.want);
  }
}

// --- Clone and copies -------------------------------------------------------------

TEST(VScalarClone, MakesTheOwningClassWithTheValueNotNull) {
  struct Case {
    const char* name;
    Maker make;
    VValueKind kind;
  };
  const Case kCases[] = {
      {"boolean", [] { return new VBoolean(2); }, kBooleanKind},
      {"16-bit", [] { return new VShort(-7); }, kShortKind},
      {"32-bit", [] { return new VLong(-7); }, kLongKind},
      {"real", [] { return new VReal(-7.25); }, kRealKind},
      {"64-bit", [] { return new VLongLong(-(int64_t{7} << 40)); }, kLongLongKind},
      {"time", [] { return new VTime(-7); }, kTimeKind},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VValue> value(c.make());
    // Set on the original so that a clone which is not null proves the flag is left behind.
    value->SetNull(true);
    std::unique_ptr<VValue> clone(value->Clone());
    EXPECT_EQ(clone->GetKind(), c.kind);
    EXPECT_FALSE(clone->IsNull());
    EXPECT_TRUE(clone->IsOnHeap());
    EXPECT_EQ(clone->GetLongLong(), value->GetLongLong());
    // Needed beside the 64-bit check, which would pass even if the real -7.25 lost its fraction
    // and became -7.
    EXPECT_EQ(clone->GetReal(), value->GetReal());
    // The clone has storage of its own.
    clone->SetLong(1);
    // No row reads as 1 through GetLong, so a 1 here would mean that the clone wrote into the
    // original's storage.
    EXPECT_NE(value->GetLong(), 1);
  }
}

// A ref points at a field it does not own. Its clone must be the owning class, or it would go on
// writing to that field and depend on its lifetime.
TEST(VScalarClone, OfARefOverForeignStorageOwnsItsCopy) {
  int32_t field = 41;
  VLongRef ref(&field, false);
  std::unique_ptr<VValue> clone(ref.Clone());
  // Stops the test on a wrong class, since the rest makes sense only for an owning clone.
  ASSERT_NE(dynamic_cast<VLong*>(clone.get()), nullptr);
  clone->SetLong(42);
  EXPECT_EQ(field, 41);
}

// The first number must not be zero, because the copies are overwritten with 0 before the source
// is checked, and it must differ from the second, or the assignment would show nothing. Number is
// the stored type, so the literals are converted before they are compared with the storage.
template <typename Owning, typename Number>
void ExpectCopiesOwnTheirStorage(Number first, Number second) {
  Owning source(first);
  // Unlike Clone, copy construction and assignment take the null flag along, so the source is
  // nulled to show it.
  source.SetNull(true);
  Owning copy(source);
  EXPECT_NE(copy.GetData(), source.GetData());
  EXPECT_TRUE(copy.IsNull());
  EXPECT_EQ(copy.GetReal(), source.GetReal());
  // Starts not null and with another number, so both must be replaced by the assignment.
  Owning assigned(second);
  assigned = source;
  EXPECT_NE(assigned.GetData(), source.GetData());
  EXPECT_TRUE(assigned.IsNull());
  EXPECT_EQ(assigned.GetReal(), source.GetReal());
  // Writing through a copy leaves the source alone.
  copy.SetLong(0);
  assigned.SetLong(0);
  // Looks at the storage itself and not through a getter, which could convert the number.
  EXPECT_EQ(*source.GetData(), first);
}

// The storage type is spelled out in each call; a bare 1 or -5 would otherwise be deduced as int.
TEST(VScalarCopy, OwningCopiesNeverShareStorage) {
  ExpectCopiesOwnTheirStorage<VBoolean, uint8_t>(1, 0);
  ExpectCopiesOwnTheirStorage<VShort, int16_t>(-5, 6);
  ExpectCopiesOwnTheirStorage<VLong, int32_t>(-5, 6);
  ExpectCopiesOwnTheirStorage<VReal, double>(-5.5, 6.5);
  ExpectCopiesOwnTheirStorage<VLongLong, int64_t>(-5, 6);
  ExpectCopiesOwnTheirStorage<VTime, int32_t>(-5, 6);
}

// --- Storage ----------------------------------------------------------------------

TEST(VScalarRef, ReadsAndWritesTheFieldInPlace) {
  int16_t field = 12;
  VShortRef ref(&field, false);
  EXPECT_EQ(ref.GetLong(), 12);
  // The setter of another width still ends in the 16-bit field.
  ref.SetLong(-3);
  EXPECT_EQ(field, -3);
  // Changes the field behind the ref's back: the ref must read it anew each time and keep no
  // number of its own.
  field = 99;
  EXPECT_EQ(ref.GetShort(), 99);

  // With the clear flag the field is zeroed at once.
  double real = 8.5;
  VRealRef cleared(&real, true);
  EXPECT_EQ(real, 0.0);
  // Clearing zeroes the number but does not make the value null.
  EXPECT_FALSE(cleared.IsNull());
}

// Without storage, getters answer zero, setters store nothing (the null
// flag still follows the protocol) and the flat form is zeros.
TEST(VScalarRef, WithoutStorageReadsAsZeroAndStoresNothing) {
  struct Case {
    const char* name;
    Maker make;
  };
  // The clear flag is set although there is nothing to clear, so construction itself must cope
  // with a null pointer.
  const Case kCases[] = {
      {"boolean", [] { return new VBooleanRef(nullptr, true); }},
      {"16-bit", [] { return new VShortRef(nullptr, true); }},
      {"32-bit", [] { return new VLongRef(nullptr, true); }},
      {"real", [] { return new VRealRef(nullptr, true); }},
      {"64-bit", [] { return new VLongLongRef(nullptr, true); }},
      {"time", [] { return new VTimeRef(nullptr, true); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VValue> value(c.make());
    // Starts null so that the check after the setters shows they still clear the flag, even with
    // nowhere to put the number.
    value->SetNull(true);
    value->SetLong(5);
    value->SetReal(5.5);
    value->SetLongLong(5, 5);
    EXPECT_FALSE(value->IsNull());
    EXPECT_FALSE(value->GetBoolean());
    EXPECT_EQ(value->GetLong(), 0);
    EXPECT_EQ(value->GetLongLong(), 0);
    EXPECT_EQ(value->GetReal(), 0.0);

    const int32_t size = value->GetFlatSize();
    // The extra byte is a guard: it must still be 0xEE afterwards, which proves that the write
    // stopped at the flat size.
    Bytes flat(size + 1, 0xEE);
    EXPECT_EQ(value->WriteToBuffer(flat.data()), flat.data() + size);
    EXPECT_EQ(flat, [&] {
      Bytes want(size, 0x00);
      want.push_back(0xEE);
      return want;
    }());
    // Non-zero input, so that a stray store would show in the getter. The returned pointer must
    // still move past the bytes, or whatever follows in the buffer would be read from the wrong
    // place.
    const Bytes ones(size, 0x01);
    EXPECT_EQ(value->ReadFromBuffer(ones.data()), ones.data() + size);
    EXPECT_EQ(value->GetLong(), 0);

    // Cloning turns the missing storage into an owned zero that is not null.
    std::unique_ptr<VValue> clone(value->Clone());
    EXPECT_EQ(clone->GetLong(), 0);
    EXPECT_FALSE(clone->IsNull());
  }
}

// --- Flat form --------------------------------------------------------------------

// The stored bytes in memory order: this machine is little-endian.
TEST(VScalarFlat, CopiesTheStoredBytes) {
  struct Case {
    const char* name;
    Maker make;
    Bytes flat;
  };
  // The time 3661 is 0x0E4D, so 0x4D comes first. The real 1.5 is 0x3FF8000000000000, which puts
  // its only non-zero bytes last.
  const Case kCases[] = {
      {"boolean 2", [] { return new VBoolean(2); }, {0x02}},
      {"16-bit", [] { return new VShort(0x1234); }, {0x34, 0x12}},
      {"32-bit", [] { return new VLong(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"real 1.5", [] { return new VReal(1.5); }, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F}},
      // Low word first.
      {"64-bit", [] { return new VLongLong(0x0102030405060708); },
       {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
      {"time 3661", [] { return new VTime(3661); }, {0x4D, 0x0E, 0x00, 0x00}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VValue> value(c.make());
    const int32_t size = static_cast<int32_t>(c.flat.size());
    EXPECT_EQ(value->GetFlatSize(), size);
    Bytes written(size);
    // The result points just past the bytes written, so values can be laid one after another.
    EXPECT_EQ(value->WriteToBuffer(written.data()), written.data() + size);
    EXPECT_EQ(written, c.flat);

    // Read back into a null value of the same kind holding something else.
    std::unique_ptr<VValue> read(value->Clone());
    // The order matters: SetLong clears the null flag, so nulling has to come second.
    read->SetLong(0);
    read->SetNull(true);
    EXPECT_EQ(read->ReadFromBuffer(c.flat.data()), c.flat.data() + size);
    // The flat form has no room for a null flag, so reading it makes the value not null.
    EXPECT_FALSE(read->IsNull());
    // Every row is non-zero as a 64-bit integer, the real 1.5 being cut to 1, so the 0 stored
    // above cannot pass for a successful read.
    EXPECT_EQ(read->GetLongLong(), value->GetLongLong());
  }
}

// --- Stream form (the tagged images are in VStreamValuesTest) ---------------------

TEST(VScalarStream, BooleanWritesItsByteAndReadsAnyNonZeroAsOne) {
  Writer writer;
  VBoolean two(2);
  EXPECT_EQ(two.WriteTo(writer.stream(), 0), kStreamOK);
  // A boolean takes two bytes in the stream, a zero and then the stored byte, which is written as
  // 2 and not reduced to 1.
  EXPECT_EQ(writer.Close(), (Bytes{0x00, 0x02}));

  struct Case {
    Bytes data;
    int32_t want;
  };
  // The pair 01 00 has a zero second byte and still reads as 1, so the test for zero covers both
  // bytes.
  const Case kCases[] = {{{0x00, 0x05}, 1}, {{0x01, 0x00}, 1}, {{0xFF, 0xFF}, 1}, {{0x00, 0x00}, 0}};
  for (const Case& c : kCases) {
    Reader reader(c.data);
    // Holds 7, which is neither possible result, so the outcome must have been stored by the read.
    VBoolean value(7);
    value.SetNull(true);
    EXPECT_EQ(value.ReadFrom(reader.stream(), 0), kStreamOK);
    EXPECT_EQ(value.GetLong(), c.want);
    // The null flag is no part of the stream form.
    EXPECT_TRUE(value.IsNull());
  }
}

// Without storage the data is skipped on reading and written as zeros; a real
// takes one real of the stream's own format.
TEST(VScalarStream, WithoutStorageSkipsOrWritesZeros) {
  struct Case {
    const char* name;
    Maker make;
    // Sets the stream's format, which decides how wide a real is: ten bytes in the extended
    // format, eight in the other two used here.
    int16_t order;
    int32_t width;
  };
  const Case kCases[] = {
      {"boolean", [] { return new VBooleanRef(nullptr, false); }, kBigEndian, 2},
      {"16-bit", [] { return new VShortRef(nullptr, false); }, kBigEndian, 2},
      {"32-bit", [] { return new VLongRef(nullptr, false); }, kBigEndian, 4},
      {"real, doubles", [] { return new VRealRef(nullptr, false); }, kBigEndian, 8},
      {"real, extended", [] { return new VRealRef(nullptr, false); }, kBigEndianExtended, 10},
      {"real, little-endian", [] { return new VRealRef(nullptr, false); }, kLittleEndian, 8},
      {"64-bit", [] { return new VLongLongRef(nullptr, false); }, kBigEndian, 8},
      {"time", [] { return new VTimeRef(nullptr, false); }, kBigEndian, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VValue> value(c.make());
    Writer writer(c.order);
    EXPECT_EQ(value->WriteTo(writer.stream(), 0), kStreamOK);
    EXPECT_EQ(writer.Close(), Bytes(c.width, 0x00));

    // One byte more than the value needs lets the position show a skip that goes too far as well
    // as one that falls short.
    Reader reader(Bytes(c.width + 1, 0x5A), c.order);
    EXPECT_EQ(value->ReadFrom(reader.stream(), 0), kStreamOK);
    EXPECT_EQ(reader.stream().GetPosition(), c.width);
  }
}

// A failed stream is not moved: a skip would clear its failure.
TEST(VScalarStream, WithoutStorageAFailedStreamStaysFailed) {
  // Eight bytes are more than the four a long needs, so the failure can only be the status set
  // next and not a shortage of data.
  Reader reader(Bytes(8, 0x00));
  reader.stream().SetStatus(kStreamEndOfData);
  VLongRef value(nullptr, false);
  EXPECT_EQ(value.ReadFrom(reader.stream(), 0), kStreamEndOfData);
  EXPECT_EQ(reader.stream().GetStatus(), kStreamEndOfData);
  EXPECT_EQ(reader.stream().GetPosition(), 0);
}

TEST(VScalarStream, WritesTheKindOnlyUnderTheValueTag) {
  struct Case {
    int32_t tag;
    Bytes want;
  };
  // The kind takes four bytes ahead of the four data bytes, and only for the value tag. The third
  // row shows that a tag merely being non-zero is not enough.
  const Case kCases[] = {
      {kValueStreamTag, {0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00}},
      {0, {0x00, 0x00, 0x00, 0x00}},
      {0x41424344, {0x00, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.tag);
    Writer writer;
    // Has no storage, so the data part is zeros and the kind is easy to tell apart.
    VLongRef value(nullptr, false);
    EXPECT_EQ(value.WriteTo(writer.stream(), c.tag), kStreamOK);
    EXPECT_EQ(writer.Close(), c.want);
  }
}

TEST(VScalarKinds, AnswerTheirKindAndClass) {
  struct Case {
    const char* name;
    Maker make;
    VValueKind kind;
    bool numeric;
  };
  // All of these hold 0 when built without a number. The time does not fit this table because its
  // default is -1.
  const Case kCases[] = {
      {"boolean", [] { return new VBoolean(); }, kBooleanKind, false},
      {"16-bit", [] { return new VShort(); }, kShortKind, true},
      {"32-bit", [] { return new VLong(); }, kLongKind, true},
      {"real", [] { return new VReal(); }, kRealKind, true},
      {"64-bit", [] { return new VLongLong(); }, kLongLongKind, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VValue> value(c.make());
    EXPECT_EQ(value->GetKind(), c.kind);
    EXPECT_EQ(value->IsNumeric(), c.numeric);
    EXPECT_TRUE(value->IsData());
    EXPECT_FALSE(value->IsArray());
    EXPECT_FALSE(value->IsNull());
    EXPECT_EQ(value->GetLongLong(), 0);
    // Filled with other numbers so that the zero year below proves GetDate overwrote the record.
    VDateRecord date{1, 2, 3};
    value->GetDate(date);
    EXPECT_EQ(date.year, 0);
    // A date is no number: setting one does nothing.
    value->SetNull(true);
    // The value is null beforehand, so staying null shows that SetDate did not clear the flag as
    // the number setters do.
    value->SetDate(VDateRecord{5, 3, 2004});
    EXPECT_TRUE(value->IsNull());
  }
}

}  // namespace

}  // namespace vscalar_values_test
