/*
 * Checks lookup and listing of names by key through the plug-in resource file, global state that
 * each test sets for itself and leaves null. The compiled resource supplies real entries, a null
 * file gives the empty answers, and an in-memory set holds a hand-built list with a repeated key
 * and a truncated last entry. The loaded list is kept until a different file is asked for one,
 * which the last test relies on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/text/VListedNames.h"
#include "platform/tbport/Resources.h"

namespace vlisted_names_test {

namespace {

using Bytes = std::vector<uint8_t>;

// The list's reader has its own private copy of this type code, so the two must change together.
constexpr uint32_t kListedNamesType = 0x58444C4E;  // XDLN

std::u16string Uni(VString& text) {
  std::u16string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(text.GetCharAt(i));
  return out;
}

// The name starts out filled, so an empty result proves that a failed lookup cleared it.
std::u16string Lookup(int32_t key, bool* found) {
  VUniStr255 name;
  const char16_t leftover[] = u"leftover";
  name.SetFromUniChars(leftover, 0, 8);
  *found = LookupListedName(key, name);
  return Uni(name);
}

/// The plug-in's resource file is the compiled one, which the test
/// environment has open and current.
class VListedNamesTest : public ::testing::Test {
 protected:
  void SetUp() override { SetPlugInResourceFile(&file_); }
  // Unset here because file_ is destroyed with the fixture, while the global would still point to
  // it.
  void TearDown() override { SetPlugInResourceFile(nullptr); }

  VMacResourceFile file_{tbport::CurResFile()};
};

TEST_F(VListedNamesTest, LooksUpNamesByKey) {
  struct Case {
    int32_t key;
    std::u16string name;
  };
  const Case kCases[] = {
      {1033, u"English"},      {1030, u"Dansk"}, {1036, u"Fran\u00E7ais"},  // stored in the Mac set
      {3082, u"Espa\u00F1ol"}, {9999, u""},      {0, u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    bool found = false;
    EXPECT_EQ(Lookup(c.key, &found), c.name);
    EXPECT_EQ(found, !c.name.empty());
  }
}

TEST_F(VListedNamesTest, ListsEveryEntryInOrderAfterWhatIsThere) {
  VLongArray keys;
  VTextArray names;
  // A key already in the array shows that listing appends rather than replaces.
  keys.AppendLong(7, false);
  ListListedNames(&keys, &names);
  const std::vector<int32_t> expectedKeys = {7,    1030, 1031, 1033, 1036,
                                             1040, 1044, 1053, 2070, 3082};
  // Stops the test on a wrong count, before the loop could index past the expected keys.
  ASSERT_EQ(keys.Count(), static_cast<int32_t>(expectedKeys.size()));
  for (int32_t i = 1; i <= keys.Count(); ++i)
    EXPECT_EQ(keys.GetLong(i), expectedKeys[size_t(i - 1)]);

  const std::vector<std::u16string> expectedNames = {
      u"Dansk", u"Deutsch", u"English",        u"Fran\u00E7ais", u"Italiano",
      u"Norsk", u"Svenska", u"Portugu\u00EAs", u"Espa\u00F1ol"};
  ASSERT_EQ(names.Count(), 9);
  for (int32_t i = 1; i <= names.Count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Uni(*names.ElementAt(i)), expectedNames[size_t(i - 1)]);
    EXPECT_EQ(typeid(*names.ElementAt(i)), typeid(VMacStr255));
  }

  VTextArray namesOnly;
  ListListedNames(nullptr, &namesOnly);
  EXPECT_EQ(namesOnly.Count(), 9);
}

TEST(VListedNamesWithoutFileTest, AnswersNothing) {
  SetPlugInResourceFile(nullptr);
  // Starts true, so only the call itself can make it false.
  bool found = true;
  EXPECT_EQ(Lookup(1033, &found), u"");
  EXPECT_FALSE(found);
  VLongArray keys;
  VTextArray names;
  ListListedNames(&keys, &names);
  EXPECT_EQ(keys.Count(), 0);
  EXPECT_EQ(names.Count(), 0);
}

/// An entry: the key in this machine's order, then the count-byte name.
void PutEntry(Bytes& out, int32_t key, const std::string& name) {
  // The count is one byte, so a name may have at most 255 characters. Key 5 with "first" takes 4 +
  // 1 + 5 = 10 bytes.
  const size_t at = out.size();
  out.resize(at + 4);
  std::memcpy(out.data() + at, &key, 4);
  out.push_back(static_cast<uint8_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
}

// The first entry of a key wins; an entry cut short by the end of the data
// ends the list there; and the list read first is the one kept.
TEST(VListedNamesFromASetTest, FirstMatchBoundedAndKept) {
  VMemoryHandle image = gMemoryManager->NewHandle(0, 0);
  {
    VMemoryResourceSet set(image, true);
    Bytes list(2);
    const int16_t count = 5;  // more than the data holds
    std::memcpy(list.data(), &count, 2);
    PutEntry(list, 5, "first");
    PutEntry(list, 7, "seven");
    PutEntry(list, 5, "second");
    PutEntry(list, 9, "cut short");
    // The last entry starts at 2 + 10 + 10 + 11 = 33 and needs 14 bytes, up to 47, but only 44
    // remain, so the walk stops before it.
    list.resize(list.size() - 3);
    ASSERT_EQ(set.AddResource(kListedNamesType, 128, nullptr, list.data(),
                              static_cast<int32_t>(list.size())),
              128);
    SetPlugInResourceFile(&set);

    bool found = false;
    EXPECT_EQ(Lookup(5, &found), u"first");
    EXPECT_EQ(Lookup(9, &found), u"");
    EXPECT_FALSE(found);
    VLongArray keys;
    ListListedNames(&keys, nullptr);
    // Listing keeps the repeated key, giving 5, 7, 5, although lookup answers only with the first.
    ASSERT_EQ(keys.Count(), 3);
    EXPECT_EQ(keys.GetLong(3), 5);

    ASSERT_TRUE(set.RemoveResource(kListedNamesType, 128));
    // The file pointer is unchanged, so the answer comes from the bytes already copied, not from
    // the removed resource.
    EXPECT_EQ(Lookup(7, &found), u"seven");
    // Must come before the block ends and destroys the set, which in turn goes before its image
    // handle is disposed.
    SetPlugInResourceFile(nullptr);
  }
  gMemoryManager->DisposeHandle(image);
}

}  // namespace

}  // namespace vlisted_names_test
