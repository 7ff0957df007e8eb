// String lists and the type, name and id lists, through the container
// interface, on a Mac-format file and on a resource set.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "foundation/arrays/VIntegerArray.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/ResourceTestSupportPrivate.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VUniStr.h"
#include "platform/win32/GlobalMemory.h"

namespace vresource_file_lists_test {

namespace {

using namespace resource_test;
using Texts = std::vector<std::string>;

// Runs one set of assertions against two containers by holding either behind a VResourceFile
// pointer. The parameterized fixture builds the container and seeds STR# 100 and 101; the test
// bodies then write through array or container calls and check raw bytes, loaded arrays or indexed
// strings. Reopen writes, destroys and rebuilds the container over the same file or memory handle,
// so later reads depend on what Update stored. Two tests at the end do without the fixture because
// each expects answers particular to one kind.
constexpr uint32_t kOtherType = 0x4F544852;        // OTHR
constexpr uint32_t kListedNamesType = 0x58444C4E;  // XDLN, in the plug-in's file

enum class Kind { kMacFile, kResourceSet };

// GoogleTest appends this to the test name, so each parameter needs a distinct answer made of
// letters, digits or underscores.
std::string KindName(const ::testing::TestParamInfo<Kind>& info) {
  return info.param == Kind::kMacFile ? "MacFile" : "ResourceSet";
}

/// The elements as ASCII text; an empty element is "-".
Texts TextsOf(VTextArray& array) {
  Texts texts;
  for (int32_t i = 1; i <= array.Count(); ++i) {
    VString* element = array.ElementAt(i);
    // A null element and an element holding an empty text stay distinguishable: the first gives
    // "-", the second "".
    if (!element) {
      texts.push_back("-");
      continue;
    }
    std::string text;
    // The cast keeps one byte of each UTF-16 unit, which is right for ASCII only; accented text
    // has to be compared through Uni.
    for (char16_t c : Uni(*element)) text.push_back(static_cast<char>(c));
    texts.push_back(text);
  }
  return texts;
}

/// An array of the texts; "-" leaves an element empty.
std::unique_ptr<VTextArray> ArrayOf(const Texts& texts) {
  auto array = std::make_unique<VTextArray>(static_cast<int32_t>(texts.size()));
  for (size_t i = 0; i < texts.size(); ++i) {
    if (texts[i] == "-") continue;
    // Array positions start at 1, so texts[2] goes to element 3. Skipped positions keep the null
    // element the sized constructor left there.
    array->SetOwnedAt(new VUniStr255(Text(texts[i])), static_cast<int32_t>(i + 1));
  }
  return array;
}

/// A container of either kind, with the lists of the tests, that can be
/// closed and read again from what it wrote.
class ContainerTest : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.Path().empty());
    if (GetParam() == Kind::kResourceSet) {
      // The handle belongs to the fixture and outlives each set object, which is how a set opened
      // later finds what an earlier one wrote.
      image_ = gMemoryManager->NewHandle(0, 0);
      ASSERT_NE(image_, 0u);
    }
    Open(true);
    ASSERT_TRUE(file_->IsOpen());
    Add(kStringListResource, 100, NativeStrList({"one", "two", "three"}), "Hundred");
    // A list that exists with count 0, so the tests can tell it from id 999, which does not exist.
    Add(kStringListResource, 101, NativeStrList({}), "Empty");
  }

  void TearDown() override {
    // Clears any failure setting still active, so that closing the container and the tests that
    // follow can allocate.
    w32::hooks::FailAllocations(0);
    // The container goes before the handle it was built on; the other order would leave a resource
    // set holding a disposed handle.
    file_.reset();
    if (image_ != 0) gMemoryManager->DisposeHandle(image_);
  }

  // Both kinds reopen the same storage: the file "Lists" in the test's folder, or image_. Passing
  // false asks for existing contents, so it only suits storage an earlier Open(true) has set up.
  void Open(bool create) {
    if (GetParam() == Kind::kMacFile) {
      VUniStr255 path = Text(folder_ / "Lists");
      file_ = std::make_unique<VMacResourceFile>(path, create);
      return;
    }
    file_ = std::make_unique<VMemoryResourceSet>(image_, create);
  }

  /// Writes everything, closes the container and opens it again.
  void Reopen() {
    // A fatal assertion in a helper returns from the helper alone; the calling test carries on,
    // here with the container still open.
    ASSERT_EQ(file_->Update(), 0);
    // Assigning the new container directly would construct it before the old one is destroyed, and
    // two objects would have the same storage open at once.
    file_.reset();
    Open(false);
    ASSERT_TRUE(file_->IsOpen());
  }

  void Add(uint32_t type, int16_t id, const Bytes& data, const char* name = nullptr) {
    VUniStr255 text = Text(name ? name : "");
    // The returned id has to equal the requested one, so a container that picked another id fails
    // here. Without a name a null pointer is passed, not an empty text.
    ASSERT_EQ(file_->AddResource(type, id, name ? &text : nullptr, data.data(),
                                 static_cast<int32_t>(data.size())),
              id);
  }

  /// The data of a resource of the container; empty when absent.
  Bytes DataOf(uint32_t type, int16_t id) {
    const ResHandle resource = file_->GetResource(type, id, nullptr);
    if (resource == kNoResHandle) return {};
    Bytes out(static_cast<size_t>(file_->GetDataSize(resource)));
    // The copy is skipped for a zero size, because data() of an empty vector may be null and
    // memcpy needs valid pointers.
    if (!out.empty()) std::memcpy(out.data(), file_->LockData(resource), out.size());
    file_->UnlockData(resource);
    file_->ReleaseResourceHandle(resource);
    return out;
  }

  Texts Loaded(int16_t id) {
    VTextArray array;
    array.LoadStringList(*file_, id);
    return TextsOf(array);
  }

  // GetIndexedString keeps the list loaded for the next call with the same id, so a stale cached
  // copy would show up here.
  std::u16string Indexed(int16_t id, int16_t index) {
    VUniStr255 out;
    file_->GetIndexedString(out, id, index);
    return Uni(out);
  }

  TempFolder folder_;
  VMemoryHandle image_ = 0;
  std::unique_ptr<VResourceFile> file_;
};

// --- String lists --------------------------------------------------------------

using VStringListsTest = ContainerTest;

TEST_P(VStringListsTest, SavedListHasTheStrHashLayoutAndReadsBack) {
  auto array = ArrayOf({"one", "-", "three"});
  // Texts of other sets are stored in the Mac set: e-acute is 0x8E there.
  auto* accented = new VUniStr255();
  const char16_t eAcute[] = u"\u00E9t\u00E9";
  accented->SetFromUniChars(eAcute, 0, 3);
  array->AppendOwned(accented, false);
  VUniStr255 name = Text("Mine");

  ASSERT_EQ(array->SaveAsStringList(*file_, 200, &name), 200);
  // The count in this machine's order, then the count-byte texts.
  Bytes expected = NativeStrList(4, {});
  // The bytes are spelled out instead of built by the helper: 2 for the count, then 4, 1, 6 and 4
  // for the texts, 17 in all. The element left empty takes a single zero length byte.
  expected.insert(expected.end(),
                  {3, 'o', 'n', 'e', 0, 5, 't', 'h', 'r', 'e', 'e', 3, 0x8E, 't', 0x8E});
  EXPECT_EQ(DataOf(kStringListResource, 200), expected);

  Reopen();
  EXPECT_EQ(file_->IdFromName(kStringListResource, name), 200);
  VTextArray loaded;
  loaded.LoadStringList(*file_, 200);
  ASSERT_EQ(loaded.Count(), 4);
  EXPECT_EQ(TextsOf(loaded)[0], "one");
  // The null element comes back as an existing empty string, since a STR# has only a zero length
  // to record it with.
  EXPECT_EQ(TextsOf(loaded)[1], "");
  EXPECT_EQ(TextsOf(loaded)[2], "three");
  EXPECT_EQ(Uni(*loaded.ElementAt(4)), std::u16string(eAcute));
  for (int32_t i = 1; i <= loaded.Count(); ++i) {
    SCOPED_TRACE(i);
    // typeid on the dereferenced pointer gives the dynamic class, so this proves that loading
    // creates Mac strings although VUniStr255 objects were saved.
    EXPECT_EQ(typeid(*loaded.ElementAt(i)), typeid(VMacStr255));
  }
}

TEST_P(VStringListsTest, SavingReplacesTheListOfThatId) {
  // The new list needs more room than the old: 2+4+4+6 = 16 bytes grow to 2+6+5+6+6 = 25, so
  // replacing it includes a resize.
  ASSERT_EQ(ArrayOf({"alpha", "beta", "gamma", "delta"})->SaveAsStringList(*file_, 100, nullptr),
            100);
  EXPECT_EQ(Loaded(100), (Texts{"alpha", "beta", "gamma", "delta"}));
  // Confines the count to this container, as other open resource files may hold STR# resources
  // too. The 2 are ids 100 and 101; a replacement stored as an extra resource would make it 3.
  file_->SetThisFileOnly(true);
  EXPECT_EQ(file_->CountResources(kStringListResource), 2);
  file_->SetThisFileOnly(false);
  Reopen();
  EXPECT_EQ(Loaded(100), (Texts{"alpha", "beta", "gamma", "delta"}));
}

TEST_P(VStringListsTest, LoadingAndAppending) {
  VTextArray array;
  // An element already in the array shows the difference between the calls: appending keeps "x",
  // loading discards it.
  array.AppendOwned(new VUniStr255(Text("x")), false);
  array.AppendStringList(*file_, 100);
  EXPECT_EQ(TextsOf(array), (Texts{"x", "one", "two", "three"}));
  array.AppendStringList(*file_, 999);
  EXPECT_EQ(TextsOf(array), (Texts{"x", "one", "two", "three"})) << "a missing list adds nothing";
  array.LoadStringList(*file_, 100);
  EXPECT_EQ(TextsOf(array), (Texts{"one", "two", "three"}));
  // Loading a missing list still empties the array, unlike appending one, which leaves it as it
  // was.
  array.LoadStringList(*file_, 999);
  EXPECT_EQ(array.Count(), 0);

  VUniStr255 hundred = Text("Hundred");
  VUniStr255 unknown = Text("Unknown");
  // Gives GetStringListByName something to discard, so an append in its place would be noticed.
  array.AppendOwned(new VUniStr255(Text("x")), false);
  file_->GetStringListByName(hundred, array);
  EXPECT_EQ(TextsOf(array), (Texts{"one", "two", "three"}));
  file_->GetStringListByName(unknown, array);
  EXPECT_EQ(array.Count(), 0);
}

TEST_P(VStringListsTest, NewListIsNoneForAMissingOrEmptyList) {
  std::unique_ptr<VTextArray> list(file_->NewStringList(100));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(TextsOf(*list), (Texts{"one", "two", "three"}));
  // List 101 is found but holds nothing, and the answer is the same null as for an absent id.
  // Callers cannot tell the two apart from this result.
  EXPECT_EQ(file_->NewStringList(101), nullptr) << "a list of count 0";
  EXPECT_EQ(file_->NewStringList(999), nullptr);

  VUniStr255 hundred = Text("Hundred");
  VUniStr255 empty = Text("Empty");
  VUniStr255 unknown = Text("Unknown");
  std::unique_ptr<VTextArray> named(file_->NewStringListByName(hundred));
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(TextsOf(*named), (Texts{"one", "two", "three"}));
  EXPECT_EQ(file_->NewStringListByName(empty), nullptr);
  EXPECT_EQ(file_->NewStringListByName(unknown), nullptr);
}

TEST_P(VStringListsTest, CorruptListGivesTheStringsItHolds) {
  // The count claims five strings; the data holds two, the second cut.
  Bytes corrupt = NativeStrList(5, {"one"});
  // The length byte promises 5 characters and 2 follow, so the text is cut to "tw". That uses up
  // the 9 bytes of data, and index 3 finds nothing even though the count says 5.
  corrupt.insert(corrupt.end(), {5, 't', 'w'});
  Add(kStringListResource, 300, corrupt);
  EXPECT_EQ(Loaded(300), (Texts{"one", "tw"}));
  EXPECT_EQ(Indexed(300, 2), u"tw");
  EXPECT_EQ(Indexed(300, 3), u"");
}

TEST_P(VStringListsTest, WritingAListDropsTheCachedCopy) {
  // This read puts list 100 in the cache. If the write below did not drop it, index 2 would still
  // give "two" and index 3 "three".
  EXPECT_EQ(Indexed(100, 2), u"two");
  ASSERT_EQ(ArrayOf({"a", "b"})->SaveAsStringList(*file_, 100, nullptr), 100);
  EXPECT_EQ(Indexed(100, 2), u"b");
  EXPECT_EQ(Indexed(100, 3), u"");

  // Appending gives the list up, the cached one included.
  VTextArray array;
  array.AppendStringList(*file_, 100);
  ASSERT_EQ(ArrayOf({"c"})->SaveAsStringList(*file_, 100, nullptr), 100);
  EXPECT_EQ(Indexed(100, 1), u"c");
}

// Whichever allocations fail, the list of that id is either the old one,
// untouched, or the new one whole; never one cut short.
TEST_P(VStringListsTest, FailedWriteKeepsTheOldList) {
  const Texts fresh = {"first of the new", "second of the new", "third of the new"};
  auto array = ArrayOf(fresh);
  bool succeeded = false;
  // Each round moves the failure one allocation further, until a write gets through. The limit of
  // 60 ends the loop if none does.
  for (int32_t nth = 1; nth <= 60 && !succeeded; ++nth) {
    SCOPED_TRACE(nth);
    w32::hooks::FailAllocations(nth, -1);
    const int16_t id = array->SaveAsStringList(*file_, 100, nullptr);
    // Failures go off before the list is read back, so a wrong result can only come from the
    // write.
    w32::hooks::FailAllocations(0);
    const Texts list = Loaded(100);
    if (id == kNoResourceId) {
      EXPECT_EQ(list, (Texts{"one", "two", "three"}));
      continue;
    }
    EXPECT_EQ(id, 100);
    EXPECT_EQ(list, fresh);
    succeeded = true;
  }
  // Without this check, 60 failed writes in a row would pass, and the new list would never have
  // been looked at.
  EXPECT_TRUE(succeeded);
}

TEST_P(VStringListsTest, ListStopsAtTheLargestCount) {
  constexpr int32_t kMost = 32767;
  // Two elements more than a list can store: "last" sits at position 32767 and is kept, "dropped"
  // at 32768 is left out.
  VTextArray array(kMost + 2);
  array.SetOwnedAt(new VUniStr255(Text("last")), kMost);
  array.SetOwnedAt(new VUniStr255(Text("dropped")), kMost + 1);
  ASSERT_EQ(array.SaveAsStringList(*file_, 400, nullptr), 400);
  const Bytes data = DataOf(kStringListResource, 400);
  int16_t count = 0;
  ASSERT_GE(data.size(), 2u);
  std::memcpy(&count, data.data(), 2);
  EXPECT_EQ(count, kMost);
  // The count takes 2 bytes, each of the 32767 elements a length byte, and "last" 4 characters:
  // 32773 bytes.
  EXPECT_EQ(data.size(), size_t{2 + kMost + 4});
  EXPECT_EQ(Indexed(400, kMost), u"last");
}

TEST_P(VStringListsTest, WriteStringListStoresAnyTypeUnderAFreshId) {
  VUniStr255 name = Text("Fresh");
  // kNoResourceId as an argument asks for an unused id, while as a result it means that nothing
  // was stored. The temporary array lives until the end of the full expression, so the reference
  // stays valid during the call.
  const int16_t id = file_->WriteStringList(*ArrayOf({"p", "q"}), kNoResourceId, &name, kTestType);
  ASSERT_NE(id, kNoResourceId);
  EXPECT_EQ(DataOf(kTestType, id), NativeStrList({"p", "q"}));
  EXPECT_EQ(file_->IdFromName(kTestType, name), id);
}

INSTANTIATE_TEST_SUITE_P(Containers, VStringListsTest,
                         ::testing::Values(Kind::kMacFile, Kind::kResourceSet), KindName);

// --- Types, names and ids ------------------------------------------------------

using VResourceListsTest = ContainerTest;

// Sorting lets the tests compare without relying on the container's order, and binary_search needs
// its input sorted.
std::vector<uint32_t> SortedTypes(VLongArray& types) {
  std::vector<uint32_t> out;
  for (int32_t i = 1; i <= types.Count(); ++i)
    out.push_back(static_cast<uint32_t>(types.GetLong(i)));
  std::sort(out.begin(), out.end());
  return out;
}

TEST_P(VResourceListsTest, ListsTypesNamesAndIds) {
  // The ids are added out of order, and 129 gets no name, so neither the order of adding nor a
  // complete set of names can be taken for granted.
  Add(kTestType, 130, Bytes{1}, "Second");
  Add(kTestType, 128, Bytes{2}, "First");
  Add(kTestType, 129, Bytes{3});
  Add(kOtherType, 5, Bytes{4});
  file_->SetThisFileOnly(true);

  std::unique_ptr<VLongArray> types(file_->GetResourceTypes());
  ASSERT_NE(types, nullptr);
  std::vector<uint32_t> expected = {kStringListResource, kTestType, kOtherType};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(SortedTypes(*types), expected);

  // Names and ids come in the same order, so they pair up.
  std::unique_ptr<VTextArray> names(file_->GetResourceNames(kTestType));
  std::unique_ptr<VIntegerArray> ids(file_->GetResourceIds(kTestType));
  ASSERT_NE(names, nullptr);
  ASSERT_NE(ids, nullptr);
  ASSERT_EQ(names->Count(), 3);
  ASSERT_EQ(ids->Count(), 3);
  std::vector<std::pair<int16_t, std::string>> pairs;
  const Texts texts = TextsOf(*names);
  for (int32_t i = 1; i <= 3; ++i) pairs.emplace_back(ids->GetShort(i), texts[size_t(i - 1)]);
  // Each id is joined to its name before sorting, so the check accepts any order but fails if the
  // two lists disagree. The nameless 129 must still fill a place with an empty text, or the later
  // names would slip by one.
  std::sort(pairs.begin(), pairs.end());
  EXPECT_EQ(pairs, (std::vector<std::pair<int16_t, std::string>>{
                       {128, "First"}, {129, ""}, {130, "Second"}}));
  for (int32_t i = 1; i <= 3; ++i) EXPECT_TRUE(names->ElementAt(i)->IsMacCharset());
}

TEST_P(VResourceListsTest, ClosedContainerListsNothing) {
  file_.reset();
  if (GetParam() == Kind::kMacFile) {
    // A path that was never created, opened with create false, gives a closed Mac file; for the
    // set a zero handle does the same.
    VUniStr255 path = Text(folder_ / "Missing");
    file_ = std::make_unique<VMacResourceFile>(path, false);
  } else {
    file_ = std::make_unique<VMemoryResourceSet>(VMemoryHandle{0}, false);
  }
  ASSERT_FALSE(file_->IsOpen());
  EXPECT_EQ(file_->GetResourceTypes(), nullptr);
  EXPECT_EQ(file_->GetResourceNames(kStringListResource), nullptr);
  EXPECT_EQ(file_->GetResourceIds(kStringListResource), nullptr);
}

// Both suites are aliases of one fixture, yet parameters are attached by suite name, so this suite
// needs an instantiation of its own.
INSTANTIATE_TEST_SUITE_P(Containers, VResourceListsTest,
                         ::testing::Values(Kind::kMacFile, Kind::kResourceSet), KindName);

// Without the flag a Mac-format file lists the types of every open file,
// the plug-in's own among them; with it, its own alone.
TEST(VResourceListsMacFileTest, ThisFileOnlyConfinesTheTypes) {
  TempFolder folder;
  VUniStr255 path = Text(folder / "Own");
  VMacResourceFile file(path, true);
  ASSERT_TRUE(file.IsOpen());
  const uint8_t data[1] = {7};
  ASSERT_EQ(file.AddResource(kTestType, 1, nullptr, data, 1), 1);

  std::unique_ptr<VLongArray> every(file.GetResourceTypes());
  ASSERT_NE(every, nullptr);
  const std::vector<uint32_t> everyType = SortedTypes(*every);
  // Searches for single types instead of comparing the whole list, because what other open files
  // contain is not up to this test.
  EXPECT_TRUE(std::binary_search(everyType.begin(), everyType.end(), kListedNamesType));
  EXPECT_TRUE(std::binary_search(everyType.begin(), everyType.end(), kTestType));

  file.SetThisFileOnly(true);
  std::unique_ptr<VLongArray> own(file.GetResourceTypes());
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(SortedTypes(*own), std::vector<uint32_t>{kTestType});
  std::unique_ptr<VTextArray> none(file.GetResourceNames(kListedNamesType));
  // For a type it does not hold, an open Mac file answers an empty array, whereas the resource set
  // answers null.
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->Count(), 0);
}

// The set answers in ascending order, and none for an absent type.
TEST(VResourceListsSetTest, AscendingAndNoneWhenAbsent) {
  VMemoryHandle image = gMemoryManager->NewHandle(0, 0);
  {
    VMemoryResourceSet set(image, true);
    VResourceFile& file = set;
    const uint8_t data[1] = {7};
    VUniStr255 b = Text("b");
    VUniStr255 a = Text("a");
    // Id 9 goes in before id 3, so ascending answers cannot simply be the order of adding.
    ASSERT_EQ(file.AddResource(kTestType, 9, &b, data, 1), 9);
    ASSERT_EQ(file.AddResource(kTestType, 3, &a, data, 1), 3);
    ASSERT_EQ(file.AddResource(kOtherType, 1, nullptr, data, 1), 1);
    std::unique_ptr<VLongArray> types(file.GetResourceTypes());
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->Count(), 2);
    EXPECT_EQ(static_cast<uint32_t>(types->GetLong(1)), kOtherType);
    EXPECT_EQ(static_cast<uint32_t>(types->GetLong(2)), kTestType);
    std::unique_ptr<VIntegerArray> ids(file.GetResourceIds(kTestType));
    std::unique_ptr<VTextArray> names(file.GetResourceNames(kTestType));
    ASSERT_NE(ids, nullptr);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(ids->GetShort(1), 3);
    EXPECT_EQ(ids->GetShort(2), 9);
    // Names follow the order of the ids: 3 is "a" and 9 is "b".
    EXPECT_EQ(TextsOf(*names), (Texts{"a", "b"}));
    EXPECT_EQ(file.GetResourceIds(kStringListResource), nullptr);
    EXPECT_EQ(file.GetResourceNames(kStringListResource), nullptr);
  }
  // Disposed of only after the inner block has destroyed the set that was built on it.
  gMemoryManager->DisposeHandle(image);
}

}  // namespace

}  // namespace vresource_file_lists_test
