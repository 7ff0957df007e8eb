/*
 * Checks how file dialog descriptions are built, from resources or from codes and names, how they
 * choose and report a filter, and which filter texts come out of them. A description may invent
 * types that the environment's map lacks, and its destructor removes them again, so tests close a
 * description's scope before looking at the map once more. Filter indexes count from 1, and a
 * default of 0 means that no filter is chosen.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/arrays/VTextArray.h"
#include "services/FileDialogs.h"
#include "services/FileDialogsTestSupport.h"

namespace file_dialog_spec_test {

namespace {

using dialog_test::Code;
using dialog_test::FileDialogTest;
using dialog_test::kAny;
using dialog_test::kPct;
using dialog_test::kPict;
using dialog_test::kText;
using dialog_test::kTxt;
using dialog_test::Text;
using dialog_test::Uni;

// The first type a map of one entry invents: the character 8 and "2".
constexpr uint32_t kFirstInvented = 0x08320000;

// Copies the list in order, from position 1 to Count(). Null, which GetFilterTypes answers for a
// filter without types, becomes an empty vector.
std::vector<uint32_t> Types(VLongArray* types) {
  std::vector<uint32_t> codes;
  if (!types) return codes;
  for (int32_t i = 1; i <= types->Count(); ++i)
    codes.push_back(static_cast<uint32_t>(types->GetLong(i)));
  return codes;
}

// An index out of range gives "(none)", so a wrong count shows up as a failed comparison and not
// as a null dereference.
std::string FilterName(VFileDialogSpec& spec, int32_t index) {
  VFileTypeFilter* filter = spec.GetFilter(index);
  return filter ? Text(filter->GetName()) : "(none)";
}

std::string Title(VFileDialogSpec& spec) {
  VUniStr255 title;
  spec.GetTitle(title);
  return Text(title);
}

using FileDialogSpecTest = FileDialogTest;

TEST_F(FileDialogSpecTest, AnOpenDescriptionReadsItsResourceAndLendsTheMapATypeForItsLife) {
  // 'QQQQ' has to be unknown beforehand; otherwise the description would find a type for it and
  // invent none.
  ASSERT_EQ(environment_->MapTypeCode(Code("QQQQ"), false, nullptr), 0u);
  uint32_t invented = 0;
  {
    VOpenDialogSpec spec(File(), 200);
    EXPECT_EQ(Title(spec), "Choose a document") << "the title names item 3 of STR# 12256";
    EXPECT_TRUE(spec.GetOption(VFileDialogSpec::kAnyTypeOption));
    // The option alone makes AcceptsType answer true, whatever the list of accepted types holds.
    EXPECT_TRUE(spec.AcceptsType(Code("ZZZZ"))) << "any type";
    int16_t first = 0;
    int16_t second = 0;
    spec.GetValues(first, second);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(second, -1);
    EXPECT_EQ(spec.GetDefaultFilter(), 1);
    ASSERT_EQ(spec.CountFilters(), 1);
    EXPECT_EQ(FilterName(spec, 1), "Text");
    EXPECT_EQ(spec.GetChosenMainType(), kText);
    // The main type comes first because the map knows it, and a repeat of it in the entry's own
    // list is not added again. 'QQQQ' follows under its invented type.
    const std::vector<uint32_t> types = Types(spec.GetFilterTypes(1));
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0], kText);
    invented = types[1];
    EXPECT_EQ(invented, kFirstInvented) << "the map grew by one entry, for 'QQQQ'";
    EXPECT_EQ(environment_->AliasOfType(invented), Code("QQQQ"));
  }
  EXPECT_FALSE(environment_->IsKnownType(invented)) << "the description took its type back";
  EXPECT_EQ(environment_->MapTypeCode(Code("QQQQ"), false, nullptr), 0u);
  EXPECT_EQ(environment_->ExtensionOfType(kText), kTxt);
  // The map is one entry long again: the next invention is the same type.
  const uint32_t again = environment_->AddTypeForAlias(Code("RRRR"));
  EXPECT_EQ(again, kFirstInvented);
  // The test added this type itself, so no description's destructor will take it back.
  environment_->RemoveFileType(again);
}

TEST_F(FileDialogSpecTest, TheDefaultAndTheEntriesAreReadAsFarAsTheDataHoldsThem) {
  struct Case {
    int16_t id;
    int16_t defaultFilter;
    int32_t filters;
    const char* what;
  };
  // The default is checked against the claimed count, not against the filters actually read. In
  // 204 the first entry would need 42 + 38 = 80 bytes of the 60, so none is read. In 207 the count
  // is raised to 0, which leaves 0 as the one default in range. 999 never reaches ReadHead, so its
  // 1 is the value a description starts with.
  const Case kCases[] = {
      {201, 0, 1, "a default of 0 stays 0"},
      {202, 1, 2, "a default above the count becomes 1"},
      {204, 1, 0, "40 filters claimed in 60 bytes: none fits"},
      {205, 1, 1, "the second entry claims more types than the data holds"},
      {207, 0, 0, "a negative count reads as none: a default of 0 is in range"},
      {999, 1, 0, "no such resource: an empty description"},
  };
  for (const Case& c : kCases) {
    VOpenDialogSpec spec(File(), c.id);
    EXPECT_EQ(spec.GetDefaultFilter(), c.defaultFilter) << c.what;
    EXPECT_EQ(spec.CountFilters(), c.filters) << c.what;
  }
  // Save entries have a fixed size: the first ends at 42 + 44 = 86 bytes, a second at 130. Reading
  // stops at the first that does not fit.
  VSaveDialogSpec save(File(), 301);
  EXPECT_EQ(save.CountFilters(), 1) << "a save entry cut short ends the reading";
}

// Each text lies in a 32-byte field behind a count byte, which leaves room for the 31 characters
// expected here. ReadText lowers a larger count in its own copy of the field.
TEST_F(FileDialogSpecTest, TitleAndNameLengthsStopAtTheirFields) {
  VOpenDialogSpec spec(File(), 206);
  EXPECT_EQ(Title(spec), "ABCDEFGHIPQRSTUVWXY0ABCDEFGHIPQ");
  EXPECT_EQ(FilterName(spec, 1), "abcdefghipqrstuvwxy0abcdefghipq");
}

TEST_F(FileDialogSpecTest, AnUnlistedMainTypeIsOnlyTheMainType) {
  VOpenDialogSpec spec(File(), 203);
  ASSERT_EQ(spec.CountFilters(), 1);
  // The map lacks 'ABCD', so it is set as the main type without entering the type list, which
  // holds the listed codes alone.
  EXPECT_EQ(spec.GetChosenMainType(), Code("ABCD"));
  const std::vector<uint32_t> types = Types(spec.GetFilterTypes(1));
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0], kText);
  EXPECT_EQ(types[1], kFirstInvented);
}

TEST_F(FileDialogSpecTest, ASaveDescriptionKeepsTypesAndCompanionsAsListed) {
  VSaveDialogSpec spec(File(), 300);
  EXPECT_EQ(Title(spec), "Save");
  EXPECT_TRUE(spec.GetOption(1));
  EXPECT_FALSE(spec.GetOption(VFileDialogSpec::kAnyTypeOption));
  int16_t first = 0;
  int16_t second = 0;
  spec.GetValues(first, second);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, 4);
  ASSERT_EQ(spec.CountFilters(), 2);
  // The filter's constructor takes the entry's type as main type, and a stored main type of 0 does
  // not replace it.
  EXPECT_EQ(spec.GetChosenMainType(), kText) << "main type 0: the entry's type";
  EXPECT_EQ(spec.GetChosenType(), kText);
  EXPECT_EQ(spec.GetChosenCompanion(), Code("ttxt"));
  // Unlike an open description, a save description read from a resource invents nothing. AddType
  // drops the unknown 'ZZZZ' with its companion, so both lists are empty, while the main type
  // still remembers it.
  spec.SetDefaultFilter(2);
  EXPECT_EQ(FilterName(spec, 2), "Mystery");
  EXPECT_EQ(spec.GetFilterTypes(2), nullptr) << "a type the map lacks is not mapped";
  EXPECT_EQ(spec.GetFilterCompanions(2), nullptr);
  EXPECT_EQ(spec.GetChosenType(), 0u);
  EXPECT_EQ(spec.GetChosenMainType(), Code("ZZZZ"));
}

TEST_F(FileDialogSpecTest, SelectFilterForTypePrefersTheDefaultThenTheClosestFilter) {
  const uint32_t t = kText;
  const uint32_t u = kPict;
  const uint32_t v = Code("VVVV");
  // AddType keeps only types the map knows, so t and u must be in it for the filters to hold them.
  UseEnvironment({{t, kTxt}, {u, kPct}});
  struct FilterTypes {
    std::vector<uint32_t> types;
    uint32_t companion;
  };
  struct Case {
    std::vector<FilterTypes> filters;
    int16_t defaultFilter;
    uint32_t type;
    int16_t chosen;
    const char* what;
  };
  // In the first case the default 3 names no filter, so the passes run, and the first finds filter
  // 2. In the fourth no filter has a single type, so the second pass takes filter 2 for its
  // companions, ahead of filter 1, which also lists t. In the last only the third pass finds t, in
  // filter 1. Without a match the default is cleared to 0.
  const Case kCases[] = {
      {{{{t, u}, 0}, {{t}, 0}}, 3, t, 2, "the filter whose only type it is"},
      {{{{t, u}, 0}, {{t}, 0}}, 1, t, 1, "the default lists the type: kept"},
      {{{{t, u}, 0}, {{t}, 0}}, 1, v, 0, "no filter lists the type"},
      {{{{u, t}, 0}, {{t, u}, Code("ttxt")}}, 0, t, 2, "first type of a filter with companions"},
      {{{{u, t}, 0}, {{u}, 0}}, 2, t, 1, "any filter listing it"},
  };
  for (const Case& c : kCases) {
    VFileDialogSpec spec;
    for (const FilterTypes& f : c.filters) {
      // Type 0 adds nothing, so the types are those of the loop, in its order. The description
      // owns the filter once it is added, and deletes it.
      auto* filter = new VFileTypeFilter("F", 0, 0);
      for (uint32_t type : f.types) filter->AddType(type, f.companion);
      spec.AddFilter(filter);
    }
    spec.SetDefaultFilter(c.defaultFilter);
    spec.SelectFilterForType(c.type);
    EXPECT_EQ(spec.GetDefaultFilter(), c.chosen) << c.what;
  }
}

TEST_F(FileDialogSpecTest, DescriptionsFromCodesInventTypesOnlyWhileTheyLive) {
  VLongArray codes;
  codes.AppendLong(static_cast<int32_t>(Code("JPG ")), false);
  codes.AppendLong(static_cast<int32_t>(Code("txt ")), false);
  codes.AppendLong(static_cast<int32_t>(kAny), false);
  VTextArray names;
  for (const char* name : {"Photos", "Texts", "All"}) {
    VUniStr255 text = Uni(name);
    names.AppendOwned(new VUniStr255(text), false);
  }
  uint32_t invented = 0;
  {
    // Kind 1 reads the codes as extensions, each normalised before the map is asked.
    VOpenDialogSpec spec(codes, names, 1);
    ASSERT_EQ(spec.CountFilters(), 3);
    invented = spec.GetFilter(1)->GetMainType();
    EXPECT_EQ(invented, kFirstInvented) << "an extension the map lacks";
    EXPECT_EQ(environment_->ExtensionOfType(invented), Code("JPG\0"));
    EXPECT_EQ(spec.GetFilter(2)->GetMainType(), kText) << "normalised and found";
    // For this code the filter is built with type 0 and then given its main type, so its type list
    // stays empty.
    EXPECT_EQ(spec.GetFilterTypes(3), nullptr) << "four question marks: a filter without types";
    EXPECT_EQ(spec.GetFilter(3)->GetMainType(), kAny);
  }
  EXPECT_FALSE(environment_->IsKnownType(invented));
  {
    VSaveDialogSpec spec(codes, names, 1, Code("cmp1"));
    ASSERT_EQ(spec.CountFilters(), 3);
    spec.SetDefaultFilter(2);
    // A save description gives the one companion to every filter it builds.
    EXPECT_EQ(spec.GetChosenCompanion(), Code("cmp1"));
  }
  EXPECT_FALSE(environment_->IsKnownType(invented));
}

TEST_F(FileDialogSpecTest, OptionalTextsAreKeptOnlyWhenNotEmpty) {
  VFileDialogSpec spec;
  VUniStr255 out = Uni("unchanged");
  // When there is no text the output is left untouched, so a caller can fill in a fallback first.
  EXPECT_FALSE(spec.GetOptionalText(1, out));
  EXPECT_EQ(Text(out), "unchanged");
  VUniStr255 caption = Uni("Convert");
  VUniStr255 empty;
  // An empty text is not stored, so asking for it later answers false, as for one never set.
  spec.SetOptionalTexts(caption, empty);
  EXPECT_TRUE(spec.GetOptionalText(1, out));
  EXPECT_EQ(Text(out), "Convert");
  EXPECT_FALSE(spec.GetOptionalText(2, out));
  EXPECT_FALSE(spec.HasAcceptedTypes());
  spec.AddAcceptedType(kText);
  EXPECT_TRUE(spec.HasAcceptedTypes());
  EXPECT_TRUE(spec.AcceptsType(kText));
  EXPECT_FALSE(spec.AcceptsType(kPict));
}

// --- Filter texts ---

std::unique_ptr<VFileDialogSpec> OneFilter(const char* name, const std::vector<uint32_t>& types) {
  auto spec = std::make_unique<VFileDialogSpec>();
  // Type 0 leaves the main type open for the first AddType; with no types it remains 0.
  auto* filter = new VFileTypeFilter(name, 0, 0);
  for (uint32_t type : types) filter->AddType(type, 0);
  spec->AddFilter(filter);
  return spec;
}

TEST_F(FileDialogSpecTest, TheSaveFilterTextShowsTheFirstTypeInLowerCase) {
  UseEnvironment({{kText, kTxt}, {kPict, kPct}, {kAny, kAny}});
  // Twelve characters of "Text (*.txt)", a zero, five of the pattern, a zero and the closing zero
  // make 20 bytes.
  const std::string expected = {0x54, 0x65, 0x78, 0x74, 0x20, 0x28, 0x2A, 0x2E, 0x74, 0x78,
                                0x74, 0x29, 0x00, 0x2A, 0x2E, 0x74, 0x78, 0x74, 0x00, 0x00};
  EXPECT_EQ(BuildSaveFilterText(*OneFilter("Text", {kText})), expected);
  // The length is given because a string made from the literal alone would end at its first zero
  // byte.
  EXPECT_EQ(BuildSaveFilterText(*OneFilter("Both", {kPict, kText})),
            std::string("Both (*.pct)\0*.pct\0\0", 20));
  EXPECT_EQ(BuildSaveFilterText(*OneFilter("Any", {kAny})), std::string("Any (*.*)\0*.*\0\0", 15));
  EXPECT_EQ(BuildSaveFilterText(*OneFilter("None", {})), std::string("None (*.*)\0*.*\0\0", 16));
  VFileDialogSpec empty;
  // Without filters not even the closing zero is written, and the dialogs then pass a null filter
  // pointer.
  EXPECT_EQ(BuildSaveFilterText(empty), "");
}

TEST_F(FileDialogSpecTest, TheOpenFilterTextListsEveryType) {
  UseEnvironment({{kText, kTxt}, {kPict, kPct}, {kAny, kAny}});
  struct Case {
    std::vector<uint32_t> types;
    std::string pattern;
  };
  const Case kCases[] = {
      {{kText, kPict}, "*.txt;*.pct"},
      {{kText, kAny}, "*.txt;"},
      {{kAny}, "*.*"},
      {{}, "*.*"},
  };
  for (const Case& c : kCases) {
    const std::string expected = "Docs (" + c.pattern + ")" + std::string(1, '\0') + c.pattern +
                                 std::string(2, '\0');
    EXPECT_EQ(BuildOpenFilterText(*OneFilter("Docs", c.types)), expected) << c.pattern;
  }
  // Two filters one after the other, one final zero byte.
  VFileDialogSpec spec;
  spec.AddFilter(new VFileTypeFilter("A", kText, 0));
  spec.AddFilter(new VFileTypeFilter("B", kPict, 0));
  // Each filter takes 9 + 1 + 5 + 1 = 16 bytes, so two and the closing zero make 33.
  EXPECT_EQ(BuildOpenFilterText(spec), std::string("A (*.txt)\0*.txt\0B (*.pct)\0*.pct\0\0", 33));
}

}  // namespace

}  // namespace file_dialog_spec_test
