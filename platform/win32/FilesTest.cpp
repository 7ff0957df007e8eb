/*
 * Drives the Windows file calls against a real host folder and compares three things: what a call
 * returns, what GetLastError says, and which bytes lie on the host disk. The fixture maps a fresh
 * temporary folder as drive M:, and its helpers prepare and inspect files there directly, past the
 * calls under test. Most tests walk a table of cases, clearing or presetting the last error before
 * the call so that a stale value cannot pass for an answer. Hooks change the drive mapping, disk
 * space, planned failures and named streams; that state outlives a call, so the fixture resets it
 * after each test.
 */
#include "platform/win32/Files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/win32/ErrorCodes.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/Modules.h"
#include "platform/win32/NamedObjects.h"

namespace w32 {

namespace files_test {
namespace {

namespace fs = std::filesystem;

constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kShareBoth = FILE_SHARE_READ | FILE_SHARE_WRITE;

/// A host folder of the test's own, mapped as drive M:; removed afterwards.
class FilesTest : public ::testing::Test {
 public:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and root_
    // can only be taken from the string afterwards.
    std::string pattern = (fs::temp_directory_path() / "SheetPackFiles-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    hooks::SetDriveRoot('M', root_.string());
  }
  void TearDown() override {
    hooks::ResetFileSystem();
    std::error_code ignored;
    // Some tests leave locked.txt readable only. The error_code forms here keep a test that made
    // no such file from throwing during cleanup.
    fs::permissions(root_ / "locked.txt", fs::perms::owner_all, ignored);
    fs::remove_all(root_, ignored);
  }

  // Writes on the host side, creating parent folders first and truncating a file that is already
  // there. Binary mode keeps the bytes exactly as given.
  void Put(const fs::path& relative, const std::string& bytes) const {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << bytes;
  }
  // Answers an empty string for a missing file as well as for an empty one; Has tells the two
  // apart.
  std::string Get(const fs::path& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Looks the name up by the host's own rules, so spell it as it is on disk rather than in the
  // other case a Windows path may use.
  bool Has(const fs::path& relative) const { return fs::exists(root_ / relative); }

  // With the default share of 0, the handle lets no other reader or writer in while it is open,
  // provided it asked for some access itself.
  static HANDLE Open(const char* path, DWORD access, DWORD share = 0,
                     DWORD disposition = OPEN_EXISTING) {
    return CreateFileA(path, access, share, nullptr, disposition,
                       FILE_FLAG_RANDOM_ACCESS | FILE_ATTRIBUTE_NORMAL, 0);
  }

  fs::path root_;
};

/// What a case's last call answered: whether it worked, and the error.
struct Outcome {
  // Worked or not is kept apart from the error, so a case can check that a failure also set the
  // right code.
  bool ok = false;
  DWORD error = 0;
};

// Must wrap the call directly, because a later call may replace the last error. A success counts
// as ERROR_SUCCESS whatever the last error holds, since some successful opens leave
// ERROR_ALREADY_EXISTS there.
Outcome Answer(BOOL ok) { return {ok != 0, ok ? ERROR_SUCCESS : GetLastError()}; }
Outcome Opened(HANDLE handle) { return Answer(handle != INVALID_HANDLE_VALUE); }

// Each case prepares its files, makes the call that matters last, and returns that call's outcome;
// check then looks at the disk. Files of earlier cases stay in the folder, so a new case needs its
// own names or must write its files again.
TEST_F(FilesTest, TheWindowsRulesHold) {
  struct Case {
    const char* name;
    std::function<Outcome(FilesTest&)> run;
    DWORD error;  // 0: the last call works
    // Null when the outcome alone decides the case.
    std::function<void(FilesTest&)> check;
  };
  const Case kCases[] = {
      {"a name in another case opens the file",
       [](FilesTest& t) {
         t.Put("docs/report.txt", "abc");
         const HANDLE file = Open("M:\\Docs\\Report.TXT", GENERIC_READ);
         char bytes[3] = {};
         DWORD read = 0;
         // The comparison comes last so that the buffer is looked at only after a read that worked
         // and filled all three bytes.
         const bool ok = ReadFile(file, bytes, 3, &read, nullptr) && read == 3 &&
                         std::string(bytes, 3) == "abc";
         CloseHandle(file);
         return Answer(ok ? 1 : 0);
       },
       0, nullptr},
      {".. stops at the drive's folder",
       [](FilesTest&) {
         // Both .. steps have nowhere to go above the drive, so the path ends up as M:\x.txt.
         // CREATE_NEW leaves a host file there for the check to find.
         const HANDLE file = Open("M:\\..\\..\\x.txt", GENERIC_WRITE, 0, CREATE_NEW);
         CloseHandle(file);
         return Opened(file);
       },
       0, [](FilesTest& t) { EXPECT_TRUE(t.Has("x.txt")); }},
      {"the long-path form names the same file",
       [](FilesTest& t) {
         t.Put("a", "1");
         const HANDLE file = Open("\\\\?\\M:\\a", GENERIC_READ);
         CloseHandle(file);
         return Opened(file);
       },
       0, nullptr},
      {"a file its owner may not write refuses a write open",
       [](FilesTest& t) {
         t.Put("locked.txt", "12345");
         fs::permissions(t.root_ / "locked.txt", fs::perms::owner_read);
         // The refused open yields no handle, so there is nothing to close. Were it to succeed,
         // the open-file count after the case would show the leak.
         return Opened(Open("M:\\locked.txt", GENERIC_WRITE, FILE_SHARE_READ));
       },
       ERROR_ACCESS_DENIED, [](FilesTest& t) { EXPECT_EQ(t.Get("locked.txt"), "12345"); }},
      {"a file with the read-only attribute refuses a write open",
       [](FilesTest& t) {
         t.Put("ro.txt", "12345");
         // Sets the attribute through the Windows call, where the case before took the write
         // permission away on the host. Both must end in the same refusal.
         SetFileAttributesA("M:\\ro.txt", FILE_ATTRIBUTE_READONLY);
         return Opened(Open("M:\\ro.txt", kReadWrite, FILE_SHARE_READ));
       },
       ERROR_ACCESS_DENIED, nullptr},
      {"a read-only file cannot be replaced",
       [](FilesTest& t) {
         t.Put("ro.txt", "12345");
         SetFileAttributesA("M:\\ro.txt", FILE_ATTRIBUTE_READONLY);
         // Access 0 asks for no writing at all, so the refusal has to come from CREATE_ALWAYS,
         // which would empty the file.
         return Opened(Open("M:\\ro.txt", 0, 0, CREATE_ALWAYS));
       },
       ERROR_ACCESS_DENIED, [](FilesTest& t) { EXPECT_EQ(t.Get("ro.txt"), "12345"); }},
      {"a read-only file still opens for reading",
       [](FilesTest& t) {
         t.Put("ro.txt", "12345");
         SetFileAttributesA("M:\\ro.txt", FILE_ATTRIBUTE_READONLY);
         const HANDLE file = Open("M:\\ro.txt", GENERIC_READ, FILE_SHARE_READ);
         CloseHandle(file);
         return Opened(file);
       },
       0, nullptr},
      {"a second handle against the first one's sharing",
       [](FilesTest& t) {
         t.Put("s.txt", "1");
         const HANDLE first = Open("M:\\s.txt", kReadWrite, FILE_SHARE_READ);
         // The second open shares both ways, which leaves only the first handle's missing
         // FILE_SHARE_WRITE to object to. The outcome is taken before the first handle closes, so
         // that close cannot touch the error.
         const Outcome second = Opened(Open("M:\\s.txt", GENERIC_WRITE, kShareBoth));
         CloseHandle(first);
         return second;
       },
       ERROR_SHARING_VIOLATION, nullptr},
      {"delete while open",
       [](FilesTest& t) {
         t.Put("d.txt", "1");
         // Sharing for reading does not permit deletion, so the open handle blocks it.
         const HANDLE file = Open("M:\\d.txt", GENERIC_READ, FILE_SHARE_READ);
         const Outcome deleted = Answer(DeleteFileA("M:\\d.txt"));
         CloseHandle(file);
         return deleted;
       },
       ERROR_SHARING_VIOLATION, [](FilesTest& t) { EXPECT_TRUE(t.Has("d.txt")); }},
      {"move while open",
       [](FilesTest& t) {
         t.Put("m.txt", "1");
         // Opened with no access, which takes no part in sharing checks between opens but still
         // holds the file against a move.
         const HANDLE file = Open("M:\\m.txt", 0);
         const Outcome moved = Answer(MoveFileA("M:\\m.txt", "M:\\n.txt"));
         CloseHandle(file);
         return moved;
       },
       ERROR_SHARING_VIOLATION, [](FilesTest& t) { EXPECT_FALSE(t.Has("n.txt")); }},
      {"a move onto an existing name",
       [](FilesTest& t) {
         t.Put("old.txt", "old");
         // On disk the name has a capital N while the move asks for new.txt; the clash must be
         // found regardless of case, and both files must keep their bytes.
         t.Put("New.txt", "new");
         return Answer(MoveFileA("M:\\old.txt", "M:\\new.txt"));
       },
       ERROR_ALREADY_EXISTS,
       [](FilesTest& t) {
         EXPECT_EQ(t.Get("old.txt"), "old");
         EXPECT_EQ(t.Get("New.txt"), "new");
       }},
      {"CREATE_NEW on an existing file",
       [](FilesTest& t) {
         t.Put("e.txt", "keep");
         return Opened(Open("M:\\e.txt", kReadWrite, FILE_SHARE_READ, CREATE_NEW));
       },
       ERROR_FILE_EXISTS, [](FilesTest& t) { EXPECT_EQ(t.Get("e.txt"), "keep"); }},
      {"the eleventh byte on a disk full after 10",
       [](FilesTest&) {
         const HANDLE file = Open("M:\\full.txt", GENERIC_WRITE, 0, CREATE_NEW);
         // Set after the file exists, with room for exactly the ten bytes of the first write. One
         // more byte then has to fail.
         hooks::SetDiskFullAfter(10);
         DWORD written = 0;
         const bool first = WriteFile(file, "0123456789", 10, &written, nullptr) && written == 10;
         const Outcome eleventh = Answer(WriteFile(file, "A", 1, &written, nullptr));
         EXPECT_TRUE(first);
         // The first write left 10 here, so 0 proves that the failed write set the count itself.
         EXPECT_EQ(written, 0u);
         CloseHandle(file);
         return eleventh;
       },
       ERROR_HANDLE_DISK_FULL, [](FilesTest& t) { EXPECT_EQ(t.Get("full.txt"), "0123456789"); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    const Outcome outcome = c.run(*this);
    EXPECT_EQ(outcome.ok, c.error == 0);
    EXPECT_EQ(outcome.error, c.error);
    if (c.check) c.check(*this);
    // A case that leaves a handle open would disturb later ones, for instance by blocking a delete
    // or an open of the same file.
    EXPECT_EQ(hooks::OpenFileCount(), 0u);
    // Drops what the case set up through hooks, such as the disk limit, and then maps M: again for
    // the next case.
    hooks::ResetFileSystem();
    hooks::SetDriveRoot('M', root_.string());
  }
}

// An open succeeds when the first handle shares what the second wants to do and the second shares
// what the first already does. An open with access 0 skips both checks.
TEST_F(FilesTest, SharingIsCheckedBothWaysAndOpensWithoutAccessTakeNoPart) {
  struct Case {
    DWORD firstAccess;
    DWORD firstShare;
    DWORD secondAccess;
    DWORD secondShare;
    bool secondOpens;
  };
  // In the third row the first handle allows reading, yet the second is refused because it does
  // not share the writing already going on. The fourth row differs only in sharing both, and
  // opens. In the sixth row a share of 0 shuts out even a second reader.
  const Case kCases[] = {
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, FILE_SHARE_READ, false},
      {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, false},  // shares no write
      {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, kShareBoth, true},
      {kReadWrite, kShareBoth, kReadWrite, kShareBoth, true},
      {GENERIC_READ, 0, GENERIC_READ, FILE_SHARE_READ, false},
      {GENERIC_READ, 0, 0, 0, true},  // no access: no part
      {0, 0, kReadWrite, 0, true},
  };
  Put("f.txt", "1");
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.firstAccess << "/" << c.firstShare << " then "
                                    << c.secondAccess << "/" << c.secondShare);
    const HANDLE first = Open("M:\\f.txt", c.firstAccess, c.firstShare);
    // Stops the test here, since without the first handle the second open would prove nothing
    // about sharing.
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    SetLastError(0);
    const HANDLE second = Open("M:\\f.txt", c.secondAccess, c.secondShare);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens);
    if (second == INVALID_HANDLE_VALUE) {
      EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    } else {
      CloseHandle(second);
    }
    // Both handles have to go before the next row, or they would take part in its sharing checks.
    CloseHandle(first);
  }
}

// OPEN_ALWAYS and CREATE_ALWAYS succeed in either case and use the last error to tell:
// ERROR_ALREADY_EXISTS for a file that was there, ERROR_SUCCESS for a new one. This is why the
// error is compared on rows that open, too.
TEST_F(FilesTest, DispositionsCreateOpenOrReplaceAndSayWhetherTheFileExisted) {
  struct Case {
    const char* path;
    DWORD disposition;
    DWORD error;       // the last error after the call
    bool opens;
    const char* left;  // the file's bytes afterwards; null: no file
  };
  // The failing rows separate a missing file from a missing folder, a folder from a file, a
  // disposition of 0 from a valid one, and an unmapped drive from M:. The stream name is refused
  // because this test does not turn named streams on.
  const Case kCases[] = {
      {"M:\\old.txt", OPEN_EXISTING, ERROR_SUCCESS, true, "old"},
      {"M:\\old.txt", OPEN_ALWAYS, ERROR_ALREADY_EXISTS, true, "old"},
      {"M:\\old.txt", CREATE_ALWAYS, ERROR_ALREADY_EXISTS, true, ""},
      {"M:\\old.txt", CREATE_NEW, ERROR_FILE_EXISTS, false, "old"},
      {"M:\\new.txt", OPEN_ALWAYS, ERROR_SUCCESS, true, ""},
      {"M:\\new.txt", CREATE_ALWAYS, ERROR_SUCCESS, true, ""},
      {"M:\\new.txt", CREATE_NEW, ERROR_SUCCESS, true, ""},
      {"M:\\new.txt", OPEN_EXISTING, ERROR_FILE_NOT_FOUND, false, nullptr},
      {"M:\\gone\\new.txt", CREATE_NEW, ERROR_PATH_NOT_FOUND, false, nullptr},
      {"M:\\sub", OPEN_EXISTING, ERROR_ACCESS_DENIED, false, nullptr},
      {"M:\\new.txt", 0, ERROR_INVALID_PARAMETER, false, nullptr},
      {"Q:\\new.txt", CREATE_NEW, ERROR_PATH_NOT_FOUND, false, nullptr},
      {"M:\\new.txt:AFP_AfpInfo", OPEN_ALWAYS, ERROR_INVALID_NAME, false, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.path << " " << c.disposition);
    // Rows create, empty or keep files, so each one starts from the same folder: an empty sub and
    // old.txt with three bytes.
    fs::remove_all(root_);
    fs::create_directories(root_ / "sub");
    Put("old.txt", "old");
    // Any nonzero value would do. Rows that expect ERROR_SUCCESS pass only if the open itself
    // resets the last error.
    SetLastError(12345);
    const HANDLE file = Open(c.path, kReadWrite, FILE_SHARE_READ, c.disposition);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
    // Has to be read before CloseHandle, which may set an error of its own, above all on rows
    // where the open gave no handle.
    EXPECT_EQ(GetLastError(), c.error);
    CloseHandle(file);
    // Cuts off the three characters of the drive, so M:\old.txt becomes old.txt, relative to the
    // host folder.
    const std::string leaf = std::string(c.path).substr(3);
    if (c.left) {
      EXPECT_EQ(Get(leaf), c.left);
    } else if (leaf != "sub") {
      // The row for sub is left out because that folder exists by design, although it cannot be
      // opened as a file.
      EXPECT_FALSE(Has(leaf));
    }
  }
}

TEST_F(FilesTest, ReadsAndWritesGoAtTheHandlesOwnPosition) {
  const HANDLE writer = Open("M:\\data.bin", kReadWrite, FILE_SHARE_READ, CREATE_NEW);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  DWORD count = 0;
  ASSERT_TRUE(WriteFile(writer, "0123456789", 10, &count, nullptr));
  EXPECT_EQ(count, 10u);
  // Writing AB at position 2 turns the file into 01AB456789 and leaves the position at 4. Three
  // back from the end at 10 is then 7, and none of these moves changes the size.
  EXPECT_EQ(SetFilePointer(writer, 2, nullptr, FILE_BEGIN), 2u);
  ASSERT_TRUE(WriteFile(writer, "AB", 2, &count, nullptr));
  EXPECT_EQ(SetFilePointer(writer, 0, nullptr, FILE_CURRENT), 4u);
  EXPECT_EQ(SetFilePointer(writer, -3, nullptr, FILE_END), 7u);
  EXPECT_EQ(GetFileSize(writer, nullptr), 10u);

  // A second handle has a position of its own.
  const HANDLE reader = Open("M:\\DATA.BIN", GENERIC_READ, kShareBoth);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  char bytes[16] = {};
  // Starts at 0 although the writer stands at 7. It takes 01AB and leaves the reader at 4.
  ASSERT_TRUE(ReadFile(reader, bytes, 4, &count, nullptr));
  EXPECT_EQ(std::string(bytes, count), "01AB");
  // Asks for 16 bytes with six left: a short read is a success, and count tells how many arrived.
  ASSERT_TRUE(ReadFile(reader, bytes, 16, &count, nullptr)) << "a read at the end works";
  EXPECT_EQ(std::string(bytes, count), "456789");
  // At the end a read still succeeds; only a count of 0 marks the end of the file.
  ASSERT_TRUE(ReadFile(reader, bytes, 16, &count, nullptr));
  EXPECT_EQ(count, 0u);

  // Past the end, then the end moves there.
  EXPECT_EQ(SetFilePointer(writer, 20, nullptr, FILE_BEGIN), 20u);
  // Moving the position to 20 does not grow the file by itself; this call does. The reader sees
  // the new size because the size belongs to the file, not to a handle.
  ASSERT_TRUE(SetEndOfFile(writer));
  EXPECT_EQ(GetFileSize(reader, nullptr), 20u);
  EXPECT_EQ(SetFilePointer(writer, 3, nullptr, FILE_BEGIN), 3u);
  // The same call also shortens: with the position at 3, only 01A remains.
  ASSERT_TRUE(SetEndOfFile(writer));
  EXPECT_TRUE(FlushFileBuffers(writer));
  CloseHandle(writer);
  EXPECT_EQ(Get("data.bin"), "01A");

  // Here writer is already closed, so its old number serves as the invalid handle, while reader is
  // open without write access.
  struct Case {
    const char* name;
    // The calls use the test's handles, buffer and count by reference, and turn each function's
    // own failure value into false.
    std::function<bool()> call;
    DWORD error;
  };
  const Case kCases[] = {
      {"write without write access",
       [&] { return WriteFile(reader, "x", 1, &count, nullptr) != 0; }, ERROR_ACCESS_DENIED},
      {"end without write access", [&] { return SetEndOfFile(reader) != 0; }, ERROR_ACCESS_DENIED},
      {"before the start",
       [&] { return SetFilePointer(reader, -1, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER; },
       ERROR_NEGATIVE_SEEK},
      {"an unknown method",
       [&] { return SetFilePointer(reader, 0, nullptr, 7) != INVALID_SET_FILE_POINTER; },
       ERROR_INVALID_PARAMETER},
      {"a closed handle", [&] { return ReadFile(writer, bytes, 1, &count, nullptr) != 0; },
       ERROR_INVALID_HANDLE},
      {"a closed handle's size", [&] { return GetFileSize(writer, nullptr) != INVALID_FILE_SIZE; },
       ERROR_INVALID_HANDLE},
      {"closing twice", [&] { return CloseHandle(writer) != 0; }, ERROR_INVALID_HANDLE},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    EXPECT_FALSE(c.call());
    EXPECT_EQ(GetLastError(), c.error);
  }
  // Still closes normally, so the failed calls did not damage the open handle.
  EXPECT_TRUE(CloseHandle(reader));
}

TEST_F(FilesTest, PositionsReachPast32BitsOnlyWithAHighHalf) {
  const HANDLE file = Open("M:\\big.bin", kReadWrite, 0, CREATE_NEW);
  // The high half goes in and comes back through this variable. High 1 and low 5 mean position
  // 4294967301, of which the return value carries only the low 5.
  LONG high = 1;
  EXPECT_EQ(SetFilePointer(file, 5, &high, FILE_BEGIN), 5u);
  EXPECT_EQ(high, 1);
  // As a signed LONG this is -16. With no high half it is taken as a negative distance from the
  // start, not as a position near 4 GiB.
  EXPECT_EQ(SetFilePointer(file, static_cast<LONG>(0xFFFFFFF0u), nullptr, FILE_BEGIN),
            INVALID_SET_FILE_POINTER)
      << "a negative distance without a high half";
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(SetFilePointer(file, 0x7FFFFFFF, nullptr, FILE_BEGIN), 0x7FFFFFFFu);
  // Twice 0x7FFFFFFF gives 0xFFFFFFFE, which still fits in 32 bits and is a valid answer despite
  // its top bit.
  EXPECT_EQ(SetFilePointer(file, 0x7FFFFFFF, nullptr, FILE_CURRENT), 0xFFFFFFFEu);
  // The earlier failure left ERROR_NEGATIVE_SEEK, so a successful move has to clear the error.
  // Callers need that to tell a large low half from a failure.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // Two more would be 0x100000000, which needs a 33rd bit. Without a high half to return it in,
  // the move is refused.
  EXPECT_EQ(SetFilePointer(file, 2, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  CloseHandle(file);
}

TEST_F(FilesTest, AFullDiskOfTheMachineAnswersHandleDiskFull) {
  // The device exists on Linux and refuses every write for lack of space, which gives a genuine
  // host error instead of one planned by a hook.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "the machine has no /dev/full";
  // Mapping F: to /dev makes F:\full the device itself. It is opened for writing without creating
  // anything.
  hooks::SetDriveRoot('F', "/dev");
  const HANDLE full = Open("F:\\full", GENERIC_WRITE, kShareBoth);
  ASSERT_NE(full, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_FALSE(WriteFile(full, "x", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_HANDLE_DISK_FULL);
  CloseHandle(full);
}

// Each case's call uses the function under test exactly once, so three runs give the first, second
// and third call. Only the second may fail, and it must fail with the planned error.
TEST_F(FilesTest, PlannedFailuresHitTheNthCallWithTheChosenError) {
  using hooks::FileFunction;
  struct Case {
    FileFunction function;
    std::function<bool(HANDLE)> call;  // on an open handle of M:\f.txt
  };
  DWORD count = 0;
  char byte = 0;
  const Case kCases[] = {
      {FileFunction::kCreateFile,
       [](HANDLE) {
         // Closes what it opened, so that the three runs add no open files of their own.
         const HANDLE file = Open("M:\\f.txt", GENERIC_READ, kShareBoth);
         return file != INVALID_HANDLE_VALUE && CloseHandle(file);
       }},
      {FileFunction::kReadFile,
       [&](HANDLE file) { return ReadFile(file, &byte, 1, &count, nullptr) != 0; }},
      {FileFunction::kWriteFile,
       [&](HANDLE file) { return WriteFile(file, "y", 1, &count, nullptr) != 0; }},
      {FileFunction::kSetEndOfFile, [](HANDLE file) { return SetEndOfFile(file) != 0; }},
      {FileFunction::kCloseHandle,
       [](HANDLE) { return CloseHandle(Open("M:\\f.txt", GENERIC_READ, kShareBoth)) != 0; }},
      {FileFunction::kDeleteFile,
       [](HANDLE) {
         // OPEN_ALWAYS because g.txt is still there on the third run, after the planned delete
         // failure of the second.
         const HANDLE other = Open("M:\\g.txt", 0, 0, OPEN_ALWAYS);
         CloseHandle(other);
         return DeleteFileA("M:\\g.txt") != 0;
       }},
      {FileFunction::kMoveFile,
       [](HANDLE) {
         const HANDLE other = Open("M:\\g.txt", 0, 0, CREATE_NEW);
         CloseHandle(other);
         // Deleting h.txt frees the target name for the next run. When the move fails, the delete
         // is skipped, so the move's error stays the last one.
         return MoveFileA("M:\\g.txt", "M:\\h.txt") && DeleteFileA("M:\\h.txt");
       }},
  };
  constexpr DWORD kChosen = 1234;
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int32_t>(c.function));
    Put("f.txt", "abcdef");
    std::error_code ignored;
    // Gives each case a start without g.txt, which the move case creates with CREATE_NEW.
    fs::remove(root_ / "g.txt", ignored);
    const HANDLE file = Open("M:\\f.txt", kReadWrite, FILE_SHARE_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Planned after the opening above, so that open does not count: the 2 refers to calls made
    // from here on.
    hooks::FailFileCall(c.function, 2, kChosen);
    EXPECT_TRUE(c.call(file)) << "the first call works";
    // Clears the error so that the chosen value can only come from the planned failure.
    SetLastError(0);
    EXPECT_FALSE(c.call(file)) << "the second fails";
    EXPECT_EQ(GetLastError(), kChosen);
    EXPECT_TRUE(c.call(file)) << "the third works again";
    EXPECT_TRUE(CloseHandle(file));
    // In the close case the second run reports failure, yet its handle must be gone, or one file
    // would still be counted here.
    EXPECT_EQ(hooks::OpenFileCount(), 0u) << "a failed close closes all the same";
  }
}

// Read-only can come from two places: a host file without the owner's write permission, as
// locked.txt, or an attribute set through the call, as flag.txt.
TEST_F(FilesTest, AttributesComeFromTheOwnerWriteBitAndTheStandInsTable) {
  Put("plain.txt", "1");
  Put("locked.txt", "1");
  fs::permissions(root_ / "locked.txt", fs::perms::owner_read);
  Put("hidden.txt", "1");
  // FILE_ATTRIBUTE_NORMAL only means something alone. Combined with hidden it drops out, and the
  // table below expects plain FILE_ATTRIBUTE_HIDDEN.
  ASSERT_TRUE(SetFileAttributesA("M:\\hidden.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NORMAL));
  Put("flag.txt", "1");
  ASSERT_TRUE(SetFileAttributesA("M:\\flag.txt", FILE_ATTRIBUTE_READONLY));
  Put("cleared.txt", "1");
  ASSERT_TRUE(SetFileAttributesA("M:\\cleared.txt", FILE_ATTRIBUTE_READONLY));
  // Setting FILE_ATTRIBUTE_NORMAL by itself takes the earlier read-only attribute away again.
  ASSERT_TRUE(SetFileAttributesA("M:\\cleared.txt", FILE_ATTRIBUTE_NORMAL));
  fs::create_directories(root_ / "Docs");
  struct Case {
    const char16_t* path;
    DWORD attributes;
  };
  // Several rows spell the name in another case or use the long-path prefix and must still reach
  // the same file. A folder reports the directory attribute alone.
  const Case kCases[] = {
      {u"M:\\plain.txt", FILE_ATTRIBUTE_NORMAL},
      {u"\\\\?\\M:\\PLAIN.txt", FILE_ATTRIBUTE_NORMAL},
      {u"M:\\locked.txt", FILE_ATTRIBUTE_READONLY},
      {u"M:\\hidden.txt", FILE_ATTRIBUTE_HIDDEN},
      {u"M:\\flag.txt", FILE_ATTRIBUTE_READONLY},
      {u"M:\\cleared.txt", FILE_ATTRIBUTE_NORMAL},
      {u"\\\\?\\M:\\docs", FILE_ATTRIBUTE_DIRECTORY},
      {u"M:\\gone.txt", INVALID_FILE_ATTRIBUTES},
      {u"M:\\\u4E00.txt", INVALID_FILE_ATTRIBUTES},  // no byte in the Windows set
  };
  for (const Case& c : kCases) {
    // Each character is cut to its low byte, which is good enough for a trace label but not for a
    // path.
    SCOPED_TRACE(std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path)));
    EXPECT_EQ(GetFileAttributesW(c.path), c.attributes);
  }
  // The narrow call must agree with the wide one about the same file, again in another case.
  EXPECT_EQ(GetFileAttributesA("M:\\Flag.TXT"), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(SetFileAttributesA("M:\\gone.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  fs::permissions(root_ / "locked.txt", fs::perms::owner_all);
}

TEST_F(FilesTest, FileTimesAreTheMachinesInHundredNanosecondsSince1601) {
  Put("t.txt", "12345");
  // 2024-02-29 13:14:15.5 UTC.
  constexpr int64_t kUnixSeconds = 1709212455;
  // utimensat takes the access time first and the write time second. The two lie a minute apart,
  // so swapping them would show.
  const timespec times[2] = {{kUnixSeconds - 60, 0}, {kUnixSeconds, 500000000}};
  ASSERT_EQ(utimensat(AT_FDCWD, (root_ / "t.txt").c_str(), times, 0), 0);
  // 11644473600 seconds lie between 1601 and 1970, and a second has ten million units. The sum of
  // 13353686055 seconds becomes 133536860550000000, and the half second adds 5000000.
  constexpr uint64_t kWrite = (kUnixSeconds + 11644473600ull) * 10000000ull + 5000000ull;
  constexpr uint64_t kAccess = (kUnixSeconds - 60 + 11644473600ull) * 10000000ull;
  // Joins the two 32-bit halves, widening the high one first so that the shift does not lose it.
  auto value = [](const FILETIME& t) {
    return (uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime;
  };

  const HANDLE file = CreateFileW(u"M:\\T.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, 0);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FILETIME creation;
  FILETIME access;
  FILETIME write;
  ASSERT_TRUE(GetFileTime(file, &creation, &access, &write));
  EXPECT_EQ(value(write), kWrite);
  EXPECT_EQ(value(access), kAccess);
  // The host call above cannot set a creation time, so the test only asks that there is one.
  EXPECT_NE(value(creation), 0u);
  CloseHandle(file);

  const HMODULE kernel = GetModuleHandleA("kernel32.dll");
  // Fetched by name as a program would do that must also run where the function is absent; the
  // hook below plays that situation.
  auto attributesEx =
      reinterpret_cast<GetFileAttributesExWProc>(GetProcAddress(kernel, "GetFileAttributesExW"));
  ASSERT_NE(attributesEx, nullptr);
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(attributesEx(u"\\\\?\\M:\\t.TXT", GetFileExInfoStandard, &data));
  EXPECT_EQ(value(data.ftLastWriteTime), kWrite);
  EXPECT_EQ(value(data.ftLastAccessTime), kAccess);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_FALSE(attributesEx(u"M:\\gone.txt", GetFileExInfoStandard, &data));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  hooks::SetGetFileAttributesExPresent(false);
  EXPECT_EQ(GetProcAddress(kernel, "GetFileAttributesExW"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  // The reset brings the function back, so its absence cannot leak into another test.
  hooks::ResetFileSystem();
  EXPECT_NE(GetProcAddress(kernel, "GetFileAttributesExW"), nullptr);
}

TEST_F(FilesTest, FileTimeToSystemTimeGivesTheUniversalCalendarDate) {
  struct Case {
    uint64_t intervals;
    // The day of the week stands between month and day and counts from Sunday as 0. Thus 2024, 2,
    // 4, 29 is Thursday, 29 February.
    SYSTEMTIME expected;  // year, month, day of week, day, h, m, s, ms
  };
  // Zero is the start of the count, a Monday. 2000 has a 29 February but 2100 has none, so its
  // 60th day is already 1 March. The 1999 row sits on the last second before a new year.
  const Case kCases[] = {
      {0, {1601, 1, 1, 1, 0, 0, 0, 0}},
      {(1709212455ull + 11644473600ull) * 10000000ull + 5000000ull,
       {2024, 2, 4, 29, 13, 14, 15, 500}},
      {(951782400ull + 11644473600ull) * 10000000ull, {2000, 2, 2, 29, 0, 0, 0, 0}},
      {(946684799ull + 11644473600ull) * 10000000ull, {1999, 12, 5, 31, 23, 59, 59, 0}},
      {(4107542400ull + 11644473600ull) * 10000000ull, {2100, 3, 1, 1, 0, 0, 0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.intervals);
    // The low half comes first in FILETIME; the cast simply drops the upper 32 bits.
    const FILETIME time{static_cast<uint32_t>(c.intervals), static_cast<uint32_t>(c.intervals >> 32)};
    SYSTEMTIME got;
    ASSERT_TRUE(FileTimeToSystemTime(&time, &got));
    EXPECT_EQ(got.wYear, c.expected.wYear);
    EXPECT_EQ(got.wMonth, c.expected.wMonth);
    EXPECT_EQ(got.wDayOfWeek, c.expected.wDayOfWeek);
    EXPECT_EQ(got.wDay, c.expected.wDay);
    EXPECT_EQ(got.wHour, c.expected.wHour);
    EXPECT_EQ(got.wMinute, c.expected.wMinute);
    EXPECT_EQ(got.wSecond, c.expected.wSecond);
    EXPECT_EQ(got.wMilliseconds, c.expected.wMilliseconds);
  }
  // Sets the topmost of the 64 bits. Such a time is refused instead of being turned into a date.
  const FILETIME tooLate{0, 0x80000000};
  SYSTEMTIME got;
  EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &got));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(FilesTest, FreeSpaceCountsClustersOfEightSectorsOf512Bytes) {
  DWORD sectors = 0;
  DWORD bytes = 0;
  DWORD free = 0;
  DWORD total = 0;
  ASSERT_TRUE(GetDiskFreeSpaceA("M:\\", &sectors, &bytes, &free, &total));
  EXPECT_EQ(sectors, 8u);
  EXPECT_EQ(bytes, 512u);
  // The real numbers vary with the machine, so only their relation is checked until the hook fixes
  // the free count.
  EXPECT_GE(total, free);
  // 1234 free clusters of 8 times 512 bytes stand for 5054464 bytes.
  hooks::SetFreeClusters(1234);
  ASSERT_TRUE(GetDiskFreeSpaceA("m:\\", &sectors, &bytes, &free, &total));
  EXPECT_EQ(free, 1234u);
  EXPECT_FALSE(GetDiskFreeSpaceA("Q:\\", &sectors, &bytes, &free, &total));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FilesTest, DeleteAndMoveTakeAFilesNamedStreamsAlong) {
  // Stream names work only on a drive where this is on; the end of the test turns it off and gets
  // ERROR_INVALID_NAME.
  hooks::SetNamedStreams('M', true);
  Put("a.txt", "data");
  const HANDLE info = CreateFileA("M:\\a.txt:AFP_AfpInfo", kReadWrite, 0, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, 0);
  ASSERT_NE(info, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "a new stream";
  DWORD count = 0;
  ASSERT_TRUE(WriteFile(info, "AFP", 3, &count, nullptr));
  // An open stream counts as a use of its file, so the file cannot be deleted although nobody has
  // the file itself open.
  EXPECT_FALSE(DeleteFileA("M:\\a.txt")) << "its stream is open";
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  CloseHandle(info);
  // On the host the stream is a separate file whose name is the file's name, a colon and the
  // stream's name.
  EXPECT_EQ(Get("a.txt:AFP_AfpInfo"), "AFP");
  EXPECT_EQ(Get("a.txt"), "data") << "the file's own bytes stay apart";

  // Reaches the existing stream through another case of the file name; a stream created anew would
  // have size 0 instead of 3.
  const HANDLE again = CreateFileA("M:\\A.TXT:AFP_AfpInfo", kReadWrite, 0, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, 0);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(GetFileSize(again, nullptr), 3u);
  CloseHandle(again);

  // The side file has to be renamed together with its file. Left behind, the stream would be lost
  // to b.txt and would stay on disk under the old name.
  ASSERT_TRUE(MoveFileA("M:\\a.txt", "M:\\b.txt"));
  EXPECT_FALSE(Has("a.txt:AFP_AfpInfo"));
  EXPECT_EQ(Get("b.txt:AFP_AfpInfo"), "AFP");
  ASSERT_TRUE(DeleteFileA("M:\\b.txt"));
  EXPECT_FALSE(Has("b.txt"));
  EXPECT_FALSE(Has("b.txt:AFP_AfpInfo"));

  // OPEN_ALWAYS may create the stream but not the file it belongs to.
  EXPECT_EQ(CreateFileA("M:\\gone.txt:AFP_AfpInfo", kReadWrite, 0, nullptr, OPEN_ALWAYS, 0, 0),
            INVALID_HANDLE_VALUE)
      << "no stream without its file";
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  hooks::SetNamedStreams('M', false);
  Put("c.txt", "1");
  EXPECT_EQ(CreateFileA("M:\\c.txt:AFP_AfpInfo", kReadWrite, 0, nullptr, OPEN_ALWAYS, 0, 0),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

TEST_F(FilesTest, MoveAndDeleteAnswerWhatIsMissing) {
  fs::create_directories(root_ / "Docs");
  Put("a.txt", "1");
  struct Case {
    const char* name;
    std::function<BOOL()> call;
    DWORD error;
  };
  // A missing last name and a missing folder give different errors for delete and move alike. The
  // folder as a move target is written in lower case and still counts as existing.
  const Case kCases[] = {
      {"delete a missing file", [] { return DeleteFileA("M:\\gone.txt"); }, ERROR_FILE_NOT_FOUND},
      {"delete in a missing folder", [] { return DeleteFileA("M:\\gone\\a.txt"); },
       ERROR_PATH_NOT_FOUND},
      {"delete a folder", [] { return DeleteFileA("M:\\Docs"); }, ERROR_ACCESS_DENIED},
      {"move a missing file", [] { return MoveFileA("M:\\gone.txt", "M:\\b.txt"); },
       ERROR_FILE_NOT_FOUND},
      {"move into a missing folder", [] { return MoveFileA("M:\\a.txt", "M:\\gone\\b.txt"); },
       ERROR_PATH_NOT_FOUND},
      {"move onto a folder", [] { return MoveFileA("M:\\a.txt", "M:\\docs"); },
       ERROR_ALREADY_EXISTS},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    EXPECT_FALSE(c.call());
    EXPECT_EQ(GetLastError(), c.error);
  }
  // Works only if the failed moves above left a.txt in place. It also crosses into another folder
  // and keeps the capital M of the new name.
  ASSERT_TRUE(MoveFileA("M:\\A.txt", "M:\\Docs\\Moved.txt"));
  EXPECT_EQ(Get("Docs/Moved.txt"), "1");
  EXPECT_FALSE(Has("a.txt"));
}

TEST_F(FilesTest, CallsAreLoggedWithTheirPathAndBytes) {
  Put("log.txt", "");
  // Empties the log so that the indexes below count from the open that follows.
  hooks::ClearFileCalls();
  const HANDLE file = Open("M:\\log.txt", GENERIC_WRITE);
  DWORD count = 0;
  WriteFile(file, "abc", 3, &count, nullptr);
  CloseHandle(file);
  GetFileAttributesA("M:\\log.txt");
  CloseHandle(CreateFileW(u"M:\\log.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, 0));
  const std::vector<hooks::FileCall> calls = hooks::FileCalls();
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].function, "CreateFileA");
  EXPECT_EQ(calls[1].function, "WriteFile");
  // WriteFile receives only a handle, so the path in its entry has to come from the open that made
  // the handle.
  EXPECT_EQ(calls[1].path, "M:\\log.txt");
  EXPECT_EQ(calls[1].bytes, 3u);
  EXPECT_EQ(calls[2].function, "CloseHandle");
  EXPECT_EQ(calls[3].function, "GetFileAttributesA");
  EXPECT_EQ(calls[4].function, "CreateFileW");
  EXPECT_EQ(calls[5].function, "CloseHandle");
}

}  // namespace

}  // namespace files_test
}  // namespace w32
