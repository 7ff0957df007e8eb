#include "host/VHostBridge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/strings/VHandleString.h"
#include "foundation/values/VValue.h"
#include "host/VHostBridgeTestSupport.h"
#include "host/VHostValueTestSupport.h"
#include "platform/core/TokenRegistry.h"
#include "testing/host/HostValueCodec.h"
#include "testing/host/LanguageModel.h"

namespace vhost_bridge_language_test {

namespace {

using namespace host_value_test;
using standin::BlockView;
using standin::HostValue;
using standin::LanguageModel;
using Bytes = std::vector<uint8_t>;

class VHostBridgeLanguage : public HostValueTest {
 protected:
  void SetUp() override { StartBridge(); }
  void TearDown() override {
    EXPECT_EQ(standin::Tokens().LiveCount(standin::TokenKind::kHostText), 0u)
        << "a text stayed lent to the host";
    HostValueTest::TearDown();
  }

  std::vector<int32_t> Selectors() const { return host_bridge_test::Selectors(host_); }
};

TEST_F(VHostBridgeLanguage, CheckAndTokenizeTokenizesOnlyWhatTheHostAcceptsAndFreesTheText) {
  // Refused: no -82, no tokens, the text as it was.
  host_.Language().SetCheck([](std::string&) { return false; });
  VUniHandleString text;
  Put(text, u"1 + 2");
  // Counted once text holds its characters, so its own handle is in the baseline and a difference
  // can only come from the call.
  const size_t before = LiveHandles();
  EXPECT_EQ(VHostBridge::CheckAndTokenize(text, 7), 0u);
  EXPECT_EQ(Selectors(), std::vector<int32_t>{-248});
  EXPECT_EQ(host_.LastCall().fields.at0, 7);
  EXPECT_NE(host_.LastCall().fields.at266, 0u);
  EXPECT_EQ(Text(text), u"1 + 2");
  EXPECT_EQ(LiveHandles(), before) << "the text handle is freed when refused";

  // Accepted and rewritten by the host: the string follows, and -82 gets
  // the very block -248 answered.
  host_.ClearCalls();
  host_.Language().SetCheck([](std::string& checked) {
    checked = "1+2";
    return true;
  });
  const ToolboxHandle tokens = VHostBridge::CheckAndTokenize(text, 7);
  ASSERT_NE(tokens, 0u);
  EXPECT_EQ(Selectors(), (std::vector<int32_t>{-248, -82}));
  EXPECT_EQ(host_.Calls()[1].arrived, host_.Calls()[0].answered);
  EXPECT_EQ(Text(text), u"1+2");
  EXPECT_EQ(HandleBytes(tokens), LanguageModel::TokensOf("1+2"));
  // The tokens belong to the caller, so they go before the count is compared with the baseline.
  tbport::DisposeHandle(tokens);
  EXPECT_EQ(LiveHandles(), before) << "the text handle is freed when accepted";

  // A host that fails the check leaves nothing to tokenize.
  host_.ClearCalls();
  // The accepting check is still installed, so the 0 below comes from the failed call alone.
  host_.FailSelector(-248, -1);
  EXPECT_EQ(VHostBridge::CheckAndTokenize(text, 0), 0u);
  EXPECT_EQ(Selectors(), std::vector<int32_t>{-248});
  EXPECT_EQ(LiveHandles(), before);
}

TEST_F(VHostBridgeLanguage, EvaluateTextSendsAnUnfilledRecordAndReleasesItWith410) {
  host_.Variables().Set(standin::VariableModel::Scope::kProcess, "vName", HostValue::Text("Ada"));
  VUniHandleString text;
  Put(text, u"vName");
  const size_t before = LiveHandles();
  Value value(VHostBridge::EvaluateText(text));
  ASSERT_TRUE(value);
  EXPECT_EQ(value->GetKind(), kTextKind);
  EXPECT_EQ(TextOf(value.get()), u"Ada");
  ASSERT_EQ(Selectors(), (std::vector<int32_t>{-31, 410}));
  EXPECT_NE(host_.Calls()[0].fields.at266, 0u);
  value.reset();
  EXPECT_EQ(LiveHandles(), before) << "the text handle and the record's text are freed";

  // The record's kind byte as the host finds it; a host that fills
  // nothing gives a null value, and the record is released all the same.
  int32_t arrivedKind = -1;
  const void* filled = nullptr;
  const void* released = nullptr;
  host_.Override(-31, [&](BlockView block) {
    const auto* record = static_cast<const uint8_t*>(standin::Tokens().Resolve(
        block.U32(272), standin::TokenKind::kHostValueRecord));
    // -1 would mean that -31 was not called and -2 that its token did not resolve, so neither can
    // pass for a wrong kind byte.
    arrivedKind = record ? record[0] : -2;
    filled = record;
  });
  host_.Override(410, [&](BlockView block) {
    released =
        standin::Tokens().Resolve(block.U32(272), standin::TokenKind::kHostValueRecord);
  });
  host_.ClearCalls();
  value.reset(VHostBridge::EvaluateText(text));
  EXPECT_EQ(arrivedKind, 255);
  ASSERT_TRUE(value);
  EXPECT_EQ(value->GetKind(), kNullKind);
  EXPECT_EQ(Selectors(), (std::vector<int32_t>{-31, 410}));
  EXPECT_NE(filled, nullptr);
  EXPECT_EQ(released, filled) << "410 releases the record -31 filled";

  // An error: no value and nothing to release.
  host_.Override(-31, nullptr);
  host_.Override(410, nullptr);
  host_.ClearCalls();
  // No variable has this name, so -31 fails and 410 must not follow.
  Put(text, u"vNobody");
  EXPECT_FALSE(VHostBridge::EvaluateText(text));
  EXPECT_EQ(Selectors(), std::vector<int32_t>{-31});
  EXPECT_EQ(LiveHandles(), before);
}

TEST_F(VHostBridgeLanguage, NamesOfTheLanguageGoBothWays) {
  // The two lists are separate: 12 exists only as a command and 3 only as a method, which the
  // crossed lookups below rely on.
  host_.Language().AddName(LanguageModel::NameList::kCommands, 12, "ALERT");
  host_.Language().AddName(LanguageModel::NameList::kMethods, 3, "mSetUp");

  VUniHandleString name;
  Put(name, u"ALERT");
  EXPECT_EQ(VHostBridge::NumberFromName506(name), 12);
  EXPECT_EQ(host_.LastCall().selector, -506);
  EXPECT_EQ(VHostBridge::NumberFromName508(name), 0) << "not a method's name";
  EXPECT_EQ(host_.LastCall().selector, -508);
  Put(name, u"mSetUp");
  EXPECT_EQ(VHostBridge::NumberFromName508(name), 3);
  // Ten characters too many: the host is sent the first 80 and finds no such name, hence the 0.
  Put(name, std::u16string(90, u'n'));
  EXPECT_EQ(VHostBridge::NumberFromName506(name), 0);
  EXPECT_EQ(host_.LastCall().fields.text10, std::string(80, 'n')) << "cut to 80 characters";

  VUniHandleString out;
  VHostBridge::NameFromNumber507(out, 12);
  EXPECT_EQ(Text(out), u"ALERT");
  EXPECT_EQ(host_.LastCall().selector, -507);
  EXPECT_EQ(host_.LastCall().fields.at308, 12);
  VHostBridge::NameFromNumber509(out, 3);
  EXPECT_EQ(Text(out), u"mSetUp");
  EXPECT_EQ(host_.LastCall().selector, -509);
  // The string still holds mSetUp from the call before, so an empty text shows that the failure
  // cleared it.
  VHostBridge::NameFromNumber509(out, 12);
  EXPECT_EQ(Text(out), u"") << "cleared on error";

  // 310 goes out empty, whatever the host may leave there.
  host_.Override(-507, [](BlockView block) {
    EXPECT_EQ(block.U8(310), 0);
    block.SetText(310, "ABS", 80);
  });
  VHostBridge::NameFromNumber507(out, 1);
  EXPECT_EQ(Text(out), u"ABS");
}

TEST_F(VHostBridgeLanguage, CompareWithWildcardPutsTheWildcardTextSecondAndTurnsTheAnswer) {
  EXPECT_EQ(VHostBridge::GetWildcardChar(), '@');

  // hostAnswer is what -60 leaves at 272, expected is what the bridge makes of it, and swapped
  // tells whether b must reach the host ahead of a.
  struct Case {
    std::string a;
    std::string b;
    int32_t hostAnswer;
    int32_t expected;
    bool swapped;
  };
  // As sent, an answer of 0 gives 0, 1 gives 1 and 7 gives -1. Where the texts were swapped the
  // sign turns: Sm@ against Smithers answered 7 is -1 for the order sent, so 1 for the order
  // given.
  const Case kCases[] = {
      {"Smith", "Smyth", 0, 0, false},  {"Smith", "Smyth", 1, 1, false},
      {"Smith", "Smyth", 7, -1, false}, {"Sm@", "Smithers", 0, 0, true},
      {"Sm@", "Smithers", 1, -1, true}, {"Sm@", "Smithers", 7, 1, true},
  };
  for (const Case& c : kCases) {
    std::string first;
    std::string second;
    // The texts are copied inside the call, since the bridge takes the lent tokens back. They are
    // read before the answer is set, because the answer overwrites the first text's token at 272.
    host_.Override(-60, [&](BlockView block) {
      const auto* a = static_cast<const char*>(
          standin::Tokens().Resolve(block.U32(272), standin::TokenKind::kHostText));
      const auto* b = static_cast<const char*>(
          standin::Tokens().Resolve(block.U32(276), standin::TokenKind::kHostText));
      if (a) first.assign(a, static_cast<size_t>(block.I32(280)));
      if (b) second.assign(b, static_cast<size_t>(block.I32(284)));
      block.SetI32(272, c.hostAnswer);
    });
    const auto* a = reinterpret_cast<const uint8_t*>(c.a.data());
    const auto* b = reinterpret_cast<const uint8_t*>(c.b.data());
    EXPECT_EQ(VHostBridge::CompareWithWildcard(a, static_cast<int32_t>(c.a.size()), b,
                                               static_cast<int32_t>(c.b.size())),
              c.expected)
        << c.a << " / " << c.b << " answered " << c.hostAnswer;
    EXPECT_EQ(first, c.swapped ? c.b : c.a);
    EXPECT_EQ(second, c.swapped ? c.a : c.b);
  }
  // The handler refers to locals of the loop that are gone by now, so it must come off before the
  // next comparison.
  host_.Override(-60, nullptr);

  // The stand-in's own comparison, the wildcard on either side.
  const auto compare = [](const std::string& a, const std::string& b) {
    return VHostBridge::CompareWithWildcard(reinterpret_cast<const uint8_t*>(a.data()),
                                            static_cast<int32_t>(a.size()),
                                            reinterpret_cast<const uint8_t*>(b.data()),
                                            static_cast<int32_t>(b.size()));
  };
  // Case is ignored here: sm matches Sm, and the wildcard takes the rest.
  EXPECT_EQ(compare("Smithers", "sm@"), 0);
  EXPECT_EQ(compare("sm@", "Smithers"), 0);
  EXPECT_EQ(compare("Jones", "Sm@"), -1);
  EXPECT_EQ(compare("Sm@", "Jones"), 1) << "from the first text's side";
}

TEST_F(VHostBridgeLanguage, EvaluateBracedExpressionEvaluatesTheFirstBracedPart) {
  // With cut the braces and what is between them leave the text; left is the text afterwards, and
  // calls is empty where the host must not be asked.
  struct Case {
    std::u16string text;
    bool cut;
    int32_t result;
    std::u16string left;
    std::vector<int32_t> calls;
  };
  // One evaluation, from tokenizing with -82 to the closing -410; the calls are the same whether
  // or not the text is cut.
  const std::vector<int32_t> kEvaluated = {-82, -185, -84, -410};
  // Only the first pair counts: x{-40}{5} gives -40 and leaves x{5}. A closing brace ahead of the
  // first opening one rules the text out, so }x{1} gives -1 without a call although a whole pair
  // follows.
  const Case kCases[] = {
      {u"a{1}b", true, 1, u"ab", kEvaluated},
      {u"{3}", true, 3, u"", kEvaluated},
      {u"a{2}b", false, 2, u"a{2}b", kEvaluated},
      {u"x{-40}{5}", true, -40, u"x{5}", kEvaluated},
      {u"abc", true, -1, u"abc", {}},
      {u"a{bc", true, -1, u"a{bc", {}},
      {u"}x{", true, -1, u"}x{", {}},
      {u"}x{1}", true, -1, u"}x{1}", {}},
  };
  const size_t before = LiveHandles();
  for (const Case& c : kCases) {
    host_.ClearCalls();
    VUniHandleString text;
    Put(text, c.text);
    EXPECT_EQ(VHostBridge::EvaluateBracedExpression(text, c.cut), c.result)
        << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(Text(text), c.left);
    EXPECT_EQ(Selectors(), c.calls);
  }
  EXPECT_EQ(LiveHandles(), before) << "the tokens are freed with the reference";

  // An expression the host cannot evaluate gives -1; the cut still happens.
  VUniHandleString text;
  Put(text, u"<{vNobody}>");
  // -1 is also the answer for a text without a braced part; here the missing braces afterwards
  // show that one was found.
  EXPECT_EQ(VHostBridge::EvaluateBracedExpression(text, true), -1);
  EXPECT_EQ(Text(text), u"<>");
}

}  // namespace

}  // namespace vhost_bridge_language_test
