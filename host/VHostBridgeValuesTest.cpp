#include "host/VHostBridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/arrays/VBooleanArray.h"
#include "foundation/arrays/VDateArray.h"
#include "foundation/arrays/VIntegerArray.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VPictureArray.h"
#include "foundation/arrays/VRealArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VBlobValue.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"
#include "host/VHostValue.h"
#include "host/VHostValueTestSupport.h"
#include "host/VHostVariableRef.h"
#include "platform/tbport/Memory.h"
#include "platform/win32/GlobalMemory.h"
#include "services/pictures/VPictData.h"
#include "testing/host/HostValueCodec.h"

namespace vhost_bridge_values_test {

namespace {

using namespace host_value_test;
using standin::HostDate;
using standin::HostKind;
using standin::HostValue;

using Bytes = std::vector<uint8_t>;

// A record the test owns: 260 bytes, released through the stand-in's codec
// at the end, as the host releases what it made.
struct HostRecord {
  VHostValue value;
  uint8_t* Bytes() { return value.Bytes(); }
  // Runs at the end of the scope, so a test that takes a handle out of the record or disposes it
  // itself must clear the field first, or the same handle would be released here again.
  ~HostRecord() { standin::ReleaseRecord(value.Bytes()); }
};

// Returns a string the caller owns; the tests pass it straight into a Value or to SetOwnedAt,
// which take it over.
VUniHandleString* NewText(std::u16string_view text) {
  auto* string = new VUniHandleString();
  Put(*string, text);
  return string;
}

std::vector<std::u16string> TextsOf(VTextArray& array) {
  std::vector<std::u16string> texts;
  // Elements count from 1, as in the host's arrays, where element 0 is not a user element. A
  // missing element reads as "-", so that it cannot be mistaken for an empty text.
  for (int32_t i = 1; i <= array.Count(); ++i) {
    VString* element = array.ElementAt(i);
    texts.push_back(element ? Text(*element) : u"-");
  }
  return texts;
}

// The value as a record of another kind with the same layout.
HostValue AsKind(HostValue value, HostKind kind) {
  // Only the tag changes and the payload stays as built, so this holds only for kinds that share a
  // layout, such as the two real kinds. The value is a copy; the caller's stays as it was.
  value.kind = kind;
  return value;
}

int32_t HandleSize(uint32_t handle) { return tbport::GetHandleSize(handle); }

using VHostBridgeValues = HostValueTest;

// --- Kinds -------------------------------------------------------------------

TEST(VHostBridgeKinds, MapBothWaysAsTheHostNumbersThem) {
  // Several host kinds fold into one value kind: 0, 2 and 24 are all text (8), 18 and 21 both text
  // arrays (107). Kinds without a counterpart give 0, the same as host kind 5, so a result of 0
  // does not tell an undefined value from an unmapped kind.
  const std::pair<int32_t, int32_t> kFromHost[] = {
      {0, 8},    {2, 8},    {24, 8},   {1, 5},    {3, 10},   {10, 10},  {4, 7},
      {6, 1},    {8, 2},    {9, 3},    {11, 6},   {14, 104}, {15, 101}, {16, 102},
      {17, 106}, {18, 107}, {21, 107}, {19, 109}, {22, 100}, {30, 9},   {5, 0},
      {13, 0},   {20, 0},   {23, 0},   {28, 0},   {255, 0}};
  for (auto [host, value] : kFromHost)
    EXPECT_EQ(VHostBridge::ValueKindFromHostKind(host), value) << "host kind " << host;

  // This is not the inverse of the table above. Text (8) goes out as 2 although 24 also reads as
  // text, and value kinds 102 and 105 both go out as 16. A value kind without a host form becomes
  // 5, the host's undefined.
  const std::pair<int32_t, int32_t> kToHost[] = {
      {1, 6},    {2, 8},    {3, 9},    {4, 25},   {5, 1},    {6, 11},   {7, 4},
      {8, 2},    {9, 30},   {10, 10},  {13, 23},  {100, 22}, {101, 15}, {102, 16},
      {105, 16}, {103, 26}, {104, 14}, {106, 17}, {107, 18}, {109, 19}, {0, 5},
      {11, 5},   {12, 5},   {108, 5},  {1000, 5}};
  for (auto [value, host] : kToHost)
    EXPECT_EQ(VHostBridge::HostKindFromValueKind(value), host) << "value kind " << value;

  // Sweeps the kinds 0 to 31, so the kinds between the listed ones are checked too. Arrays 17, 19,
  // 20 and 22 are neither numeric nor text, so code that branches on those two tests still needs a
  // path for them.
  for (int32_t kind = 0; kind < 32; ++kind) {
    SCOPED_TRACE(kind);
    const bool array = (kind >= 14 && kind <= 22) || kind == 26 || kind == 29;
    EXPECT_EQ(VHostBridge::IsArrayKind(kind), array);
    EXPECT_EQ(VHostBridge::IsNumericArrayKind(kind),
              kind == 14 || kind == 15 || kind == 16 || kind == 26 || kind == 29);
    EXPECT_EQ(VHostBridge::IsTextArrayKind(kind), kind == 18 || kind == 21);
  }
}

// --- Argument records ------------------------------------------------------------

TEST_F(VHostBridgeValues, MakeArgumentRecordWritesTheHostsBytes) {
  StartBridge();
  struct Case {
    const char* name;
    Value value;
    Bytes bytes;
  };
  // Day, month and year are 16-bit and little-endian from byte 2 on: 2024 is 0x07E8, hence E8 07
  // in the expected bytes.
  VDateRecord lastDay{31, 12, 2024};
  // The kind is in byte 0 and the data starts at byte 2. Texts carry their length twice, as 16
  // bits at 2 and as a count byte at 4, with Mac Roman characters from 5 on, so U+00E9 becomes 8E.
  // A 16-bit number is widened to the host's 32-bit kind 9 with its sign kept: -2 is FE FF FF FF.
  // The time 3661 is 0x0E4D.
  Case cases[] = {
      {"text", Value(NewText(u"abc")), {0x18, 0, 0x03, 0, 0x03, 'a', 'b', 'c'}},
      {"Mac text", Value(NewText(u"Caf\u00E9")), {0x18, 0, 0x04, 0, 0x04, 'C', 'a', 'f', 0x8E}},
      {"true", Value(new VBoolean(1)), {0x06, 0, 0x01, 0, 0, 0}},
      {"false", Value(new VBoolean(0)), {0x06, 0, 0, 0, 0, 0}},
      {"16-bit -2", Value(new VShort(-2)), {0x09, 0, 0xFE, 0xFF, 0xFF, 0xFF}},
      {"32-bit", Value(new VLong(0x12345678)), {0x09, 0, 0x78, 0x56, 0x34, 0x12}},
      {"real 1.5", Value(new VReal(1.5)), {0x01, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
      {"date", Value(new VDate(lastDay)), {0x04, 0, 0x1F, 0, 0x0C, 0, 0xE8, 0x07}},
      {"time", Value(new VTime(3661)), {0x0B, 0, 0x4D, 0x0E, 0, 0}},
      {"null", Value(new VNull()), {0x05}},
      // No host form: the record stays zeroed.
      {"blob", Value(new VBlobValue("xy", 2)), {}},
      {"long array", Value(new VLongArray(2)), {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    VHostValue record;
    // Filled with a pattern first, so that a byte MakeArgumentRecord fails to write stands out.
    // The record must come back fully defined, not just in the bytes its kind uses.
    std::memset(record.Bytes(), 0xEE, VHostValue::kSize);
    VHostBridge::MakeArgumentRecord(*c.value, record.Bytes());
    Bytes expected = c.bytes;
    // The lists give only the leading bytes; the rest up to 260 must be zero. An empty list
    // therefore means a record of zeros, kind byte included.
    expected.resize(VHostValue::kSize, 0);
    EXPECT_EQ(BytesOf(record.Bytes(), VHostValue::kSize), expected);
  }
  // Building argument records works without calling the host.
  EXPECT_TRUE(host_.Calls().empty());
}

TEST_F(VHostBridgeValues, MakeArgumentRecordCutsATextAt255AndCountsWhatItKept) {
  StartBridge();
  VUniHandleString text;
  // 300 characters are more than a count byte can say, so the text is cut to 255. These fill bytes
  // 5 to 259, exactly up to the end of the 260-byte record; one character more would write past
  // it.
  Put(text, std::u16string(300, u'w'));
  VHostValue record;
  VHostBridge::MakeArgumentRecord(text, record.Bytes());
  EXPECT_EQ(record.Kind(), 24);
  // Both lengths must state the 255 characters kept, not the 300 the value had, because a reader
  // may rely on either of them.
  EXPECT_EQ(VHostValue::GetI16(record.Bytes(), 2), 255);
  EXPECT_EQ(record.Bytes()[4], 255);
  EXPECT_EQ(std::string(record.Bytes() + 5, record.Bytes() + 260), std::string(255, 'w'));
}

TEST_F(VHostBridgeValues, AReferenceGoesAsItsOwn38ByteHandle) {
  StartBridge();
  VHostVariableRef reference(int16_t{5}, int16_t{2});
  // Counted after the reference exists, so that the difference is only what MakeArgumentRecord
  // allocates.
  const size_t before = LiveHandles();
  VHostValue record;
  VHostBridge::MakeArgumentRecord(reference, record.Bytes());
  EXPECT_EQ(record.Kind(), 23);
  const uint32_t handle = VHostValue::GetU32(record.Bytes(), 2);
  ASSERT_NE(handle, 0u);
  // The constructor's second argument lands at byte 2 and its first at byte 4, the reverse of the
  // order in which they are passed. The other bytes are zero.
  Bytes expected(38, 0);
  expected[2] = 2;
  expected[4] = 5;
  EXPECT_EQ(HandleBytes(handle), expected);
  EXPECT_EQ(LiveHandles(), before + 1);
  // The record owns the handle MakeArgumentRecord made for it, so whoever has the record must
  // release it; plain VHostValue has no part in that here.
  standin::ReleaseRecord(record.Bytes());
  EXPECT_EQ(LiveHandles(), before);
}

// value -> MakeArgumentRecord -> the host's decoder -> the host's encoder ->
// NewValueFromHost: every kind the plug-in sends comes back as it went.
TEST_F(VHostBridgeValues, EveryArgumentKindRoundTripsThroughTheHostsCodec) {
  StartBridge();
  struct Case {
    const char* name;
    Value value;
    HostKind hostKind;
    VValueKind backKind;
    std::u16string backText;
  };
  VDateRecord day{29, 2, 2024};
  // Two cases come back changed by design: the short returns as a long, since numbers are sent as
  // kind 9, and the text of 256 characters returns with 255. The 255-character text next to it
  // marks the limit at which nothing is lost.
  Case cases[] = {
      {"null", Value(new VNull()), HostKind::kUndefined, kNullKind, u""},
      {"true", Value(new VBoolean(1)), HostKind::kBoolean, kBooleanKind, u""},
      {"false", Value(new VBoolean(0)), HostKind::kBoolean, kBooleanKind, u""},
      {"negative short", Value(new VShort(-300)), HostKind::kLong, kLongKind, u"-300"},
      {"long", Value(new VLong(-2000000000)), HostKind::kLong, kLongKind, u"-2000000000"},
      {"real", Value(new VReal(-0.125)), HostKind::kReal, kRealKind, u"-0.125"},
      {"time", Value(new VTime(45296)), HostKind::kTime, kTimeKind, u""},
      {"date", Value(new VDate(day)), HostKind::kDate, kDateKind, u""},
      {"empty text", Value(NewText(u"")), HostKind::kPascalString, kTextKind, u""},
      {"Mac text", Value(NewText(u"\u00C4pfel \u2022 Birnen")), HostKind::kPascalString, kTextKind,
       u"\u00C4pfel \u2022 Birnen"},
      {"255 characters", Value(NewText(std::u16string(255, u'x'))), HostKind::kPascalString,
       kTextKind, std::u16string(255, u'x')},
      {"256 characters", Value(NewText(std::u16string(256, u'y'))), HostKind::kPascalString,
       kTextKind, std::u16string(255, u'y')},
  };
  // Taken after the cases are built, so the memory of their values is part of the baseline and
  // only what the loop leaves behind would show.
  const size_t before = LiveHandles();
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Not released, because the kinds in this table keep their data inside the record. A kind with
    // a handle, such as a variable reference, would need a release here.
    VHostValue sent;
    VHostBridge::MakeArgumentRecord(*c.value, sent.Bytes());
    const HostValue decoded = standin::DecodeRecord(sent.Bytes());
    EXPECT_EQ(decoded.kind, c.hostKind);
    HostRecord echoed;
    standin::EncodeRecord(decoded, echoed.Bytes());
    Value back(VHostBridge::NewValueFromHost(echoed.Bytes(), true));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetKind(), c.backKind);
    // A null is complete with its kind; there is nothing further to compare.
    if (c.backKind == kNullKind) continue;
    if (c.backKind == kTextKind) {
      EXPECT_EQ(TextOf(back.get()), c.backText);
      continue;
    }
    // The other kinds are compared through each getter with the same argument on both sides. This
    // also covers conversions, such as a time read as a number, without an expected value in the
    // table.
    EXPECT_EQ(back->GetBoolean(-1), c.value->GetBoolean(-1));
    EXPECT_EQ(back->GetLong(-1), c.value->GetLong(-1));
    EXPECT_EQ(back->GetReal(-1), c.value->GetReal(-1));
    EXPECT_EQ(back->GetTime(-1), c.value->GetTime(-1));
    VDateRecord a;
    VDateRecord b;
    back->GetDate(a, -1);
    c.value->GetDate(b, -1);
    EXPECT_EQ(std::make_tuple(a.day, a.month, a.year), std::make_tuple(b.day, b.month, b.year));
  }
  EXPECT_EQ(LiveHandles(), before);
}

TEST_F(VHostBridgeValues, AReferenceRoundTripsByteForByteButMakesNoValue) {
  StartBridge();
  VHostVariableRef reference(int16_t{7}, int16_t{3});
  VHostValue sent;
  VHostBridge::MakeArgumentRecord(reference, sent.Bytes());
  // Decoding copies the 38 bytes out of the handle, so the record can be released straight after.
  // The other order would decode freed memory.
  const HostValue decoded = standin::DecodeRecord(sent.Bytes());
  standin::ReleaseRecord(sent.Bytes());
  ASSERT_EQ(decoded.kind, HostKind::kVariableRef);
  Bytes expected(38, 0);
  expected[2] = 3;
  expected[4] = 7;
  EXPECT_EQ(decoded.bytes, expected);

  // The encoder makes a second handle with the same bytes; this one belongs to the HostRecord and
  // goes with it.
  HostRecord echoed;
  standin::EncodeRecord(decoded, echoed.Bytes());
  // Kind 23 has no framework value to become.
  EXPECT_EQ(Value(VHostBridge::NewValueFromHost(echoed.Bytes(), false)), nullptr);
}

// --- Host records to values ----------------------------------------------------------

TEST_F(VHostBridgeValues, NewValueFromHostReadsSingleRecordsByTheHostsLayout) {
  StartBridge();
  struct Case {
    const char* name;
    HostValue value;
    VValueKind kind;
    std::u16string text;
  };
  // The text column holds what the value reads as. A short stays a short when it comes from the
  // host, although the bridge sends shorts as longs, and the byte 8E is read as Mac Roman and
  // gives U+00E9.
  const Case kCases[] = {
      {"string", HostValue::String("abc"), kTextKind, u"abc"},
      {"Pascal string", AsKind(HostValue::String("\x8E"), HostKind::kPascalString), kTextKind,
       u"\u00E9"},
      {"text", HostValue::Text("three"), kTextKind, u"three"},
      {"empty text", HostValue::Text(""), kTextKind, u""},
      {"real", HostValue::Real(2.5), kRealKind, u"2.5"},
      {"real 28", AsKind(HostValue::Real(-4), HostKind::kReal28), kRealKind, u"-4"},
      {"boolean", HostValue::Boolean(true), kBooleanKind, u""},
      {"short", HostValue::Short(-7), kShortKind, u"-7"},
      {"long", HostValue::Long(123456), kLongKind, u"123456"},
      {"undefined", HostValue::Undefined(), kNullKind, u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    HostRecord record;
    standin::EncodeRecord(c.value, record.Bytes());
    Value value(VHostBridge::NewValueFromHost(record.Bytes(), false));
    ASSERT_TRUE(value);
    EXPECT_EQ(value->GetKind(), c.kind);
    // An empty text column means that there is nothing to compare, except for a text, where the
    // empty string is itself the expected result.
    if (!c.text.empty() || c.kind == kTextKind) {
      EXPECT_EQ(TextOf(value.get()), c.text);
    }
  }
  HostRecord date;
  standin::EncodeRecord(HostValue::Date(31, 12, 2024), date.Bytes());
  Value value(VHostBridge::NewValueFromHost(date.Bytes(), false));
  VDateRecord read;
  value->GetDate(read, -1);
  EXPECT_EQ(std::make_tuple(read.day, read.month, read.year), std::make_tuple(31, 12, 2024));

  // Kinds that make no value give a null pointer, not a VNull. A VNull comes from an undefined
  // record (kind 5), so callers must tell the two apart.
  for (uint8_t kind : {13, 20, 23, 25, 26, 255}) {
    VHostValue other;
    other.SetKind(kind);
    EXPECT_EQ(Value(VHostBridge::NewValueFromHost(other.Bytes(), false)), nullptr) << int{kind};
  }
  // A record that holds no array has no handle at 6, whatever its bytes
  // there: they are never handed to the memory calls.
  for (uint8_t kind : {7, 12, 23, 25, 27, 31, 255}) {
    SCOPED_TRACE(int{kind});
    VHostValue other;
    other.SetKind(kind);
    VHostValue::SetU32(other.Bytes(), 6, 0x5A5A5A5A);
    // The error code stays set until something changes it, so it is cleared first. A memory call
    // given 0x5A5A5A5A as a handle would fail and leave its error here, even if the function still
    // returned null.
    w32::SetLastError(w32::ERROR_SUCCESS);
    EXPECT_EQ(Value(VHostBridge::NewValueFromHost(other.Bytes(), false)), nullptr);
    EXPECT_EQ(w32::GetLastError(), w32::ERROR_SUCCESS) << "the bytes at 6 were taken for a handle";
  }
}

TEST_F(VHostBridgeValues, ATextRecordsLengthNeverReachesPastItsHandle) {
  StartBridge();
  HostRecord record;
  standin::EncodeRecord(HostValue::Text("hello"), record.Bytes());
  // A text record has its length at 2 and its handle at 4. A length below the handle's size is
  // believed: 3 of the 5 bytes give "hel".
  VHostValue::SetI16(record.Bytes(), 2, 3);
  EXPECT_EQ(TextOf(Value(VHostBridge::NewValueFromHost(record.Bytes(), false)).get()), u"hel");
  // A length above the handle's size is cut to that size, so 900 over 5 bytes gives "hello" and
  // nothing is read beyond the block.
  VHostValue::SetI16(record.Bytes(), 2, 900);
  EXPECT_EQ(TextOf(Value(VHostBridge::NewValueFromHost(record.Bytes(), false)).get()), u"hello");
}

TEST_F(VHostBridgeValues, ReleaseTakesATextsAndABlobsHandleAndClearsTheirFields) {
  StartBridge();
  const size_t before = LiveHandles();
  HostRecord text;
  standin::EncodeRecord(HostValue::Text("kept"), text.Bytes());
  HostRecord blob;
  standin::EncodeRecord(HostValue::Blob({1, 2, 3, 4, 5}), blob.Bytes());
  EXPECT_EQ(LiveHandles(), before + 2);
  // Live counts are taken with no framework value alive: their memory
  // manager's handles are blocks too.
  {
    // With false as the second argument the value gets its own copy of the 5 bytes, and the record
    // keeps its handle and stays usable, as the next block shows by reading it again.
    Value copied(VHostBridge::NewValueFromHost(blob.Bytes(), false));
    ASSERT_TRUE(copied);
    EXPECT_EQ(static_cast<VBlobValue&>(*copied).GetLength(), 5);
  }
  EXPECT_EQ(LiveHandles(), before + 2) << "without release the host's handle stays";
  {
    // With true the record's handle is used up by the call. The value still holds the data
    // afterwards, so it must not depend on a handle left in the record.
    Value taken(VHostBridge::NewValueFromHost(text.Bytes(), true));
    EXPECT_EQ(TextOf(taken.get()), u"kept");
    Value blobTaken(VHostBridge::NewValueFromHost(blob.Bytes(), true));
    ASSERT_TRUE(blobTaken);
    auto& bytes = static_cast<VBlobValue&>(*blobTaken);
    ASSERT_EQ(bytes.GetLength(), 5);
    EXPECT_EQ(static_cast<const uint8_t*>(bytes.Lock())[4], 5);
    bytes.Unlock();
  }
  EXPECT_EQ(LiveHandles(), before);
  // The kind stays, while length and handle become zero. The HostRecord destructors still run
  // after this, and a handle value left in place would be released twice.
  EXPECT_EQ(BytesOf(text.Bytes(), 8), Bytes({2, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(BytesOf(blob.Bytes(), 10), Bytes({30, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(VHostBridgeValues, ABlobOrPictureRecordWithoutDataMakesNoValue) {
  StartBridge();
  for (HostKind kind : {HostKind::kBlob, HostKind::kPicture}) {
    VHostValue record;
    // A zeroed record of these kinds has no handle. That gives no value at all, unlike an empty
    // text, which becomes a text of length zero.
    record.SetKind(static_cast<uint8_t>(kind));
    EXPECT_EQ(Value(VHostBridge::NewValueFromHost(record.Bytes(), false)), nullptr);
  }
}

// --- Host arrays to values ------------------------------------------------------------

// Each kind with element 0 set to something that must not come through,
// two user elements, and the second one current.
struct ArrayCase {
  const char* name;
  HostValue value;
  VValueKind kind;
  // What each user element reads as, starting with element 1. It is empty for kinds that have no
  // text to compare; these are checked against the host value instead.
  std::vector<std::u16string> texts;
};

std::vector<ArrayCase> ArrayCases() {
  auto current = [](HostValue value) {
    value.current = 2;
    return value;
  };
  HostValue reals = current(HostValue::Reals({1.5, -2.25}));
  reals.reals[0] = 99;
  HostValue shorts = current(HostValue::Shorts({-3, 4}));
  shorts.numbers[0] = 99;
  HostValue longs = current(HostValue::Longs({70000, -5}));
  longs.numbers[0] = 99;
  HostValue dates = current(HostValue::Dates({{1, 2, 2003}, {31, 12, 1999}}));
  dates.dates[0] = {9, 9, 9};
  HostValue texts = current(HostValue::Texts({"one", "two"}));
  texts.texts[0] = "zero";
  // One byte of each fixed-width element is its count, so width 80 holds at most 79 characters;
  // the second text fills its element completely.
  HostValue fixed = current(HostValue::FixedTexts(80, {"alpha", std::string(79, 'b')}));
  fixed.texts[0] = "zero";
  // An odd width is the special case: the elements are rounded up to an even distance, so width 9
  // puts them 10 bytes apart. A reader that stepped by 9 would find element 1 and later ones in
  // the wrong place.
  HostValue odd = current(HostValue::FixedTexts(9, {"12345678", "x"}));
  // The second picture has no data and must arrive as a null element, not as an empty picture.
  HostValue pictures = current(HostValue::Pictures({{1, 2}, {}}));
  pictures.pictures[0] = {9, 9};
  HostValue flags = current(HostValue::Booleans({true, false}));
  flags.flags[0] = true;
  // With element 0 this makes ten flags, more than the bits of one byte, so a reader that handles
  // only the first byte fails here.
  HostValue wide =
      current(HostValue::Booleans({false, true, true, false, false, false, false, true, true}));
  return {
      {"reals", reals, kRealArrayKind, {u"1.5", u"-2.25"}},
      {"shorts", shorts, kShortArrayKind, {u"-3", u"4"}},
      {"longs", longs, kLongArrayKind, {u"70000", u"-5"}},
      {"dates", dates, kDateArrayKind, {}},
      {"texts", texts, kTextArrayKind, {u"one", u"two"}},
      {"fixed width 80", fixed, kTextArrayKind, {u"alpha", std::u16string(79, u'b')}},
      {"odd width 9", odd, kTextArrayKind, {u"12345678", u"x"}},
      {"pictures", pictures, kPictureArrayKind, {}},
      {"booleans", flags, kBooleanArrayKind, {}},
      {"nine booleans", wide, kBooleanArrayKind, {}},
  };
}

TEST_F(VHostBridgeValues, HostArraysOfEveryKindLeaveElementZeroOutAndKeepTheCurrentElement) {
  StartBridge();
  for (const ArrayCase& c : ArrayCases()) {
    SCOPED_TRACE(c.name);
    HostRecord record;
    standin::EncodeRecord(c.value, record.Bytes());
    Value value(VHostBridge::NewValueFromHost(record.Bytes(), false));
    ASSERT_TRUE(value);
    ASSERT_EQ(value->GetKind(), c.kind);
    auto& array = static_cast<VValueArray&>(*value);
    // The count covers user elements only, so it equals the host's last element number although
    // the host's data holds one element more.
    ASSERT_EQ(array.Count(), c.value.Last());
    EXPECT_EQ(array.GetCurrent(), 2);
    for (int32_t i = 1; i <= array.Count(); ++i) {
      SCOPED_TRACE(i);
      if (!c.texts.empty()) {
        VUniHandleString text;
        array.GetText(text, nullptr, i);
        // The expected texts start at element 1, hence the index less one. The vectors inside the
        // host value include element 0, so the checks below index them with i itself.
        EXPECT_EQ(Text(text), c.texts[static_cast<size_t>(i - 1)]);
      }
      if (c.kind == kPictureArrayKind) {
        EXPECT_EQ(static_cast<VPictureArray&>(array).ElementAt(i) != nullptr,
                  !c.value.pictures[static_cast<size_t>(i)].empty());
      }
      if (c.kind == kBooleanArrayKind) {
        EXPECT_EQ(array.GetBoolean(i), c.value.flags[static_cast<size_t>(i)]);
      }
      if (c.kind == kDateArrayKind) {
        VDateRecord date;
        array.GetDate(date, i);
        const HostDate& want = c.value.dates[static_cast<size_t>(i)];
        EXPECT_EQ(std::make_tuple(date.day, date.month, date.year),
                  std::make_tuple(want.day, want.month, want.year));
      }
    }
  }
}

TEST_F(VHostBridgeValues, FixedWidthTextsGetAStringJustBigEnough) {
  StartBridge();
  HostRecord record;
  standin::EncodeRecord(
      HostValue::FixedTexts(255, {"", "1234567", "12345678", std::string(128, 'c')}),
      record.Bytes());
  Value value(VHostBridge::NewValueFromHost(record.Bytes(), false));
  auto& array = static_cast<VTextArray&>(*value);
  ASSERT_EQ(array.Count(), 4);
  // The string class follows from each text's own length, not from the array's width of 255.
  // Lengths 0 and 7 take VUniStr8, 8 characters already need VUniStr15, and 128 need VUniStr255.
  // The casts check the class, since the text alone would read the same from a larger one.
  EXPECT_NE(dynamic_cast<VUniStr8*>(array.ElementAt(1)), nullptr);
  EXPECT_NE(dynamic_cast<VUniStr8*>(array.ElementAt(2)), nullptr);
  EXPECT_NE(dynamic_cast<VUniStr15*>(array.ElementAt(3)), nullptr);
  EXPECT_NE(dynamic_cast<VUniStr255*>(array.ElementAt(4)), nullptr);
}

TEST_F(VHostBridgeValues, ArrayLengthsAndCountsNeverReachPastTheHandle) {
  StartBridge();
  // Three user texts claimed, the handle holding two; the second's length
  // claims more characters than its handle has.
  HostRecord texts;
  standin::EncodeRecord(HostValue::Texts({"ab", "cdef"}), texts.Bytes());
  VHostValue::SetI32(texts.Bytes(), 2, 3);
  {
    const uint32_t handle = VHostValue::GetU32(texts.Bytes(), 6);
    auto* slots = static_cast<uint8_t*>(tbport::HLock(handle));
    // An element takes 6 bytes with its 16-bit length first, so the length of element 2 is at 2 *
    // 6 = 12. It claims 400 where the handle has 4 bytes, and "cdef" must still come out whole.
    VHostValue::SetI16(slots, 12, 400);
    tbport::HUnlock(handle);
  }
  Value read(VHostBridge::NewValueFromHost(texts.Bytes(), false));
  EXPECT_EQ(TextsOf(static_cast<VTextArray&>(*read)),
            (std::vector<std::u16string>{u"ab", u"cdef"}));

  // A fixed-width length byte above the width less one is cut there.
  HostRecord fixed;
  standin::EncodeRecord(HostValue::FixedTexts(4, {"abc"}), fixed.Bytes());
  {
    const uint32_t handle = VHostValue::GetU32(fixed.Bytes(), 6);
    auto* bytes = static_cast<uint8_t*>(tbport::HLock(handle));
    // The data starts with the 16-bit width, then element 0 takes 4 bytes, so the count byte of
    // element 1 is at 2 + 4 = 6. Of the claimed 200 only width less one, 3, can be there.
    bytes[2 + 4] = 200;
    tbport::HUnlock(handle);
  }
  Value cut(VHostBridge::NewValueFromHost(fixed.Bytes(), false));
  EXPECT_EQ(TextsOf(static_cast<VTextArray&>(*cut)), (std::vector<std::u16string>{u"abc"}));

  // A fixed-width handle one or two bytes short of its last element holds
  // the elements before it only; an odd width lays them an even number
  // apart.
  for (const int16_t width : {4, 5}) {
    for (const int32_t missing : {1, 2}) {
      SCOPED_TRACE(testing::Message() << "width " << width << ", " << missing << " short");
      HostRecord shortened;
      standin::EncodeRecord(HostValue::FixedTexts(width, {"ab", "cd"}), shortened.Bytes());
      const uint32_t handle = VHostValue::GetU32(shortened.Bytes(), 6);
      // Width 4 puts element 2 at bytes 10 to 13, width 5 at 14 to 19 because of the even spacing.
      // An element that does not fit completely is dropped, even where only a byte after its
      // characters is missing, as with width 4 and one byte short.
      ASSERT_TRUE(tbport::SetHandleSize(handle, HandleSize(handle) - missing));
      Value read(VHostBridge::NewValueFromHost(shortened.Bytes(), false));
      EXPECT_EQ(TextsOf(static_cast<VTextArray&>(*read)), (std::vector<std::u16string>{u"ab"}));
    }
  }

  // Reals: last 1000, a handle of three.
  HostRecord reals;
  standin::EncodeRecord(HostValue::Reals({1, 2}), reals.Bytes());
  // The record claims elements up to 1000, but the handle holds 0, 1 and 2, which leaves two for
  // the user.
  VHostValue::SetI32(reals.Bytes(), 2, 1000);
  EXPECT_EQ(static_cast<VValueArray&>(*Value(VHostBridge::NewValueFromHost(reals.Bytes(), false)))
                .Count(),
            2);

  // Kind 29 becomes zeros, as many as its handle can hold (a byte each at
  // least): a last element of a billion over 4 bytes makes 3, none without
  // a handle.
  for (const int32_t handleSize : {24, 4, 0}) {
    SCOPED_TRACE(handleSize);
    const ToolboxHandle handle = handleSize ? tbport::NewHandle(handleSize) : 0;
    HostRecord unknown;
    unknown.Bytes()[0] = 29;
    VHostValue::SetI32(unknown.Bytes(), 2, handleSize == 24 ? 2 : 1000000000);
    VHostValue::SetI32(unknown.Bytes(), 6, static_cast<int32_t>(handle));
    Value zeros(VHostBridge::NewValueFromHost(unknown.Bytes(), false));
    // Cleared before the handle is disposed, because the HostRecord's destructor would otherwise
    // release it a second time. The values are checked after this, so they must not refer to the
    // host's memory.
    VHostValue::SetI32(unknown.Bytes(), 6, 0);
    tbport::DisposeHandle(handle);
    ASSERT_TRUE(zeros);
    auto& array = static_cast<VValueArray&>(*zeros);
    // 24 bytes have room for the claimed 2 elements, so the claim stands. 4 bytes at one byte each
    // hold elements 0 to 3, which gives 3 for the user. Without a handle 0 - 1 is raised to 0.
    // Trusting the claim of a billion would mean allocating that many zeros.
    EXPECT_EQ(array.Count(), handleSize == 24 ? 2 : std::max(handleSize - 1, 0));
    for (int32_t i = 1; i <= array.Count(); ++i) EXPECT_EQ(array.GetReal(i), 0.0);
  }
}

TEST_F(VHostBridgeValues, ReleasingAHostArrayFreesEveryElementHandle) {
  StartBridge();
  for (HostValue value : {HostValue::Texts({"a", "", "ccc"}),
                          HostValue::Pictures({{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {}, {7}})}) {
    SCOPED_TRACE(static_cast<int>(value.kind));
    const size_t before = LiveHandles();
    HostRecord record;
    standin::EncodeRecord(value, record.Bytes());
    // The array's handle and one for each non-empty element.
    EXPECT_EQ(LiveHandles(), before + 3);
    { Value copied(VHostBridge::NewValueFromHost(record.Bytes(), false)); }
    EXPECT_EQ(LiveHandles(), before + 3) << "a copy leaves the host's handles";
    {
      // The pictures take the element handles over, the texts copy theirs
      // and free them.
      Value taken(VHostBridge::NewValueFromHost(record.Bytes(), true));
      ASSERT_TRUE(taken);
      EXPECT_EQ(static_cast<VValueArray&>(*taken).Count(), 3);
    }
    // Decoding again proves that the slots were cleared and not only the handles freed: four empty
    // entries, element 0 and the three user elements. A stale handle in a slot would be freed
    // again by the release below.
    const HostValue left = standin::DecodeRecord(record.Bytes());
    EXPECT_EQ(left.texts, value.kind == HostKind::kTextArray ? std::vector<std::string>(4)
                                                             : std::vector<std::string>());
    EXPECT_EQ(left.pictures,
              value.kind == HostKind::kPictureArray ? std::vector<Bytes>(4) : std::vector<Bytes>());
    // Even with release the array's own handle stays in the record, so the caller still has to let
    // go of it. Text and blob records differ: there the call takes the record's one handle.
    EXPECT_EQ(LiveHandles(), before + 1) << "the array's own handle is left";
    // Released by hand, since the destructor runs only at the end of the loop body, after the
    // count has been taken.
    standin::ReleaseRecord(record.Bytes());
    EXPECT_EQ(LiveHandles(), before);
  }
}

TEST_F(VHostBridgeValues, APictureArrayHoldsMacPicturesOfTheElementsData) {
  StartBridge();
  // The head in host order: size, top, left, bottom, right.
  const Bytes picture = {11, 0, 0, 0, 0, 0, 20, 0, 30, 0, 0xFF};
  HostRecord record;
  standin::EncodeRecord(HostValue::Pictures({picture}), record.Bytes());
  Value value(VHostBridge::NewValueFromHost(record.Bytes(), false));
  auto& array = static_cast<VPictureArray&>(*value);
  auto* element = dynamic_cast<VPictData*>(array.ElementAt(1));
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->Format(), kPictFormat);
  int32_t width = 0;
  int32_t height = 0;
  element->GetSize(&width, &height);
  // The width is right less left, 30 - 0, and the height bottom less top, 20 - 0. Swapping the
  // field order of the head would exchange the two results.
  EXPECT_EQ(width, 30);
  EXPECT_EQ(height, 20);
}

// --- Values into records the host set ----------------------------------------------------

class StoreValueInHost : public HostValueTest {
 protected:
  // The record after the value was stored into one of the preset kind.
  HostValue Stored(HostKind preset, VValue& value) {
    // Only the kind is set and the rest is zero, so for a text or array kind the bridge finds no
    // handle and has to make one.
    VHostValue record;
    record.SetKind(static_cast<uint8_t>(preset));
    VHostBridge::StoreValueInHost(value, record.Bytes());
    // Decoded into a value of its own before the release, so the result stays valid after the
    // record's handles are gone.
    const HostValue stored = standin::DecodeRecord(record.Bytes());
    standin::ReleaseRecord(record.Bytes());
    return stored;
  }
};

TEST_F(StoreValueInHost, AnUndefinedRecordTakesItsKindFromTheValue) {
  StartBridge();
  VRealArray reals(2);
  reals.SetReal(1.5, 1);
  reals.SetReal(2.5, 2);
  reals.SetCurrent(1);
  VTextArray texts(1);
  texts.SetOwnedAt(NewText(u"t"), 1);
  VBooleanArray flags(2);
  flags.SetBoolean(true, 2);
  VDateRecord day{2, 3, 2004};
  struct Case {
    const char* name;
    VValue* value;
    HostValue stored;
  };
  VBoolean yes(1);
  VShort shortValue(-9);
  VLong longValue(77);
  VReal real(0.5);
  VTime time(60);
  VDate date(day);
  VUniHandleString text;
  Put(text, u"words");
  VNull null;
  VBlobValue blob("ab", 2);
  HostValue realArray = HostValue::Reals({1.5, 2.5});
  realArray.current = 1;
  HostValue textArray = HostValue::Texts({"t"});
  // Has a kind but no data: for these two values the record takes on the kind and stays otherwise
  // empty.
  HostValue made;
  made.kind = HostKind::kBlob;
  HostValue madeArray;
  madeArray.kind = HostKind::kBooleanArray;
  // The kinds chosen here differ from those of argument records: a short stays a short instead of
  // being widened, and a text goes into a handle (kind 2) instead of the record itself, so it is
  // not tied to 255 characters by the layout.
  const Case kCases[] = {
      {"boolean", &yes, HostValue::Boolean(true)},
      {"short", &shortValue, HostValue::Short(-9)},
      {"long", &longValue, HostValue::Long(77)},
      {"real", &real, HostValue::Real(0.5)},
      {"time", &time, HostValue::Time(60)},
      {"date", &date, HostValue::Date(2, 3, 2004)},
      {"text", &text, HostValue::Text("words")},
      {"real array", &reals, realArray},
      {"text array", &texts, textArray},
      // Kinds that are made but not filled.
      {"blob", &blob, made},
      {"boolean array", &flags, madeArray},
      // Nothing to become.
      {"null", &null, HostValue::Undefined()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Stored(HostKind::kUndefined, *c.value), c.stored);
  }
}

TEST_F(StoreValueInHost, FlagCLeavesAnUndefinedRecordAsItIs) {
  // Set before the bridge starts; the assertion below makes sure the flag arrived, since without
  // it the record would take the value's kind and the test would fail for another reason.
  host_.SetHostFlags(0, 1u << 27);
  StartBridge();
  ASSERT_TRUE(session_->Bridge().GetFlag(VHostBridge::kFlagC));
  VHostValue record;
  record.SetKind(5);
  // Starts at 1 to keep the kind, and gives neighbouring bytes different values so that any write
  // to the record, even of zeros, is noticed.
  for (int32_t i = 1; i < VHostValue::kSize; ++i) record.Bytes()[i] = static_cast<uint8_t>(i);
  const Bytes before = BytesOf(record.Bytes(), VHostValue::kSize);
  VLong value(5);
  VHostBridge::StoreValueInHost(value, record.Bytes());
  EXPECT_EQ(BytesOf(record.Bytes(), VHostValue::kSize), before);
}

TEST_F(StoreValueInHost, NumbersGoIntoTheRecordsKind) {
  StartBridge();
  VRealArray reals(3);
  // The fractions show that reals are cut towards zero, not rounded: 1.9 gives 1 and -2.7 gives
  // -2. The third value fits 32 bits but not 16, where the low bits remain: 70000 - 65536 = 4464.
  reals.SetReal(1.9, 1);
  reals.SetReal(-2.7, 2);
  reals.SetReal(70000.5, 3);
  reals.SetCurrent(3);
  VLongArray longs(2);
  longs.SetLong(5, 1);
  longs.SetLong(-6, 2);
  VReal real(-3.75);
  VLong one(1);

  HostValue truncated = HostValue::Longs({1, -2, 70000});
  truncated.current = 3;
  EXPECT_EQ(Stored(HostKind::kLongArray, reals), truncated);
  HostValue shorts = HostValue::Shorts({1, -2, 4464});  // 70000 in 16 bits
  shorts.current = 3;
  EXPECT_EQ(Stored(HostKind::kShortArray, reals), shorts);
  EXPECT_EQ(Stored(HostKind::kRealArray, longs), HostValue::Reals({5, -6}));
  EXPECT_EQ(Stored(HostKind::kLongArray, longs), HostValue::Longs({5, -6}));
  // A single value into an array kind stores nothing.
  HostValue untouched;
  untouched.kind = HostKind::kLongArray;
  EXPECT_EQ(Stored(HostKind::kLongArray, real), untouched);
  EXPECT_EQ(Stored(HostKind::kShort, real).number, -3);
  EXPECT_EQ(Stored(HostKind::kLong, real).number, -3);
  EXPECT_EQ(Stored(HostKind::kReal, one).real, 1.0);
  // A boolean record takes whether the number is nonzero, so -3.75 is stored as 1, not as its
  // truncated -3.
  EXPECT_EQ(Stored(HostKind::kBoolean, real).number, 1);
}

TEST_F(StoreValueInHost, StringsCountWhatTheyHoldAndTextsReuseTheHostsHandle) {
  StartBridge();
  VUniHandleString text;
  Put(text, std::u16string(300, u'q'));
  // Both string kinds keep the characters in the record and are cut at 255, with the 16-bit length
  // and the count byte in agreement.
  for (HostKind kind : {HostKind::kString, HostKind::kPascalString}) {
    VHostValue record;
    record.SetKind(static_cast<uint8_t>(kind));
    VHostBridge::StoreValueInHost(text, record.Bytes());
    EXPECT_EQ(VHostValue::GetI16(record.Bytes(), 2), 255);
    EXPECT_EQ(record.Bytes()[4], 255);
  }

  HostRecord host;
  standin::EncodeRecord(HostValue::Text("old text"), host.Bytes());
  // Remembered to show that the bridge resizes the host's handle instead of replacing it. The host
  // may hold the same handle elsewhere, and a new one would leave it with the old.
  const uint32_t handle = VHostValue::GetU32(host.Bytes(), 4);
  VLong number(42);
  VHostBridge::StoreValueInHost(number, host.Bytes());
  EXPECT_EQ(VHostValue::GetU32(host.Bytes(), 4), handle);
  EXPECT_EQ(standin::DecodeRecord(host.Bytes()), HostValue::Text("42"));

  // Emptied, not freed: the handle stays the host's.
  VUniHandleString empty;
  VHostBridge::StoreValueInHost(empty, host.Bytes());
  EXPECT_EQ(VHostValue::GetU32(host.Bytes(), 4), handle);
  EXPECT_EQ(HandleSize(handle), 0);
  EXPECT_EQ(VHostValue::GetI16(host.Bytes(), 2), 0);
}

TEST_F(StoreValueInHost, KindsThatTakeNoValueStayAsTheyAre) {
  StartBridge();
  VLong value(3);
  for (HostKind kind :
       {HostKind::kFieldPicture, HostKind::kPicture, HostKind::kDateArray, HostKind::kPictureArray,
        HostKind::kBooleanArray, HostKind::kBlob, HostKind::kReal28}) {
    SCOPED_TRACE(static_cast<int>(kind));
    VHostValue record;
    record.SetKind(static_cast<uint8_t>(kind));
    VHostBridge::StoreValueInHost(value, record.Bytes());
    // Nothing but the kind byte may be set, so the refusal must come before anything is written.
    // Kind 28 is in the list although it can be read as a real: reading and storing do not support
    // the same kinds.
    Bytes expected(VHostValue::kSize, 0);
    expected[0] = static_cast<uint8_t>(kind);
    EXPECT_EQ(BytesOf(record.Bytes(), VHostValue::kSize), expected);
  }
}

TEST_F(StoreValueInHost, FixedWidthTextsKeepTheHandlesWidthOrMakeOneOf255) {
  StartBridge();
  VTextArray texts(2);
  texts.SetOwnedAt(NewText(std::u16string(300, u'a')), 1);
  texts.SetOwnedAt(NewText(u"b"), 2);

  VHostValue made;
  made.SetKind(21);
  VHostBridge::StoreValueInHost(texts, made.Bytes());
  const uint32_t handle = VHostValue::GetU32(made.Bytes(), 6);
  ASSERT_NE(handle, 0u);
  // A 16-bit width and three elements, 0 to 2, at 256 bytes each: 770 bytes. The width 255 is odd,
  // so the distance is rounded up to 256, but the width stored in the handle stays 255.
  EXPECT_EQ(HandleSize(handle), 2 + 256 * 3) << "elements 256 apart";
  const Bytes bytes = HandleBytes(handle);
  EXPECT_EQ(VHostValue::GetI16(bytes.data(), 0), 255);
  EXPECT_EQ(bytes[2], 0) << "element 0 is empty";
  EXPECT_EQ(bytes[2 + 256], 254) << "at most the width less one";
  EXPECT_EQ(bytes[2 + 512], 1);
  EXPECT_EQ(bytes[2 + 512 + 1], 'b');
  EXPECT_EQ(VHostValue::GetI32(made.Bytes(), 2), 2);
  standin::ReleaseRecord(made.Bytes());

  for (int16_t width : {int16_t{80}, int16_t{9}}) {
    SCOPED_TRACE(width);
    HostRecord host;
    standin::EncodeRecord(HostValue::FixedTexts(width, {"x", "y", "z", "w"}), host.Bytes());
    VHostBridge::StoreValueInHost(texts, host.Bytes());
    // Rounds up to an even number: 80 stays 80 and 9 becomes 10. The handle came with five
    // elements and must shrink to three, that is 242 and 32 bytes.
    const int32_t stride = (width + 1) & ~1;
    const uint32_t kept = VHostValue::GetU32(host.Bytes(), 6);
    EXPECT_EQ(HandleSize(kept), 2 + stride * 3);
    const HostValue stored = standin::DecodeRecord(host.Bytes());
    EXPECT_EQ(stored.width, width);
    // Element 0 is written empty, and the 300 characters are cut to the width less one, 79 or 8,
    // leaving room for the count byte.
    EXPECT_EQ(stored.texts, (std::vector<std::string>{
                                "", std::string(static_cast<size_t>(width - 1), 'a'), "b"}));
  }

  // A width past 256 still stores no more than a count byte can say.
  HostRecord wide;
  standin::EncodeRecord(HostValue::FixedTexts(300, {"x"}), wide.Bytes());
  VHostBridge::StoreValueInHost(texts, wide.Bytes());
  const Bytes wideBytes = HandleBytes(VHostValue::GetU32(wide.Bytes(), 6));
  ASSERT_EQ(wideBytes.size(), 2u + 300 * 3);
  // The width would allow 299 characters, but the count byte ends at 255. The characters of
  // element 1 therefore fill bytes 303 to 557, and byte 558 must still be zero.
  EXPECT_EQ(wideBytes[2 + 300], 255);
  EXPECT_EQ(wideBytes[2 + 300 + 255], 'a');
  EXPECT_EQ(wideBytes[2 + 300 + 256], 0) << "nothing past the count";
}

TEST_F(StoreValueInHost, TextArraysFreeTheOldElementHandlesOnce) {
  StartBridge();
  HostRecord record;
  standin::EncodeRecord(HostValue::Texts({"old 1", "old 2", "old 3"}), record.Bytes());
  const uint32_t arrayHandle = VHostValue::GetU32(record.Bytes(), 6);
  // At this point the record accounts for four handles, the array's and one for each old text.
  const size_t before = LiveHandles();
  {
    VTextArray texts(2);
    texts.SetOwnedAt(NewText(u"new"), 1);
    // The second element is left without a string; it is stored as an empty text that needs no
    // handle, and can still be the current one.
    texts.SetCurrent(2);
    VHostBridge::StoreValueInHost(texts, record.Bytes());
  }
  // Three old handles gone, one new (the empty element has none).
  EXPECT_EQ(LiveHandles(), before - 2);
  EXPECT_EQ(VHostValue::GetU32(record.Bytes(), 6), arrayHandle) << "the array handle is reused";
  HostValue expected = HostValue::Texts({"new", ""});
  expected.current = 2;
  EXPECT_EQ(standin::DecodeRecord(record.Bytes()), expected);
}

// The variable's live array, read, edited and written back: each old
// element handle is freed once (by the plug-in), the host keeps the new
// ones, and nothing is left over.
TEST_F(VHostBridgeValues, ATextArrayVariableReadStoredIntoAndWrittenBackFreesEachOldHandleOnce) {
  StartBridge();
  const size_t before = LiveHandles();
  {
    host_.Variables().Set(standin::VariableModel::Scope::kProcess, "arNames",
                          HostValue::Texts({"a", "b", "c"}));
    VUniHandleString name;
    Put(name, u"arNames");
    // A plain VHostValue on purpose: after WriteVariable the handles in it are the host's, and a
    // HostRecord would free them at the end of the block while the variable still uses them.
    VHostValue record;
    ASSERT_TRUE(VHostBridge::ReadVariable(record.Bytes(), name, kScopeFromPrefix));
    VTextArray texts(2);
    texts.SetOwnedAt(NewText(u"x"), 1);
    texts.SetOwnedAt(NewText(u"y"), 2);
    // Frees the three old element handles and puts the new ones into the record. Until the write
    // below, the variable's own copy of the record still has the old length, so the two calls
    // belong together.
    VHostBridge::StoreValueInHost(texts, record.Bytes());
    ASSERT_TRUE(VHostBridge::WriteVariable(record.Bytes(), name, kScopeFromPrefix, 0));
  }
  EXPECT_EQ(host_.Variables().Get(standin::VariableModel::Scope::kProcess, "arNames"),
            HostValue::Texts({"x", "y"}));
  EXPECT_EQ(LiveHandles(), before + 3) << "the array and its two texts";
  // Replacing the array makes the host release what it kept. A count above the baseline afterwards
  // would mean a leaked handle, one below it a handle freed twice or taken from someone else.
  host_.Variables().Set(standin::VariableModel::Scope::kProcess, "arNames", HostValue::Long(0));
  EXPECT_EQ(LiveHandles(), before);
}

}  // namespace

}  // namespace vhost_bridge_values_test
