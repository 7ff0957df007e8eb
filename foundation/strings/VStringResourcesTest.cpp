/*
 * Runs the string load, append and save calls against a real Mac resource file in a temporary
 * folder. The fixture fills the file with one list, one "STR " and one "TEXT" resource, and the
 * tests then either load through a string or save through it and compare the raw stored bytes.
 * Reading those bytes separately keeps a matching error in saving and loading from hiding itself.
 * Other tests force allocations to fail, or save into a module, and check that the answer is
 * kNoResourceId.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/resources/ResourceTestSupportPrivate.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/resources/VModuleResourceFile.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"
#include "platform/win32/GlobalMemory.h"

namespace vstring_resources_test {

namespace {

using namespace resource_test;

// The three resources share the id 128 but differ in type and name, so a lookup that ignored the
// type would find the wrong one.
class VStringResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.Path().empty());
    VUniStr255 name = Text(folder_ / "Texts");
    file_ = std::make_unique<VMacResourceFile>(name, true);
    ASSERT_TRUE(file_->IsOpen());
    Add(kStringListResource, 128, NativeStrList({"one", "two", "three"}), "Numbers");
    Add(kStringResource, 128, Pascal("single"), "Single");
    Add(kTextResource, 128, Bytes{'r', 'a', 'w', 0x8A}, "Raw");
  }

  // An id that is given explicitly must come back unchanged. A failed ASSERT leaves just this
  // helper, not the test that is running.
  void Add(uint32_t type, int16_t id, const Bytes& data, const char* name) {
    VUniStr255 text = Text(name);
    ASSERT_EQ(file_->AddResource(type, id, &text, data.data(), static_cast<int32_t>(data.size())),
              id);
  }

  Bytes Stored(uint32_t type, int16_t id) {
    const ResHandle resource = file_->GetResource(type, id, nullptr);
    Bytes out(static_cast<size_t>(file_->GetDataSize(resource)));
    // An empty resource returns early, because there is nothing to lock and data() of an empty
    // vector may be null.
    if (out.empty()) return out;
    std::memcpy(out.data(), file_->LockData(resource), out.size());
    file_->UnlockData(resource);
    return out;
  }

  TempFolder folder_;
  std::unique_ptr<VMacResourceFile> file_;
};

TEST_F(VStringResourcesTest, LoadsFromListsStrAndText) {
  VUniStr255 numbers = Text("Numbers");
  VUniStr255 single = Text("Single");
  VUniStr255 raw = Text("Raw");
  VUniStr255 unknown = Text("Unknown");
  struct Case {
    const char* load;
    std::function<void(VString&)> run;
    const char16_t* expected;
  };
  // Where a name is given, the id beside it is a decoy: 999 and 5 do not exist in the file. The
  // unknown name is paired with the valid id 128, so a fallback from name to id would load "one"
  // instead of nothing.
  const std::vector<Case> kCases = {
      {"list item", [&](VString& s) { s.LoadFromStringList(*file_, 128, 2, nullptr); }, u"two"},
      {"list item above the count",
       [&](VString& s) { s.LoadFromStringList(*file_, 128, 4, nullptr); }, u""},
      {"list index 0: the STR of the id",
       [&](VString& s) { s.LoadFromStringList(*file_, 128, 0, nullptr); }, u"single"},
      {"list by name", [&](VString& s) { s.LoadFromStringList(*file_, 999, 3, &numbers); },
       u"three"},
      {"list by unknown name", [&](VString& s) { s.LoadFromStringList(*file_, 128, 1, &unknown); },
       u""},
      {"list id -1", [&](VString& s) { s.LoadFromStringList(*file_, -1, 1, nullptr); }, u""},
      {"missing list", [&](VString& s) { s.LoadFromStringList(*file_, 200, 1, nullptr); }, u""},
      {"STR", [&](VString& s) { s.LoadFromStrResource(*file_, 128, nullptr); }, u"single"},
      {"STR by name", [&](VString& s) { s.LoadFromStrResource(*file_, -1, &single); }, u"single"},
      {"missing STR", [&](VString& s) { s.LoadFromStrResource(*file_, 200, nullptr); }, u""},
      {"TEXT in the Mac set", [&](VString& s) { s.LoadFromTextResource(*file_, 128, nullptr); },
       u"raw\u00E4"},
      {"TEXT by name", [&](VString& s) { s.LoadFromTextResource(*file_, 5, &raw); }, u"raw\u00E4"},
      {"missing TEXT", [&](VString& s) { s.LoadFromTextResource(*file_, 200, nullptr); }, u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.load);
    // Each case runs on a fixed UTF-16 string and on a Mac handle string, so both storage forms
    // and both unit widths take the loaded text.
    for (VString* text :
         {static_cast<VString*>(new VUniStr255()), static_cast<VString*>(new VMacHandleString())}) {
      std::unique_ptr<VString> owned(text);
      // The old text and the null flag are set beforehand. Without them, a load that returned
      // without touching the string would pass the cases that expect an empty one.
      text->SetFromWinCString("leftover");
      text->SetNull(true);
      c.run(*text);
      EXPECT_EQ(Uni(*text), c.expected);
      EXPECT_FALSE(text->IsNull());
    }
  }
}

// Hits and misses alternate: "a-" gains "one", then nothing, then "single", then nothing. A miss
// that cleared the target would lose the text gathered so far.
TEST_F(VStringResourcesTest, AppendsKeepTheTextWhenNothingIsFound) {
  VUniStr255 text = Text("a-");
  text.AppendFromStringList(*file_, 128, 1, nullptr);
  text.AppendFromStringList(*file_, 200, 1, nullptr);
  text.AppendFromStrResource(*file_, 128, nullptr);
  text.AppendFromStrResource(*file_, 200, nullptr);
  EXPECT_EQ(Uni(text), u"a-onesingle");
}

TEST_F(VStringResourcesTest, SavesAndReloadsText) {
  VUniHandleString text;
  std::u16string long300;
  // 300 characters exceed what a count byte can state, and the repeating alphabet makes a shifted
  // or missing piece visible.
  for (int32_t i = 0; i < 300; ++i) long300.push_back(static_cast<char16_t>(u'a' + i % 26));
  // The last character is outside ASCII, so the check of byte 299 proves both the conversion and
  // that the end of the text was stored.
  long300[299] = u'\u00E4';
  text.SetFromUniCString(long300.c_str());

  const int16_t id = text.SaveToTextResource(*file_, 300, nullptr);
  ASSERT_EQ(id, 300);
  const Bytes stored = Stored(kTextResource, 300);
  ASSERT_EQ(stored.size(), 300u);
  EXPECT_EQ(stored[299], 0x8A);  // Mac set, no count, no terminator
  VUniHandleString back;
  back.LoadFromTextResource(*file_, 300, nullptr);
  EXPECT_EQ(Uni(back), long300);
}

// Of 300 characters 255 are kept. With the count byte that makes 256 stored bytes, and the reload
// gives 255 characters.
TEST_F(VStringResourcesTest, StrHoldsAtMost255Characters) {
  VUniHandleString text;
  const std::string long300(300, 'x');
  text.SetFromWinCString(long300.c_str());
  ASSERT_EQ(text.SaveToStrResource(*file_, 300, nullptr), 300);
  const Bytes stored = Stored(kStringResource, 300);
  ASSERT_EQ(stored.size(), 256u);
  EXPECT_EQ(stored[0], 255);
  VUniHandleString back;
  back.LoadFromStrResource(*file_, 300, nullptr);
  EXPECT_EQ(Uni(back), Uni(std::string(255, 'x')));
}

TEST_F(VStringResourcesTest, SizeFollowsTheBytesWritten) {
  // U+4E00 has no counterpart in the Mac set and is dropped.
  VUniStr255 text;
  // Three characters reserve 3 * 2 = 6 bytes, but two are written. The "TEXT" must therefore be 2
  // bytes long, and the "STR " must count 2 and be 3 bytes long.
  text.SetFromUniCString(u"a\u4E00b");
  ASSERT_EQ(text.SaveToTextResource(*file_, 301, nullptr), 301);
  EXPECT_EQ(Stored(kTextResource, 301), (Bytes{'a', 'b'}));
  ASSERT_EQ(text.SaveToStrResource(*file_, 301, nullptr), 301);
  EXPECT_EQ(Stored(kStringResource, 301), (Bytes{2, 'a', 'b'}));
}

TEST_F(VStringResourcesTest, SavingChoosesIdsAndNames) {
  VUniStr255 text = Text("saved");
  // No id and no name: the container chooses one.
  const int16_t fresh = text.SaveToTextResource(*file_, -1, nullptr);
  EXPECT_GE(fresh, 128);
  EXPECT_NE(fresh, 128);  // TEXT 128 is taken
  EXPECT_EQ(Stored(kTextResource, fresh), (Bytes{'s', 'a', 'v', 'e', 'd'}));

  // An unknown name: a new resource with that name.
  VUniStr255 name = Text("Fresh");
  // The id 128 is taken by "Single". Because the unknown name decides, that resource must not be
  // overwritten.
  const int16_t named = text.SaveToStrResource(*file_, 128, &name);
  EXPECT_NE(named, 128);
  EXPECT_NE(named, kNoResourceId);
  VUniStr255 stored;
  file_->GetResourceName(stored, kStringResource, named);
  EXPECT_EQ(Uni(stored), u"Fresh");
  EXPECT_EQ(Stored(kStringResource, 128), Pascal("single"));  // untouched

  // A known name: that resource, updated in place.
  VUniStr255 single = Text("Single");
  // Counted beforehand so that a save which added a second resource, instead of updating the
  // first, shows up.
  const int16_t count = file_->CountResources(kStringResource);
  EXPECT_EQ(text.SaveToStrResource(*file_, -1, &single), 128);
  EXPECT_EQ(Stored(kStringResource, 128), Pascal("saved"));
  EXPECT_EQ(file_->CountResources(kStringResource), count);

  // Saving reaches the disk at the next update.
  ASSERT_EQ(file_->Update(), 0);
  // The first container is gone before the path is opened again, so the text read back can come
  // only from the disk.
  file_.reset();
  VUniStr255 path = Text(folder_ / "Texts");
  VMacResourceFile reopened(path, false);
  VUniStr255 back;
  back.LoadFromStrResource(reopened, 128, nullptr);
  EXPECT_EQ(Uni(back), u"saved");
}

TEST_F(VStringResourcesTest, FailedSaveAnswersMinusOneAndKeepsTheResource) {
  VUniStr255 text = Text("a longer replacement text");
  // The first allocation is the image, the second the resource's data.
  for (int32_t nth : {1, 2}) {
    SCOPED_TRACE(nth);
    // Saving to the existing "STR " 128 takes the overwrite path, while "TEXT" 400 takes the path
    // that adds a resource. The hook is set again before the second save, so each save starts its
    // own count of allocations.
    w32::hooks::FailAllocations(nth, -1);
    EXPECT_EQ(text.SaveToStrResource(*file_, 128, nullptr), kNoResourceId);
    w32::hooks::FailAllocations(nth, -1);
    EXPECT_EQ(text.SaveToTextResource(*file_, 400, nullptr), kNoResourceId);
    // The hook is set back before the contents are inspected, so the checks themselves do not meet
    // a forced failure.
    w32::hooks::FailAllocations(0);
    EXPECT_EQ(Stored(kStringResource, 128), Pascal("single"));
    EXPECT_FALSE(file_->HasResource(kTextResource, 400));
  }
}

TEST_F(VStringResourcesTest, ListsAndModulesAreNotWritten) {
  VUniStr255 text = Text("new");
  EXPECT_EQ(text.SaveToStringList(*file_, 128, 1, nullptr), kNoResourceId);
  EXPECT_EQ(Stored(kStringListResource, 128), NativeStrList({"one", "two", "three"}));

  // Any loaded library serves as the module here; the saves must be refused both with an id and
  // without one.
  VModuleResourceFile module(w32::LoadLibraryA("msimg32"));
  EXPECT_EQ(text.SaveToTextResource(module, 128, nullptr), kNoResourceId);
  EXPECT_EQ(text.SaveToStrResource(module, -1, nullptr), kNoResourceId);
  w32::FreeLibrary(module.GetModule());
}

}  // namespace

}  // namespace vstring_resources_test
