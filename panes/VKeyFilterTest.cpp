/*
 * Checks which characters the key filters accept at which positions, with no pane involved. The
 * number filters depend on the locale's separators, so a scope object puts chosen separators and
 * an environment of its own in place while filters are made and asked. The other tests cover the
 * character range filter and the answers of a filter that has no mask.
 */
#include "panes/VKeyFilter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/win32/Locale.h"
#include "services/VEnvironment.h"

namespace {

// An environment of its own over the given separators, the previous one
// back at the end.
class LocaleScope {
 public:
  // The separators are set before the environment is made, so that it cannot pick up those of the
  // locale before.
  LocaleScope(const char* thousands, const char* decimal) : previous_(gEnvironment) {
    w32::hooks::SetLocaleInfo(w32::LOCALE_STHOUSAND, thousands);
    w32::hooks::SetLocaleInfo(w32::LOCALE_SDECIMAL, decimal);
    environment_ = std::make_unique<VEnvironment>();
    gEnvironment = environment_.get();
  }
  // The global goes back before the environment is destroyed, so it does not point at a dead one
  // in between.
  ~LocaleScope() {
    gEnvironment = previous_;
    environment_.reset();
    w32::hooks::ResetLocales();
  }

 private:
  VEnvironment* previous_;
  std::unique_ptr<VEnvironment> environment_;
};

// Accepted at positions 0, 1, 2, 3 as '1' and '0'.
std::string AcceptedAtPositions(VKeyFilter& filter, char16_t character) {
  std::string accepted;
  for (int32_t position = 0; position <= 3; ++position) {
    // AcceptChar() takes the character by reference and could replace it, so each position gets a
    // fresh copy.
    char16_t typed = character;
    accepted += filter.AcceptChar(typed, position) ? '1' : '0';
    EXPECT_EQ(typed, character) << "number filters never replace a character";
  }
  return accepted;
}

// In the answers, "1000" means accepted at the start alone, "0111" anywhere but the start. A minus
// is thus a first character for the signed filters, and a separator needs something before it. The
// integer filters refuse the decimal separator. The second locale swaps the two separators, which
// would expose a fixed ',' or '.'.
TEST(VKeyFilterTest, NumberFiltersTakeSignDigitsAndTheLocaleSeparators) {
  struct Row {
    char16_t character;
    const char* signedInteger;
    const char* integer;
    const char* signedNumber;
    const char* number;
  };
  struct Locale {
    const char* name;
    const char* thousands;
    const char* decimal;
    Row rows[6];
  };
  const Locale kLocales[] = {
      {"comma groups, point decimals",
       ",",
       ".",
       {
           {u'-', "1000", "0000", "1000", "0000"},
           {u',', "0111", "0111", "0111", "0111"},
           {u'.', "0000", "0000", "0111", "0111"},
           {u'7', "1111", "1111", "1111", "1111"},
           {u'x', "0000", "0000", "0000", "0000"},
           {u' ', "0000", "0000", "0000", "0000"},
       }},
      {"point groups, comma decimals",
       ".",
       ",",
       {
           {u'-', "1000", "0000", "1000", "0000"},
           {u'.', "0111", "0111", "0111", "0111"},
           {u',', "0000", "0000", "0111", "0111"},
           {u'0', "1111", "1111", "1111", "1111"},
           {u'9', "1111", "1111", "1111", "1111"},
           {u'+', "0000", "0000", "0000", "0000"},
       }},
  };
  for (const Locale& locale : kLocales) {
    // Must come before the filters, which take their separators when they are made.
    LocaleScope scope(locale.thousands, locale.decimal);
    VSignedIntegerFilter signedInteger;
    VIntegerFilter integer;
    VSignedNumberFilter signedNumber;
    VNumberFilter number;
    for (const Row& row : locale.rows) {
      SCOPED_TRACE(std::string(locale.name) + ", character " +
                   std::to_string(static_cast<int>(row.character)));
      EXPECT_EQ(AcceptedAtPositions(signedInteger, row.character), row.signedInteger);
      EXPECT_EQ(AcceptedAtPositions(integer, row.character), row.integer);
      EXPECT_EQ(AcceptedAtPositions(signedNumber, row.character), row.signedNumber);
      EXPECT_EQ(AcceptedAtPositions(number, row.character), row.number);
    }
  }
}

TEST(VKeyFilterTest, SeparatorsAreTakenWhenTheFilterIsMade) {
  // Declared outside the block so that it outlives the scope and its environment.
  std::unique_ptr<VNumberFilter> filter;
  {
    LocaleScope scope(" ", ",");
    filter = std::make_unique<VNumberFilter>();
  }
  // The locale has gone back to "," and "."; the filter keeps its own.
  char16_t space = u' ';
  char16_t comma = u',';
  char16_t point = u'.';
  // Asked at position 1, because separators are refused at the start in any case. A filter that
  // looked at the locale now would refuse the space and accept the point.
  EXPECT_TRUE(filter->AcceptChar(space, 1));
  EXPECT_TRUE(filter->AcceptChar(comma, 1));
  EXPECT_FALSE(filter->AcceptChar(point, 1));
}

// Position -1 is treated like 0: the minus is accepted and the comma refused. No locale needs
// setting up, as a comma is refused at the start whether it is a separator or not.
TEST(VKeyFilterTest, NegativePositionsCountAsTheStart) {
  VSignedNumberFilter filter;
  char16_t minus = u'-';
  char16_t comma = u',';
  EXPECT_TRUE(filter.AcceptChar(minus, -1));
  EXPECT_FALSE(filter.AcceptChar(comma, -1));
}

// Both bounds are included: 'b' and 'e' pass, while their neighbours 'a' and 'f' do not. Position
// 50 shows that the position plays no part.
TEST(VKeyFilterTest, CharRangeTakesItsBoundsAtEveryPosition) {
  struct Case {
    char16_t character;
    bool accepted;
  };
  const Case kCases[] = {{u'b', true}, {u'e', true}, {u'c', true}, {u'a', false}, {u'f', false}};
  VCharRangeFilter filter(u'b', u'e');
  for (const Case& c : kCases) {
    for (int32_t position : {0, 1, 50}) {
      char16_t typed = c.character;
      EXPECT_EQ(filter.AcceptChar(typed, position), c.accepted)
          << static_cast<char>(c.character) << " at " << position;
    }
  }
}

// A null mask text is how a filter says it has no mask. The searches for an editable position then
// leave the position as it was, here 5 in both directions.
TEST(VKeyFilterTest, FiltersWithoutMaskHaveNoMaskAndTheUnderscorePlaceholder) {
  VIntegerFilter filter;
  EXPECT_EQ(filter.GetMaskText(), nullptr);
  EXPECT_EQ(filter.PlaceholderAt(0), u'_');
  EXPECT_EQ(filter.PlaceholderAt(40), u'_');
  int32_t position = 5;
  filter.NextEditablePosition(position);
  EXPECT_EQ(position, 5);
  filter.PreviousEditablePosition(position);
  EXPECT_EQ(position, 5);
}

}  // namespace
