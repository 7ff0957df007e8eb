#include "panes/VEntryMaskFilter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"

namespace ventry_mask_filter_test {

namespace {

std::u16string Text(VString& string) {
  std::u16string text;
  for (int32_t position = 1; position <= string.GetLength(); ++position) {
    text.push_back(string.GetCharAt(position));
  }
  return text;
}

void SetText(VString& string, const std::u16string& text) {
  string.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
}

std::unique_ptr<VEntryMaskFilter> MakeMask(const std::u16string& mask) {
  VUniHandleString text;
  SetText(text, mask);
  return std::make_unique<VEntryMaskFilter>(text);
}

// The runs as "L0-0 F1-3 ...": L literal, F field.
std::string Runs(const VEntryMaskFilter& filter) {
  std::string runs;
  for (int32_t i = 0; i < filter.GetItemCount(); ++i) {
    const VMaskItem& item = filter.GetItem(i);
    if (!runs.empty()) runs += ' ';
    runs += item.IsLiteral() ? 'L' : 'F';
    runs += std::to_string(item.GetFirst()) + '-' + std::to_string(item.GetLast());
  }
  return runs;
}

// The characters among probe that the filter takes at position.
std::u16string Accepted(VEntryMaskFilter& filter, int32_t position, const std::u16string& probe) {
  std::u16string accepted;
  for (char16_t character : probe) {
    char16_t typed = character;
    if (filter.AcceptChar(typed, position)) accepted.push_back(typed);
  }
  return accepted;
}

// Runs cover positions 0, 1, 2, ... in order without gaps and match the
// mask text: literals show their own characters, fields their placeholder.
void ExpectRunsInStepWithMaskText(VEntryMaskFilter& filter) {
  VString& maskText = *filter.GetMaskText();
  const int32_t length = maskText.GetLength();
  ASSERT_LE(length, VEntryMaskFilter::kMaxMaskTextLength);
  if (length == 0) return;
  int32_t next = 0;
  for (int32_t i = 0; i < filter.GetItemCount(); ++i) {
    const VMaskItem& item = filter.GetItem(i);
    ASSERT_EQ(item.GetFirst(), next);
    ASSERT_LE(item.GetFirst(), item.GetLast());
    if (!item.IsLiteral()) {
      const auto& field = static_cast<const VMaskField&>(item);
      for (int32_t p = item.GetFirst(); p <= item.GetLast(); ++p) {
        EXPECT_EQ(maskText.GetCharAt(p + 1), field.GetPlaceholder()) << "position " << p;
      }
    }
    next = item.GetLast() + 1;
  }
  EXPECT_EQ(next, length);
}

const std::u16string kProbe = u"09azAZ-x*F_ \"BG";

TEST(VEntryMaskFilterTest, ParserTable) {
  struct Case {
    std::u16string mask;
    std::u16string maskText;
    std::string runs;
    int32_t probePosition;
    std::u16string acceptedThere;  // of kProbe
  };
  const Case kCases[] = {
      {u"(###) ###-####", u"(___) ___-____", "L0-0 F1-3 L4-5 F6-8 L9-9 F10-13", 1, kProbe},
      {u"(###) ###-####", u"(___) ___-____", "L0-0 F1-3 L4-5 F6-8 L9-9 F10-13", 4, u""},
      {u"(###) ###-####", u"(___) ___-____", "L0-0 F1-3 L4-5 F6-8 L9-9 F10-13", 14, u""},
      {u"&9###", u"___", "F0-2", 2, u"09"},
      {u"###", u"___", "F0-2", 0, kProbe},
      {u"!*&\"A-F;x\"##", u"**", "F0-1", 1, u"AxFB"},
      {u"&@#", u"_", "F0-0", 0, u"09azAZxFBG"},
      {u"&A#", u"_", "F0-0", 0, u"AZFBG"},
      {u"&a#", u"_", "F0-0", 0, u"azAZxFBG"},
      // An unknown class character keeps the class that was current.
      {u"&9&Q#", u"_", "F0-0", 0, u"09"},
      {u"~9#-&a#", u"_-_", "F0-0 L1-1 F2-2", 2, u"azAZxFBG"},
      // A set cut by the end of the mask still counts its pending element.
      {u"##&\"a;0-9", u"__", "F0-1", 1, kProbe},
      {u"&\"a;0-9#", u"", "F0-2147483647", 0, u"09a"},
      // "@" ends a literal run and starts the next.
      {u"ab@c#", u"ab@c_", "L0-1 L2-3 F4-4", 4, kProbe},
      // A quotation mark outside a set is a literal of its own.
      {u"\"x#", u"\"x_", "L0-1 F2-2", 2, kProbe},
      // No run at all: one field over every position, no mask text.
      {u"&9", u"", "F0-2147483647", 500, u"09"},
      {u"", u"", "F0-2147483647", 0, kProbe},
      // Markers at the end mean nothing.
      {u"##&", u"__", "F0-1", 0, kProbe},
      {u"##~", u"__", "F0-1", 0, kProbe},
      {u"##!", u"__", "F0-1", 1, kProbe},
      {u"&\"A-", u"", "F0-2147483647", 0, u"A"},
      {u"&\"", u"", "F0-2147483647", 0, u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.mask.begin(), c.mask.end()));
    auto filter = MakeMask(c.mask);
    ASSERT_NE(filter->GetMaskText(), nullptr);
    EXPECT_EQ(Text(*filter->GetMaskText()), c.maskText);
    EXPECT_EQ(Runs(*filter), c.runs);
    EXPECT_EQ(Accepted(*filter, c.probePosition, kProbe), c.acceptedThere);
    ExpectRunsInStepWithMaskText(*filter);
  }
}

TEST(VEntryMaskFilterTest, FieldsKeepThePlaceholderAndMarkOfTheirTime) {
  auto filter = MakeMask(u"!*~9##-&a!.#");
  ASSERT_EQ(Runs(*filter), "F0-1 L2-2 F3-3");
  const auto& first = static_cast<const VMaskField&>(filter->GetItem(0));
  const auto& last = static_cast<const VMaskField&>(filter->GetItem(2));
  EXPECT_EQ(first.GetPlaceholder(), u'*');
  EXPECT_TRUE(first.IsAlternative());
  EXPECT_EQ(last.GetPlaceholder(), u'.');
  EXPECT_FALSE(last.IsAlternative());
  EXPECT_EQ(Text(*filter->GetMaskText()), u"**-.");
  EXPECT_EQ(filter->PlaceholderAt(1), u'*');
  EXPECT_EQ(filter->PlaceholderAt(3), u'.');
  EXPECT_EQ(filter->PlaceholderAt(2), u'_') << "a literal has no placeholder of its own";
  EXPECT_EQ(filter->PlaceholderAt(9), u'_');
}

TEST(VEntryMaskFilterTest, LongMasksStopAtTheRunThatWouldNotFit) {
  struct Case {
    std::u16string mask;
    int32_t maskTextLength;
    int32_t lastFieldEnd;
    int32_t valueLength;  // the field positions
  };
  std::u16string fields300(300, u'#');
  std::u16string pairs;  // "##-" over and over: 3 positions a pair
  while (pairs.size() < 300) pairs += u"##-";
  std::u16string literalThenFields = std::u16string(60, u'x') + u"#####";
  const Case kCases[] = {
      // The mask is read up to 254 characters, and its run cut at 63.
      {fields300, 63, 62, 63},
      // 21 pairs fill 63 positions exactly; the rest is dropped.
      {pairs, 63, 61, 42},
      {literalThenFields, 63, 62, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mask.size());
    auto filter = MakeMask(c.mask);
    VString& maskText = *filter->GetMaskText();
    EXPECT_EQ(maskText.GetLength(), c.maskTextLength);
    ExpectRunsInStepWithMaskText(*filter);
    int32_t lastFieldEnd = -1;
    for (int32_t i = 0; i < filter->GetItemCount(); ++i) {
      if (!filter->GetItem(i).IsLiteral()) lastFieldEnd = filter->GetItem(i).GetLast();
    }
    EXPECT_EQ(lastFieldEnd, c.lastFieldEnd);

    // Shown text and value stay as long as the mask text says.
    VUniHandleString value;
    SetText(value, std::u16string(200, u'7'));
    VUniHandleString shown;
    filter->BuildShownText(value, shown);
    EXPECT_EQ(shown.GetLength(), c.maskTextLength);
    VUniHandleString back;
    filter->ExtractValue(shown, back);
    EXPECT_EQ(back.GetLength(), c.valueLength);
  }
}

TEST(VEntryMaskFilterTest, MasksAreReadUpTo254Characters) {
  std::u16string classes;
  for (int32_t i = 0; i < 127; ++i) classes += u"&9";
  // 254 characters of classes: the field after them is cut off, which
  // leaves a mask that makes no run.
  auto cut = MakeMask(classes + u"#");
  EXPECT_EQ(Text(*cut->GetMaskText()), u"");
  EXPECT_EQ(Runs(*cut), "F0-2147483647");
  // One class fewer, and the field fits.
  auto fits = MakeMask(classes.substr(2) + u"#");
  EXPECT_EQ(Text(*fits->GetMaskText()), u"_");
  EXPECT_EQ(Accepted(*fits, 0, kProbe), u"09");
}

TEST(VEntryMaskFilterTest, EditablePositionsSkipLiterals) {
  auto filter = MakeMask(u"(###) ###-####");
  struct Case {
    int32_t from;
    int32_t next;
    int32_t previous;
  };
  const Case kCases[] = {
      {-1, 1, -1}, {0, 1, -1}, {1, 1, 1},  {3, 3, 3},    {4, 6, 3},
      {5, 6, 3},   {9, 10, 8}, {13, 13, 13}, {14, -1, 13}, {99, -1, 13},
  };
  for (const Case& c : kCases) {
    int32_t next = c.from;
    filter->NextEditablePosition(next);
    EXPECT_EQ(next, c.next) << "next from " << c.from;
    int32_t previous = c.from;
    filter->PreviousEditablePosition(previous);
    EXPECT_EQ(previous, c.previous) << "previous from " << c.from;
  }

  // Without a mask text there is no editable position to move to.
  auto plain = MakeMask(u"&9");
  int32_t position = 3;
  plain->NextEditablePosition(position);
  EXPECT_EQ(position, -1);
  position = 3;
  plain->PreviousEditablePosition(position);
  EXPECT_EQ(position, -1);
}

TEST(VEntryMaskFilterTest, ShownTextAndValueConversions) {
  struct Case {
    std::u16string mask;
    std::u16string value;
    std::u16string shown;
  };
  // From a value to the shown text.
  const Case kToShown[] = {
      {u"##-##", u"1234", u"12-34"},
      {u"##-##", u"12", u"12-__"},
      {u"##-##", u"123456", u"12-34"},
      {u"##-##", u"", u"__-__"},
      // A rejected character becomes the placeholder and is used up.
      {u"&9##-##", u"1a34", u"1_-34"},
      {u"(###) ###-####", u"1234567890", u"(123) 456-7890"},
      // Without a mask text the value's own length counts; rejected
      // characters show nothing (no placeholder).
      {u"&9", u"1a2", u"12"},
      {u"", u"abc", u"abc"},
  };
  for (const Case& c : kToShown) {
    SCOPED_TRACE(std::string(c.mask.begin(), c.mask.end()));
    auto filter = MakeMask(c.mask);
    VUniHandleString value;
    SetText(value, c.value);
    VUniStr255 shown;
    SetText(shown, u"left over");
    filter->BuildShownText(value, shown);
    EXPECT_EQ(Text(shown), c.shown);
  }

  // From a shown text to the value.
  const Case kToValue[] = {
      {u"##-##", u"1_3_", u"1_-3_"},
      {u"##-##", u"1234", u"12-34"},
      {u"(###) ###-####", u"1234567890", u"(123) 456-7890"},
      // A shown text cut short gives what it has.
      {u"##-##", u"12", u"12-"},
      {u"&9", u"1a2", u"1a2"},
  };
  for (const Case& c : kToValue) {
    SCOPED_TRACE(std::string(c.mask.begin(), c.mask.end()));
    auto filter = MakeMask(c.mask);
    VUniHandleString shown;
    SetText(shown, c.shown);
    VUniStr255 value;
    SetText(value, u"left over");
    filter->ExtractValue(shown, value);
    EXPECT_EQ(Text(value), c.value);
  }
}

TEST(VEntryMaskFilterTest, ParsingAgainReplacesTheRuns) {
  auto filter = MakeMask(u"(###) ###-####");
  VUniStr255 mask;
  SetText(mask, u"##");
  filter->ParseMask(mask);
  EXPECT_EQ(Runs(*filter), "F0-1");
  EXPECT_EQ(Text(*filter->GetMaskText()), u"__");
}

TEST(VEntryMaskFilterTest, MasksInTheMacCharacterSetReadTheSame) {
  VMacHandleString mask;
  mask.SetFromMacCString("(##)");
  VEntryMaskFilter filter(mask);
  EXPECT_EQ(Runs(filter), "L0-0 F1-2 L3-3");
  EXPECT_EQ(Text(*filter.GetMaskText()), u"(__)");
}

}  // namespace

}  // namespace ventry_mask_filter_test
