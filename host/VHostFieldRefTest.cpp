#include "host/VHostFieldRef.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "host/VHostValueTestSupport.h"
#include "testing/host/HostValueCodec.h"
#include "testing/host/LanguageModel.h"

namespace vhost_field_ref_test {

namespace {

using namespace host_value_test;
using standin::HostKind;
using standin::HostValue;
using standin::LanguageModel;
using Bytes = std::vector<uint8_t>;

// The tokens of "1+2" as the stand-in makes them here (tag 'TOK1' and the
// length in this machine's order), and as a host of the other order does.
const Bytes kTokens = {0x31, 0x4B, 0x4F, 0x54, 0x03, 0x00, 0x00, 0x00, '1', '+', '2'};
// The tag and the length 3 are byte-reversed against kTokens, while the characters of "1+2" stay
// in place.
const Bytes kForeignTokens = {0x54, 0x4F, 0x4B, 0x31, 0x00, 0x00, 0x00, 0x03, '1', '+', '2'};

// The format "#0.00" in the string's stream form: length, charset 2, the
// UTF-16 units and a 0 unit, every number in the record's order.
const Bytes kFormatLittle = {0x05, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, '#', 0x00, '0',
                             0x00, '.',  0x00, '0',  0x00, '0',  0x00, 0x00, 0x00};
// Both forms take 20 bytes: 4 for the length 5, 4 for the charset, 10 for five units and 2 for the
// closing 0 unit. The length counts units, without the closing one.
const Bytes kFormatBig = {0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x02, 0x00, '#',
                          0x00, '0',  0x00, '.',  0x00, '0',  0x00, '0',  0x00, 0x00};

// Field 7 of table 3, date format 2, time format 5.
const Bytes kFieldLittle = {0x4A, 0x42, 0x4F, 0x35, 0x03, 0x00, 0x07, 0x00, 0x02, 0x05};
// The tag and the two 16-bit numbers are reversed, but the two format numbers are single bytes and
// stay 2, 5 in either order.
const Bytes kFieldBig = {0x35, 0x4F, 0x42, 0x4A, 0x00, 0x03, 0x00, 0x07, 0x02, 0x05};
// No field, no formats, an empty format text.
const Bytes kExpressionLittle = {0x4A, 0x42, 0x4F, 0x35, 0x00, 0x00, 0x00, 0x00,
                                 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
// Only the tag differs from the little-endian form, since all the rest is zeros. An empty format
// text is just its 4-byte length, with no charset and no closing unit, which makes 14 bytes.
const Bytes kExpressionBig = {0x35, 0x4F, 0x42, 0x4A, 0x00, 0x00, 0x00, 0x00,
                              0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
// A zero length reads the same in both orders, so one constant serves both.
const Bytes kNoTokens = {0x00, 0x00, 0x00, 0x00};
// 0x0B is 11: 4 bytes of token tag, 4 of token length and 3 characters.
const Bytes kTokensLengthLittle = {0x0B, 0x00, 0x00, 0x00};
const Bytes kTokensLengthBig = {0x00, 0x00, 0x00, 0x0B};

// Copies the contents while the handle is locked, so the caller may dispose of the handle and
// still compare the result. An empty handle is answered without being locked.
Bytes MemoryBytes(VMemoryHandle handle) {
  const uint32_t size = gMemoryManager->GetHandleSize(handle);
  if (size == 0) return {};
  const auto* data = static_cast<const uint8_t*>(gMemoryManager->LockHandle(handle));
  Bytes bytes(data, data + size);
  gMemoryManager->UnlockHandle(handle);
  return bytes;
}

// What WriteTo puts on a handle stream, big-endian or in the default order.
Bytes Written(VHostFieldRef& reference, bool bigEndian) {
  // The stream fills in this variable through the pointer, and the handle stays with this function
  // after closing: it is copied first and disposed of last.
  VMemoryHandle handle = 0;
  VHandleStream stream(&handle);
  EXPECT_EQ(stream.OpenForWriting(), kStreamOK);
  if (bigEndian) stream.SetByteOrders(kByteOrderBig, kByteOrderKeep);
  EXPECT_EQ(reference.WriteTo(stream, 0), kStreamOK);
  // The bytes are later compared over the handle's full size, so spare room left at its end would
  // show up as extra data.
  EXPECT_EQ(stream.CloseWriting(true), kStreamOK);
  Bytes bytes = MemoryBytes(handle);
  gMemoryManager->DisposeHandle(handle);
  return bytes;
}

// GetTitle fills a string the caller supplies; this turns it into a value the expectations can
// compare and print.
std::u16string Title(VHostFieldRef& reference) {
  VUniHandleString title;
  reference.GetTitle(title);
  return Text(title);
}

class VHostFieldRefTest : public HostValueTest {
 protected:
  // These names are what make "[Orders]Total" the expected title of field 7 in table 3.
  void SetUp() override {
    host_.Tables().AddTable(3, "Orders");
    host_.Tables().AddField(3, 7, HostKind::kReal, "Total");
    StartBridge();
  }

  // Counts over the log since it was last cleared, so clear it first when only one step is to be
  // measured.
  int32_t CallsOf(int32_t selector) const {
    int32_t count = 0;
    for (const auto& call : host_.Calls()) count += call.selector == selector ? 1 : 0;
    return count;
  }

  // A reference of field 7 of table 3 with every format set.
  void SetFormats(VHostFieldRef& reference) {
    VUniHandleString format;
    Put(format, u"#0.00");
    reference.SetFormat(format);
    reference.SetDateFormat(2);
    reference.SetTimeFormat(5);
  }
};

// The same references are written in both orders, which also shows that writing changes nothing in
// them. The field record has 10 + 20 + 4 = 34 bytes, the expression record 14 + 4 + 11 = 29.
TEST_F(VHostFieldRefTest, WriteToFollowsTheStreamsByteOrder) {
  VHostFieldRef field(3, 7, false);
  SetFormats(field);
  VHostFieldRef expression(LanguageModel::NewTokens("1+2"), false);

  EXPECT_EQ(Written(field, false), Cat({kFieldLittle, kFormatLittle, kNoTokens}));
  EXPECT_EQ(Written(field, true), Cat({kFieldBig, kFormatBig, kNoTokens}));
  EXPECT_EQ(Written(expression, false), Cat({kExpressionLittle, kTokensLengthLittle, kTokens}));
  EXPECT_EQ(Written(expression, true), Cat({kExpressionBig, kTokensLengthBig, kTokens}))
      << "the tokens go as the host made them";

  // The saved record is in the default order, the same bytes as the first write above. The handle
  // is the caller's, hence the disposal.
  VMemoryHandle saved = field.SaveToNewHandle();
  ASSERT_NE(saved, 0u);
  EXPECT_EQ(MemoryBytes(saved), Cat({kFieldLittle, kFormatLittle, kNoTokens}));
  gMemoryManager->DisposeHandle(saved);
}

// A record is recognised by its tag, whatever order the stream was set to beforehand. Each image
// carries field numbers as well as tokens, so one read covers both, and the title expected below
// shows that the field goes before the tokens.
TEST_F(VHostFieldRefTest, ARecordOfTheOtherOrderReadsTheSameAndTurnsItsTokensOnce) {
  const Bytes little = Cat({kFieldLittle, kFormatLittle, kTokensLengthLittle});
  const Bytes big = Cat({kFieldBig, kFormatBig, kTokensLengthBig});
  // swaps is how often the host must be asked to turn the tokens; dataOrderAfter is the order the
  // stream must be left in.
  struct Case {
    const char* name;
    Bytes image;
    bool bigStream;
    int32_t swaps;
    int16_t dataOrderAfter;
  };
  // In the first two cases the record and the stream disagree, so the stream is turned and one
  // swap follows. In the last they agree, and the tokens must be left alone.
  const Case kCases[] = {
      {"big-endian record, default stream", Cat({big, kForeignTokens}), false, 1, kBigEndian},
      {"little-endian record, big-endian stream", Cat({little, kForeignTokens}), true, 1,
       kLittleEndian},
      {"little-endian record, default stream", Cat({little, kTokens}), false, 0, kLittleEndian},
  };
  // Taken outside the loop: every reference, string and stream of a pass is gone by the time the
  // count is compared, so a leak in any case shows.
  const size_t before = LiveHandles();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    host_.ClearCalls();
    VMemoryStream stream(c.image.data(), static_cast<int32_t>(c.image.size()));
    ASSERT_EQ(stream.OpenForReading(), kStreamOK);
    if (c.bigStream) stream.SetByteOrders(kByteOrderBig, kByteOrderKeep);
    VHostFieldRef reference(stream);
    EXPECT_EQ(stream.GetStatus(), kStreamOK);
    // The turned order outlasts the constructor, so whatever is read next from this stream is read
    // in the record's order.
    int16_t dataOrder = 0;
    stream.GetByteOrders(&dataOrder, nullptr);
    EXPECT_EQ(dataOrder, c.dataOrderAfter);
    EXPECT_EQ(CallsOf(-162), c.swaps);

    int16_t table = 0;
    int16_t field = 0;
    reference.GetFieldNumbers(&table, &field);
    EXPECT_EQ(table, 3);
    EXPECT_EQ(field, 7);
    EXPECT_EQ(reference.GetDateFormat(), 2);
    EXPECT_EQ(reference.GetTimeFormat(), 5);
    VUniHandleString format;
    reference.GetFormat(format);
    EXPECT_EQ(Text(format), u"#0.00");
    EXPECT_EQ(Title(reference), u"[Orders]Total");
    // Written here again, the tokens are this host's.
    EXPECT_EQ(Written(reference, false), Cat({little, kTokens}));
  }
  EXPECT_EQ(LiveHandles(), before);
}

// Values just above 100 give a date format and those just above 200 a time format, each less its
// base: 103 is date format 3, 205 is time format 5. At most one of the two is ever set.
TEST_F(VHostFieldRefTest, TheOlderRecordsOneFormatValueNamesADateOrATimeFormat) {
  struct Case {
    int16_t value;
    int32_t date;
    int32_t time;
  };
  // The edges matter most here: 99, 100 and 200 give no format, and neither do 199 and 299, so a
  // plain subtraction of the base is not enough.
  const Case kCases[] = {{99, 0, 0},  {100, 0, 0}, {101, 1, 0}, {103, 3, 0}, {150, 50, 0},
                         {199, 0, 0}, {200, 0, 0}, {201, 0, 1}, {205, 0, 5}, {299, 0, 0}};
  for (const Case& c : kCases) {
    // The value takes the place of the two format bytes, low byte first: 299 is 0x012B and is
    // stored as 2B 01. The eight zeros after it are an empty format text and no tokens.
    const Bytes image = {0x4A, 0x42, 0x4F, 0x34, 0x00, 0x00, 0x00, 0x00,
                         static_cast<uint8_t>(c.value & 0xFF), static_cast<uint8_t>(c.value >> 8),
                         0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    VHostFieldRef reference(image.data(), static_cast<int32_t>(image.size()));
    EXPECT_EQ(reference.GetDateFormat(), c.date) << c.value;
    EXPECT_EQ(reference.GetTimeFormat(), c.time) << c.value;
  }
}

// The length comes from the data, so it has to be checked against what the stream still holds
// before a handle is made for it.
TEST_F(VHostFieldRefTest, ATokensLengthBeyondTheStreamMakesNothing) {
  const Bytes header = {0x4A, 0x42, 0x4F, 0x35, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                        0x00, 0x00, 0x00, 0x00};
  struct Case {
    Bytes length;
  };
  // Four bytes follow the length. 0x7FFFFFF0 would pass the 32-bit limit if added to the position
  // 18, 5 is one byte too many, and the last is -1 when read as signed.
  const Case kCases[] = {{{0xF0, 0xFF, 0xFF, 0x7F}}, {{0x05, 0x00, 0x00, 0x00}},
                         {{0xFF, 0xFF, 0xFF, 0xFF}}};
  const size_t before = LiveHandles();
  for (const Case& c : kCases) {
    host_.ClearCalls();
    const Bytes image = Cat({header, c.length, {1, 2, 3, 4}});
    VMemoryStream stream(image.data(), static_cast<int32_t>(image.size()));
    ASSERT_EQ(stream.OpenForReading(), kStreamOK);
    // Made without tokens and kept alive through the checks, so a handle wrongly allocated by the
    // read would still be counted.
    VHostFieldRef reference(ToolboxHandle{0}, false);
    EXPECT_EQ(reference.ReadFrom(stream, 0), kStreamEndOfData);
    EXPECT_EQ(stream.GetStatus(), kStreamEndOfData);
    EXPECT_EQ(LiveHandles(), before);
    EXPECT_TRUE(host_.Calls().empty()) << "no tokens to turn or to title";
  }
}

// With numbering active, stored table 3 is shown as 5 and stored field 7 as 2, so a mix-up of the
// two numberings changes the result.
TEST_F(VHostFieldRefTest, TheTitleNamesTheShownFieldOrTheExpression) {
  host_.Tables().SetNumberingActive(true);
  host_.Tables().MapTable(3, 5);
  host_.Tables().MapField(3, 7, 2);

  VHostFieldRef field(3, 7, false);
  EXPECT_EQ(Title(field), u"[Orders]Total");
  EXPECT_EQ(CallsOf(-383), 1);
  // Made from shown numbers, the reference keeps the stored ones.
  VHostFieldRef shown(5, 2, true);
  int16_t table = 0;
  int16_t number = 0;
  shown.GetFieldNumbers(&table, &number);
  EXPECT_EQ(table, 3);
  EXPECT_EQ(number, 7);
  EXPECT_EQ(Title(shown), u"[Orders]Total");

  // The field already had a good title, so the empty one shows that a failed Refresh clears the
  // old title instead of keeping it.
  host_.FailSelector(-383, -1);
  field.Refresh();
  EXPECT_EQ(Title(field), u"") << "a failed map gives no title";
  host_.FailSelector(-383, 0);

  // Cleared before construction, so the single call counted below is the one that turns the tokens
  // into text.
  host_.ClearCalls();
  const ToolboxHandle tokens = LanguageModel::NewTokens("1+2");
  VHostFieldRef expression(tokens, false);
  EXPECT_EQ(Title(expression), u"1+2");
  ASSERT_EQ(host_.Calls().size(), 1u);
  EXPECT_EQ(host_.LastCall().selector, -185);
  EXPECT_EQ(host_.LastCall().fields.at272, static_cast<int32_t>(tokens));
  EXPECT_EQ(host_.LastCall().fields.at266, 0u);

  host_.ClearCalls();
  // With neither a field nor tokens the host is not asked at all, and evaluation gives a null
  // pointer.
  VHostFieldRef nothing(ToolboxHandle{0}, false);
  EXPECT_EQ(Title(nothing), u"");
  EXPECT_FALSE(Value(nothing.Evaluate()));
  EXPECT_TRUE(host_.Calls().empty());
}

TEST_F(VHostFieldRefTest, EvaluateFormatsByKind) {
  host_.Language().Define("tTime", [] { return HostValue::Time(3723); });
  host_.Language().Define("dDate", [] { return HostValue::Date(2, 1, 2026); });
  host_.Language().Define("nothing", [] { return HostValue::Undefined(); });
  VUniStr15 ownTrue;
  VBoolean(1).GetText(ownTrue, nullptr);

  struct Case {
    std::u16string expression;
    std::u16string format;
    VValueKind kind;
    std::u16string text;
  };
  // A boolean picks the part before or after the semicolon; without a second part, False gives an
  // empty text, and without a format the boolean's own text is used. The number 42 stays a long
  // when there is no format text. An undefined result is a value of null kind, not a null pointer.
  const Case kCases[] = {
      {u"True", u"Yes;No", kTextKind, u"Yes"},
      {u"False", u"Yes;No", kTextKind, u"No"},
      {u"True", u"Yes", kTextKind, u"Yes"},
      {u"False", u"Yes", kTextKind, u""},
      {u"True", u"", kTextKind, Text(ownTrue)},
      {u"tTime", u"", kTextKind, u"1:02:03 [5]"},
      {u"dDate", u"", kTextKind, u"2/1/2026 [3]"},
      {u"42", u"#0.00", kTextKind, u"42[#0.00]"},
      {u"42", u"", kLongKind, u"42"},
      {u"1.5", u"0.0", kTextKind, u"1.5[0.0]"},
      {u"\"abc\"", u"F", kTextKind, u"abc{F}"},
      {u"\"abc\"", u"", kTextKind, u"abc"},
      {u"nothing", u"Yes;No", kNullKind, u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.expression.begin(), c.expression.end()));
    VUniHandleString text;
    Put(text, c.expression);
    VHostFieldRef reference(text);
    VUniHandleString format;
    Put(format, c.format);
    reference.SetFormat(format);
    reference.SetDateFormat(3);
    reference.SetTimeFormat(5);
    // Building the reference calls the host too; clearing here makes evaluation the first entry in
    // the log.
    host_.ClearCalls();
    Value value(reference.Evaluate());
    ASSERT_TRUE(value);
    EXPECT_EQ(value->GetKind(), c.kind);
    if (c.kind != kNullKind) {
      EXPECT_EQ(TextOf(value.get()), c.text);
    }
    // The formatting routines may be fetched (401) on the way.
    ASSERT_GE(host_.Calls().size(), 2u);
    EXPECT_EQ(host_.Calls()[0].selector, -84);
    EXPECT_EQ(host_.Calls()[1].selector, -410);
    EXPECT_EQ(host_.Calls()[1].arrived, host_.Calls()[0].answered) << "-410 gets -84's block";
  }

  // The host cannot evaluate it: no value, nothing to release.
  VUniHandleString unknown;
  Put(unknown, u"vNobody");
  VHostFieldRef failing(unknown);
  host_.ClearCalls();
  EXPECT_FALSE(Value(failing.Evaluate()));
  EXPECT_EQ(CallsOf(-410), 0);
}

// The table is shown as 5, yet the read must carry the stored 3 and 7 with the numbering flag 0.
// Sending shown numbers, or setting the flag, would address another field.
TEST_F(VHostFieldRefTest, AFieldIsReadInThePlainNumbering) {
  host_.Tables().SetNumberingActive(true);
  host_.Tables().MapTable(3, 5);
  host_.Tables().SetField(3, 7, HostValue::Real(2.5));
  VHostFieldRef field(3, 7, false);
  VUniHandleString format;
  Put(format, u"#");
  field.SetFormat(format);
  host_.ClearCalls();
  Value value(field.Evaluate());
  EXPECT_EQ(TextOf(value.get()), u"2.5[#]");
  ASSERT_FALSE(host_.Calls().empty());
  const standin::HostCall& read = host_.Calls().front();
  EXPECT_EQ(read.selector, -17);
  EXPECT_EQ(read.fields.at0, 3);
  EXPECT_EQ(read.fields.at2, 7);
  EXPECT_EQ(read.fields.at284, 0);
}

// Follows the tokens through three ways of ownership: made from text and freed by the destructor,
// taken over and turned, and given back to the host.
TEST_F(VHostFieldRefTest, TokensComeFromTheHostAndGoBackToIt) {
  const size_t before = LiveHandles();
  {
    VUniHandleString text;
    Put(text, u"1+2");
    // Counted after the text is filled, so the string's own handle is not mistaken for one the
    // reference keeps.
    const size_t withText = LiveHandles();
    VHostFieldRef reference(text);
    ASSERT_EQ(host_.Calls().size(), 2u);
    EXPECT_EQ(host_.Calls()[0].selector, -82);
    EXPECT_NE(host_.Calls()[0].fields.at266, 0u);
    EXPECT_EQ(Title(reference), u"1+2");
    EXPECT_EQ(LiveHandles(), withText + 1) << "only the tokens stay; the text handle went";
  }
  EXPECT_EQ(LiveHandles(), before) << "the reference frees its tokens";

  // Swapped on the way in, once.
  host_.ClearCalls();
  // These tokens start in the other byte order; the right title shows that they were turned before
  // being used.
  VHostFieldRef swapped(LanguageModel::NewTokens("1+2", true), true);
  EXPECT_EQ(CallsOf(-162), 1);
  EXPECT_EQ(Title(swapped), u"1+2");

  // Given back: -83 with the tokens at 266, and the reference has none.
  const ToolboxHandle tokens = LanguageModel::NewTokens("3");
  {
    // The inner scope runs the destructor after the release, and the final handle count then shows
    // that the tokens went exactly once.
    VHostFieldRef reference(tokens, false);
    host_.ClearCalls();
    reference.ReleaseTokens();
    EXPECT_EQ(host_.LastCall().selector, -83);
    EXPECT_EQ(host_.LastCall().fields.at266, tokens);
    EXPECT_EQ(host_.LastCall().fields.at272, 0);
    EXPECT_EQ(Written(reference, false), Cat({kExpressionLittle, kNoTokens}));
    host_.ClearCalls();
    // A second release finds no tokens and must not reach the host.
    reference.ReleaseTokens();
    EXPECT_TRUE(host_.Calls().empty());
  }
  EXPECT_EQ(LiveHandles(), before + 1) << "the swapped reference's tokens only";
}

// Format 0 is tested before any is set and gives an empty name. The date and time numbers are
// looked up in separate lists, so 2 and 3 here name unrelated entries.
TEST_F(VHostFieldRefTest, FormatNumbersAreNamedByTheHostsLists) {
  VHostFieldRef reference(ToolboxHandle{0}, false);
  VUniHandleString name;
  reference.GetDateFormatName(name);
  EXPECT_EQ(Text(name), u"");
  reference.SetDateFormat(2);
  reference.SetTimeFormat(3);
  reference.GetDateFormatName(name);
  EXPECT_EQ(Text(name), u"Long");
  reference.GetTimeFormatName(name);
  EXPECT_EQ(Text(name), u"Hours and minutes");
}

}  // namespace

}  // namespace vhost_field_ref_test
