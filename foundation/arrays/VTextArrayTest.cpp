/*
 * Checks the array of owned strings: its stream form, sorting and searching, setters, getters and
 * the ownership of each string. PutTexts and TextsOf turn lists of plain strings into elements and
 * back, with "-" standing for an empty element, so most tests read as a list before and a list
 * after. Strings made by NewText are handed over with SetOwnedAt or AppendOwned and then belong to
 * the array. Where it matters which string object is stored, the tests compare pointers or typeid
 * instead of text.
 */
#include "foundation/arrays/VTextArray.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "foundation/arrays/ArrayTestSupportPrivate.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarValues.h"

namespace vtext_array_test {

namespace {

using namespace arraytest;
using Texts = std::vector<std::string>;

// ASCII is the same in every character set, so it is set without conversion.
void PutAscii(VString& text, std::string_view ascii) {
  if (text.IsUnicode()) {
    // Each byte is widened to one 16-bit unit, which gives the right character only for ASCII.
    const std::u16string units(ascii.begin(), ascii.end());
    text.SetFromUniChars(units.data(), 0, static_cast<int32_t>(units.size()));
    return;
  }
  text.SetFromChars8(reinterpret_cast<const uint8_t*>(ascii.data()), 0,
                     static_cast<int32_t>(ascii.size()), kOwnCharset);
}

template <typename Text>
Text* NewText(std::string_view ascii) {
  // The caller owns the new string until it hands it to an array or deletes it.
  auto* text = new Text();
  PutAscii(*text, ascii);
  return text;
}

std::string Ascii(VString& text) {
  // Going through a UTF-16 string lets one loop read 8-bit and Unicode strings alike. Characters
  // are numbered from 1.
  VUniStr255 units;
  units.Assign(text);
  std::string ascii;
  for (int32_t i = 1; i <= units.GetLength(); ++i) ascii.push_back(static_cast<char>(units.GetCharAt(i)));
  return ascii;
}

// The elements as text; an empty element is "-".
Texts TextsOf(VTextArray& array) {
  Texts texts;
  for (int32_t i = 1; i <= array.Count(); ++i) {
    VString* element = array.ElementAt(i);
    texts.push_back(element ? Ascii(*element) : "-");
  }
  return texts;
}

// UTF-16 strings of the texts; "-" leaves an element empty.
void PutTexts(VTextArray& array, const Texts& texts) {
  // Elements already there are replaced one by one, and storing null deletes the old string.
  // SetOwnedAt does not re-sort, so tests that need order call SetSorted or Sort afterwards.
  array.SetCount(static_cast<int32_t>(texts.size()), false);
  for (size_t i = 0; i < texts.size(); ++i) {
    const auto position = static_cast<int32_t>(i + 1);
    if (texts[i] == "-") {
      array.SetOwnedAt(nullptr, position);
      continue;
    }
    array.SetOwnedAt(NewText<VUniStr255>(texts[i]), position);
  }
}

// --- Stream ------------------------------------------------------------------

const Bytes kThreeElements = Join({
    Be32(107), Be32(3),
    Be32(kMacFixedStorage), Be32(2), Be32(kMacCharset), {'a', 'b', 0},
    Be32(0x4E554C4C),
    Be32(kUniHandleStorage), Be32(1), Be32(kUnicodeCharset), {0, 'c', 0, 0},
});

// Each string is its storage code, length and charset, then its characters and a terminator: one
// zero byte after the Mac "ab", two after the UTF-16 "c". The empty element is its code alone.
TEST(VTextArrayStream, WritesEachStringAfterItsStorageKind) {
  VTextArray array(3);
  array.SetOwnedAt(NewText<VMacStr255>("ab"), 1);
  array.SetOwnedAt(NewText<VUniHandleString>("c"), 3);
  EXPECT_EQ(Written(array, kValueStreamTag), kThreeElements);
  // A detached element is empty and written as such.
  std::unique_ptr<VString> detached(array.Detach(1));
  EXPECT_EQ(Ascii(*detached), "ab");
  // With tag 0 the leading kind 107 is left out and the image starts at the count.
  EXPECT_EQ(Written(array, 0),
            Join({Be32(3), Be32(0x4E554C4C), Be32(0x4E554C4C), Be32(kUniHandleStorage), Be32(1),
                  Be32(kUnicodeCharset), {0, 'c', 0, 0}}));
}

TEST(VTextArrayStream, ReadingMakesStringsOfTheStoredKinds) {
  // Skips the four bytes of the kind, since ReadFrom begins at the count.
  Reader reader(Bytes(kThreeElements.begin() + 4, kThreeElements.end()));
  VTextArray array;
  // Four old elements against three in the stream show that the count shrinks and no old text
  // survives.
  PutTexts(array, {"old", "old", "old", "old"});
  EXPECT_EQ(array.ReadFrom(reader.stream(), 0), kStreamOK);
  EXPECT_EQ(TextsOf(array), (Texts{"ab", "-", "c"}));
  EXPECT_EQ(array.ElementAt(1)->GetStorageKind(), kMacFixedStorage);
  EXPECT_EQ(array.ElementAt(3)->GetStorageKind(), kUniHandleStorage);
}

TEST(VTextArrayStream, ACodeThatNamesNoStorageLeavesTheElementEmpty) {
  // The codes 99 and -1 have no text behind them, so the reader must take just four bytes for each
  // to find the third element.
  Reader reader(Join({Be32(3), Be32(99), Be32(-1), Be32(kWinFixedStorage), Be32(1),
                      Be32(kWindowsCharset), {'z', 0}}));
  VTextArray array;
  PutTexts(array, {"x", "y", "w"});
  EXPECT_EQ(array.ReadFrom(reader.stream(), 0), kStreamOK);
  EXPECT_EQ(TextsOf(array), (Texts{"-", "-", "z"}));
  EXPECT_EQ(array.ElementAt(3)->GetStorageKind(), kWinFixedStorage);
}

TEST(VTextArrayStream, AHostileCountIsRefusedWithoutAllocating) {
  VTextArray array;
  PutTexts(array, {"x"});
  // 0x40000000 elements would need at least 4 GiB at four bytes each, but only four bytes follow
  // the count.
  Reader reader(Join({Be32(0x40000000), Be32(0x4E554C4C)}));
  const uint64_t attempts = w32::hooks::AllocationAttempts();
  EXPECT_EQ(array.ReadFrom(reader.stream(), 0), kStreamEndOfData);
  // The number of attempts is unchanged, so the count was refused before any memory was asked for,
  // and the old element is still there.
  EXPECT_EQ(w32::hooks::AllocationAttempts(), attempts);
  EXPECT_EQ(TextsOf(array), (Texts{"x"}));
}

// Past a corrupt charset there is no telling where the next element starts:
// the whole array is refused, and nothing read before it is kept. A text too
// long for its string is skipped and the rest still reads.
TEST(VTextArrayStream, AStringThatLosesTheStepRefusesTheWholeArray) {
  const Bytes first = Join({Be32(kMacFixedStorage), Be32(1), Be32(kMacCharset), {'a', 0}});
  // Read out of step, these characters would pass for an empty element.
  const Bytes corrupt = Join({Be32(kMacHandleStorage), Be32(3), Be32(7), Be32(0x4E554C4C)});
  // 300 characters and a terminator make 301 bytes. The charset is Mac, so each character takes
  // one byte although the string that receives them is UTF-16.
  const Bytes tooLong = Join({Be32(kUniFixedStorage), Be32(300), Be32(kMacCharset), Bytes(301, 'x')});
  struct Case {
    const char* name;
    Bytes elements;
    int32_t status;
    Texts texts;
  };
  // The corrupt charset and the cut end lose even the good first element. The text that is too
  // long leaves an empty string, not an empty element, and the reader goes on to "a". The last
  // image ends after a length of 5, before any charset.
  const Case kCases[] = {
      {"corrupt charset", Join({Be32(3), first, corrupt, first}), kStreamEndOfData, {}},
      {"text past the capacity", Join({Be32(2), tooLong, first}), kStreamOK, {"", "a"}},
      {"cut short", Join({Be32(2), first, Be32(kMacFixedStorage), Be32(5)}), kStreamEndOfData, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Reader reader(c.elements);
    VTextArray array;
    PutTexts(array, {"old"});
    EXPECT_EQ(array.ReadFrom(reader.stream(), 0), c.status);
    EXPECT_EQ(reader.stream().GetStatus(), c.status);
    EXPECT_EQ(TextsOf(array), c.texts);
  }
}

// --- Order and search --------------------------------------------------------

TEST(VTextArrayOrder, EmptyElementsSortFirstAndCaseIsIgnored) {
  VTextArray array;
  PutTexts(array, {"b", "-", "A", "c", "-"});
  // "A" is at position 3 both before and after the ascending sort, so the current position is
  // expected to stay 3.
  array.SetCurrent(3);
  array.Sort(false);
  EXPECT_EQ(TextsOf(array), (Texts{"-", "-", "A", "b", "c"}));
  EXPECT_EQ(array.GetCurrent(), 3);
  // Descending order also turns the empty elements round, from the front to the end.
  array.Sort(true);
  EXPECT_EQ(TextsOf(array), (Texts{"c", "b", "A", "-", "-"}));
}

TEST(VTextArrayOrder, FindsByComparisonKindInTheTextSense) {
  struct Case {
    const char* name;
    Texts texts;
    int32_t from;
    bool forward;
    int32_t kind;
    int32_t want;
  };
  // The element is judged against "m", so kind 1 finds "z". Going backward from 3 with kind -2
  // passes "q" and stops at the equal "m". Kind 9 has no test to meet and takes its start,
  // position 2.
  const Case kCases[] = {
      {"equal", {"a", "z", "m"}, 1, true, 0, 3},
      {"equal, ignoring case", {"a", "z", "M"}, 1, true, 0, 3},
      {"greater", {"a", "z", "m"}, 1, true, 1, 2},
      {"greater or equal", {"a", "m", "z"}, 1, true, 2, 2},
      {"smaller", {"a", "z", "m"}, 1, true, -1, 1},
      {"smaller or equal, backward", {"z", "m", "q"}, 3, false, -2, 2},
      {"an empty element counts as smaller", {"z", "-", "a"}, 1, true, -1, 2},
      {"an empty element is never equal or greater", {"-", "z"}, 1, true, 1, 2},
      {"another kind takes the start", {"a", "z"}, 2, true, 9, 2},
      {"none", {"a", "z"}, 1, true, 0, -1},
      {"from outside", {"a", "z"}, 3, false, 0, -1},
  };
  VUniStr255 m;
  PutAscii(m, "m");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VTextArray array;
    PutTexts(array, c.texts);
    EXPECT_EQ(array.Find(m, c.from, c.forward, c.kind), c.want);
    // A value that is already a string goes straight to Find, so both calls must agree.
    EXPECT_EQ(array.FindValue(m, c.from, c.forward, c.kind), c.want);
  }
}

TEST(VTextArrayOrder, ASortedArrayBisects) {
  VTextArray array;
  PutTexts(array, {"pear", "-", "apple", "fig", "kiwi"});
  array.SetSorted(true);
  EXPECT_EQ(TextsOf(array), (Texts{"-", "apple", "fig", "kiwi", "pear"}));
  VUniStr255 fig;
  PutAscii(fig, "FIG");
  // A search from 1, forward, for an equal text takes the bisecting path, and "FIG" matches "fig"
  // because case is ignored.
  EXPECT_EQ(array.Find(fig, 1, true, 0), 3);
  EXPECT_EQ(array.BinarySearch(fig), 3);
  VUniStr255 plum;
  PutAscii(plum, "plum");
  EXPECT_EQ(array.BinarySearch(plum), -1);
  // A number is searched as its text.
  VLong number(0);
  EXPECT_EQ(array.FindValue(number, 1, true, 0), -1);

  // The bisection passes over a run of empty elements at the start.
  VTextArray withEmpty;
  // The first probe hits the empty third element, which counts as smaller and moves the search
  // right; the next meets "a" and the last finds "b" at 5.
  PutTexts(withEmpty, {"-", "-", "-", "a", "b"});
  withEmpty.SetSorted(true);
  VUniStr255 b;
  PutAscii(b, "b");
  EXPECT_EQ(withEmpty.Find(b, 1, true, 0), 5);
  EXPECT_EQ(withEmpty.BinarySearch(b), 5);
}

TEST(VTextArrayOrder, SetFromStringKeepsASortedArraySorted) {
  VTextArray array;
  PutTexts(array, {"b", "d", "f"});
  array.SetSorted(true);
  VUniStr255 e;
  PutAscii(e, "e");
  // "b" becomes "e" in place, and the sort that follows moves it behind "d".
  array.SetFromString(e, 1);
  EXPECT_EQ(TextsOf(array), (Texts{"d", "e", "f"}));
  // The answer is 4 although "f" holds position 4 after the sort, so it must not be read as the
  // place where the new text ended up.
  EXPECT_EQ(array.AppendText(e, false), 4);
  EXPECT_EQ(TextsOf(array), (Texts{"d", "e", "e", "f"}));
  // A number set into an empty element does not re-sort: the new string
  // stays where the empty element was.
  delete array.Detach(4);
  // Position 4 was just emptied, so SetLong creates a string there and takes the path that does
  // not re-sort.
  array.SetLong(5, 4);
  EXPECT_EQ(typeid(*array.ElementAt(4)), typeid(VUniStr31));
  EXPECT_EQ(Ascii(*array.ElementAt(1)), "d");
}

// --- Setters -----------------------------------------------------------------

TEST(VTextArraySet, AnEmptyElementGetsANewStringOfTheSettersClass) {
  VLong number(3);
  // SetFromString clones its source into an empty element, so the class expected in that row is
  // the source's own VUniStr63.
  VUniStr63 source;
  PutAscii(source, "text");
  struct Case {
    const char* name;
    std::function<void(VTextArray&)> set;
    // Held by reference because a type_info cannot be copied.
    const std::type_info& want;
  };
  const Case kCases[] = {
      {"boolean", [](VTextArray& a) { a.SetBoolean(true, 1); }, typeid(VUniStr31)},
      {"short", [](VTextArray& a) { a.SetShort(1, 1); }, typeid(VUniStr31)},
      {"long", [](VTextArray& a) { a.SetLong(42, 1); }, typeid(VUniStr31)},
      {"real", [](VTextArray& a) { a.SetReal(2.5, 1); }, typeid(VUniStr80)},
      {"time", [](VTextArray& a) { a.SetTime(60, 1); }, typeid(VUniStr80)},
      {"date", [](VTextArray& a) { a.SetDate(VDateRecord{1, 1, 2000}, 1); }, typeid(VUniStr80)},
      {"value", [&](VTextArray& a) { a.AssignFromValue(number, 1); }, typeid(VUniStr80)},
      {"assign", [&](VTextArray& a) { a.AssignFrom(number, 1); }, typeid(VUniHandleString)},
      {"string", [&](VTextArray& a) { a.SetFromString(source, 1); }, typeid(VUniStr63)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VTextArray array(2);
    c.set(array);
    VString* element = array.ElementAt(1);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(typeid(*element), c.want);
    // The neighbour stays empty: a setter creates a string only at its own index.
    EXPECT_EQ(array.ElementAt(2), nullptr);
    // A present element keeps its class.
    c.set(array);
    // The second call must write into the string that the first one created, so the pointer is the
    // same.
    EXPECT_EQ(array.ElementAt(1), element);
  }
}

TEST(VTextArraySet, ATextTooLongForTheElementReplacesIt) {
  // Forty characters are more than a VUniStr31 holds, while a handle string can grow to take them.
  const std::string forty(40, 'x');
  auto* longText = NewText<VUniHandleString>(forty);
  VTextArray array(2);
  array.SetOwnedAt(NewText<VUniStr31>("short"), 1);
  auto* handleElement = NewText<VUniHandleString>("short");
  array.SetOwnedAt(handleElement, 2);

  array.SetFromString(*longText, 1);
  EXPECT_EQ(typeid(*array.ElementAt(1)), typeid(VUniHandleString));
  // The array stores a clone, so longText still belongs to the test, which deletes it at the end.
  EXPECT_NE(array.ElementAt(1), longText);
  EXPECT_EQ(Ascii(*array.ElementAt(1)), forty);

  array.SetFromString(*longText, 2);
  // The handle string had room, so the object itself stays and only its text changes.
  EXPECT_EQ(array.ElementAt(2), handleElement);
  EXPECT_EQ(Ascii(*array.ElementAt(2)), forty);

  // A text that fits goes into the element it has.
  VString* fixed = NewText<VMacStr15>("abc");
  array.SetOwnedAt(fixed, 1);
  // Four characters fit the VMacStr15, so the element stays a Mac string although the source is
  // UTF-16.
  VUniStr4 fits;
  PutAscii(fits, "defg");
  array.SetFromString(fits, 1);
  EXPECT_EQ(array.ElementAt(1), fixed);
  EXPECT_EQ(Ascii(*fixed), "defg");
  // Given its own text, an element keeps it.
  array.SetFromString(*fixed, 1);
  EXPECT_EQ(Ascii(*array.ElementAt(1)), "defg");
  delete longText;
}

TEST(VTextArraySet, AnInvalidIndexStoresNothing) {
  VTextArray array(1);
  VUniStr255 text;
  PutAscii(text, "t");
  array.SetFromString(text, 2);
  array.SetLong(1, 0);
  // Index -1 stands for the current element, and with the current position at 0 that is no valid
  // index either.
  array.SetCurrent(0);
  array.SetReal(1.0, -1);
  // The array takes what it is given even when it cannot store it.
  array.SetOwnedAt(NewText<VUniStr255>("lost"), 5);
  // None of the calls created a string, so the single element is still empty.
  EXPECT_EQ(TextsOf(array), (Texts{"-"}));
  EXPECT_EQ(array.Detach(5), nullptr);
}

// --- Getters -----------------------------------------------------------------

// Stands in for a string that reads as numbers.
class NumberText : public VUniStr255 {
 public:
  // The fixed answers differ from getter to getter, so a getter that asked the element for the
  // wrong type would show up.
  bool GetBoolean(int32_t) override { return true; }
  int16_t GetShort(int32_t) override { return 12; }
  int32_t GetLong(int32_t) override { return 1234; }
  int32_t GetTime(int32_t) override { return 60; }
  double GetReal(int32_t) override { return 2.5; }
  VDateRecord& GetDate(VDateRecord& date, int32_t) override {
    date = VDateRecord{2, 3, 2004};
    return date;
  }
};

TEST(VTextArrayGet, GettersAskTheElementAndAnEmptyOneIsZero) {
  VTextArray array(2);
  array.SetOwnedAt(new NumberText(), 1);
  struct Case {
    int32_t index;
    bool wantBoolean;
    int32_t wantLong;
    double wantReal;
    int16_t wantYear;
  };
  // Index 2 is an empty element and index 3 lies past the count; both must read as zero.
  const Case kCases[] = {{1, true, 1234, 2.5, 2004}, {2, false, 0, 0.0, 0}, {3, false, 0, 0.0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(array.GetBoolean(c.index), c.wantBoolean);
    EXPECT_EQ(array.GetLong(c.index), c.wantLong);
    // A wantLong of 0 marks the rows without a string; the others expect the fixed 12 and, below,
    // 60.
    EXPECT_EQ(array.GetShort(c.index), c.wantLong == 0 ? 0 : 12);
    EXPECT_EQ(array.GetTime(c.index), c.wantLong == 0 ? 0 : 60);
    EXPECT_EQ(array.GetReal(c.index), c.wantReal);
    // The record starts with nines, so the expected year 0 proves that the getter cleared it.
    VDateRecord date{9, 9, 9};
    EXPECT_EQ(array.GetDate(date, c.index).year, c.wantYear);
    // Zero is expected even for index 1, whose string reads as 1234: the text array has no
    // GetLongLong of its own that would ask the element.
    EXPECT_EQ(array.GetLongLong(c.index), 0);
  }
}

TEST(VTextArrayGet, TextTransfersAndComparison) {
  VTextArray array(2);
  array.SetOwnedAt(NewText<VMacStr255>("Abc"), 1);
  VUniStr255 out;
  // Old text is put in first, so that the empty element's GetText has something to clear.
  PutAscii(out, "old");
  array.GetText(out, nullptr, 1);
  EXPECT_EQ(Ascii(out), "Abc");
  array.GetText(out, nullptr, 2);
  EXPECT_EQ(out.GetLength(), 0);

  RecordingText destination;
  array.ConvertTo(destination, 2);
  array.CopyTo(destination, 2);
  // An empty element reaches the destination as Clear, not as a SetFromString with an empty text.
  EXPECT_EQ(destination.calls, (std::vector<std::string>{"Clear()", "Clear()"}));

  VUniStr255 lower;
  PutAscii(lower, "abc");
  EXPECT_EQ(array.Compare(lower, false, 1), 0);
  // The exact comparison tells "Abc" from "abc"; the one before it ignores case.
  EXPECT_NE(array.Compare(lower, true, 1), 0);
  EXPECT_EQ(array.Compare(lower, false, 2), -1);
}

// --- Ownership ---------------------------------------------------------------

TEST(VTextArrayOwnership, ShrinkingDeletesAndRegrowingBringsEmptyElements) {
  VTextArray array;
  PutTexts(array, {"a", "b", "c"});
  array.SetCount(1, false);
  // Growing again must bring nulls, not the pointers of the strings that shrinking deleted.
  array.SetCount(3, false);
  EXPECT_EQ(TextsOf(array), (Texts{"a", "-", "-"}));
  // A copy takes nothing past the count either.
  array.SetCount(1, false);
  VTextArray copy(array);
  copy.SetCount(3, false);
  EXPECT_EQ(TextsOf(copy), (Texts{"a", "-", "-"}));
}

TEST(VTextArrayOwnership, CopiesOwnClonesOfTheStrings) {
  auto source = std::make_unique<VTextArray>();
  PutTexts(*source, {"a", "-", "c"});
  VTextArray constructed(*source);
  VTextArray assigned(1);
  PutTexts(assigned, {"x"});
  assigned = *source;
  VTextArray copied(2);
  PutTexts(copied, {"y", "z"});
  copied.CopyFrom(*source);
  std::unique_ptr<VValue> cloneValue(source->Clone());
  auto& clone = dynamic_cast<VTextArray&>(*cloneValue);
  // Copy constructor, assignment, CopyFrom and Clone must each yield equal texts in string objects
  // of their own.
  for (VTextArray* copy : {&constructed, &assigned, &copied, &clone}) {
    EXPECT_EQ(TextsOf(*copy), (Texts{"a", "-", "c"}));
    EXPECT_NE(copy->ElementAt(1), source->ElementAt(1));
  }
  // Changing a string in one copy must not show in the source.
  PutAscii(*constructed.ElementAt(1), "changed");
  EXPECT_EQ(TextsOf(*source), (Texts{"a", "-", "c"}));
  // With the source gone, the clone can be read only if it shares no string with it.
  source.reset();
  EXPECT_EQ(TextsOf(clone), (Texts{"a", "-", "c"}));
  // An array copied onto itself must not delete its strings before it has copied them.
  assigned = assigned;
  copied.CopyFrom(copied);
  EXPECT_EQ(TextsOf(assigned), (Texts{"a", "-", "c"}));
  EXPECT_EQ(TextsOf(copied), (Texts{"a", "-", "c"}));
}

TEST(VTextArrayOwnership, RangesMoveStringsWithoutLosingOrSharingThem) {
  static const int32_t kOrder[] = {2, 0, 1};
  VTextArray array;
  // The count goes to 4 first and back to 3 in PutTexts, so the moves below work next to a slot
  // just past the count.
  array.SetCount(4, true);
  PutTexts(array, {"a", "b", "c"});
  array.MoveElements(1, 2, 2);  // overwrites c
  EXPECT_EQ(TextsOf(array), (Texts{"-", "a", "b"}));
  array.MoveElements(2, 3, 2);  // carries b past the count
  EXPECT_EQ(TextsOf(array), (Texts{"-", "-", "a"}));
  PutTexts(array, {"a", "b", "c"});
  // The order lists zero-based old places: 2, 0, 1 takes "c" first, then "a", then "b".
  array.Permute(kOrder, 3);
  EXPECT_EQ(TextsOf(array), (Texts{"c", "a", "b"}));
  array.Reverse();
  EXPECT_EQ(TextsOf(array), (Texts{"b", "a", "c"}));
  // Two empty elements open up at position 2, and "a" and "c" move behind them.
  array.InsertElements(2, 2, true);
  EXPECT_EQ(TextsOf(array), (Texts{"b", "-", "-", "a", "c"}));
  // The range is cut to the elements there are. Two from position 0 cover only element 1, and nine
  // from position 4 remove just the last.
  array.DeleteElements(0, 2);
  EXPECT_EQ(TextsOf(array), (Texts{"-", "-", "a", "c"}));
  array.DeleteElements(4, 9);
  EXPECT_EQ(TextsOf(array), (Texts{"-", "-", "a"}));
  auto keys = NewLongs({3, 1, 2});
  array.LinkTo(keys.get());
  // The linked array follows its keys: sorting 3, 1, 2 puts the partner of key 2, the "a", in the
  // middle.
  keys->Sort(false);
  EXPECT_EQ(TextsOf(array), (Texts{"-", "a", "-"}));
}

TEST(VTextArrayOwnership, AppendOwnedTakesTheString) {
  AllocationGuard guard;
  VTextArray array;
  EXPECT_EQ(array.AppendOwned(NewText<VUniStr255>("one"), false), 1);
  // Appending null is valid and adds an empty element.
  EXPECT_EQ(array.AppendOwned(nullptr, false), 2);
  EXPECT_EQ(TextsOf(array), (Texts{"one", "-"}));
  // Without room the string is deleted, not lost. Seven elements fill the
  // storage's first 64-byte unit.
  PutTexts(array, Texts(7, "x"));
  w32::hooks::FailAllocations(1, -1);
  // The answer is 8, the place the string would have had, while the count stays at 7, so the
  // answer alone does not prove that it was stored.
  EXPECT_EQ(array.AppendOwned(NewText<VUniStr255>("two"), false), 8);
  EXPECT_EQ(array.Count(), 7);
}

TEST(VTextArrayValue, IsATextArrayThatIsData) {
  VTextArray array;
  EXPECT_EQ(array.GetKind(), kTextArrayKind);
  EXPECT_EQ(array.ElementKind(), kTextKind);
  EXPECT_TRUE(array.IsData());
  EXPECT_FALSE(array.IsNumeric());
  // An element is a pointer to its string, so its size does not depend on the text.
  EXPECT_EQ(array.GetElementSize(), static_cast<int32_t>(sizeof(void*)));
}

}  // namespace

}  // namespace vtext_array_test
