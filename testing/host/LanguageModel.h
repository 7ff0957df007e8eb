#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "testing/host/BlockView.h"
#include "testing/host/HostValueCodec.h"

namespace standin {

class StandInHost;

/// The host's language, as the stand-in plays it: tokens of expressions,
/// their evaluation and the names of the language's elements.
///
/// Tokens are the stand-in's own: a porting-layer handle holding the tag
/// 'TOK1' and the text's length, both 32-bit in the machine's order, then
/// the expression's text (Mac characters). Tokens "of the other byte
/// order" hold the two header words reversed; -162 reverses them in place,
/// and every other selector refuses such tokens (error -1), so a missing or
/// a second conversion shows.
///
/// Expressions: True and False, integers (a 32-bit value) and decimals (a
/// real), texts in double quotes, "[t]f" with table and field numbers or
/// names (the field's current value), names defined by the test, then process
/// variables and, after "<>", interprocess ones. Anything else is an error.
///
/// Selectors: -248 (text handle at 266; 272 non-zero when the check
/// accepts it, the handle rewritten with the checked text), -82 (text
/// handle at 266 -> new tokens at 272), -83 (frees the tokens at 266), -84
/// (tokens at 266 into the record whose token is at 272), -410 (releases
/// the record whose token is at 272), -162 (tokens at 266), -185 (tokens at
/// 272 -> a new text handle at 266), -31 (text handle at 266 into the
/// record at 272, whose kind byte must be 255), -506/-508 (name at 10 ->
/// 16-bit number at 272, 0 unknown), -507/-509 (number at 308 -> name at
/// 310; error for an unknown number), -60 (texts by kHostText tokens at 272
/// and 276, lengths at 280 and 284: 0 when the first matches the second,
/// in which "@" stands for any run, case-blind; otherwise 1 when the first
/// sorts after, -1 before).
class LanguageModel {
 public:
  enum Selector : int32_t {
    kCheck = -248,
    kTokenize = -82,
    kReleaseTokens = -83,
    kEvaluate = -84,
    kReleaseRecord = -410,
    kSwapTokens = -162,
    kTokensToText = -185,
    kEvaluateText = -31,
    kCommandNumber = -506,
    kCommandName = -507,
    kMethodNumber = -508,
    kMethodName = -509,
    kCompare = -60,
  };

  /// The two lists of names: commands (-506, -507) and project methods
  /// (-508, -509).
  enum class NameList : int32_t { kCommands, kMethods };

  /// The header of the stand-in's tokens.
  static constexpr uint32_t kTokensTag = 0x544F4B31;  // 'TOK1'
  static constexpr int32_t kTokensHeaderSize = 8;

  /// An expression's value; none is an error.
  using Expression = std::function<std::optional<HostValue>()>;
  /// -248's check: true accepts the text, which it may rewrite.
  using Check = std::function<bool(std::string& text)>;

  explicit LanguageModel(StandInHost& host) : host_(host) {}
  LanguageModel(const LanguageModel&) = delete;
  LanguageModel& operator=(const LanguageModel&) = delete;

  /// An expression the evaluator answers by calling the function.
  void Define(const std::string& name, Expression expression);
  /// The check of -248; every text is accepted unless set (an empty check
  /// restores that).
  void SetCheck(Check check) { check_ = std::move(check); }
  void AddName(NameList list, int16_t number, const std::string& name);

  /// The tokens the stand-in makes for the text, as bytes; swapped: as a
  /// host of the other byte order makes them.
  static std::vector<uint8_t> TokensOf(const std::string& text, bool swapped = false);
  /// A new handle of such tokens (the caller's).
  static uint32_t NewTokens(const std::string& text, bool swapped = false);

  /// The value of the expression; none for an error.
  std::optional<HostValue> Evaluate(const std::string& text) const;

  /// Answers the selector when it is one of the model's; false otherwise.
  bool Answer(int32_t selector, BlockView block);

  /// The texts the plug-in had evaluated (-84, -31), oldest first.
  const std::vector<std::string>& Evaluated() const { return evaluated_; }
  void ClearEvaluated() { evaluated_.clear(); }

 private:
  /// The text of the tokens at the offset; none (and the error set) for
  /// anything but native tokens.
  std::optional<std::string> TokensText(BlockView block, int32_t offset) const;
  uint8_t* LentRecord(int32_t selector, BlockView block);

  void CheckText(BlockView block);
  void Tokenize(BlockView block);
  void EvaluateTokens(int32_t selector, BlockView block);
  void SwapTokens(BlockView block);
  void TokensToText(BlockView block);
  void EvaluateText(int32_t selector, BlockView block);
  void NumberFromName(BlockView block, NameList list);
  void NameFromNumber(BlockView block, NameList list);
  void Compare(int32_t selector, BlockView block);

  StandInHost& host_;
  std::map<std::string, Expression> expressions_;
  Check check_;
  std::map<NameList, std::map<int16_t, std::string>> names_;
  std::vector<std::string> evaluated_;
};

}  // namespace standin
