#include "testing/host/LanguageModel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Memory.h"
#include "platform/win32/GlobalMemory.h"
#include "testing/host/BlockImage.h"
#include "testing/host/StandInHost.h"

namespace standin {

namespace language_model_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Copies the contents out under a lock, so the result stays valid after the handle is changed or
// disposed. A size of zero or less returns empty before the lock is taken.
Bytes HandleBytes(uint32_t handle) {
  const int32_t size = tbport::GetHandleSize(handle);
  if (size <= 0) return {};
  const auto* data = static_cast<const uint8_t*>(tbport::HLock(handle));
  Bytes bytes(data, data + size);
  tbport::HUnlock(handle);
  return bytes;
}

class LanguageModelTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The host goes first, so that what it frees in its own destructor is not counted as left
    // behind.
    host_.reset();
    EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks_) << "the model left a handle behind";
  }
  LanguageModel& Language() { return host_->Language(); }

  // Declared before host_ because members are initialised in that order: the count must be taken
  // before the host allocates.
  const size_t blocks_ = w32::hooks::LiveBlockCount();
  std::optional<StandInHost> host_{std::in_place};
};

TEST_F(LanguageModelTest, TokensHoldATaggedHeaderThatTheSwapTurnsInPlace) {
  // Four tag bytes, the length 2 as a little-endian word, then the text. The other order reverses
  // each of the two header words and leaves the text alone.
  EXPECT_EQ(LanguageModel::TokensOf("ab"),
            (Bytes{0x31, 0x4B, 0x4F, 0x54, 0x02, 0x00, 0x00, 0x00, 'a', 'b'}));
  EXPECT_EQ(LanguageModel::TokensOf("ab", true),
            (Bytes{0x54, 0x4F, 0x4B, 0x31, 0x00, 0x00, 0x00, 0x02, 'a', 'b'}));

  const uint32_t text = NewHandleWith("ab", 2);
  BlockImage tokenize;
  tokenize.Put32(266, text);
  tokenize.Send(LanguageModel::kTokenize);
  const auto tokens = static_cast<uint32_t>(tokenize.Get32(272));
  EXPECT_EQ(HandleBytes(tokens), LanguageModel::TokensOf("ab"));
  EXPECT_EQ(HandleBytes(text), (Bytes{'a', 'b'})) << "the text handle stays as it was";
  tbport::DisposeHandle(text);

  BlockImage swap;
  swap.Put32(266, tokens);
  swap.Send(LanguageModel::kSwapTokens);
  EXPECT_EQ(HandleBytes(tokens), LanguageModel::TokensOf("ab", true));

  // Tokens of the other order are refused until turned back.
  BlockImage toText;
  toText.Put32(272, tokens);
  toText.Send(LanguageModel::kTokensToText);
  EXPECT_EQ(toText.Get16(270), -1);
  // The same block goes out again. It still names the handle at 266, and a second swap restores
  // the first order.
  swap.Send(LanguageModel::kSwapTokens);
  // A fresh block, so the -1 left at 270 by the refused call cannot be mistaken for this answer.
  BlockImage again;
  again.Put32(272, tokens);
  again.Send(LanguageModel::kTokensToText);
  EXPECT_EQ(again.Get16(270), 0);
  const auto textHandle = static_cast<uint32_t>(again.Get32(266));
  EXPECT_EQ(HandleBytes(textHandle), (Bytes{'a', 'b'}));
  tbport::DisposeHandle(textHandle);

  // The tokens go back through the model's own selector; without this the count in TearDown would
  // be off.
  BlockImage release;
  release.Put32(266, tokens);
  release.Send(LanguageModel::kReleaseTokens);
}

TEST_F(LanguageModelTest, TheEvaluatorKnowsLiteralsFieldsVariablesAndDefinedNames) {
  host_->Tables().AddTable(3, "Orders");
  host_->Tables().AddField(3, 7, HostKind::kLong, "Total");
  host_->Tables().SetField(3, 7, HostValue::Long(70));
  // Both scopes hold a variable called vA with different values, so a lookup in the wrong scope
  // shows: plain vA must give 1 and <>vA must give 2.
  host_->Variables().Set(VariableModel::Scope::kProcess, "vA", HostValue::Long(1));
  host_->Variables().Set(VariableModel::Scope::kInterprocess, "vA", HostValue::Long(2));
  Language().Define("mSix", [] { return HostValue::Long(6); });
  Language().Define("mNone", [] { return std::nullopt; });

  struct Case {
    std::string text;
    std::optional<HostValue> value;
  };
  // A field is reached by numbers or by names: [3]7 and [Orders]Total both give 70. An unknown
  // table or field, a method without a value, an unfinished expression and empty text give no
  // value.
  const Case kCases[] = {
      {"True", HostValue::Boolean(true)},   {" False ", HostValue::Boolean(false)},
      {"42", HostValue::Long(42)},          {"-7", HostValue::Long(-7)},
      {"1.5", HostValue::Real(1.5)},        {"\"a b\"", HostValue::Text("a b")},
      {"[3]7", HostValue::Long(70)},        {"[3]8", std::nullopt},
      {"[Orders]Total", HostValue::Long(70)}, {"[Orders]Sum", std::nullopt},
      {"[Sales]Total", std::nullopt},
      {"vA", HostValue::Long(1)},           {"<>vA", HostValue::Long(2)},
      {"mSix", HostValue::Long(6)},         {"mNone", std::nullopt},
      {"1+", std::nullopt},                 {"", std::nullopt},
  };
  for (const Case& c : kCases) EXPECT_EQ(Language().Evaluate(c.text), c.value) << c.text;
}

TEST_F(LanguageModelTest, TheComparisonTakesTheWildcardInTheSecondText) {
  // An answer of 0 is a match, -1 puts the first text before the second and 1 after it. For S@i@h
  // against Smith the first wildcard takes the m and the second the t.
  struct Case {
    std::string first;
    std::string second;
    int32_t answer;
  };
  // In the first text "@" is a character like any other, sorting before
  // the letters.
  const Case kCases[] = {
      {"Smith", "smith", 0}, {"Smith", "Sm@", 0},   {"Smith", "@th", 0}, {"Smith", "S@i@h", 0},
      {"Smith", "@", 0},     {"", "@", 0},          {"Sm@", "Smith", -1}, {"Jones", "Sm@", -1},
      {"Smyth", "Smith", 1}, {"Smith", "Smithers", -1},
  };
  for (const Case& c : kCases) {
    // Copies, because the case is const and the token is issued for a writable pointer. They must
    // outlive the call, which reads the text through the tokens.
    std::string first = c.first;
    std::string second = c.second;
    const uint32_t firstToken = Tokens().Issue(TokenKind::kHostText, first.data());
    const uint32_t secondToken = Tokens().Issue(TokenKind::kHostText, second.data());
    BlockImage block;
    block.Put32(272, firstToken);
    block.Put32(276, secondToken);
    block.Put32(280, static_cast<uint32_t>(first.size()));
    block.Put32(284, static_cast<uint32_t>(second.size()));
    block.Send(LanguageModel::kCompare);
    // The answer replaces the first text's token at 272.
    EXPECT_EQ(block.Get32(272), c.answer) << c.first << " / " << c.second;
    Tokens().Release(firstToken);
    Tokens().Release(secondToken);
  }
}

}  // namespace

}  // namespace language_model_test
}  // namespace standin
