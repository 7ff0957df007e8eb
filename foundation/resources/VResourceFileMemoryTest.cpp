// Opening a container and reading each kind of resource with each of the
// allocations failing: every read gives all of it or answers that it found
// nothing, and the container lets the next read have it all.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/arrays/VIntegerArray.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/ResourceTestSupportPrivate.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "testing/AllocationSweep.h"

namespace vresource_file_memory_test {

namespace {

using namespace resource_test;
using Texts = std::vector<std::string>;

// Pushes a table of read functions through an allocation sweep, once for each of two heap paths. A
// read returns false for nothing found, which is acceptable under failure, while its own
// expectations reject anything partial. The fixture stores four resources and closes the
// container; each attempt then opens a fresh one, so it cannot profit from data an earlier attempt
// loaded. The write test opens its container before failures begin and restores the old list after
// a success, so that the attempt can be repeated.
enum class Kind { kMacFile, kResourceSet };

// Five different values, so shortened or shifted data cannot compare equal.
const Bytes kData = {1, 2, 3, 4, 5};

Texts TextsOf(VTextArray& array) {
  Texts texts;
  for (int32_t i = 1; i <= array.Count(); ++i) {
    VString* element = array.ElementAt(i);
    std::string text;
    if (element) {
      for (char16_t c : Uni(*element)) text.push_back(static_cast<char>(c));
    }
    // A null element becomes "-", so one that was lost cannot pass for an empty text.
    texts.push_back(element ? text : "-");
  }
  return texts;
}

std::string Ascii(VString& text) {
  std::string out;
  for (char16_t c : Uni(text)) out.push_back(static_cast<char>(c));
  return out;
}

// One read: whether it found what it looked for; it checks that what it
// found is whole.
using Read = std::function<bool(VResourceFile&)>;

bool DataIsWhole(VResourceFile& file, ResHandle resource) {
  // Only a missing handle counts as nothing found. A handle whose data is empty or short goes on
  // to the comparison and fails the test.
  if (resource == kNoResHandle) return false;
  Bytes out(static_cast<size_t>(file.GetDataSize(resource)));
  if (!out.empty()) std::memcpy(out.data(), file.LockData(resource), out.size());
  file.UnlockData(resource);
  EXPECT_EQ(out, kData);
  return out == kData;
}

// A text read: the whole text, or empty for nothing found.
bool TextIsWholeOrEmpty(VString& text, const std::string& whole) {
  const std::string got = Ascii(text);
  // An empty text is taken as not found, so this helper suits only resources whose expected text
  // is not empty.
  if (got.empty()) return false;
  EXPECT_EQ(got, whole);
  return true;
}

// The name appears in the trace of a failure, as the lambdas themselves cannot be told apart
// there.
struct ReadCase {
  const char* name;
  Read read;
};

const ReadCase kReads[] = {
    {"data by id",
     [](VResourceFile& f) { return DataIsWhole(f, f.GetResource(kTestType, 1, nullptr)); }},
    {"data by name",
     [](VResourceFile& f) { return DataIsWhole(f, f.GetResourceByCName(kTestType, "Data", nullptr)); }},
    {"data by index",
     [](VResourceFile& f) { return DataIsWhole(f, f.GetIndexedResource(kTestType, 1, nullptr)); }},
    {"STR ",
     [](VResourceFile& f) {
       VUniStr255 text;
       text.LoadFromStrResource(f, 128, nullptr);
       return TextIsWholeOrEmpty(text, "single");
     }},
    {"TEXT",
     [](VResourceFile& f) {
       VUniHandleString text;
       text.LoadFromTextResource(f, 128, nullptr);
       return TextIsWholeOrEmpty(text, "a longer text");
     }},
    {"a string of a STR#",
     [](VResourceFile& f) {
       VUniStr255 text;
       // Asks for the second string, so the read has to step over "one" by its length byte to
       // reach "two".
       text.LoadFromStringList(f, 128, 2, nullptr);
       return TextIsWholeOrEmpty(text, "two");
     }},
    {"a STR# as a new array",
     [](VResourceFile& f) {
       std::unique_ptr<VTextArray> list(f.NewStringList(128));
       if (!list) return false;
       EXPECT_EQ(TextsOf(*list), (Texts{"one", "two"}));
       return true;
     }},
    {"a STR# appended",
     [](VResourceFile& f) {
       VTextArray array;
       array.AppendStringList(f, 128);
       const Texts texts = TextsOf(array);
       // The array started empty, so no elements means that nothing was appended; a list with only
       // "one" fails the comparison below.
       if (texts.empty()) return false;
       EXPECT_EQ(texts, (Texts{"one", "two"}));
       return true;
     }},
    {"types",
     [](VResourceFile& f) {
       std::unique_ptr<VLongArray> types(f.GetResourceTypes());
       if (!types) return false;
       // SetUp stores one resource in each of four types. The number holds only because
       // OpenAndRead confines the container to its own file.
       EXPECT_EQ(types->Count(), 4);
       return types->Count() == 4;
     }},
    {"names",
     [](VResourceFile& f) {
       std::unique_ptr<VTextArray> names(f.GetResourceNames(kTestType));
       if (!names) return false;
       EXPECT_EQ(TextsOf(*names), (Texts{"Data"}));
       return true;
     }},
    {"ids",
     [](VResourceFile& f) {
       std::unique_ptr<VIntegerArray> ids(f.GetResourceIds(kStringListResource));
       if (!ids) return false;
       EXPECT_EQ(ids->Count(), 1);
       // The single STR# is id 128; the count alone would not show an entry with a wrong value.
       EXPECT_EQ(ids->GetLong(1), 128);
       return true;
     }},
    {"name",
     [](VResourceFile& f) {
       VUniStr255 name;
       f.GetResourceName(name, kTestType, 1);
       return TextIsWholeOrEmpty(name, "Data");
     }},
};

class VResourceFileMemoryTest : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.Path().empty());
    if (GetParam() == Kind::kResourceSet) {
      image_ = gMemoryManager->NewHandle(0, 0);
      ASSERT_NE(image_, 0u);
    }
    // A local container, destroyed when SetUp returns, so the tests open the stored contents with
    // no other object on them.
    std::unique_ptr<VResourceFile> file = Open(true);
    ASSERT_TRUE(file->IsOpen());
    Add(*file, kStringListResource, 128, NativeStrList({"one", "two"}), "List");
    // The "STR " data starts with a count byte, while the TEXT data below is bare characters whose
    // length is the resource size.
    Add(*file, kStringResource, 128, Pascal("single"), nullptr);
    const std::string text = "a longer text";
    Add(*file, kTextResource, 128, Bytes(text.begin(), text.end()), nullptr);
    Add(*file, kTestType, 1, kData, "Data");
    // Everything the tests open later depends on this write, so a failure ends the setup.
    ASSERT_EQ(file->Update(), 0);
  }

  void TearDown() override {
    // By now the containers, all local to SetUp or to an attempt, are gone, and nothing still uses
    // the handle.
    if (image_ != 0) gMemoryManager->DisposeHandle(image_);
  }

  std::unique_ptr<VResourceFile> Open(bool create) {
    if (GetParam() == Kind::kMacFile) {
      VUniStr255 path = Text(folder_ / "Sweep");
      return std::make_unique<VMacResourceFile>(path, create);
    }
    return std::make_unique<VMemoryResourceSet>(image_, create);
  }

  static void Add(VResourceFile& file, uint32_t type, int16_t id, const Bytes& data,
                  const char* name) {
    VUniStr255 text = Text(name ? name : "");
    // Stops unless the requested id was used, since the reads look the resources up by fixed ids.
    ASSERT_EQ(file.AddResource(type, id, name ? &text : nullptr, data.data(),
                               static_cast<int32_t>(data.size())),
              id);
  }

  // Opens the container and reads, both with the failure; a container that
  // did not open has read nothing.
  bool OpenAndRead(const Read& read) {
    // Begins ahead of Open, so the allocations made while opening are part of the sweep as well.
    allocsweep::Begin();
    std::unique_ptr<VResourceFile> file = Open(false);
    // The plug-in's own file is open too; only this one's types count.
    file->SetThisFileOnly(true);
    // The read is skipped for a container that did not open, and the attempt then counts as having
    // found nothing.
    const bool found = file->IsOpen() && read(*file);
    // The result is already settled here; the container closes on return, after the failures have
    // ended.
    allocsweep::End();
    return found;
  }

  TempFolder folder_;
  VMemoryHandle image_ = 0;
};

TEST_P(VResourceFileMemoryTest, EveryReadGivesAllOrNothing) {
  for (const ReadCase& c : kReads) {
    // Each read is swept on both heap paths, and the trace names the pair, since one failing check
    // could come from many combinations.
    for (auto path : {allocsweep::HeapPath::kCurrent, allocsweep::HeapPath::kChunked}) {
      SCOPED_TRACE(testing::Message() << c.name << ", heap " << static_cast<int32_t>(path));
      allocsweep::Sweep([&] { return OpenAndRead(c.read); }, path);
    }
  }
}

// A list written over the old one: the new list whole, or the old one left.
TEST_P(VResourceFileMemoryTest, WritingAListKeepsTheOldOneOnFailure) {
  auto attempt = [&] {
    // Opened before Begin, so only the allocations of WriteStringList can fail, not those of
    // opening or of building the array.
    std::unique_ptr<VResourceFile> file = Open(false);
    file->SetThisFileOnly(true);
    VTextArray array(3);
    array.SetOwnedAt(new VUniStr255(Text("first")), 1);
    // Element 2 stays null, so a successful write must store it as an empty text between the other
    // two.
    array.SetOwnedAt(new VUniStr255(Text("third")), 3);
    allocsweep::Begin();
    const int16_t id = file->WriteStringList(array, 128, nullptr, kStringListResource);
    allocsweep::End();
    // Read back after End with allocations working, so a null here means the list is gone, not
    // that memory ran out.
    std::unique_ptr<VTextArray> stored(file->NewStringList(128));
    EXPECT_NE(stored, nullptr);
    if (!stored) return false;
    const Texts texts = TextsOf(*stored);
    if (id == kNoResourceId) {
      // An id of -1 has to mean an untouched list: a half-replaced one would show up here as other
      // texts.
      EXPECT_EQ(texts, (Texts{"one", "two"}));
      return false;
    }
    EXPECT_EQ(id, 128);
    EXPECT_EQ(texts, (Texts{"first", "", "third"})) << "a success with missing data";
    // Puts the original list back after a success, so that another attempt, such as one on the
    // second heap path, can again tell old from new.
    EXPECT_TRUE(file->RemoveResource(kStringListResource, 128));
    Add(*file, kStringListResource, 128, NativeStrList({"one", "two"}), "List");
    return true;
  };
  for (auto path : {allocsweep::HeapPath::kCurrent, allocsweep::HeapPath::kChunked}) {
    SCOPED_TRACE(testing::Message() << "heap " << static_cast<int32_t>(path));
    allocsweep::Sweep(attempt, path);
  }
}

INSTANTIATE_TEST_SUITE_P(Containers, VResourceFileMemoryTest,
                         ::testing::Values(Kind::kMacFile, Kind::kResourceSet),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           // Without these names GoogleTest would number the two variants, and a
                           // failure would not say which container it concerns.
                           return info.param == Kind::kMacFile ? "MacFile" : "ResourceSet";
                         });

}  // namespace

}  // namespace vresource_file_memory_test
