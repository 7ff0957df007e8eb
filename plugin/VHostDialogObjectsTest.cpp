#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/arrays/VLongArray.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/port/VMetafilePort.h"
#include "graphics/shapes/VRectShape.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/Scrap.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GlobalMemory.h"
#include "plugin/VHostDialog.h"
#include "services/VClipboard.h"
#include "services/pictures/PictureTestSupport.h"
#include "services/pictures/VPictData.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace vhost_dialog_objects_test {

namespace {

using standin::FormInstance;
using standin::FormObject;

constexpr uint32_t kPict = 0x50494354;  // 'PICT'

// A dialog whose object events run the test's handler.
class ObjectDialog : public VHostDialog {
 public:
  ObjectDialog() : VHostDialog(nullptr, "dlgObjects") {}
  // The event's own arguments are dropped, since a handler needs only the dialog. The test on
  // onObject matters because calling an empty std::function throws.
  void OnObjectEvent(VString&, int16_t) override {
    if (onObject) onObject(*this);
  }
  // The tests store lambdas that capture their locals by reference. The dialog is deleted only in
  // TearDown, after those locals are gone, so the handler must not run once the test body has
  // ended.
  std::function<void(ObjectDialog&)> onObject;
};

using Step = standin::FormRunModel;

// The string belongs to the returned pointer. In a call such as SetText("vName", *Text("Bob")) the
// temporary lives until the whole expression ends, so the argument stays valid during the call.
// Because c_str() is passed, a zero byte inside the text would end it there.
std::unique_ptr<VUniHandleString> Text(const std::string& text) {
  auto string = std::make_unique<VUniHandleString>();
  string->SetFromCString8(text.c_str(), 1);
  return string;
}

// The buffer is zeroed first, so a call that writes nothing reads back as an empty string. The
// texts compared through it are all far shorter than 1024 bytes.
std::string Utf8(VString& string) {
  char buffer[1024] = {};
  string.GetCString8(buffer, sizeof buffer, kMacCharset);
  return buffer;
}

// Fields of a block as it reached the host, read byte by byte in the
// machine's order.
struct Arrived {
  // A reference into the host's log, not a copy: an Arrived must not be used after ClearCalls has
  // emptied the log it was taken from.
  const std::array<uint8_t, standin::kBlockSize>& bytes;

  // Copying the bytes avoids a misaligned read, as offsets like 266 are not multiples of four. The
  // signed 32-bit value is widened to 64 bits with its sign, so a sent -3 still compares as -3.
  int64_t Long(int32_t offset) const {
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
  }
  int64_t Short(int32_t offset) const {
    int16_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
  }
  double Real(int32_t offset) const {
    double value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
  }
  // The byte at the offset is the length and the text follows it. "Cat" at 10 is a 3 in byte 10
  // and the letters in bytes 11 to 13.
  std::string Counted(int32_t offset) const {
    return std::string(bytes.begin() + offset + 1, bytes.begin() + offset + 1 + bytes[offset]);
  }
  // The zero-terminated name at 310.
  std::string Name() const {
    // The search for the terminator stops at the block's end. With a block of 452 bytes that
    // leaves 142 from offset 310: at most 141 of name and one zero.
    const auto* at = reinterpret_cast<const char*>(bytes.data() + 310);
    return std::string(at, strnlen(at, standin::kBlockSize - 310));
  }
};

// What the host must find at an offset: a byte, a 16- or 32-bit number, a
// real, a counted text, or any non-zero word (a handle or token).
struct Operand {
  // kNonZero is for words whose value differs from run to run, such as a handle, where a test can
  // only require that something was sent.
  enum Kind { kByte, kShort, kLong, kReal, kText, kNonZero } kind;
  int32_t offset;
  // Holds the expected value of the byte, short, long and real kinds alike. A double represents
  // every 32-bit integer exactly, so the comparisons lose nothing.
  double number = 0;
  // Read only for kText; the other kinds leave it empty.
  std::string text;
};
Operand Byte(int32_t offset, int32_t value) { return {Operand::kByte, offset, double(value), {}}; }
Operand Short(int32_t offset, int32_t value) { return {Operand::kShort, offset, double(value), {}}; }
Operand Long(int32_t offset, int32_t value) { return {Operand::kLong, offset, double(value), {}}; }
Operand Real(int32_t offset, double value) { return {Operand::kReal, offset, value, {}}; }
Operand Counted(int32_t offset, std::string text) { return {Operand::kText, offset, 0, text}; }
// No expected value is given, because the check for this kind compares the word with zero and
// ignores number.
Operand NonZero(int32_t offset) { return {Operand::kNonZero, offset, 0, {}}; }

void ExpectOperand(const Arrived& block, const Operand& operand) {
  // Adds the offset to a failure message; otherwise two wrong operands of the same row could not
  // be told apart.
  SCOPED_TRACE(operand.offset);
  switch (operand.kind) {
    case Operand::kByte:
      EXPECT_EQ(block.bytes[operand.offset], operand.number);
      return;
    case Operand::kShort:
      EXPECT_EQ(block.Short(operand.offset), operand.number);
      return;
    case Operand::kLong:
      EXPECT_EQ(block.Long(operand.offset), operand.number);
      return;
    case Operand::kReal:
      // Exact equality is right here because the values move as raw bytes without arithmetic, and
      // the ones used, such as 3.75 and 9.5, have exact binary forms.
      EXPECT_EQ(block.Real(operand.offset), operand.number);
      return;
    case Operand::kText:
      EXPECT_EQ(block.Counted(operand.offset), operand.text);
      return;
    case Operand::kNonZero:
      EXPECT_NE(block.Long(operand.offset), 0);
      return;
  }
}

// Owns the host, the session and the dialog for one test. Each test starts with the form open, its
// objects as defined and the log of calls empty.
class VHostDialogObjectsTest : public ::testing::Test {
 public:
  void SetUp() override {
    // The lines after the list reach into it by position: 9 is pPhoto, 10 is lFields and 11 is
    // bOK. A new object belongs at the end, or those indexes must move with it. The last name is
    // 141 letters long, the most that a block can carry, so that a cut name still finds an object.
    std::vector<FormObject> objects = {
        FormObject::Number("vCount", 42),
        FormObject::Real("vRate", 2.5),
        FormObject::Date("vDate", {1, 2, 1999}),
        FormObject::Text("vName", "Ann"),
        FormObject::LongText("vNotes", "long notes"),
        FormObject::TextArray("arNames", {"a", "b", "c"}),
        FormObject::LongArray("arIds", {10, 20, 30}),
        FormObject::RealArray("arRates", {1.25, 2.5}),
        FormObject::LongTextArray("arMemos", {"m1", "m2"}),
        FormObject::Picture("pPhoto"),
        FormObject::Number("lFields"),
        FormObject::Number("bOK"),
        FormObject::Number(std::string(141, 'o')),
    };
    // The order is top, left, bottom, right: 20 to 220 across and 10 to 110 down.
    objects[9].rect = {10, 20, 110, 220};
    // Table 3, field 4 and value 99, which the GetSelectedField row reads back.
    objects[10].selected = {3, 4, 99, 0};
    // Answers keyed by selector. They differ from one another, so an operation that sent the wrong
    // one of the three would return a visibly wrong number.
    objects[11].answers = {{-517, 5}, {-398, 8}, {-399, 9}};
    objects[11].property = 12;
    host_.Forms().Define("dlgObjects", objects);
    // Counted before the dialog exists, so that whatever the dialog allocates must be gone again
    // once TearDown has deleted it.
    liveBlocks_ = w32::hooks::LiveBlockCount();
    dialog_ = new ObjectDialog();
    // Needs the dialog, because the form is opened under the dialog's own reference.
    Reopen();
    // Drops whatever creating the dialog and opening the form put in the log, so tests count from
    // their own first call.
    host_.ClearCalls();
  }
  // Every object as the form defines it, and the form-level answers.
  void Reopen() {
    // Closing first discards the changes of an earlier case. From SetUp this runs with no form
    // open yet, so closing must be harmless then. The form is opened in the host's model and not
    // by running the dialog, which is why the rows of the big table show no update bracket and why
    // ObjectCall341 sends nothing there.
    host_.Forms().Close(dialog_->GetFormReference());
    ASSERT_TRUE(host_.Forms().Open(dialog_->GetFormReference(), "dlgObjects"));
    FormInstance& form = Form();
    // What GetHandleValue is to read. It is an answer of the form as a whole, so that call sends
    // an empty name.
    form.handleValue = "typed";
    form.hasHandleValue = true;
    // FormCall215 reads this value and FormCall216 changes it, so the two rows start from 21 and
    // expect 21 and 22.
    form.value216 = 21;
    // Four different numbers, so that FormCall396 mixing up its four outputs would show.
    form.answer396[0] = 1;
    form.answer396[1] = 2;
    form.answer396[2] = 3;
    form.answer396[3] = 4;
  }
  void TearDown() override {
    // The form is closed while the dialog can still be asked for its reference; the deletion has
    // to come second.
    host_.Forms().Close(dialog_->GetFormReference());
    delete dialog_;
    // Compared after the deletion, so handles the dialog frees in its destructor do not count as
    // left behind.
    EXPECT_EQ(w32::hooks::LiveBlockCount(), liveBlocks_) << "a handle was left behind";
  }

  // Looked up on each call, so it gives the instance open now. Reopen closes the form and opens it
  // again, so a reference kept from before should not be used after it.
  FormInstance& Form() { return host_.Forms().Instance(dialog_->GetFormReference()); }
  FormObject& Object(const std::string& name) { return Form().Object(name); }
  // The order of the log is kept, since the tests compare sequences and not just which calls
  // occurred.
  std::vector<int32_t> Selectors() const {
    std::vector<int32_t> selectors;
    for (const auto& call : host_.Calls()) selectors.push_back(call.selector);
    return selectors;
  }

  // Declared before the session, which is built from it. Members are destroyed in reverse order,
  // so the host also outlives the session.
  standin::StandInHost host_;
  HostSession session_{host_};
  // A plain pointer, so that TearDown decides when the dialog goes: after its form is closed and
  // before the blocks are counted.
  ObjectDialog* dialog_ = nullptr;
  size_t liveBlocks_ = 0;
};

// One row per operation: what it sends (selectors in order, the name at
// 310, the operands of the first block) and what it answers or leaves in
// the host's object model. Offsets and selectors are the host interface's.
TEST_F(VHostDialogObjectsTest, EveryOperationSendsItsBlockAndConvertsTheAnswer) {
  using Run = std::function<void(ObjectDialog&)>;
  using Check = std::function<void(VHostDialogObjectsTest&)>;
  // One row of the table. run performs the operation and, for a reading one, also checks the value
  // returned. An empty selectors list says that nothing may be sent, and a null check says that
  // the host's objects need no further look.
  struct Case {
    const char* label;
    Run run;
    std::vector<int32_t> selectors;
    std::string name;
    std::vector<Operand> operands;
    Check check;
  };
  // Day, month, year: the rows expect 15, 12 and 2026 as 16-bit numbers at 298, 300 and 302. It is
  // static so that the lambdas, which capture nothing, can use it.
  static const VDateRecord kDate{15, 12, 2026};
  const std::vector<Case> cases = {
      // Single values.
      {"SetNumericValue", [](ObjectDialog& d) { d.SetNumericValue("vCount", 7); }, {-208}, "vCount",
       {Long(304, 7)}, [](auto& t) { EXPECT_EQ(t.Object("vCount").value, 7); }},
      {"SetValue", [](ObjectDialog& d) { d.SetValue("vCount", -3); }, {-208}, "vCount",
       {Long(304, -3)}, [](auto& t) { EXPECT_EQ(t.Object("vCount").value, -3); }},
      {"GetNumericValue", [](ObjectDialog& d) { EXPECT_EQ(d.GetNumericValue("vCount"), 42); },
       {-207}, "vCount", {}, nullptr},
      {"GetValue", [](ObjectDialog& d) { EXPECT_EQ(d.GetValue("vCount"), 42); }, {-207}, "vCount",
       {}, nullptr},
      {"SetRealValue", [](ObjectDialog& d) { d.SetRealValue("vRate", 3.75); }, {-210}, "vRate",
       {Real(288, 3.75)}, [](auto& t) { EXPECT_EQ(t.Object("vRate").real, 3.75); }},
      {"GetRealValue", [](ObjectDialog& d) { EXPECT_EQ(d.GetRealValue("vRate"), 2.5); }, {-209},
       "vRate", {}, nullptr},
      {"SetDateValue",
       [](ObjectDialog& d) {
         VDate date(kDate);
         d.SetDateValue("vDate", date);
       },
       {-230}, "vDate", {Short(298, 15), Short(300, 12), Short(302, 2026)},
       [](auto& t) { EXPECT_EQ(t.Object("vDate").date, (standin::HostDate{15, 12, 2026})); }},
      {"SetLongFromValue",
       [](ObjectDialog& d) {
         // The same field, 304, carries the number as in SetNumericValue, but the call goes out
         // under its own selector, -338 in place of -208.
         VLong value(9);
         d.SetLongFromValue("vCount", value);
       },
       {-338}, "vCount", {Long(304, 9)}, [](auto& t) { EXPECT_EQ(t.Object("vCount").value, 9); }},
      {"GetLongIntoValue",
       [](ObjectDialog& d) {
         // Starts at 0, so a 42 afterwards can only have come from the host.
         VLong value(0);
         d.GetLongIntoValue("vCount", value);
         EXPECT_EQ(value.GetLong(), 42);
       },
       {-339}, "vCount", {}, nullptr},
      {"GetObjectValue",
       [](ObjectDialog& d) {
         // The caller owns the value returned; without the unique_ptr the block count in TearDown
         // would be off. The ASSERTs below leave only this lambda, so the loop still checks the
         // block that was sent.
         std::unique_ptr<VValue> value(d.GetObjectValue("arIds"));
         auto* array = dynamic_cast<VLongArray*>(value.get());
         ASSERT_NE(array, nullptr);
         ASSERT_EQ(array->Count(), 3);
         // Elements count from 1, as they do in the host's array calls: 10 is element 1 and 30 is
         // element 3.
         EXPECT_EQ(array->GetLong(1), 10);
         EXPECT_EQ(array->GetLong(3), 30);
       },
       {-205}, "arIds", {NonZero(266)}, nullptr},
      // Texts and long texts.
      {"SetText", [](ObjectDialog& d) { d.SetText("vName", *Text("Bob")); }, {-212}, "vName",
       {Counted(10, "Bob")}, [](auto& t) { EXPECT_EQ(t.Object("vName").text, "Bob"); }},
      {"SetTextPascal",
       [](ObjectDialog& d) { d.SetTextPascal("vName", reinterpret_cast<const uint8_t*>("\3Cat")); },
       {-212}, "vName", {Counted(10, "Cat")},
       [](auto& t) { EXPECT_EQ(t.Object("vName").text, "Cat"); }},
      {"ClearText", [](ObjectDialog& d) { d.ClearText("vName"); }, {-212}, "vName",
       {Counted(10, "")}, [](auto& t) { EXPECT_EQ(t.Object("vName").text, ""); }},
      {"GetText",
       [](ObjectDialog& d) {
         // The old content must neither survive nor be sent: the block is expected to carry an
         // empty text at 10, and the answer replaces "old".
         auto out = Text("old");
         d.GetText("vName", *out);
         EXPECT_EQ(Utf8(*out), "Ann");
       },
       {-211}, "vName", {Counted(10, "")}, nullptr},
      {"SetLongText", [](ObjectDialog& d) { d.SetLongText("vNotes", *Text("new notes")); },
       {-308}, "vNotes", {NonZero(266)},
       [](auto& t) { EXPECT_EQ(t.Object("vNotes").longText, "new notes"); }},
      {"ClearLongText", [](ObjectDialog& d) { d.ClearLongText("vNotes"); }, {-308}, "vNotes",
       {Long(266, 0)}, [](auto& t) { EXPECT_FALSE(t.Object("vNotes").hasLongText); }},
      {"GetLongText",
       [](ObjectDialog& d) {
         auto out = Text("");
         d.GetLongText("vNotes", *out);
         EXPECT_EQ(Utf8(*out), "long notes");
       },
       {-309}, "vNotes", {}, nullptr},
      {"GetHandleValue",
       [](ObjectDialog& d) {
         // The field at 266 goes out as 0, and the text comes back through it.
         auto out = Text("");
         d.GetHandleValue(*out);
         EXPECT_EQ(Utf8(*out), "typed");
       },
       {-515}, "", {Long(266, 0)}, nullptr},
      // Arrays.
      {"ClearArray", [](ObjectDialog& d) { d.ClearArray("arNames"); }, {-228}, "arNames", {},
       [](auto& t) { EXPECT_TRUE(t.Object("arNames").texts.empty()); }},
      {"SetArrayText", [](ObjectDialog& d) { d.SetArrayText("arNames", 2, *Text("x")); }, {-229},
       "arNames", {Long(276, 2), Counted(10, "x")},
       [](auto& t) { EXPECT_EQ(t.Object("arNames").texts[1], "x"); }},
      {"SetArrayTextPascal",
       [](ObjectDialog& d) {
         // The leading \1 is the length byte of a one-letter text. Index 3 in the call is position
         // 2 in the model's vector, which counts from 0.
         d.SetArrayTextPascal("arNames", 3, reinterpret_cast<const uint8_t*>("\1y"));
       },
       {-229}, "arNames", {Long(276, 3), Counted(10, "y")},
       [](auto& t) { EXPECT_EQ(t.Object("arNames").texts[2], "y"); }},
      {"GetArrayText",
       [](ObjectDialog& d) {
         auto out = Text("");
         d.GetArrayText("arNames", 2, *out);
         EXPECT_EQ(Utf8(*out), "b");
       },
       {-218}, "arNames", {Long(276, 2)}, nullptr},
      {"ClearLongArray", [](ObjectDialog& d) { d.ClearLongArray("arIds"); }, {-239}, "arIds", {},
       [](auto& t) { EXPECT_TRUE(t.Object("arIds").longs.empty()); }},
      {"SetLongArrayElement", [](ObjectDialog& d) { d.SetLongArrayElement("arIds", 1, 99); },
       {-240}, "arIds", {Long(276, 1), Long(280, 99)},
       [](auto& t) { EXPECT_EQ(t.Object("arIds").longs[0], 99); }},
      {"GetLongArrayElement",
       [](ObjectDialog& d) { EXPECT_EQ(d.GetLongArrayElement("arIds", 3), 30); }, {-219}, "arIds",
       {Long(276, 3)}, nullptr},
      {"ClearRealArray", [](ObjectDialog& d) { d.ClearRealArray("arRates"); }, {-327}, "arRates",
       {}, [](auto& t) { EXPECT_TRUE(t.Object("arRates").reals.empty()); }},
      {"SetRealArrayElement", [](ObjectDialog& d) { d.SetRealArrayElement("arRates", 2, 9.5); },
       {-328}, "arRates", {Long(276, 2), Real(288, 9.5)},
       [](auto& t) { EXPECT_EQ(t.Object("arRates").reals[1], 9.5); }},
      {"GetRealArrayElement",
       [](ObjectDialog& d) { EXPECT_EQ(d.GetRealArrayElement("arRates", 1), 1.25); }, {-217},
       "arRates", {Long(276, 1)}, nullptr},
      {"ClearLongTextArray", [](ObjectDialog& d) { d.ClearLongTextArray("arMemos"); }, {-331},
       "arMemos", {}, [](auto& t) { EXPECT_TRUE(t.Object("arMemos").longTexts.empty()); }},
      {"SetLongTextElement",
       [](ObjectDialog& d) { d.SetLongTextElement("arMemos", 2, *Text("memo")); }, {-332},
       "arMemos", {Long(276, 2), NonZero(266)},
       [](auto& t) { EXPECT_EQ(t.Object("arMemos").longTexts[1], "memo"); }},
      {"GetLongTextElement",
       [](ObjectDialog& d) {
         // Unlike the plain long text read, this call already carries a handle at 266 when it is
         // sent.
         auto out = Text("");
         d.GetLongTextElement("arMemos", 1, *out);
         EXPECT_EQ(Utf8(*out), "m1");
       },
       {-333}, "arMemos", {Long(276, 1), NonZero(266)}, nullptr},
      {"GetArraySize", [](ObjectDialog& d) { EXPECT_EQ(d.GetArraySize("arNames"), 3); }, {-242},
       "arNames", {}, nullptr},
      {"FindArrayText",
       [](ObjectDialog& d) { EXPECT_EQ(d.FindArrayText("arNames", *Text("c"), 2), 3); }, {-516},
       "arNames", {Counted(10, "c"), Long(276, 2)}, nullptr},
      {"DeleteArrayElements", [](ObjectDialog& d) { d.DeleteArrayElements("arIds", 2, 1); },
       {-243}, "arIds", {Long(276, 2), Long(280, 1)},
       [](auto& t) { EXPECT_EQ(t.Object("arIds").longs, (std::vector<int32_t>{10, 30})); }},
      {"SetItemsFromResource", [](ObjectDialog& d) { d.SetItemsFromResource("arNames", 300, 2); },
       {-223}, "arNames", {Long(276, 300), Long(280, 2)}, nullptr},
      // State and geometry.
      {"EnableObject false", [](ObjectDialog& d) { d.EnableObject("bOK", false); }, {-204}, "bOK",
       {Byte(8, 0)}, [](auto& t) { EXPECT_FALSE(t.Object("bOK").enabled); }},
      {"EnableObject true", [](ObjectDialog& d) { d.EnableObject("bOK", true); }, {-204}, "bOK",
       {Byte(8, 1)}, [](auto& t) { EXPECT_TRUE(t.Object("bOK").enabled); }},
      {"SetObjectState", [](ObjectDialog& d) { d.SetObjectState("bOK", true); }, {-260}, "bOK",
       {Long(276, 1)}, [](auto& t) { EXPECT_EQ(t.Object("bOK").state, 1); }},
      {"GetObjectRect",
       [](ObjectDialog& d) {
         // The host gives edges and the shape wants position and size: {10, 20, 110, 220} becomes
         // left 20, top 10, width 220 - 20 = 200 and height 110 - 10 = 100. The next row goes the
         // other way: left 5, top 6, width 70 and height 80 arrive as {6, 5, 86, 75}, with bottom
         // 6 + 80 and right 5 + 70.
         VRectShape shape;
         d.GetObjectRect("pPhoto", shape);
         EXPECT_EQ(shape.GetLeft(), 20);
         EXPECT_EQ(shape.GetTop(), 10);
         EXPECT_EQ(shape.GetWidth(), 200);
         EXPECT_EQ(shape.GetHeight(), 100);
       },
       {-222}, "pPhoto", {NonZero(276)}, nullptr},
      {"SetObjectRect",
       [](ObjectDialog& d) { d.SetObjectRect("pPhoto", VRectShape(5, 6, 70, 80)); }, {-393},
       "pPhoto", {NonZero(276)},
       [](auto& t) { EXPECT_EQ(t.Object("pPhoto").rect, (standin::FormRect{6, 5, 86, 75})); }},
      {"GetSelectedField",
       [](ObjectDialog& d) {
         // The last argument, true, is expected at 284 as 911 and not as 1. The row for
         // SetSelectedField passes false, which goes out as 0.
         int16_t table = 0, field = 0;
         int32_t value = 0;
         d.GetSelectedField("lFields", &table, &field, &value, true);
         EXPECT_EQ(table, 3);
         EXPECT_EQ(field, 4);
         EXPECT_EQ(value, 99);
       },
       {-238}, "lFields", {Long(284, 911)}, nullptr},
      {"SetSelectedField",
       [](ObjectDialog& d) { d.SetSelectedField("lFields", 5, 6, 77, false); }, {-263}, "lFields",
       {Short(0, 5), Short(2, 6), Long(266, 77), Long(284, 0)},
       [](auto& t) { EXPECT_EQ(t.Object("lFields").selected, (standin::FormSelectedField{5, 6, 77, 0})); }},
      {"SetObjectBound real",
       [](ObjectDialog& d) {
         // The side picks the selector, -252 for the lower bound and -253 for the upper, while the
         // number at 276 tells the kind of value: 1 for a real, 4 for a date, 5 for none.
         VReal value(0.5);
         d.SetObjectBound("vRate", VHostDialog::kLowerBound, VHostDialog::kRealBound, &value);
       },
       {-252}, "vRate", {Long(276, 1), Real(288, 0.5)},
       [](auto& t) { EXPECT_EQ(t.Object("vRate").lower.real, 0.5); }},
      {"SetObjectBound date",
       [](ObjectDialog& d) {
         VDate value(kDate);
         d.SetObjectBound("vDate", VHostDialog::kUpperBound, VHostDialog::kDateBound, &value);
       },
       {-253}, "vDate", {Long(276, 4), Short(298, 15), Short(300, 12), Short(302, 2026)},
       [](auto& t) { EXPECT_EQ(t.Object("vDate").upper.date, (standin::HostDate{15, 12, 2026})); }},
      {"SetObjectBound none",
       [](ObjectDialog& d) {
         // With no value to read the pointer may be null. The kind 5 is still sent, with 0 in the
         // real's field.
         d.SetObjectBound("vRate", VHostDialog::kUpperBound, VHostDialog::kNoValueBound, nullptr);
       },
       {-253}, "vRate", {Long(276, 5), Real(288, 0)},
       [](auto& t) { EXPECT_EQ(t.Object("vRate").upper.kind, 5); }},
      // Pictures whose data needs nothing from outside.
      {"ClearPicture", [](ObjectDialog& d) { d.ClearPicture("pPhoto"); }, {-213}, "pPhoto",
       {Long(266, 0)}, [](auto& t) { EXPECT_FALSE(t.Object("pPhoto").hasPicture); }},
      {"SetPictureFromValue",
       [](ObjectDialog& d) {
         // A picture has at least its 10-byte head.
         const uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
         // Nothing here disposes of this handle, so the block count balances only if the picture
         // object takes it over, which is what the true asks for.
         VPictData picture(gMemoryManager->NewHandleFromData(bytes, sizeof bytes), true);
         d.SetPictureFromValue("pPhoto", picture);
       },
       {-213}, "pPhoto", {NonZero(266)},
       [](auto& t) {
         // The ten bytes followed by the six zeros of the trailer, 16 in all.
         EXPECT_EQ(t.Object("pPhoto").picture,
                   (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0, 0, 0, 0}));
       }},
      {"SetPictureOfValueObject",
       [](ObjectDialog& d) {
         const uint8_t bytes[] = {7, 6, 5, 4, 3, 2, 1, 0, 9, 8};
         VPictData picture(gMemoryManager->NewHandleFromData(bytes, sizeof bytes), true);
         d.SetPictureOfValueObject("pPhoto", &picture);
         // A value that is not a picture must be ignored. The row expects a single -213, and the
         // picture set before must still be there.
         VLong notPicture(1);
         d.SetPictureOfValueObject("pPhoto", &notPicture);
       },
       {-213}, "pPhoto", {NonZero(266)},
       [](auto& t) {
         EXPECT_EQ(t.Object("pPhoto").picture,
                   (std::vector<uint8_t>{7, 6, 5, 4, 3, 2, 1, 0, 9, 8, 0, 0, 0, 0, 0, 0}));
       }},
      // Calls whose meaning is the host's.
      {"ObjectCall244", [](ObjectDialog& d) { d.ObjectCall244("bOK"); }, {-244}, "bOK", {},
       nullptr},
      {"ObjectCall245", [](ObjectDialog& d) { d.ObjectCall245("bOK"); }, {-245}, "bOK", {},
       nullptr},
      {"ObjectCall416", [](ObjectDialog& d) { d.ObjectCall416("bOK"); }, {-416}, "bOK", {},
       nullptr},
      {"ObjectCall341 closed", [](ObjectDialog& d) { d.ObjectCall341("bOK"); }, {}, "", {},
       nullptr},
      {"ObjectCall232",
       [](ObjectDialog& d) { d.ObjectCall232("bOK", false); }, {-232, -337}, "bOK",
       {Long(276, 0)}, [](auto& t) { EXPECT_FALSE(t.Object("bOK").visible); }},
      {"ObjectCall337", [](ObjectDialog& d) { d.ObjectCall337("bOK", true); }, {-337}, "bOK",
       {Long(276, 1)}, nullptr},
      {"ObjectCall251", [](ObjectDialog& d) { d.ObjectCall251("bOK", false); }, {-251}, "bOK",
       {Byte(8, 0)}, [](auto& t) { EXPECT_FALSE(t.Object("bOK").enterable); }},
      {"ObjectCall406 one argument", [](ObjectDialog& d) { d.ObjectCall406("bOK", 3); }, {-406},
       "bOK", {Long(276, 3), Long(280, 0)}, nullptr},
      {"ObjectCall406", [](ObjectDialog& d) { d.ObjectCall406("bOK", 3, 4); }, {-406}, "bOK",
       {Long(276, 3), Long(280, 4)}, nullptr},
      {"ObjectCall428", [](ObjectDialog& d) { d.ObjectCall428("bOK", 4, 5); }, {-428}, "bOK",
       {Long(276, 4), Long(280, 5)}, nullptr},
      {"ObjectCall241", [](ObjectDialog& d) { d.ObjectCall241("bOK", 6, 7); }, {-241}, "bOK",
       {Long(266, 6), Long(276, 7)}, nullptr},
      {"ObjectCall247", [](ObjectDialog& d) { d.ObjectCall247("bOK", -2, 70000); }, {-247}, "bOK",
       {Long(276, -2), Long(266, 70000)}, nullptr},
      {"ObjectCall224", [](ObjectDialog& d) { d.ObjectCall224("bOK", true); }, {-224}, "bOK",
       {Long(284, 911)}, nullptr},
      {"ObjectCall225", [](ObjectDialog& d) { d.ObjectCall225("bOK", 3, 15, true); }, {-225},
       "bOK", {Short(0, 3), Long(276, 15), Long(284, 911)}, nullptr},
      {"ObjectCall329", [](ObjectDialog& d) { d.ObjectCall329("vRate", *Text("###.##")); },
       {-329}, "vRate", {Counted(10, "###.##")},
       [](auto& t) { EXPECT_EQ(t.Object("vRate").format, "###.##"); }},
      {"ObjectCall330", [](ObjectDialog& d) { d.ObjectCall330("bOK", *Text("t")); }, {-330}, "bOK",
       {Counted(10, "t")}, nullptr},
      {"ObjectCall340 true", [](ObjectDialog& d) { d.ObjectCall340("bOK", true, *Text("u")); },
       {-340}, "bOK", {Byte(8, 0), Counted(10, "u")}, nullptr},
      {"ObjectCall340 false", [](ObjectDialog& d) { d.ObjectCall340("bOK", false, *Text("u")); },
       {-340}, "bOK", {Byte(8, 1), Counted(10, "u")}, nullptr},
      {"ObjectCall517", [](ObjectDialog& d) { EXPECT_EQ(d.ObjectCall517("bOK"), 5); }, {-517},
       "bOK", {}, nullptr},
      {"ObjectCall398", [](ObjectDialog& d) { EXPECT_EQ(d.ObjectCall398("bOK", 1, 2), 8); },
       {-398}, "bOK", {Long(304, 1), Long(276, 2)}, nullptr},
      {"ObjectCall399", [](ObjectDialog& d) { EXPECT_EQ(d.ObjectCall399("bOK", 3, 1.5), 9); },
       {-399}, "bOK", {Long(276, 3), Real(288, 1.5)}, nullptr},
      {"GetObjectProperty", [](ObjectDialog& d) { EXPECT_EQ(d.GetObjectProperty("bOK"), 12); },
       {-528}, "bOK", {}, nullptr},
      {"SetObjectProperty", [](ObjectDialog& d) { d.SetObjectProperty("bOK", 13); }, {-529}, "bOK",
       {Long(276, 13)}, [](auto& t) { EXPECT_EQ(t.Object("bOK").property, 13); }},
      {"RegisterObject",
       [](ObjectDialog& d) {
         // The numbers 1 to 4 all differ, so a swapped field would show. The two flags in the
         // middle travel as the bytes at 8 and 9, while the last one becomes 911 at 284.
         d.RegisterObject("bOK", 1, 2, true, 3, false, 4, true);
         // The dialog keeps its own list of registered names, next to the host's, to know what it
         // has to withdraw later.
         EXPECT_EQ(d.CountRegisteredNames(), 1);
       },
       {-235}, "bOK",
       {Short(0, 1), Long(276, 2), Byte(8, 1), Short(2, 3), Byte(9, 0), Long(280, 4),
        Long(284, 911)},
       [](auto& t) {
         // The same seven values in the order of the call, with each flag as the number that the
         // host received.
         EXPECT_EQ(t.Form().registrations.at("bOK"),
                   (standin::FormRegistration{1, 2, 1, 3, 0, 4, 911}));
       }},
      // Form-level calls.
      {"FormCall409", [](ObjectDialog& d) { d.FormCall409(1, 2); }, {-409}, "",
       {Long(276, 1), Long(280, 2)},
       [](auto& t) { EXPECT_EQ(t.Form().call409b, 2); }},
      {"FormCall409 shorthand", [](ObjectDialog& d) { d.FormCall409(); }, {-409}, "",
       {Long(276, 0), Long(280, 0)}, nullptr},
      {"FormCall394", [](ObjectDialog& d) { d.FormCall394(true); }, {-394}, "", {Long(276, 1)},
       [](auto& t) { EXPECT_EQ(t.Form().flag394, 1); }},
      {"FormCall395", [](ObjectDialog& d) { d.FormCall395(true); }, {-395}, "", {Long(276, 1)},
       [](auto& t) { EXPECT_EQ(t.Form().flag395, 1); }},
      {"FormCall396",
       [](ObjectDialog& d) {
         int32_t a = 0, b = 0, c = 0, e = 0;
         d.FormCall396(&a, &b, &c, &e);
         EXPECT_EQ((std::vector<int32_t>{a, b, c, e}), (std::vector<int32_t>{1, 2, 3, 4}));
       },
       {-396}, "", {}, nullptr},
      {"FormCall215", [](ObjectDialog& d) { EXPECT_EQ(d.FormCall215(), 21); }, {-215}, "",
       {Long(276, 0)}, nullptr},
      {"FormCall216", [](ObjectDialog& d) { d.FormCall216(22); }, {-216}, "", {Long(276, 22)},
       [](auto& t) { EXPECT_EQ(t.Form().value216, 22); }},
      {"GetRegisteredObject",
       [](ObjectDialog& d) {
         // The expected answer is the dialog's own token. The cast makes both sides unsigned, so a
         // token with its top bit set still compares equal.
         EXPECT_EQ(static_cast<uint32_t>(d.GetRegisteredObject()), d.GetToken());
       },
       {-259}, "", {}, nullptr},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Rows change objects that later rows read, such as vCount or the arrays, so each one gets the
    // form as defined. Without this the result would depend on the order of the table.
    Reopen();
    host_.ClearCalls();
    c.run(*dialog_);
    // An ASSERT, because front() below needs at least one call. A wrong sequence ends the whole
    // test here, and the remaining rows do not run.
    ASSERT_EQ(Selectors(), c.selectors);
    // The row for ObjectCall341 on a dialog that is not running expects no call, so there is no
    // block to look at.
    if (c.selectors.empty()) continue;
    // Refers to the first call in the log, which therefore stays untouched until the checks of
    // this row are done.
    const Arrived first{host_.Calls().front().arrived};
    // The block carries the form's reference at 272, whichever operation sent it.
    EXPECT_EQ(first.Long(272), dialog_->GetFormReference());
    // Form-level calls expect an empty name here, so a name left from an earlier operation would
    // be caught.
    EXPECT_EQ(first.Name(), c.name);
    for (const Operand& operand : c.operands) ExpectOperand(first, operand);
    // ObjectCall232 sends its block twice.
    for (const auto& call : host_.Calls()) EXPECT_EQ(call.arrived, host_.Calls().front().arrived);
    // Rows that only read pass nullptr, and calling an empty std::function would throw.
    if (c.check) c.check(*this);
  }
  host_.ClearCalls();
}

// The fill operations: the clear call, then one element call per element
// with indexes 1..n in order; an empty list sends the clear call alone.
TEST_F(VHostDialogObjectsTest, FillOperationsClearThenSetEveryElementInOrder) {
  auto first = Text("one");
  auto second = Text("two");
  auto third = Text("three");
  // Plain pointers to strings that the three variables above keep alive. The fill lambdas capture
  // this array by reference, so all of them must last until the loop ends.
  VString* texts[] = {first.get(), second.get(), third.get()};
  const int32_t longs[] = {5, 6, 7};
  const double reals[] = {0.5, 1.5, 2.5};
  // clear and element are the two selectors that a fill may send. The count is a parameter so that
  // the same arrays serve for an empty list and for three elements.
  struct Case {
    const char* name;
    std::function<void(ObjectDialog&, int32_t)> fill;
    int32_t clear;
    int32_t element;
    std::function<void(VHostDialogObjectsTest&)> check;
  };
  const std::vector<Case> cases = {
      {"arNames", [&](ObjectDialog& d, int32_t n) { d.FillArray("arNames", texts, n); }, -228,
       -229,
       [](auto& t) {
         EXPECT_EQ(t.Object("arNames").texts, (std::vector<std::string>{"one", "two", "three"}));
       }},
      {"arIds", [&](ObjectDialog& d, int32_t n) { d.FillLongArray("arIds", longs, n); }, -239,
       -240, [](auto& t) { EXPECT_EQ(t.Object("arIds").longs, (std::vector<int32_t>{5, 6, 7})); }},
      {"arRates", [&](ObjectDialog& d, int32_t n) { d.FillRealArray("arRates", reals, n); },
       -327, -328,
       [](auto& t) { EXPECT_EQ(t.Object("arRates").reals, (std::vector<double>{0.5, 1.5, 2.5})); }},
      {"arMemos", [&](ObjectDialog& d, int32_t n) { d.FillLongTextArray("arMemos", texts, n); },
       -331, -332,
       [](auto& t) {
         EXPECT_EQ(t.Object("arMemos").longTexts,
                   (std::vector<std::string>{"one", "two", "three"}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reopen();
    host_.ClearCalls();
    // The fixture's array has elements at this point, so an empty list has to empty it and not
    // just do nothing.
    c.fill(*dialog_, 0);
    EXPECT_EQ(Selectors(), std::vector<int32_t>{c.clear});
    EXPECT_EQ(Object(c.name).ArraySize(), 0);

    host_.ClearCalls();
    c.fill(*dialog_, 3);
    ASSERT_EQ(Selectors(), (std::vector<int32_t>{c.clear, c.element, c.element, c.element}));
    // Call 0 in the log is the clear call, so the call at position 1 is that of element 1, and one
    // index serves both.
    for (int32_t index = 1; index <= 3; ++index) {
      EXPECT_EQ(Arrived{host_.Calls()[index].arrived}.Long(276), index);
    }
    c.check(*this);
  }
  host_.ClearCalls();
}

// The host reads a picture's data followed by six zero bytes: the caller's
// handle grows by them, whatever its bytes there were.
TEST_F(VHostDialogObjectsTest, APictureOfAHundredBytesArrivesAsAHundredAndSix) {
  std::vector<uint8_t> data(100);
  // The bytes run from 1 to 100 and none is zero, so the zeros of the trailer cannot be mistaken
  // for picture data.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i + 1);
  std::vector<uint8_t> held = data;
  // The handle holds 106 bytes from the start. Only the length of 100 passed below tells where the
  // picture ends, so the six 0xEE bytes must be overwritten with zeros and not merely be followed
  // by them.
  held.resize(data.size() + 6, 0xEE);  // stale bytes past the picture
  const ToolboxHandle picture = standin::NewHandleWith(held.data(), held.size());
  host_.ClearCalls();
  dialog_->SetPictureHandle("pPhoto", picture, 100);

  ASSERT_EQ(Selectors(), std::vector<int32_t>{-213});
  // The caller's own handle is sent, not a copy of it.
  EXPECT_EQ(Arrived{host_.Calls()[0].arrived}.Long(266), static_cast<int64_t>(picture));
  std::vector<uint8_t> expected = data;
  expected.resize(106, 0);
  EXPECT_EQ(Object("pPhoto").picture, expected);
  EXPECT_EQ(tbport::GetHandleSize(picture), 106) << "the handle stays the caller's, grown";
  // The handle still belongs to the test after the call, and the block count in TearDown needs it
  // gone.
  tbport::DisposeHandle(picture);
}

// Pictures the dialog copies for the host (from the clipboard or from a
// resource) reach it with the trailer and are freed afterwards; without a
// 'PICT' flavour nothing is sent.
TEST_F(VHostDialogObjectsTest, PicturesFromTheClipboardAndResourcesCarryTheTrailer) {
  VClipboard clipboard;
  // The dialog finds the clipboard through this global. The old pointer is kept and put back
  // before the local clipboard goes out of scope; only EXPECTs stand in between, so a failing
  // check cannot skip the restore.
  VClipboard* const saved = gClipboard;
  gClipboard = &clipboard;
  // An empty scrap comes first, to show that the operation answers false and sends nothing.
  tbport::ZeroScrap();
  host_.ClearCalls();
  EXPECT_FALSE(dialog_->SetPictureFromClipboard("pPhoto"));
  EXPECT_TRUE(host_.Calls().empty());

  const uint8_t scrap[] = {0x11, 0x22, 0x33};
  tbport::PutScrap(kPict, scrap, sizeof scrap);
  EXPECT_TRUE(dialog_->SetPictureFromClipboard("pPhoto"));
  EXPECT_EQ(Selectors(), std::vector<int32_t>{-213});
  // The three bytes put on the scrap and the six zeros, nine in all.
  EXPECT_EQ(Object("pPhoto").picture, (std::vector<uint8_t>{0x11, 0x22, 0x33, 0, 0, 0, 0, 0, 0}));
  tbport::hooks::ResetScrap();
  gClipboard = saved;

  const VMemoryHandle image = gMemoryManager->NewEmptyHandle();
  {
    // The inner scope ends the resource set before the handle it was built on is disposed of.
    VMemoryResourceSet resources(image, true);
    const uint8_t pict[] = {0x0A, 0x0B, 0x0C, 0x0D};
    resources.AddResource(kPict, 128, nullptr, pict, sizeof pict);
    host_.ClearCalls();
    dialog_->SetPictureFromResource("pPhoto", &resources, 128);
    dialog_->SetPictureFromResource("pPhoto", &resources, 129);  // none: no call
    // A null set is accepted and sends nothing, like the number 129 that the set does not hold.
    dialog_->SetPictureFromResource("pPhoto", nullptr, 128);
    dialog_->SetPictureElement("pPhoto", 2, &resources, 128);
    // Four operations but two calls: the picture itself goes out as -213 and the element of a
    // picture as -246, with its index at 276.
    EXPECT_EQ(Selectors(), (std::vector<int32_t>{-213, -246}));
    EXPECT_EQ(Arrived{host_.Calls()[1].arrived}.Long(276), 2);
    const std::vector<uint8_t> expected = {0x0A, 0x0B, 0x0C, 0x0D, 0, 0, 0, 0, 0, 0};
    // Four bytes and the trailer of six, the same for the whole picture and for the element.
    EXPECT_EQ(Object("pPhoto").picture, expected);
    EXPECT_EQ(Object("pPhoto").pictureElements.at(2), expected);
  }
  gMemoryManager->DisposeHandle(image);
}

// Names are cut at 141 bytes (the block ends at 452); texts at 10 at 255
// characters, or at 80 where the call takes a short text.
TEST_F(VHostDialogObjectsTest, LongNamesAndTextsAreCutToTheirFields) {
  // Nine bytes more than the field takes, so the cut has to happen.
  const std::string longName(150, 'o');
  host_.ClearCalls();
  dialog_->SetNumericValue(longName.c_str(), 1);
  ASSERT_EQ(Selectors(), std::vector<int32_t>{-208});
  const Arrived block{host_.Calls()[0].arrived};
  EXPECT_EQ(block.Name(), std::string(141, 'o'));
  // The name fills bytes 310 to 450, which leaves byte 451, the last of the block, for the
  // terminator.
  EXPECT_EQ(block.bytes[standin::kBlockSize - 1], 0);
  // The cut name is that of the fixture's last object, so the value shows that the host found it.
  EXPECT_EQ(Object(std::string(141, 'o')).value, 1);

  // 300 characters is beyond both limits. A text of 255 takes the length byte at 10 and bytes 11
  // to 265, and so ends just before the field at 266.
  const auto text = Text(std::string(300, 't'));
  struct Case {
    const char* label;
    std::function<void(ObjectDialog&)> run;
    // The number of characters expected to arrive: 255, the most that a length byte can state, or
    // 80.
    size_t limit;
  };
  const std::vector<Case> cases = {
      {"SetText", [&](ObjectDialog& d) { d.SetText("vName", *text); }, 255},
      {"SetArrayText", [&](ObjectDialog& d) { d.SetArrayText("arNames", 1, *text); }, 255},
      {"FindArrayText", [&](ObjectDialog& d) { d.FindArrayText("arNames", *text, 1); }, 255},
      {"ObjectCall329", [&](ObjectDialog& d) { d.ObjectCall329("bOK", *text); }, 80},
      {"ObjectCall330", [&](ObjectDialog& d) { d.ObjectCall330("bOK", *text); }, 80},
      {"ObjectCall340", [&](ObjectDialog& d) { d.ObjectCall340("bOK", true, *text); }, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    host_.ClearCalls();
    c.run(*dialog_);
    // Cutting must not split the text over several calls. The form is not reopened between these
    // rows, because only the block that arrived is compared.
    ASSERT_EQ(host_.Calls().size(), 1u);
    EXPECT_EQ(Arrived{host_.Calls()[0].arrived}.Counted(10), std::string(c.limit, 't'));
  }
  host_.ClearCalls();
}

// A long text the host has no handle for reads as empty.
TEST_F(VHostDialogObjectsTest, ALongTextWithoutAHandleIsEmpty) {
  Object("vNotes").hasLongText = false;
  // Begins with content, so the test can tell emptying the string from leaving it alone.
  auto out = Text("before");
  dialog_->GetLongText("vNotes", *out);
  EXPECT_EQ(Utf8(*out), "");
  // Empty and null are different states of a string; a missing long text must give the first.
  EXPECT_FALSE(out->IsNull());
}

// Registering a name again withdraws it first; the dialog keeps it once.
TEST_F(VHostDialogObjectsTest, RegisteringANameTwiceWithdrawsItBeforeTheSecondRegistration) {
  // One name below the 80 bytes that a withdrawal carries and one above.
  for (const std::string& name : {std::string("bOK"), std::string(100, 'r')}) {
    SCOPED_TRACE(name.size());
    Reopen();
    host_.ClearCalls();
    dialog_->RegisterObject(name.c_str(), 1, 2, false, 3, false, 4, false);
    // Other numbers than the first time, so the model shows which of the two registrations stands.
    dialog_->RegisterObject(name.c_str(), 5, 6, true, 7, true, 8, true);
    ASSERT_EQ(Selectors(), (std::vector<int32_t>{-235, -236, -235}));
    // The short name is sent whole; of the 100-byte name only the first 80 go out.
    EXPECT_EQ(Arrived{host_.Calls()[1].arrived}.Name(), name.substr(0, 80));
    EXPECT_EQ(dialog_->CountRegisteredNames(), 1);
    EXPECT_EQ(Form().registered, std::vector<std::string>{name});
    // The second registration passed 6 here and the first 2, so 6 means that the later one took
    // effect.
    EXPECT_EQ(Form().registrations.at(name).b, 6);
    // Reopen renews only the host's form, while the dialog keeps its list. Without this withdrawal
    // the second round would count two names.
    EXPECT_TRUE(dialog_->WithdrawRegisteredName(name.c_str()));
  }
  host_.ClearCalls();
}

// Inside a step, the first operation that changes an object opens the
// update bracket and the others find it open; reading opens nothing. The
// run closes the bracket after the step.
TEST_F(VHostDialogObjectsTest, ChangingOperationsOpenTheBracketOncePerStep) {
  // The fixture's instance is closed before the dialog runs the form itself.
  host_.Forms().Close(dialog_->GetFormReference());
  // Two reports run the handler twice, and the accepting step then ends the run.
  host_.FormRuns().Script("dlgObjects", {Step::Report("bOK"), Step::Report("bOK"), Step::Accept()});
  int32_t step = 0;
  dialog_->onObject = [&](ObjectDialog& d) {
    // The first step only reads and the second one changes objects, so the two can be compared for
    // the bracket.
    if (++step == 1) {
      EXPECT_EQ(d.GetNumericValue("vCount"), 42);
      d.ObjectCall341("bOK");  // only while open, and no bracket
      return;
    }
    const int32_t longs[] = {1, 2};
    d.FillLongArray("arIds", longs, 2);
    d.SetNumericValue("vCount", 3);
    d.EnableObject("bOK", false);
    // The new value is read back while the bracket is still open, and the read must not open or
    // close anything.
    EXPECT_EQ(d.GetNumericValue("vCount"), 3);
  };
  host_.ClearCalls();
  EXPECT_TRUE(dialog_->RunModal(0));

  // The calls of each step, from its -203 and page to the next step.
  std::vector<std::vector<int32_t>> steps;
  // A -203 starts a new list, and calls before the first one are left out. The -203 and -234 calls
  // themselves are not recorded, so what remains in a list comes from the handler and the bracket
  // around it.
  for (int32_t selector : Selectors()) {
    if (selector == -203) steps.emplace_back();
    if (!steps.empty() && selector != -203 && selector != -234) steps.back().push_back(selector);
  }
  // Guards the two index accesses below; further steps may follow, since accepting takes one as
  // well.
  ASSERT_GE(steps.size(), 2u);
  // The read and ObjectCall341, with no bracket. The same ObjectCall341 sends nothing in the big
  // table, where the dialog is not running.
  EXPECT_EQ(steps[0], (std::vector<int32_t>{-207, -341}));
  // -226 opens the bracket before the clear call -239. Two elements -240, the number -208, the
  // state -204 and the read -207 follow inside it, and -227 closes it once at the end.
  EXPECT_EQ(steps[1], (std::vector<int32_t>{-226, -239, -240, -240, -208, -204, -207, -227}));
}

// The run's end withdraws every registered name once, after a name
// registered twice was withdrawn before its second registration; a name
// longer than 80 bytes is withdrawn by its first 80.
TEST_F(VHostDialogObjectsTest, TheRunsEndWithdrawsEachRegisteredNameOnce) {
  const std::string longName(100, 'r');
  host_.Forms().Close(dialog_->GetFormReference());
  host_.FormRuns().Script("dlgObjects", {Step::Report("bOK"), Step::Accept()});
  dialog_->onObject = [&](ObjectDialog& d) {
    // Each name comes twice with the other between, so the dialog has to find a name that is not
    // the latest one.
    for (const std::string& name : {std::string("bOK"), longName, std::string("bOK"), longName}) {
      d.RegisterObject(name.c_str(), 1, 2, false, 3, false, 4, false);
    }
  };
  host_.ClearCalls();
  EXPECT_TRUE(dialog_->RunModal(0));

  std::vector<std::string> sequence;
  for (const auto& call : host_.Calls()) {
    const std::string name = Arrived{call.arrived}.Name();
    // Three letters are enough to tell the names apart and keep the expected list short.
    if (call.selector == -235) sequence.push_back("+" + name.substr(0, 3));
    // The length is added to show the cut: the 100-byte name is withdrawn as "-rrr80".
    if (call.selector == -236) sequence.push_back("-" + name.substr(0, 3) + std::to_string(name.size()));
    // Recorded so that the order is fixed: the names are withdrawn while the form is still there.
    if (call.selector == -202) sequence.push_back("close");
  }
  // The first two names register plainly. Repeating bOK gives "-bOK3" and "+bOK", and repeating
  // the long name gives "-rrr80" and "+rrr". At the end each name is withdrawn once more, and only
  // then does the form close.
  EXPECT_EQ(sequence, (std::vector<std::string>{"+bOK", "+rrr", "-bOK3", "+bOK", "-rrr80", "+rrr",
                                                "-bOK3", "-rrr80", "close"}));
  EXPECT_EQ(dialog_->CountRegisteredNames(), 0);
}

// What a metafile port recorded reaches the host as picture data with the
// trailer; the port's recording is over afterwards, so a second set clears.
TEST_F(VHostDialogObjectsTest, AMetafilePortSetsWhatItRecorded) {
  picture_test::UseFourPixelsAMillimetre();
  const w32::HDC dc = w32::CreateCompatibleDC(w32::HDC());
  // The current port is global state; it is kept here and put back before the new port is disposed
  // of.
  const ToolboxPort previous = tbport::GetPort();
  const ToolboxPort port = tbport::NewPort(dc);
  tbport::SetPort(port);
  {
    // Lives in an inner scope so that it is gone before the port and the device context it was
    // made on.
    VMetafilePort metafile(dc, 0, 0, 40, 20);
    host_.ClearCalls();
    dialog_->SetPicture("pPhoto", metafile);
    ASSERT_EQ(Selectors(), std::vector<int32_t>{-213});
    const std::vector<uint8_t>& picture = Object("pPhoto").picture;
    // More than the trailer alone must arrive, which shows that something was recorded. It also
    // keeps end() - 6 below inside the vector.
    ASSERT_GT(picture.size(), 6u);
    EXPECT_EQ(std::vector<uint8_t>(picture.end() - 6, picture.end()), std::vector<uint8_t>(6, 0));
    // Nothing is left to send the second time, so the picture set a moment ago is removed and not
    // kept.
    dialog_->SetPicture("pPhoto", metafile);
    EXPECT_FALSE(Object("pPhoto").hasPicture);
  }
  // Undone in reverse order: the port is current no longer, then it is disposed of, and last goes
  // the device context it was created on.
  tbport::SetPort(previous);
  tbport::DisposePort(port);
  w32::DeleteDC(dc);
  w32::hooks::ResetGdi();
  host_.ClearCalls();
}

}  // namespace

}  // namespace vhost_dialog_objects_test
