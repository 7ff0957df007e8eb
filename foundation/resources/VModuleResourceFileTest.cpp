/*
 * Checks the module resource container against a small module file that the tests build byte by
 * byte. Before each test the fixture writes an image with four resources to a temporary folder and
 * notes how many modules are loaded; most tests then open that file through a container. Lookups
 * hand back records whose bytes are read and compared, and the test releases each record while its
 * container is still alive. The loaded-module count shows who owns a module, and a path with no
 * file behind it shows how a closed container answers.
 */
#include "foundation/resources/VModuleResourceFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/arrays/VIntegerArray.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/files/VFileSystemItem.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/ResourceTestSupportPrivate.h"
#include "foundation/strings/VUniStr.h"
#include "platform/win32/Modules.h"

namespace vmodule_resource_file_test {

namespace {

using namespace resource_test;

constexpr uint32_t kMenuType = 0x584D4E55;   // XMNU
// The top byte 0x34 is the digit 4, so the image has to spell this type "_4ABC" for a lookup to
// find it.
constexpr uint32_t kDigitType = 0x34414243;  // 4ABC

// Type and name can each be a 16-bit integer or a text, and the two forms are stored differently
// in the image.
struct ModuleEntry {
  w32::ResourceKey type;
  w32::ResourceKey name;
  Bytes data;
};

// Appends a key as a tag byte and its value. An integer is tag 0 and two bytes, low byte first, so
// 128 becomes 0, 128, 0. A text is tag 1, one length byte and the characters, so "MAIN" becomes 1,
// 4, M, A, I, N; the single length byte limits a text to 255 characters.
void PutKey(Bytes& out, const w32::ResourceKey& key) {
  if (const auto* id = std::get_if<uint16_t>(&key)) {
    out.insert(out.end(), {0, static_cast<uint8_t>(*id), static_cast<uint8_t>(*id >> 8)});
    return;
  }
  const std::string& text = std::get<std::string>(key);
  out.push_back(1);
  out.push_back(static_cast<uint8_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

/// A module file of the stand-in's format.
Bytes ModuleImage(const std::vector<ModuleEntry>& entries) {
  const auto count = static_cast<uint16_t>(entries.size());
  // The entry count closes the eight-byte header, low byte first: four entries give 4, 0.
  Bytes out{
      'S', 'P', 'M', 'D', 1, 0, static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)};
  for (const ModuleEntry& e : entries) {
    PutKey(out, e.type);
    PutKey(out, e.name);
    const auto size = static_cast<uint32_t>(e.data.size());
    // The data size takes four bytes, lowest first, so three bytes of data are announced as 3, 0,
    // 0, 0.
    for (int32_t shift = 0; shift < 32; shift += 8)
      out.push_back(static_cast<uint8_t>(size >> shift));
    out.insert(out.end(), e.data.begin(), e.data.end());
  }
  return out;
}

// Copies a record's bytes out between a lock and its unlock. An empty resource returns before
// locking, and the record itself stays the caller's to release.
Bytes DataOf(VResourceFile& file, ResHandle resource) {
  Bytes out(static_cast<size_t>(file.GetDataSize(resource)));
  if (out.empty()) return out;
  std::memcpy(out.data(), file.LockData(resource), out.size());
  file.UnlockData(resource);
  return out;
}

// Exactly as long as the limit to which lookups cut a name, so a longer name starting with this
// text must still find the resource.
const std::string kLongName = "A name of thirty characters ok";

class VModuleResourceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.Path().empty());
    ASSERT_EQ(kLongName.size(), 30u);
    WriteFile(path_, ModuleImage({
                         {std::string("XMNU"), std::string("MAIN"), Bytes{'a', 'b', 'c'}},
                         {std::string("XMNU"), uint16_t{128}, Bytes{9}},
                         {std::string("_4ABC"), std::string("LIST"), Bytes{1, 2}},
                         {std::string("TEXT"), kLongName, Bytes{7}},
                     }));
    // Taken before a test opens anything, so tests compare against this number and do not depend
    // on what else is loaded.
    modules_ = w32::hooks::LoadedModuleCount();
  }

  TempFolder folder_;
  // Built from folder_, which must therefore stay declared before it.
  const std::string path_ = folder_ / "Strings.mod";
  size_t modules_ = 0;
};

TEST_F(VModuleResourceFileTest, TypeAndNameMapping) {
  struct TypeCase {
    uint32_t type;
    const char* name;
  };
  const TypeCase kTypes[] = {
      {kMenuType, "XMNU"}, {kDigitType, "_4ABC"}, {0x39787978, "_9xyx"}, {0x53545220, "STR "}};
  for (const TypeCase& c : kTypes) {
    SCOPED_TRACE(c.name);
    // Room for the longest result: "_", four characters and the terminator.
    char name[6];
    VModuleResourceFile::TypeName(c.type, name);
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(VModuleResourceFile::TypeFromKey(std::string(c.name)), c.type);
  }
  EXPECT_EQ(VModuleResourceFile::TypeFromKey(uint16_t{6}), 6u);

  struct NameCase {
    w32::ResourceKey key;
    const char* name;
  };
  const NameCase kNames[] = {{uint16_t{128}, "#128"}, {std::string("MAIN"), "MAIN"}};
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.name);
    VUniStr255 name;
    VModuleResourceFile::NameFromKey(c.key, name);
    EXPECT_EQ(Uni(name), Uni(c.name));
  }
}

TEST_F(VModuleResourceFileTest, FindsResourcesByName) {
  VUniStr255 path = Text(path_);
  VModuleResourceFile file(path);
  ASSERT_TRUE(file.IsOpen());
  struct Case {
    const char* lookup;
    std::function<ResHandle(VModuleResourceFile&, bool*)> find;
    Bytes data;
  };
  const std::vector<Case> kCases = {
      {"by name",
       [](auto& f, bool* flag) {
         VUniStr255 name = Text("MAIN");
         return f.GetResourceByName(kMenuType, name, flag);
       },
       Bytes{'a', 'b', 'c'}},
      {"in any case",
       [](auto& f, bool* flag) { return f.GetResourceByCName(kMenuType, "main", flag); },
       Bytes{'a', 'b', 'c'}},
      {"by count-byte name",
       [](auto& f, bool* flag) {
         // The temporary from Pascal lives until the end of the full expression, so the pointer
         // stays valid throughout the lookup.
         return f.GetResourceByPascalName(kMenuType, Pascal("MAIN").data(), flag);
       },
       Bytes{'a', 'b', 'c'}},
      {"a type starting with a digit",
       [](auto& f, bool* flag) { return f.GetResourceByCName(kDigitType, "LIST", flag); },
       Bytes{1, 2}},
      {"an integer name",
       [](auto& f, bool* flag) { return f.GetResourceByCName(kMenuType, "#128", flag); }, Bytes{9}},
      {"a name cut to 30 characters",
       [](auto& f, bool* flag) {
         // This makes 39 characters; the cut to 30 leaves kLongName, while the uncut text would
         // match nothing.
         VUniStr255 name = Text(kLongName + " and more");
         return f.GetResourceByName(kTextResource, name, flag);
       },
       Bytes{7}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.lookup);
    // Starts false so that a true value afterwards proves the lookup set it.
    bool flag = false;
    const ResHandle found = c.find(file, &flag);
    EXPECT_TRUE(flag);
    ASSERT_NE(found, kNoResHandle);
    EXPECT_EQ(DataOf(file, found), c.data);
    file.ReleaseResourceHandle(found);
  }
  bool flag = false;
  EXPECT_EQ(file.GetResourceByCName(kMenuType, "NONE", &flag), kNoResHandle);
  // A failed lookup sets the flag too, so the flag does not tell whether something was found.
  EXPECT_TRUE(flag);
  // "MAIN" exists, but under the other type, so a name match alone is not enough. The null flag
  // pointer is accepted.
  EXPECT_EQ(file.GetResourceByCName(kDigitType, "MAIN", nullptr), kNoResHandle);
}

TEST_F(VModuleResourceFileTest, IndexedResourcesFollowTheModulesOrder) {
  VUniStr255 path = Text(path_);
  VModuleResourceFile file(path);
  EXPECT_EQ(file.CountResources(kMenuType), 2);
  EXPECT_EQ(file.CountResources(kStringListResource), 0);
  struct Case {
    int16_t index;
    Bytes data;  // empty: none
  };
  // Indexes count from 1: 1 gives MAIN, 2 gives the integer name 128, and both 3 and 0 lie outside
  // the two resources.
  const Case kCases[] = {{1, Bytes{'a', 'b', 'c'}}, {2, Bytes{9}}, {3, {}}, {0, {}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index);
    // Both starting values are tried, because a call that wrote one fixed value would go unnoticed
    // with the other test value alone.
    for (bool before : {false, true}) {
      bool flag = before;
      const ResHandle found = file.GetIndexedResource(kMenuType, c.index, &flag);
      EXPECT_EQ(flag, before);  // not touched
      if (c.data.empty()) {
        EXPECT_EQ(found, kNoResHandle);
        continue;
      }
      EXPECT_EQ(DataOf(file, found), c.data);
      file.ReleaseResourceHandle(found);
    }
  }
}

TEST_F(VModuleResourceFileTest, IsReadOnlyAndHasNoIds) {
  VUniStr255 path = Text(path_);
  VModuleResourceFile file(path);
  const uint8_t data = 1;
  VUniStr255 name = Text("MAIN");
  // A real record is needed here, so that the refusals below come from the container's rules and
  // not from an empty handle.
  const ResHandle resource = file.GetResourceByCName(kMenuType, "MAIN", nullptr);
  ASSERT_NE(resource, kNoResHandle);
  EXPECT_EQ(file.AddResource(kMenuType, 130, &name, &data, 1), kNoResourceId);
  // The module does hold a resource with the integer name 128, which "#128" finds by name; asking
  // by id still gives none.
  EXPECT_EQ(file.GetResource(kMenuType, 128, nullptr), kNoResHandle);
  EXPECT_EQ(file.GetResourceId(resource), kNoResourceId);
  EXPECT_EQ(file.GetIdByIndex(kMenuType, 1), kNoResourceId);
  EXPECT_EQ(file.IdFromName(kMenuType, name), kNoResourceId);
  EXPECT_EQ(file.IdFromCName(kMenuType, "MAIN"), kNoResourceId);
  EXPECT_EQ(file.IdFromPascalName(kMenuType, Pascal("MAIN").data()), kNoResourceId);
  EXPECT_EQ(file.UniqueId(kMenuType), kNoResourceId);
  EXPECT_EQ(file.GetResourceSize(kMenuType, 128), 0);
  EXPECT_FALSE(file.HasResource(kMenuType, 128));
  EXPECT_FALSE(file.RemoveResource(kMenuType, 128));
  EXPECT_FALSE(file.RemoveNamedResource(kMenuType, name));
  EXPECT_FALSE(file.RemoveResourceHandle(resource));
  EXPECT_FALSE(file.RemoveAll(kMenuType));
  EXPECT_FALSE(file.SetDataSize(resource, 10));
  EXPECT_EQ(file.Update(), VModuleResourceFile::kNotWritable);
  EXPECT_EQ(file.GetCharset(), kWindowsCharset);
  // The text is there to show that the two naming calls leave their output alone.
  VUniStr255 out = Text("kept");
  file.GetResourceName(out, kMenuType, 128);
  file.GetHandleName(out, resource);
  EXPECT_EQ(Uni(out), u"kept");
  file.GetIndexedString(out, 128, 1);  // lists are found by id: none here
  EXPECT_EQ(Uni(out), u"");
  // The refused removals and the refused resize have left the record usable and its data
  // unchanged.
  EXPECT_EQ(DataOf(file, resource), (Bytes{'a', 'b', 'c'}));
  file.ReleaseResourceHandle(resource);
}

TEST_F(VModuleResourceFileTest, DetachGivesACopyAndTheRecordStaysTheCallers) {
  VUniStr255 path = Text(path_);
  VModuleResourceFile file(path);
  const ResHandle resource = file.GetResourceByCName(kDigitType, "LIST", nullptr);
  const VMemoryHandle copy = file.DetachResource(resource);
  ASSERT_EQ(gMemoryManager->GetHandleSize(copy), 2u);
  EXPECT_EQ(std::memcmp(gMemoryManager->LockHandle(copy), "\x01\x02", 2), 0);
  gMemoryManager->UnlockHandle(copy);
  gMemoryManager->DisposeHandle(copy);
  // Read after the copy is disposed, which shows that the record's data does not depend on the
  // copy.
  EXPECT_EQ(DataOf(file, resource), (Bytes{1, 2}));
  file.ReleaseResourceHandle(resource);
}

TEST_F(VModuleResourceFileTest, OwnsOnlyTheModulesItLoads) {
  {
    // The inner scope ends the container's life, so its destructor has run before the modules are
    // counted again.
    VFileSystemItem item(path_.c_str());
    VModuleResourceFile file(item);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(w32::hooks::LoadedModuleCount(), modules_ + 1);
  }
  EXPECT_EQ(w32::hooks::LoadedModuleCount(), modules_);

  const w32::HMODULE module = w32::LoadLibraryA(path_.c_str());
  { VModuleResourceFile wrapped(module); }
  // The wrapping container is gone but the module is still counted, so the test must free it
  // itself.
  EXPECT_EQ(w32::hooks::LoadedModuleCount(), modules_ + 1);
  EXPECT_EQ(w32::FreeLibrary(module), 1);
}

TEST_F(VModuleResourceFileTest, MissingModuleLeavesTheContainerClosed) {
  VUniStr255 path = Text(folder_ / "Missing.mod");
  VModuleResourceFile file(path);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.GetResourceByCName(kMenuType, "MAIN", nullptr), kNoResHandle);
  EXPECT_EQ(file.GetIndexedResource(kMenuType, 1, nullptr), kNoResHandle);
  EXPECT_EQ(file.CountResources(kMenuType), 0);
  // A failed load must not leave a module behind.
  EXPECT_EQ(w32::hooks::LoadedModuleCount(), modules_);
}

}  // namespace

namespace {

using VResourceListsModuleTest = VModuleResourceFileTest;

// Types and names come in the module's order: names by their upper-case
// text, then integer ids from the lowest. A module has no ids to list.
TEST_F(VResourceListsModuleTest, ListsTypesAndNamesButNoIds) {
  VUniStr255 path = Text(path_);
  VModuleResourceFile file(path);
  ASSERT_TRUE(file.IsOpen());
  // Calls go through the base class, as they do for code that does not know which kind of
  // container it has.
  VResourceFile& container = file;

  std::unique_ptr<VLongArray> types(container.GetResourceTypes());
  ASSERT_NE(types, nullptr);
  ASSERT_EQ(types->Count(), 3);
  // TEXT comes first although the image stores XMNU first, and "_4ABC" comes last because "_"
  // sorts after the capital letters.
  EXPECT_EQ(static_cast<uint32_t>(types->GetLong(1)), 0x54455854u);  // TEXT
  EXPECT_EQ(static_cast<uint32_t>(types->GetLong(2)), kMenuType);
  EXPECT_EQ(static_cast<uint32_t>(types->GetLong(3)), kDigitType);

  std::unique_ptr<VTextArray> names(container.GetResourceNames(kMenuType));
  ASSERT_NE(names, nullptr);
  ASSERT_EQ(names->Count(), 2);
  EXPECT_EQ(Uni(*names->ElementAt(1)), u"MAIN");
  // As plain text "#128" would sort before "MAIN"; it comes second because integer names follow
  // all text names.
  EXPECT_EQ(Uni(*names->ElementAt(2)), u"#128");
  EXPECT_TRUE(names->ElementAt(1)->IsWindowsCharset());

  std::unique_ptr<VTextArray> digitNames(container.GetResourceNames(kDigitType));
  ASSERT_NE(digitNames, nullptr);
  EXPECT_EQ(digitNames->Count(), 1);
  EXPECT_EQ(container.GetResourceNames(0x4E4F4E45), nullptr);  // NONE: no such type
  EXPECT_EQ(container.GetResourceIds(kMenuType), nullptr);
}

// A closed container answers with no array at all, not with an empty one, so callers have to check
// for null.
TEST_F(VResourceListsModuleTest, NoModuleListsNothing) {
  VUniStr255 path = Text(folder_ / "Missing.mod");
  VModuleResourceFile file(path);
  ASSERT_FALSE(file.IsOpen());
  EXPECT_EQ(file.GetResourceTypes(), nullptr);
  EXPECT_EQ(file.GetResourceNames(kMenuType), nullptr);
}

}  // namespace

}  // namespace vmodule_resource_file_test
