/*
 * Exercises the shortcut objects through their COM interfaces against a temporary host folder
 * mapped as drive L:. A shortcut can be reached from both sides: by IPersistFile with an L: path,
 * and by Put and Get with the host path, which lets the tests compare the exact bytes. NewLink
 * creates an object and FileOf asks it for its file interface; both references belong to the test.
 * Target data comes from Load, so Resolve and GetPath follow it. TearDown counts the objects still
 * alive, which makes a missed Release a failure.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/win32/Com.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/Files.h"
#include "platform/win32/ShellLinks.h"

namespace w32 {

namespace shell_links_test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

/// A host folder mapped as drive L:, with COM started as the environment
/// starts it.
class ShellLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the pattern must be a writable string, and root_ takes
    // it only afterwards.
    std::string pattern = (fs::temp_directory_path() / "SheetPackLinks-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    hooks::SetDriveRoot('L', root_.string());
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  }
  void TearDown() override {
    // Balances the CoInitialize of SetUp; a test that shuts COM down itself must start it again
    // before it ends.
    CoUninitialize();
    EXPECT_EQ(hooks::LiveShellLinkCount(), 0u);
    hooks::ResetFileSystem();
    // With an error code remove_all does not throw, so a folder that cannot be deleted does not
    // fail the test.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // Binary mode keeps line ends and zero bytes as given. The stream is a temporary, so the file is
  // closed when the statement ends, before a test loads it.
  void Put(const char* name, const std::string& bytes) {
    std::ofstream(root_ / name, std::ios::binary) << bytes;
  }
  std::string Get(const char* name) {
    std::ifstream in(root_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static IShellLinkA* NewLink() {
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                               &object),
              S_OK);
    return static_cast<IShellLinkA*>(object);
  }
  // The interface is a second reference to the same object, so link and file each need their own
  // Release.
  static IPersistFile* FileOf(IShellLinkA* link) {
    void* object = nullptr;
    EXPECT_EQ(link->QueryInterface(IID_IPersistFile, &object), S_OK);
    return static_cast<IPersistFile*>(object);
  }

  fs::path root_;
};

TEST_F(ShellLinksTest, SaveWritesTheStandInsTextAndLoadReadsItBack) {
  std::ofstream(root_ / "target.txt") << "x";
  IShellLinkA* link = NewLink();
  ASSERT_NE(link, nullptr);
  IPersistFile* file = FileOf(link);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(link->SetPath("L:\\target.txt"), S_OK);
  EXPECT_EQ(link->SetDescription(""), S_OK);
  EXPECT_EQ(file->Save(u"L:\\to target.lnk", 1), S_OK);
  // Both references go before the reader is made, so only the text on disk can carry the target
  // across.
  file->Release();
  link->Release();
  // The text has a header, a target and a description line; the empty description still has its
  // line end, hence two at the end.
  EXPECT_EQ(Get("to target.lnk"), "STANDIN-SHELL-LINK 1\nL:\\target.txt\n\n");

  IShellLinkA* reader = NewLink();
  IPersistFile* readerFile = FileOf(reader);
  EXPECT_EQ(reader->Resolve(0, SLR_ANY_MATCH | SLR_NO_UI), E_FAIL) << "nothing loaded yet";
  // The file was saved in lower case, so the lookup must ignore case even where the host's file
  // names do not.
  EXPECT_EQ(readerFile->Load(u"L:\\TO TARGET.LNK", STGM_READ), S_OK);
  EXPECT_EQ(reader->Resolve(0, SLR_ANY_MATCH | SLR_NO_UI), S_OK);
  char path[MAX_PATH];
  WIN32_FIND_DATAA data;
  EXPECT_EQ(reader->GetPath(path, MAX_PATH, &data, SLGP_UNCPRIORITY), S_OK);
  EXPECT_STREQ(path, "L:\\target.txt");
  // The attributes describe the target, which exists because the test wrote it first.
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_STREQ(data.cFileName, "target.txt");
  readerFile->Release();
  reader->Release();
}

TEST_F(ShellLinksTest, GetPathGivesAMissingTargetWithoutAttributes) {
  fs::create_directory(root_ / "Folder");
  struct Case {
    const char* content;
    DWORD attributes;
  };
  const Case kCases[] = {
      {"STANDIN-SHELL-LINK 1\nL:\\missing.txt\nold\n", 0},
      {"STANDIN-SHELL-LINK 1\nL:\\Folder\n\n", FILE_ATTRIBUTE_DIRECTORY},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.content);
    Put("x.lnk", c.content);
    IShellLinkA* link = NewLink();
    IPersistFile* file = FileOf(link);
    ASSERT_EQ(file->Load(u"L:\\x.lnk", STGM_READ), S_OK);
    EXPECT_EQ(link->Resolve(0, SLR_ANY_MATCH | SLR_NO_UI), S_OK);
    char path[MAX_PATH];
    WIN32_FIND_DATAA data;
    // A marker neither case expects: where 0 is due, a field left untouched would otherwise go
    // unnoticed.
    data.dwFileAttributes = 0xDEAD;
    EXPECT_EQ(link->GetPath(path, MAX_PATH, &data, SLGP_UNCPRIORITY), S_OK);
    EXPECT_EQ(data.dwFileAttributes, c.attributes);
    file->Release();
    link->Release();
  }
}

TEST_F(ShellLinksTest, GetPathCutsTheTargetToTheBuffer) {
  Put("x.lnk", "STANDIN-SHELL-LINK 1\nL:\\abcdef\n\n");
  IShellLinkA* link = NewLink();
  IPersistFile* file = FileOf(link);
  ASSERT_EQ(file->Load(u"L:\\x.lnk", STGM_READ), S_OK);
  // Room for five characters and the terminator, so the nine of L:\abcdef are cut to L:\ab, and
  // the call still answers S_OK.
  char path[6] = "-----";
  EXPECT_EQ(link->GetPath(path, sizeof path, nullptr, SLGP_UNCPRIORITY), S_OK);
  EXPECT_STREQ(path, "L:\\ab");
  file->Release();
  link->Release();
}

TEST_F(ShellLinksTest, LoadTakesNothingButTheStandInsForm) {
  const struct {
    const char* name;
    // A std::string because two rows hold zero bytes; the s suffix keeps them in the length, where
    // a char pointer would stop at the first.
    std::string content;
    HRESULT result;
  } kCases[] = {
      {"a link", "STANDIN-SHELL-LINK 1\nL:\\a\ndescribed\n", S_OK},
      {"an empty target", "STANDIN-SHELL-LINK 1\n\n\n", S_OK},
      {"another version", "STANDIN-SHELL-LINK 2\nL:\\a\n\n", STG_E_INVALIDHEADER},
      {"no description line", "STANDIN-SHELL-LINK 1\nL:\\a\n", STG_E_INVALIDHEADER},
      {"no line end", "STANDIN-SHELL-LINK 1\nL:\\a\nd", STG_E_INVALIDHEADER},
      {"more after", "STANDIN-SHELL-LINK 1\nL:\\a\n\nmore\n", STG_E_INVALIDHEADER},
      {"a zero byte", "STANDIN-SHELL-LINK 1\nL:\\a\0b\n\n"s, STG_E_INVALIDHEADER},
      {"cut short", "STANDIN-SHELL", STG_E_INVALIDHEADER},
      {"empty", "", STG_E_INVALIDHEADER},
      {"a real shortcut's start", "L\0\0\0\x01\x14\x02\0"s, STG_E_INVALIDHEADER},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Put("x.lnk", c.content);
    IShellLinkA* link = NewLink();
    IPersistFile* file = FileOf(link);
    EXPECT_EQ(file->Load(u"L:\\x.lnk", STGM_READ), c.result);
    // A rejected Load leaves the object as if nothing had been loaded, while a link with an empty
    // target still resolves.
    EXPECT_EQ(link->Resolve(0, SLR_ANY_MATCH | SLR_NO_UI), c.result == S_OK ? S_OK : E_FAIL);
    file->Release();
    link->Release();
  }
}

TEST_F(ShellLinksTest, AnEmptyTargetAnswersFalse) {
  Put("x.lnk", "STANDIN-SHELL-LINK 1\n\n\n");
  IShellLinkA* link = NewLink();
  IPersistFile* file = FileOf(link);
  ASSERT_EQ(file->Load(u"L:\\x.lnk", STGM_READ), S_OK);
  char path[MAX_PATH] = "left";
  // S_FALSE passes SUCCEEDED too, so the exact value is compared; the old buffer text must also
  // give way to an empty string.
  EXPECT_EQ(link->GetPath(path, MAX_PATH, nullptr, SLGP_UNCPRIORITY), S_FALSE);
  EXPECT_STREQ(path, "");
  file->Release();
  link->Release();
}

TEST_F(ShellLinksTest, LoadOfAMissingFileFails) {
  IShellLinkA* link = NewLink();
  IPersistFile* file = FileOf(link);
  EXPECT_EQ(file->Load(u"L:\\gone.lnk", STGM_READ), STG_E_FILENOTFOUND);
  file->Release();
  link->Release();
}

TEST_F(ShellLinksTest, OnlyTheShellLinkClassIsMadeAndOnlyWhileComRuns) {
  const CLSID other{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  // Starts non-null to prove that a refused creation clears the pointer.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(other, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, &object),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
  // Here the same unknown id stands in the interface position, so the class is found and only the
  // interface is refused.
  EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, other, &object),
            E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(hooks::LiveShellLinkCount(), 0u) << "a refused interface leaves no object";
  CoUninitialize();
  EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                             &object),
            CO_E_NOTINITIALIZED);
  EXPECT_EQ(object, nullptr);
  // Restores the initialization that TearDown will undo.
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
}

TEST_F(ShellLinksTest, TheObjectLivesUntilItsLastInterfaceIsReleased) {
  IShellLinkA* link = NewLink();
  IPersistFile* file = FileOf(link);
  // Creation gave one reference and FileOf a second, so the first Release answers 1 and the object
  // stays alive for the file interface.
  EXPECT_EQ(link->Release(), 1u);
  EXPECT_EQ(hooks::LiveShellLinkCount(), 1u);
  EXPECT_EQ(file->Release(), 0u);
  EXPECT_EQ(hooks::LiveShellLinkCount(), 0u);
}

}  // namespace

}  // namespace shell_links_test
}  // namespace w32
