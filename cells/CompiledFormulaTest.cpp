/*
 * Checks the compiled formula block against hand-written byte images, from building and reading
 * through walking to byte reversal. The expected bytes are written out independently of the append
 * functions, so a mistake shared by writer and reader still shows. The walking tests use one token
 * list that notes the position of its tokens while it is built, and compare the walker's stops
 * with those notes. The swap tests turn an image to the foreign order and back, then feed in
 * damaged blocks that must be refused with their bytes unchanged.
 */
#include "cells/CompiledFormula.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Comparing images as text makes a failed check print both byte rows. Each byte takes two digits
// and a space, which with the terminating zero fills the four chars of pair exactly.
std::string Hex(const Bytes& bytes) {
  std::string text;
  char pair[4];
  for (uint8_t byte : bytes) {
    std::snprintf(pair, sizeof pair, "%02X ", byte);
    text += pair;
  }
  return text;
}

// =A1+B2 entered in C3, as documents carry it.
const Bytes kSumImage = {
    0x0F, 0x00, 0x05, 0x00,                                                  // T 15, P 5
    0x01, 0x00,                                                              // kind 1
    0x07, 0x04, 0xFE, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x02, 0x02,  // A1
    0x08, 0x02,                                                              // +
    0x07, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x02,  // B2
    0x00, 0x00,                                                              // end
    0x01, 0x00, 0x08, 0x00, 0xFD, 0xFF, 0x07, 0x00, 0x18, 0xFC};             // 1 8 -3 7 -1000

// The same block byte-reversed field by field; the kind bytes stay.
const Bytes kSumImageSwapped = {
    0x00, 0x0F, 0x00, 0x05,
    0x00, 0x01,
    0x04, 0x07, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFE, 0x02, 0x02,
    0x02, 0x08,
    0x04, 0x07, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x02,
    0x00, 0x00,
    0x00, 0x01, 0x00, 0x08, 0xFF, 0xFD, 0x00, 0x07, 0xFC, 0x18};

// T is 3 and P is 2, so the size is 4 + 2 x (3 + 2) = 14 bytes. The second token word, bytes 02
// 03, reads as 0x0302 = 770, the constant pi.
const Bytes kPiImage = {0x03, 0x00, 0x02, 0x00, 0x01, 0x00, 0x02, 0x03,
                        0x00, 0x00, 0x01, 0x00, 0x18, 0xFC};

// Relative references hold the distance from the cell with the formula. Seen from C3 (column 3,
// row 3), A1 is 1 - 3 = -2 in both directions and B2 is 2 - 3 = -1. The words number 1 + 6 + 1 + 6
// + 1 = 15, the T of kSumImage.
std::vector<uint16_t> SumTokens() {
  std::vector<uint16_t> words = {kTokenFormulaKindEquals, kTokenCellReference};
  AppendFormulaRef(words, {-2, -2, kColumnRelative, kRowRelative});
  words.push_back(kTokenPlus);
  words.push_back(kTokenCellReference);
  AppendFormulaRef(words, {-1, -1, kColumnRelative, kRowRelative});
  words.push_back(kTokenEnd);
  return words;
}

TEST(CompiledFormulaImage, BuildsTheHandWrittenImages) {
  // The 1, 8 and 7 match the word positions of A1's code, B2's code and the plus in SumTokens, so
  // the operands come before their operator.
  const std::vector<int16_t> sumProgram = {1, 8, -3, 7, kProgramEnd};
  EXPECT_EQ(Hex(CompiledFormula(SumTokens(), sumProgram).Image()), Hex(kSumImage));

  const std::vector<uint16_t> piTokens = {kTokenFormulaKindEquals, kTokenPi, kTokenEnd};
  const std::vector<int16_t> piProgram = {1, kProgramEnd};
  EXPECT_EQ(Hex(CompiledFormula(piTokens, piProgram).Image()), Hex(kPiImage));
}

TEST(CompiledFormulaImage, ReadsAnImageAtItsOffsetsAndRefusesBadSizes) {
  const CompiledFormula formula(kSumImage);
  ASSERT_TRUE(formula.IsValid());
  EXPECT_EQ(formula.TokenWordCount(), 15);
  EXPECT_EQ(formula.ProgramWordCount(), 5);
  EXPECT_EQ(formula.TokenWord(0), kTokenFormulaKindEquals);
  EXPECT_EQ(formula.TokenWord(7), kTokenPlus);
  // Ref takes the position of the record's first word, one behind the code word: the codes stand
  // at 1 and 8, the records at 2 and 9.
  EXPECT_EQ(formula.Ref(2), (FormulaRef{-2, -2, kColumnRelative, kRowRelative}));
  EXPECT_EQ(formula.Ref(9), (FormulaRef{-1, -1, kColumnRelative, kRowRelative}));
  EXPECT_EQ(formula.ProgramWord(2), -3);
  EXPECT_EQ(formula.ProgramWord(4), kProgramEnd);
  // Outside either array nothing is read.
  EXPECT_EQ(formula.TokenWord(15), 0);
  EXPECT_EQ(formula.ProgramWord(5), 0);
  EXPECT_EQ(formula.ProgramWord(-1), 0);

  // The limit counts for each array separately and is inclusive: 4096 words pass and 4097 fail,
  // whether the extra word is in the token list or in the program.
  const std::vector<uint16_t> tooLong(kMaxTokenWords + 1, kTokenPlus);
  EXPECT_FALSE(CompiledFormula(tooLong, std::vector<int16_t>{kProgramEnd}).IsValid());
  const std::vector<uint16_t> longest(kMaxTokenWords, kTokenPlus);
  EXPECT_TRUE(CompiledFormula(longest, std::vector<int16_t>(kMaxProgramWords, 1)).IsValid());
  EXPECT_FALSE(CompiledFormula(longest, std::vector<int16_t>(kMaxProgramWords + 1, 1)).IsValid());

  // Dropping one word leaves 42 bytes where T 15 and P 5 ask for 44. The two-byte block after it
  // is shorter than the header, so its counts cannot be read at all.
  Bytes shorter(kSumImage.begin(), kSumImage.end() - 2);
  EXPECT_FALSE(CompiledFormula(shorter).IsValid());
  EXPECT_FALSE(CompiledFormula(Bytes{0x01, 0x00}).IsValid());
}

TEST(CompiledFormulaImage, SetRefRewritesOnlyTheRecord) {
  CompiledFormula formula(kSumImage);
  formula.SetRef(9, {-1, -1, kColumnDeletedRelative, kRowRelative});
  Bytes expected = kSumImage;
  // Word position 9 starts at byte 4 + 2 x 9 = 22. The column takes bytes 22 to 25, the row 26 to
  // 29, the column kind is byte 30 and the row kind byte 31.
  expected[30] = kColumnDeletedRelative;
  EXPECT_EQ(Hex(formula.Image()), Hex(expected));
}

TEST(FormulaRefTest, KindsZeroAndTheDeletedFormsReadAsDeleted) {
  struct Case {
    uint8_t columnKind;
    uint8_t rowKind;
    bool deleted;
  };
  // The column and row kinds are numbered differently: 4 is a deleted column but a live row index.
  // The table holds both uses of 4, so a test that applied one threshold to both directions would
  // fail here.
  const Case kCases[] = {
      {kColumnAbsolute, kRowAbsolute, false}, {kColumnBracket, kRowIndex, false},
      {kColumnRelative, kRowBracket, false},  {kColumnDeletedAbsolute, kRowAbsolute, true},
      {kColumnDeletedBracket, kRowRelative, true}, {kColumnRelative, kRowDeletedAbsolute, true},
      {kColumnRelative, kRowDeletedIndex, true},   {0, kRowRelative, true},
      {kColumnRelative, 0, true},
  };
  for (const Case& c : kCases) {
    const FormulaRef ref{1, 1, c.columnKind, c.rowKind};
    // The casts to int make the kinds print as numbers, since a uint8_t would be streamed as a
    // character.
    EXPECT_EQ(ref.IsDeleted(), c.deleted) << int(c.columnKind) << "/" << int(c.rowKind);
  }
}

// A token list with every operand kind, ending in the 0 word. The positions
// of the reference records are noted as they are appended.
struct EveryKind {
  std::vector<uint16_t> words = {kTokenFormulaKindEquals};
  std::vector<int32_t> references;  // code positions of 1031, 1032, 1034, 1035
  std::vector<int32_t> tokens;      // code position of every token

  // Here() has to be taken before the code word is pushed, so that the noted position is that of
  // the code and not of its operand. The other appends keep the same order.
  void String(uint16_t code, const std::u16string& text) {
    tokens.push_back(Here());
    words.push_back(code);
    AppendCountedString(words, text.data(), static_cast<int32_t>(text.size()));
  }
  void Plain(uint16_t code) {
    tokens.push_back(Here());
    words.push_back(code);
  }
  int32_t Here() const { return static_cast<int32_t>(words.size()); }

  EveryKind() {
    Plain(static_cast<uint16_t>(kTokenFirstFunction + 16));
    Plain(kTokenOpenParenthesis);
    String(kTokenText, u"ab");
    Plain(kTokenSeparator);
    tokens.push_back(Here());
    words.push_back(kTokenNumber);
    AppendNumber(words, 1.5);
    Plain(kTokenSeparator);
    tokens.push_back(Here());
    words.push_back(kTokenDate);
    // This count of seconds does not fit in 32 bits, so a date that is cut to four bytes on the
    // way cannot come back equal.
    AppendDate(words, 63745056000);
    tokens.push_back(Here());
    words.push_back(kTokenTime);
    AppendTime(words, 45296);
    Plain(kTokenCloseParenthesis);
    Plain(kTokenMultiply);
    String(kTokenUnresolvedName, u"x");
    String(kTokenHostMethod, u"Proc");
    String(kTokenInterprocessVariable, u"ip");
    String(kTokenProcessVariable, u"Qty");
    tokens.push_back(Here());
    words.insert(words.end(), {kTokenHostField, 3, 7});
    String(kTokenHostMethodByName, u"M");
    String(kTokenNamedCell, u"Total");
    String(kTokenUnderscoreName, u"_u");
    tokens.push_back(Here());
    // An area name and a cell name are two counted strings in a row, which String cannot append.
    // The token has 6 words: the code, 2 with Q and 1, then 1 with T.
    words.insert(words.end(), {kTokenAreaNamedCell, 2, u'Q', u'1', 1, u'T'});
    // The position goes into references first, and Plain or String then notes the same one in
    // tokens. The reference test relies on finding each entry of references in tokens.
    references.push_back(Here());
    Plain(kTokenCellReference);
    AppendFormulaRef(words, {1, 2, kColumnAbsolute, kRowAbsolute});
    references.push_back(Here());
    Plain(kTokenRangeReference);
    AppendFormulaRef(words, {3, 4, kColumnRelative, kRowRelative});
    AppendFormulaRef(words, {5, 6, kColumnBracket, kRowBracket});
    references.push_back(Here());
    String(kTokenAreaCellReference, u"Q1");
    AppendFormulaRef(words, {7, 78, kColumnAbsolute, kRowIndex});
    references.push_back(Here());
    String(kTokenAreaRangeReference, u"Q1");
    AppendFormulaRef(words, {2, 3, kColumnAbsolute, kRowAbsolute});
    AppendFormulaRef(words, {3, 4, kColumnAbsolute, kRowAbsolute});
    Plain(kTokenTrue);
    Plain(1536);  // host command 1
    Plain(kTokenEnd);
  }
};

TEST(CompiledFormulaWalk, SkipsEveryOperandKindAndLandsOnTheEndWord) {
  const EveryKind list;
  const CompiledFormula formula(list.words, std::vector<int16_t>{kProgramEnd});
  std::vector<int32_t> walked;
  int32_t position = 1;
  // TokenWord also answers 0 outside the list, so the loop ends even if a wrong length carries it
  // past the end word. The check of position against T - 1 below tells the two endings apart.
  while (formula.TokenWord(position) != kTokenEnd) {
    walked.push_back(position);
    const int32_t words = formula.TokenWords(position);
    // A length of 0 would leave position where it is and repeat the loop forever, so the test has
    // to stop here.
    ASSERT_GT(words, 0) << "at " << position;
    position += words;
  }
  // The loop leaves before noting the end word, while EveryKind counts it as a token, so it is
  // added to make the lists comparable.
  walked.push_back(position);
  EXPECT_EQ(walked, list.tokens);
  EXPECT_EQ(position, formula.TokenWordCount() - 1);
  // The indices count tokens, not words: entry 4 is the number, 6 the date, 7 the time and 10 the
  // name x. Adding 1 steps over the code word to the operand.
  EXPECT_EQ(formula.Number(list.tokens[4] + 1), 1.5);
  EXPECT_EQ(formula.Date(list.tokens[6] + 1), 63745056000);
  EXPECT_EQ(formula.Time(list.tokens[7] + 1), 45296);
  EXPECT_EQ(formula.String(list.tokens[10] + 1), u"x");
}

TEST(CompiledFormulaWalk, NextFormulaReferenceAnswersTheRecordsBehindTheAreaNames) {
  const EveryKind list;
  const CompiledFormula formula(list.words, std::vector<int16_t>{kProgramEnd});
  struct Expected {
    uint16_t code;
    FormulaRef first;
    FormulaRef second;
  };
  const Expected kExpected[] = {
      {kTokenCellReference, {1, 2, kColumnAbsolute, kRowAbsolute}, {}},
      {kTokenRangeReference,
       {3, 4, kColumnRelative, kRowRelative},
       {5, 6, kColumnBracket, kRowBracket}},
      {kTokenAreaCellReference, {7, 78, kColumnAbsolute, kRowIndex}, {}},
      {kTokenAreaRangeReference,
       {2, 3, kColumnAbsolute, kRowAbsolute},
       {3, 4, kColumnAbsolute, kRowAbsolute}},
  };
  // The cursor is set once and carried through all the calls, so each search begins where the last
  // one stopped. The first has to pass the strings, the number and both named cell tokens before
  // it meets a reference.
  int32_t cursor = 1;
  for (size_t i = 0; i < std::size(kExpected); ++i) {
    uint16_t code = 0;
    int32_t first = -1;
    int32_t second = -1;
    ASSERT_TRUE(formula.NextFormulaReference(cursor, code, first, second)) << i;
    EXPECT_EQ(code, kExpected[i].code);
    EXPECT_EQ(formula.Ref(first), kExpected[i].first) << i;
    // An empty second record has column kind 0, which marks the single cell references here. For
    // those the call must overwrite the -1 in second with 0.
    if (kExpected[i].second.columnKind == 0) {
      EXPECT_EQ(second, 0);
    } else {
      EXPECT_EQ(formula.Ref(second), kExpected[i].second) << i;
    }
    // The cursor stands behind the token: at the next token's code.
    const auto at = std::find(list.tokens.begin(), list.tokens.end(), list.references[i]);
    ASSERT_NE(at, list.tokens.end());
    // The entry at + 1 exists even for the last reference, because EveryKind appends three more
    // tokens behind it.
    EXPECT_EQ(cursor, *(at + 1)) << i;
  }
  uint16_t code = 0;
  int32_t first = 0;
  int32_t second = 0;
  EXPECT_FALSE(formula.NextFormulaReference(cursor, code, first, second));
}

TEST(CompiledFormulaSwap, ReversesEachFieldAtItsWidthAndBack) {
  Bytes image = kSumImage;
  ASSERT_TRUE(SwapFormulaImage(image.data(), image.size(), FormulaImageOrder::kToForeign));
  EXPECT_EQ(Hex(image), Hex(kSumImageSwapped));
  // The way back has to read T, P, the codes and the counts in reversed order before it can find
  // the fields, so it tests more than a repeat of the first call.
  ASSERT_TRUE(SwapFormulaImage(image.data(), image.size(), FormulaImageOrder::kFromForeign));
  EXPECT_EQ(Hex(image), Hex(kSumImage));
}

TEST(CompiledFormulaSwap, NumbersDatesTimesAndTextsSurvive) {
  // =1.5+!date!+?time?&"é"
  std::vector<uint16_t> words = {kTokenFormulaKindEquals, kTokenNumber};
  AppendNumber(words, 1.5);
  words.insert(words.end(), {kTokenPlus, kTokenDate});
  AppendDate(words, 63745056000);
  words.insert(words.end(), {kTokenPlus, kTokenTime});
  AppendTime(words, 45296);
  words.push_back(kTokenAnd);
  const std::u16string text = u"\u00E9";
  words.push_back(kTokenText);
  AppendCountedString(words, text.data(), 1);
  words.push_back(kTokenEnd);
  // The positions used below follow from the words: number code 1 with its value at 2 to 5, plus
  // 6, date code 7 with 8 to 11, plus 12, time code 13 with 14 and 15, the & at 16, text code 17
  // with its length at 18. In bytes the number starts at 4 + 2 x 2 = 8 and the time at 4 + 2 x 14
  // = 32.
  const CompiledFormula original(words, std::vector<int16_t>{1, kProgramEnd});
  Bytes image = original.Image();
  ASSERT_TRUE(SwapFormulaImage(image.data(), image.size(), FormulaImageOrder::kToForeign));
  // The number's eight bytes are reversed as one: 1.5 is 3F F8 00 ... 00.
  const Bytes number(image.begin() + 8, image.begin() + 16);
  EXPECT_EQ(Hex(number), Hex({0x3F, 0xF8, 0, 0, 0, 0, 0, 0}));
  // The time is one 32-bit number: 45296 = 0x0000B0F0.
  const Bytes time(image.begin() + 32, image.begin() + 36);
  EXPECT_EQ(Hex(time), Hex({0x00, 0x00, 0xB0, 0xF0}));

  ASSERT_TRUE(SwapFormulaImage(image.data(), image.size(), FormulaImageOrder::kFromForeign));
  const CompiledFormula back(image);
  EXPECT_EQ(back.Number(2), 1.5);
  EXPECT_EQ(back.Date(8), 63745056000);
  EXPECT_EQ(back.Time(14), 45296);
  EXPECT_EQ(back.String(18), text);
  EXPECT_EQ(Hex(image), Hex(original.Image()));
}

TEST(CompiledFormulaSwap, BlocksThatRunPastTheirEndAreRefusedUntouched) {
  struct Case {
    const char* what;
    Bytes image;
    int32_t firstTokenWords;  // what the walker makes of word 1
  };
  // Apart from the first two cases the sizes agree with T and P, so the refusal must come from the
  // token list itself. In the string case the length is 5 with one word left in the list; in the
  // reference case 3 of the 5 record words are there. The plus in the block without an end word is
  // whole, hence its length of 1.
  const Case kCases[] = {
      {"header cut", {0x01, 0x00, 0x00}, 0},
      {"size not (T + P) x 2 + 4", {0x02, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00}, 0},
      {"string longer than the list",
       {0x04, 0x00, 0x01, 0x00, 0x01, 0x00, 0x03, 0x03, 0x05, 0x00, 0x00, 0x00, 0x18, 0xFC}, 0},
      {"string length word is the last word",
       {0x03, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x04, 0x09, 0x00, 0x18, 0xFC}, 0},
      {"reference record cut",
       {0x05, 0x00, 0x01, 0x00, 0x01, 0x00, 0x07, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x18, 0xFC}, 0},
      {"area name runs over the records",
       {0x05, 0x00, 0x01, 0x00, 0x01, 0x00, 0x0B, 0x04, 0x7F, 0x00, 0x41, 0x00, 0x00, 0x00,
        0x18, 0xFC}, 0},
      {"unknown code", {0x03, 0x00, 0x01, 0x00, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00, 0x18, 0xFC}, 0},
      {"no end word", {0x02, 0x00, 0x01, 0x00, 0x01, 0x00, 0x08, 0x02, 0x18, 0xFC}, 1},
      {"no token list", {0x00, 0x00, 0x01, 0x00, 0x18, 0xFC}, 0},
  };
  for (const Case& c : kCases) {
    for (FormulaImageOrder order : {FormulaImageOrder::kToForeign, FormulaImageOrder::kFromForeign}) {
      // Reversed blocks are refused the same way when read the other way round.
      Bytes image = c.image;
      if (order == FormulaImageOrder::kFromForeign) {
        // Swapping byte pairs is enough to make the foreign form, because the header, codes and
        // lengths that lead to the refusal are 16-bit words. The bound i + 1 leaves the odd third
        // byte of the cut header in place.
        for (size_t i = 0; i + 1 < image.size(); i += 2) std::swap(image[i], image[i + 1]);
      }
      const Bytes before = image;
      // An exact-size heap copy: a read past the end is a sanitizer report.
      std::vector<uint8_t> exact(image);
      EXPECT_FALSE(SwapFormulaImage(exact.data(), exact.size(), order)) << c.what;
      EXPECT_EQ(Hex(exact), Hex(before)) << c.what;
    }
    const CompiledFormula formula(c.image);
    int32_t cursor = 1;
    uint16_t code = 0;
    int32_t first = 0;
    int32_t second = 0;
    // The reading side must cope with the same blocks: the constructor accepts the bytes as they
    // are, and the walk then has to end with false.
    EXPECT_FALSE(formula.NextFormulaReference(cursor, code, first, second)) << c.what;
    EXPECT_EQ(formula.TokenWords(1), c.firstTokenWords) << c.what;
  }
}

}  // namespace
