#include "host/VHostMethod.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/collections/PointerList.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "host/VHostValueTestSupport.h"
#include "platform/tbport/Memory.h"
#include "testing/host/HostValueCodec.h"

namespace vhost_method_test {

namespace {

using namespace host_value_test;
using standin::HostKind;
using standin::HostValue;
using standin::MethodCall;

using Bytes = std::vector<uint8_t>;

// Size of one value record in bytes; slot n begins at n * kSlot, so slot 2 is at 520.
constexpr int32_t kSlot = 260;

class VHostMethodTest : public HostValueTest {
 protected:
  void SetUp() override { StartBridge(); }

  /// A method under the name that records what it was given and answers
  /// the result.
  void Define(const std::string& name, HostValue result = HostValue::Undefined()) {
    host_.Methods().Define(name, [this, result](MethodCall& call) {
      received_.push_back(call.arguments);
      call.result = result;
    });
  }

  // The object lives in method_, so the reference holds until the next call of Method or the end
  // of the test.
  VHostMethod& Method(std::u16string_view name) {
    VUniHandleString text;
    Put(text, name);
    method_ = std::make_unique<VHostMethod>(text);
    return *method_;
  }

  std::vector<int32_t> Selectors() const {
    std::vector<int32_t> selectors;
    for (const auto& call : host_.Calls()) selectors.push_back(call.selector);
    return selectors;
  }

  std::unique_ptr<VHostMethod> method_;
  // One entry for each run of a defined method, in order, holding the arguments as the host
  // decoded them.
  std::vector<std::vector<HostValue>> received_;
};

TEST_F(VHostMethodTest, AnUnknownNameIsAskedAgainOnEveryCallAndNeverRun) {
  VHostMethod& method = Method(u"Nowhere");
  PointerList none;
  // Two rounds show that a failed lookup is not remembered: -117 appears twice, and no -118
  // follows.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(method.InvokeWithResult(none), nullptr);
  EXPECT_EQ(Selectors(), (std::vector<int32_t>{-117, -117}));
  EXPECT_EQ(host_.Calls()[0].fields.text10, "Nowhere");
  EXPECT_EQ(method.GetId(), 0);
}

TEST_F(VHostMethodTest, AKnownNameIsResolvedOnceUntilItIsRenamed) {
  Define("First");
  Define("Second");
  VHostMethod& method = Method(u"Second");
  PointerList none;
  method.Invoke(none);
  method.Invoke(none);
  method.Invoke(none);
  // Three calls share one -117. Each -118 is followed by a single 410, because without arguments
  // the result slot is the only one to release.
  EXPECT_EQ(Selectors(), (std::vector<int32_t>{-117, -118, 410, -118, 410, -118, 410}));
  // The numbers follow the order of definition here: First is 1 and Second is 2.
  EXPECT_EQ(host_.Methods().Calls().back().id, 2);

  VUniHandleString other;
  Put(other, u"First");
  method.SetName(other);
  EXPECT_EQ(method.GetId(), 0) << "a new name forgets the method";
  host_.ClearCalls();
  method.Invoke(none);
  EXPECT_EQ(Selectors(), (std::vector<int32_t>{-117, -118, 410}));
  EXPECT_EQ(host_.Methods().Calls().back().id, 1);
}

TEST_F(VHostMethodTest, ArgumentsTravelInSlotsAfterTheResultAndEverySlotIsReleasedInOrder) {
  Define("Log");
  VLong seven(7);
  VUniHandleString hi;
  Put(hi, u"hi");
  VLong ignored(99);
  const size_t handlesBefore = LiveHandles();

  // The host frees what each record holds; the test notes which slot each
  // release names, while the argument handle is still the plug-in's.
  std::vector<int64_t> released;
  // Takes the place of the host's release so that the slot can be noted, and therefore has to
  // release the record itself at the end.
  host_.Override(410, [&](standin::BlockView block) {
    auto* record = static_cast<uint8_t*>(standin::Tokens().Resolve(
        block.U32(272), standin::TokenKind::kHostValueRecord));
    ASSERT_NE(record, nullptr);
    const uint32_t handle = host_.Methods().Calls().back().handle;
    // The block can move while unlocked, so its start is taken under a lock. The distance to the
    // record divided by 260 is the slot number: 520 gives 2.
    auto* base = static_cast<uint8_t*>(tbport::HLock(handle));
    released.push_back((record - base) / kSlot);
    tbport::HUnlock(handle);
    standin::ReleaseRecord(record);
  });

  VHostMethod::Call(Method(u"Log"), &seven, &hi, nullptr, &ignored);

  const standin::MethodCallRecord& call = host_.Methods().Calls().back();
  EXPECT_EQ(call.count, 2) << "arguments stop at the first null";
  EXPECT_FALSE(call.handleLocked) << "the host may move the handle during the call";
  ASSERT_EQ(call.slots.size(), 3u * kSlot);
  Bytes expected(3 * kSlot, 0);
  expected[0] = 5;  // the result slot starts undefined
  // The value 7 follows the first two bytes as four bytes, low byte first.
  const Bytes seventh = {0x09, 0x00, 0x07, 0x00, 0x00, 0x00};
  // The byte in front of 0x68 and 0x69, the characters of "hi", is their count. The rest of each
  // slot has to stay zero, as in expected.
  const Bytes text = {0x18, 0x00, 0x02, 0x00, 0x02, 0x68, 0x69};
  std::copy(seventh.begin(), seventh.end(), expected.begin() + kSlot);
  std::copy(text.begin(), text.end(), expected.begin() + 2 * kSlot);
  EXPECT_EQ(call.slots, expected);

  EXPECT_EQ(released, (std::vector<int64_t>{0, 1, 2}));
  EXPECT_EQ(LiveHandles(), handlesBefore) << "the argument handle goes after the call";
}

TEST_F(VHostMethodTest, ACallWithoutArgumentsPassesOneSlot) {
  Define("Tick");
  // A lone null ends the arguments at once, so only the result slot is sent, and its release is
  // the last call.
  VHostMethod::Call(Method(u"Tick"), nullptr);
  const standin::MethodCallRecord& call = host_.Methods().Calls().back();
  EXPECT_EQ(call.count, 0);
  EXPECT_EQ(call.slots.size(), static_cast<size_t>(kSlot));
  EXPECT_EQ(host_.LastCall().selector, 410);
}

TEST_F(VHostMethodTest, DuplicatesStayAndLongTextsAreCutInTheirRecord) {
  Define("Echo");
  VUniHandleString longText;
  // A counted text has one byte for its length, so 255 of the 300 characters remain.
  Put(longText, std::u16string(300, u'x'));
  VHostMethod::Call(Method(u"Echo"), &longText, &longText, nullptr);

  ASSERT_EQ(received_.size(), 1u);
  ASSERT_EQ(received_[0].size(), 2u) << "the same value twice is two arguments";
  for (const HostValue& argument : received_[0]) {
    EXPECT_EQ(argument.kind, HostKind::kPascalString);
    EXPECT_EQ(argument.text, std::string(255, 'x'));
  }
}

// An undefined result is a null value: the method gave nothing.
TEST_F(VHostMethodTest, TheResultComesBackAsAValueAndItsHandlesAreFreed) {
  struct Case {
    const char* name;
    HostValue result;
    int32_t kind;
    std::u16string text;
  };
  const Case cases[] = {
      {"long", HostValue::Long(42), kLongKind, u"42"},
      {"text", HostValue::Text("in a handle"), kTextKind, u"in a handle"},
      {"undefined", HostValue::Undefined(), kNullKind, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Define(c.name, c.result);
    const size_t handlesBefore = LiveHandles();
    VLong argument(1);
    const std::string name = c.name;
    // The names are plain ASCII, so widening each character gives the same text.
    Value result(VHostMethod::CallWithResult(Method(std::u16string(name.begin(), name.end())),
                                             &argument, nullptr));
    // A method that ran gives an object even for an undefined result, one of kind kNullKind; a
    // null pointer is what an unknown name gives.
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetKind(), c.kind);
    EXPECT_EQ(TextOf(result.get()), c.text);
    // The value is deleted before the count, so that a handle it may hold itself is not taken for
    // one left in slot 0.
    result.reset();
    EXPECT_EQ(LiveHandles(), handlesBefore) << "the host freed what it put in slot 0";
  }
}

}  // namespace

}  // namespace vhost_method_test
