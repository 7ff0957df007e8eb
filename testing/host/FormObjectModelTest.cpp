/*
 * Checks how the host's form objects answer the selectors a plug-in sends for them. A test builds
 * a call block with Call, adds values at fixed offsets, sends it under a selector and reads the
 * effect from the form instance in the host. Values can also go to a reference from -200 before
 * its form opens, and opening applies them. Expected misuse is caught with
 * EXPECT_NONFATAL_FAILURE, which demands exactly one failure holding the given text.
 */
#include "testing/host/FormObjectModel.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Memory.h"
#include "platform/win32/GlobalMemory.h"
#include "testing/host/BlockImage.h"
#include "testing/host/StandInHost.h"

namespace standin {
namespace {

// Lies below 0x3000, where the references of -200 start, so it can't collide with one a test asks
// for.
constexpr int32_t kForm = 31;

class FormObjectModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.Forms().Define("dlgList", {FormObject::Number("bOK", 1), FormObject::Number("bCancel"),
                                     FormObject::Number("cAsc", 1),
                                     FormObject::TextArray("arNames", {"b", "c", "a"}),
                                     FormObject::LongArray("arIds", {20, 30, 10}),
                                     FormObject::RealArray("arShort", {1.5})});
  }

  // An object call as the plug-in makes it: the form at 272, the name
  // zero-terminated at 310.
  static BlockImage Call(const std::string& name) {
    BlockImage block;
    block.Put32(272, kForm);
    // No terminator is written, so the name ends where the bytes after it are still zero. It must
    // also fit between 310 and the end of the block.
    for (size_t i = 0; i < name.size(); ++i) block.bytes[310 + i] = static_cast<uint8_t>(name[i]);
    return block;
  }

  StandInHost host_;
};

TEST_F(FormObjectModelTest, ANamePatternEnablesAndShowsEveryObjectItStartsWith) {
  ASSERT_TRUE(host_.Forms().Open(kForm, "dlgList"));
  // The trailing @ makes b@ match bOK and bCancel but not cAsc. Nothing is put at 276 here, and
  // the call is expected to switch the objects off.
  BlockImage disable = Call("b@");
  disable.Send(FormObjectModel::kEnable);
  BlockImage hide = Call("cAsc");
  hide.Put32(276, 0);
  hide.Send(FormObjectModel::kVisible);
  Call("zz@").Send(FormObjectModel::kEnable);  // names nothing, and that is no fault

  FormInstance& form = host_.Forms().Instance(kForm);
  EXPECT_FALSE(form.Object("bOK").enabled);
  EXPECT_FALSE(form.Object("bCancel").enabled);
  EXPECT_TRUE(form.Object("cAsc").enabled);
  EXPECT_FALSE(form.Object("cAsc").visible);
  EXPECT_TRUE(form.Object("bOK").visible);
  EXPECT_NONFATAL_FAILURE(Call("zz").Send(FormObjectModel::kEnable), "no object \"zz\"");
  host_.Forms().Close(kForm);
}

// A dialog fills its objects before its form opens; they show when it
// opens, and a value for an object the form lacks fails.
TEST_F(FormObjectModelTest, ValuesGivenBeforeTheFormOpensAreTheObjectsOnOpening) {
  host_.Forms().Define("dlgNote", {FormObject::Text("txtNote"), FormObject::Number("cAsc", 1),
                                   FormObject::Number("bOK", 1),
                                   FormObject::TextArray("arNames", {"old"}),
                                   FormObject::LongText("vLong")});
  BlockImage made;
  made.Send(FormRunModel::kNewReference);
  const int32_t reference = made.Get32(272);
  // Call writes kForm at 272; the lambda puts the -200 reference over it, so the values wait for a
  // form that is not open yet.
  auto call = [reference](const std::string& name) {
    BlockImage block = Call(name);
    block.Put32(272, reference);
    return block;
  };
  BlockImage text = call("txtNote");
  text.PutText(10, "first");
  text.Send(FormObjectModel::kSetText);
  // A long text comes in a handle that stays the plug-in's.
  const std::string paragraph =
      "a text past the 255 characters of a short one" + std::string(250, '.');
  // The text is 45 + 250 = 295 characters, more than the 255 of a short text, so it goes as a
  // handle at 266.
  const uint32_t handle = NewHandleWith(paragraph.data(), paragraph.size());
  BlockImage longText = call("vLong");
  longText.Put32(266, handle);
  longText.Send(FormObjectModel::kSetLongText);
  // With the handle gone before the form opens, the later comparison with paragraph shows that the
  // text was copied during the send.
  tbport::DisposeHandle(handle);
  BlockImage number = call("cAsc");
  number.Put32(304, 0);
  number.Send(FormObjectModel::kSetNumber);
  // A list is emptied, filled and given its selected element.
  call("arNames").Send(FormObjectModel::kClearArray);
  // Indexes count from 1. Element 2 arrives while the list is empty, so the list has to grow past
  // a gap that element 1 then fills.
  for (const auto& [index, name] : {std::pair{2, "y"}, std::pair{1, "x"}}) {
    BlockImage element = call("arNames");
    element.Put32(276, index);
    element.PutText(10, name);
    element.Send(FormObjectModel::kSetTextElement);
  }
  BlockImage selected = call("arNames");
  selected.Put32(304, 2);
  selected.Send(FormObjectModel::kSetNumber);
  ASSERT_TRUE(host_.Forms().Open(reference, "dlgNote"));
  FormInstance& form = host_.Forms().Instance(reference);
  EXPECT_EQ(form.Object("txtNote").text, "first");
  EXPECT_TRUE(form.Object("vLong").hasLongText);
  EXPECT_EQ(form.Object("vLong").longText, paragraph);
  EXPECT_EQ(form.Object("cAsc").value, 0);
  EXPECT_EQ(form.Object("arNames").texts, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(form.Object("arNames").value, 2);
  EXPECT_EQ(form.Object("bOK").value, 1) << "objects not given keep the form's values";
  host_.Forms().Close(reference);
  // The form has closed; the other reference was never handed out.
  EXPECT_NONFATAL_FAILURE(call("txtNote").Send(FormObjectModel::kSetText), "not open");
  EXPECT_NONFATAL_FAILURE(Call("txtNote").Send(FormObjectModel::kSetText), "not open");

  BlockImage later;
  later.Send(FormRunModel::kNewReference);
  int32_t next = later.Get32(272);
  struct Case {
    const char* name;
    const char* object;
    int32_t selector;
    const char* failure;
  };
  // Each row sends one value that dlgNote can't take. The send itself passes, since no form is
  // open under the reference yet, and the failure comes when Open applies the value.
  const Case kCases[] = {
      {"an object the form lacks", "nothing", FormObjectModel::kSetText, "no object \"nothing\""},
      {"a number for a text", "txtNote", FormObjectModel::kSetNumber, "not of the kind"},
      {"a text for a number", "cAsc", FormObjectModel::kSetText, "not of the kind"},
      {"a long text for a text", "txtNote", FormObjectModel::kSetLongText, "not of the kind"},
      {"texts for a number", "cAsc", FormObjectModel::kClearArray, "not of the kind"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BlockImage preset = Call(c.object);
    preset.Put32(272, next);
    preset.Send(c.selector);
    EXPECT_NONFATAL_FAILURE(host_.Forms().Open(next, "dlgNote"), c.failure);
    host_.Forms().Close(next);
    // A closed reference no longer accepts values, as shown above, so each case needs a new one.
    later.Send(FormRunModel::kNewReference);
    next = later.Get32(272);
  }
}

// A dialog may register before its form opens, under the reference -200
// gave; a withdrawal matches on the first 80 bytes, and only once.
TEST_F(FormObjectModelTest, WithdrawingMatchesEightyBytesAndAnUnknownNameFails) {
  constexpr int32_t kEarlier = 30;
  const std::string longName(100, 'n');
  BlockImage registration = Call(longName);
  registration.Put32(272, kEarlier);
  registration.Put32(276, 7);
  registration.Send(FormObjectModel::kRegister);
  // Opening form 31 with 30 as its earlier reference carries the registration over, which is why
  // it is looked up under kForm from here on.
  ASSERT_TRUE(host_.Forms().Open(kForm, "dlgList", {}, kEarlier));
  ASSERT_NE(host_.Forms().Registrations(kForm), nullptr);
  EXPECT_EQ(host_.Forms().Registrations(kForm)->registrations.at(longName).b, 7);

  // Sends 80 of the 100 characters. The match still finds the registration, and withdrawn lists
  // the full name it was registered under, not the shortened one.
  Call(longName.substr(0, 80)).Send(FormObjectModel::kWithdraw);
  EXPECT_EQ(host_.Forms().Instance(kForm).withdrawn, std::vector<std::string>{longName});
  EXPECT_TRUE(host_.Forms().Instance(kForm).registered.empty());
  EXPECT_NONFATAL_FAILURE(Call(longName.substr(0, 80)).Send(FormObjectModel::kWithdraw),
                          "never registered");
  host_.Forms().Close(kForm);
}

// 553 comes as a 1402-byte block: the first name orders every named array
// of its length, in the first item's direction.
TEST_F(FormObjectModelTest, SortArraysOrdersTheNamedArraysByTheFirst) {
  ASSERT_TRUE(host_.Forms().Open(kForm, "dlgList"));
  std::vector<uint8_t> block(FormObjectModel::kSortBlockSize, 0);
  WriteWord(block.data() + 272, kForm);
  const std::vector<std::string> names = {"arNames", "arIds", "arShort"};
  WriteShort(block.data() + 400, static_cast<int16_t>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) {
    // Items are 50 bytes long and start at 402, so the three lie at 402, 452 and 502, and 1402
    // bytes have room for 20. The length byte of the name is at 8, its characters follow from 9.
    uint8_t* item = block.data() + 402 + 50 * i;
    WriteShort(item + 2, 1);
    WriteShort(item + 4, -1);
    // The first item carries 5 and the others 0, so the result shows that the later items'
    // direction has no say.
    item[6] = i == 0 ? 5 : 0;  // descending
    item[8] = static_cast<uint8_t>(names[i].size());
    for (size_t c = 0; c < names[i].size(); ++c) item[9 + c] = static_cast<uint8_t>(names[i][c]);
  }
  CallBack(FormObjectModel::kSortArrays, reinterpret_cast<VHostCallBlock*>(block.data()));

  FormInstance& form = host_.Forms().Instance(kForm);
  EXPECT_EQ(form.Object("arNames").texts, (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(form.Object("arIds").longs, (std::vector<int32_t>{30, 20, 10}));
  EXPECT_EQ(form.Object("arShort").reals, std::vector<double>{1.5});
  ASSERT_EQ(form.sorts.size(), 1u);
  EXPECT_FALSE(form.sorts[0].ascending);
  EXPECT_EQ(form.sorts[0].names, names);
  host_.Forms().Close(kForm);
}

// The handles -205 puts in the plug-in's record stay the host's: freed at
// the object's next -205 and when the form closes.
TEST_F(FormObjectModelTest, ObjectValueHandlesLiveUntilTheNextCallOrTheClose) {
  const size_t before = w32::hooks::LiveBlockCount();
  ASSERT_TRUE(host_.Forms().Open(kForm, "dlgList"));
  uint8_t record[kValueRecordSize] = {};
  // The call carries a 32-bit token instead of the record's address. The record is a local array,
  // so the token is released before the test ends.
  const uint32_t token = Tokens().Issue(TokenKind::kHostValueRecord, record);
  BlockImage call = Call("arNames");
  call.Put32(266, token);

  call.Send(FormObjectModel::kGetObjectValue);
  EXPECT_EQ(DecodeRecord(record), HostValue::Texts({"b", "c", "a"}));
  const size_t held = w32::hooks::LiveBlockCount();
  EXPECT_GT(held, before);
  call.Send(FormObjectModel::kGetObjectValue);
  EXPECT_EQ(w32::hooks::LiveBlockCount(), held) << "the first answer's handles went";
  host_.Forms().Close(kForm);
  EXPECT_EQ(w32::hooks::LiveBlockCount(), before);
  Tokens().Release(token);
}

}  // namespace
}  // namespace standin
