/*
 * Runs VFileItem against real files: PutBytes lays them in a host folder that the Win32 layer
 * shows as drive M:, the item works through that layer, and Bytes or HostExists then looks at the
 * host side. The checks cover the result code, the item's state and what is left on disk. The
 * functions in w32::hooks make calls fail, hide an export or record calls; their settings outlive
 * a test, so TearDown puts back the ones it lists. Open modes are bare numbers: 1 reads, 2 writes,
 * 3 does both and 0 settles for what the file allows.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/strings/VHandleString.h"
#include "foundation/values/VDateTime.h"
#include "platform/win32/ErrorCodes.h"
#include "platform/win32/Files.h"
#include "platform/win32/Process.h"
#include "platform/win32/Version.h"
#include "services/FileTypeMapTestSupport.h"
#include "services/VFileItem.h"
#include "services/VFileResult.h"
#include "services/VFileStream.h"
#include "services/VFolderItem.h"
#include "testing/ScopedTimeZone.h"

namespace vfile_item_disk_test {

namespace {

namespace fs = std::filesystem;
using ByteList = std::vector<uint8_t>;
using w32::hooks::FileFunction;

constexpr uint32_t kText = 0x54455854;  // 'TEXT'
constexpr uint32_t kTtxt = 0x74747874;  // 'ttxt'

// The i / 251 term keeps the pattern from repeating every 256 bytes. Byte 0 is 0, but byte 32768
// is 130, since 32768 * 7 leaves no remainder by 256 and 32768 / 251 is 130. A copy that wrote its
// first chunk twice would therefore show.
ByteList Counting(size_t count) {
  ByteList bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return bytes;
}

/// A verifier with a fixed answer that counts its questions.
class FixedVerifier : public VFileCloseVerifier {
 public:
  explicit FixedVerifier(bool answer) : answer_(answer) {}
  bool Verify(VFileItem&) override {
    ++asked;
    return answer_;
  }
  int32_t asked = 0;

 private:
  bool answer_;
};

class VFileItemDisk : public MappedFolderWithMapTest {
 protected:
  VFileItemDisk() : MappedFolderWithMapTest("SheetPackDisk") {}

  // The hooks are cleared before the base class takes the folder down, so an armed failure cannot
  // hit its cleanup. The handle count comes last, when everything that could hold a file has had
  // its chance to let go.
  void TearDown() override {
    for (FileFunction f : {FileFunction::kCreateFile, FileFunction::kReadFile,
                           FileFunction::kWriteFile, FileFunction::kCloseHandle,
                           FileFunction::kSetEndOfFile, FileFunction::kDeleteFile,
                           FileFunction::kMoveFile})
      w32::hooks::FailFileCall(f, 0, 0);
    w32::hooks::SetDiskFullAfter(std::nullopt);
    w32::hooks::SetFreeClusters(std::nullopt);
    w32::hooks::SetGetFileAttributesExPresent(true);
    MappedFolderWithMapTest::TearDown();
    EXPECT_EQ(w32::hooks::OpenFileCount(), 0u) << "a handle was left open";
  }
};

// The host path is all lower case and the item's is not, so Open has to match the names without
// regard to case.
TEST_F(VFileItemDisk, ATypedItemFindsItsFileWhateverTheCase) {
  PutBytes(fs::path("docs") / "report.txt", {1, 2, 3});
  VFileItem item("M:\\Docs\\Report.txt", kText, kTtxt);
  ASSERT_EQ(item.Open(1), kFileOK);
  EXPECT_EQ(item.GetState(), VFileSystemItem::kOpenForReading);
  EXPECT_EQ(item.GetSize(), 3);
  EXPECT_EQ(item.Close(true), kFileOK);
  EXPECT_EQ(item.GetState(), VFileSystemItem::kExists);
}

TEST_F(VFileItemDisk, ANameTheCurrentFolderKnowsBecomesItsFullPath) {
  PutBytes(fs::path("Docs") / "Report.txt", {1, 2});
  // The bare name below has no folder of its own, so it can be found only through this current
  // folder.
  ASSERT_TRUE(w32::SetCurrentDirectoryA("M:\\Docs"));
  VFileItem item("Report.txt", 0, 0);
  EXPECT_TRUE(item.Exists());
  VUniHandleString full;
  item.GetFullPath(full);
  // The buffer is sized from GetLength first, because GetChars8 writes straight into it. One byte
  // for each character is enough for this plain ASCII path.
  std::string text(static_cast<size_t>(full.GetLength()), ' ');
  full.GetChars8(reinterpret_cast<uint8_t*>(text.data()), full.GetLength(), kWindowsCharset);
  EXPECT_EQ(text, "M:\\Docs\\Report.txt");
  item.GetName(full);
  EXPECT_EQ(full.GetLength(), 6) << "Report, its extension split off again";
  // The item was made with type 0, so this answer comes from the extension and the file-type map,
  // not from the constructor.
  EXPECT_EQ(item.GetFileType(), kText);
  EXPECT_EQ(item.GetSize(), 2);
}

TEST_F(VFileItemDisk, AReadOnlyFileOpensForReadingOnly) {
  PutBytes("Locked.txt", {1, 2, 3, 4, 5});
  ASSERT_TRUE(w32::SetFileAttributesA("M:\\Locked.txt", w32::FILE_ATTRIBUTE_READONLY));
  VFileItem item("M:\\Locked.txt", 0, 0);
  // Mode 0 succeeds on a read-only file by falling back to reading. The refusal then comes from
  // Write and SetEndOfFile, as kFileNotWritable.
  ASSERT_EQ(item.Open(0), kFileOK);
  EXPECT_EQ(item.GetState(), VFileSystemItem::kOpenForReading);
  const uint8_t byte = 9;
  EXPECT_EQ(item.Write(&byte, 1), kFileNotWritable);
  EXPECT_EQ(item.SetEndOfFile(0), kFileNotWritable);
  std::array<uint8_t, 10> buffer{};
  // The count goes in as the room and comes back as the bytes read. Ten are asked for and five are
  // there, so Read reports the end of the file and still delivers all five.
  int32_t count = 10;
  EXPECT_EQ(item.Read(buffer.data(), &count), kFileEndOfFile);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(buffer[4], 5);
  EXPECT_EQ(item.Open(1), kFileAlreadyOpen);
  EXPECT_EQ(item.Close(true), kFileOK);
  EXPECT_EQ(Bytes("Locked.txt"), (ByteList{1, 2, 3, 4, 5}));

  // Held without sharing elsewhere: no mode opens.
  const w32::HANDLE held = w32::CreateFileA("M:\\Locked.txt", w32::GENERIC_READ, 0, nullptr,
                                            w32::OPEN_EXISTING, 0, 0);
  ASSERT_NE(held, w32::INVALID_HANDLE_VALUE);
  VFileItem blocked("M:\\Locked.txt", 0, 0);
  // The same sharing violation gives a different code for each mode: kFileCannotOpen for 0,
  // kFileFailed for 1. The failed opens still leave the item knowing that its file exists.
  EXPECT_EQ(blocked.Open(0), kFileCannotOpen);
  EXPECT_EQ(blocked.Open(1), kFileFailed) << "a sharing violation has no code of its own";
  EXPECT_EQ(blocked.GetState(), VFileSystemItem::kExists);
  w32::CloseHandle(held);

  VFileItem missing("M:\\Gone.txt", 0, 0);
  EXPECT_EQ(missing.Open(1), kFileMissing);
  EXPECT_EQ(missing.Open(0), kFileMissing);
  int32_t none = 4;
  EXPECT_EQ(missing.Read(buffer.data(), &none), kFileNotOpen);
  // An item that is not open has no position, and a missing file no size; both are told by -1,
  // since 0 is a valid answer for either.
  EXPECT_EQ(missing.GetSize(), -1);
  EXPECT_EQ(missing.GetPosition(), -1);
}

TEST_F(VFileItemDisk, TransfersMoveThroughTheFile) {
  PutBytes("Data.bin", Counting(20));
  VFileItem item("M:\\Data.bin", 0, 0);
  ASSERT_EQ(item.Open(3), kFileOK);
  EXPECT_EQ(item.GetState(), VFileSystemItem::kOpenForReadingAndWriting);
  const uint8_t patch[] = {0xAA, 0xBB};
  // Two bytes written at offset 4 leave the position at 6, and skipping back 3 gives 3. The read
  // then takes offsets 3 to 5, so read[1] is the patched byte 4 and the position is 6 again.
  EXPECT_EQ(item.WriteAt(patch, 2, 4), kFileOK);
  EXPECT_EQ(item.GetPosition(), 6);
  EXPECT_EQ(item.Skip(-3), kFileOK);
  uint8_t read[3] = {};
  EXPECT_EQ(item.ReadAtValue(read, 3, 3), kFileOK);
  EXPECT_EQ(read[1], 0xAA);
  EXPECT_EQ(item.SetEndOfFile(8), kFileOK);
  EXPECT_EQ(item.GetPosition(), 6) << "cutting the file leaves the position";
  EXPECT_EQ(item.GetSize(), 8);
  EXPECT_EQ(item.Flush(), kFileOK);
  EXPECT_EQ(item.Open(4), kFileAlreadyOpen);
  EXPECT_EQ(item.Close(true), kFileOK);
  EXPECT_EQ(item.Flush(), kFileNotOpen);
  EXPECT_EQ(item.SetPosition(0), kFileNotOpen);
  // The item is closed by now, so this refusal is about the mode itself and not about a file
  // already open.
  EXPECT_EQ(item.Open(5), kFileNotSupported);
  // The cut at 8 keeps offsets 0 to 7 of the original pattern, with the patch at 4 and 5.
  ByteList expected = Counting(8);
  expected[4] = 0xAA;
  expected[5] = 0xBB;
  EXPECT_EQ(Bytes("Data.bin"), expected);
}

TEST_F(VFileItemDisk, CreateAndDeleteRespectWhatIsThere) {
  PutBytes("Old.txt", {7, 8, 9});
  VFileItem existing("M:\\Old.txt", 0, 0);
  EXPECT_EQ(existing.Create(false), kFileExists);
  EXPECT_EQ(Bytes("Old.txt"), (ByteList{7, 8, 9}));

  VFileItem holder("M:\\Old.txt", 0, 0);
  ASSERT_EQ(holder.Open(1), kFileOK);
  // Create(true) has to remove the old file before it makes a new one. While the holder has it
  // open that removal fails, so the call stops with kFileNotDeleted and the old bytes survive.
  EXPECT_EQ(existing.Create(true), kFileNotDeleted);
  EXPECT_EQ(holder.Delete(), kFileAlreadyOpen);
  EXPECT_EQ(holder.Close(true), kFileOK);
  EXPECT_EQ(Bytes("Old.txt"), (ByteList{7, 8, 9}));

  VFileItem replaced("M:\\Old.txt", 0, 0);
  EXPECT_EQ(replaced.Create(true), kFileOK);
  EXPECT_EQ(replaced.GetState(), VFileSystemItem::kOpenForReadingAndWriting);
  // Leave to replace a file does not reach an item that is itself open: it gets kFileExists and
  // keeps its handle.
  EXPECT_EQ(replaced.Create(true), kFileExists);
  EXPECT_EQ(replaced.Close(true), kFileOK);
  EXPECT_TRUE(Bytes("Old.txt").empty());

  VFileItem typed("M:\\Report.txt", kText, kTtxt);
  EXPECT_EQ(typed.Create(true), kFileOK);
  EXPECT_EQ(typed.GetState(), VFileSystemItem::kOpenForReadingAndWriting);
  EXPECT_EQ(typed.Delete(), kFileAlreadyOpen);
  EXPECT_EQ(typed.Close(true), kFileOK);
  // The path was given with a lower-case txt, but the item has a type, so the name on disk takes
  // the extension as the map spells it.
  EXPECT_TRUE(HostExists("Report.TXT"));
  EXPECT_EQ(typed.Delete(), kFileOK);
  EXPECT_FALSE(HostExists("Report.TXT"));
  EXPECT_EQ(typed.Delete(), kFileMissing);
}

TEST_F(VFileItemDisk, CloseReportsTheHandleAndTheVerifier) {
  PutBytes("File.txt", {1});
  VFileItem item("M:\\File.txt", 0, 0);
  // The argument decides whether closing an item that is not open counts as an error: true reports
  // kFileNotOpen, false lets it pass.
  EXPECT_EQ(item.Close(true), kFileNotOpen);
  EXPECT_EQ(item.Close(false), kFileOK);

  struct Case {
    const char* name;
    int32_t mode;
    bool verifierAnswer;
    bool closeFails;
    int32_t result;
    int32_t asked;
  };
  // The verifier has a say only after the modes that write, 2 and 3, so the rows with mode 1
  // expect no question whatever its answer would be.
  const Case kCases[] = {
      {"refused after writing", 2, false, false, kFileVerifierRefused, 1},
      {"refused after reading and writing", 3, false, false, kFileVerifierRefused, 1},
      {"not asked after reading", 1, false, false, kFileOK, 0},
      {"agreed after writing", 2, true, false, kFileOK, 1},
      {"failed close", 1, true, true, kFileCloseFailed, 0},
      // Both fail: the later step's code.
      {"failed close and refusal", 2, false, true, kFileVerifierRefused, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FixedVerifier* verifier = new FixedVerifier(c.verifierAnswer);
    item.SetCloseVerifier(verifier, true);
    ASSERT_EQ(item.Open(c.mode), kFileOK);
    // The failure is armed after Open, so that it falls on the handle Close gives back and not on
    // a call made while opening.
    if (c.closeFails) w32::hooks::FailFileCall(FileFunction::kCloseHandle, 1, w32::ERROR_ACCESS_DENIED);
    EXPECT_EQ(item.Close(true), c.result);
    EXPECT_EQ(verifier->asked, c.asked);
    EXPECT_EQ(item.GetState(), VFileSystemItem::kExists);
    EXPECT_EQ(w32::hooks::OpenFileCount(), 0u) << "the handle is forgotten either way";
    // The test deletes the verifier itself, so the item must drop its pointer first; it lives on
    // into the next round.
    item.SetCloseVerifier(nullptr, false);
    delete verifier;
  }
}

TEST_F(VFileItemDisk, RenameJudgesTheNameBeforeTheDisk) {
  PutBytes("Old.txt", {1});
  PutBytes("New.txt", {2});
  // Separators, a colon, the two dot names and the empty name: none of them is a plain name within
  // the same folder.
  for (const char* name : {"a\\b", "a/b", "x:y", ".", "..", ""}) {
    SCOPED_TRACE(name);
    VFileItem item("M:\\Old.txt", 0, 0);
    VUniHandleString newName;
    newName.SetFromWinCString(name);
    // The log is cleared after the item is built, so an empty log afterwards shows that Rename
    // refused the name without a single file call.
    w32::hooks::ClearFileCalls();
    EXPECT_EQ(item.Rename(newName), kFileBadName);
    EXPECT_TRUE(w32::hooks::FileCalls().empty());
  }
  VFileItem item("M:\\Old.txt", 0, 0);
  VUniHandleString newName;
  newName.SetFromWinCString("New.txt");
  // A taken name is refused and both files keep their bytes. The item still stands for Old.txt,
  // which the next Rename relies on.
  EXPECT_EQ(item.Rename(newName), kFileFailed);
  EXPECT_EQ(Bytes("Old.txt"), ByteList{1});
  EXPECT_EQ(Bytes("New.txt"), ByteList{2});

  newName.SetFromWinCString("Other.txt");
  EXPECT_EQ(item.Rename(newName), kFileOK);
  EXPECT_FALSE(HostExists("Old.txt"));
  EXPECT_EQ(Bytes("Other.txt"), ByteList{1});

  VFileItem open("M:\\New.txt", 0, 0);
  ASSERT_EQ(open.Open(1), kFileOK);
  // newName still says Other.txt, which exists by now. The codes here and for the missing file
  // show that the item's own condition is reported, not the taken name.
  EXPECT_EQ(open.Rename(newName), kFileAlreadyOpen);
  EXPECT_EQ(open.Close(true), kFileOK);
  VFileItem missing("M:\\Gone.txt", 0, 0);
  EXPECT_EQ(missing.Rename(newName), kFileMissing);
}

TEST_F(VFileItemDisk, DatesAreUniversalTime) {
  PutBytes("Dated.txt", {1});
  // 2024-02-29 13:14:15 UTC.
  constexpr int64_t kSeconds = 1709212455;
  const struct timespec times[2] = {{kSeconds, 0}, {kSeconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (root_ / "Dated.txt").c_str(), times, 0), 0);
  // Berlin is an hour ahead of UTC in February, so a result turned into local time would read
  // 14:14:15 and fail the check for 13:14:15.
  ScopedTimeZone berlin("Europe/Berlin");

  for (bool exported : {true, false}) {
    SCOPED_TRACE(exported ? "GetFileAttributesExW" : "CreateFileW and GetFileTime");
    w32::hooks::SetGetFileAttributesExPresent(exported);
    VFileItem item("M:\\Dated.txt", 0, 0);
    VDateRecord record{1, 1, 1};
    int32_t seconds = 5;
    VDateRef date(&record, false);
    VTimeRef time(&seconds, false);
    item.GetDate(1, date, time);
    EXPECT_EQ(record.day, 29);
    EXPECT_EQ(record.month, 2);
    EXPECT_EQ(record.year, 2024);
    EXPECT_EQ(seconds, 13 * 3600 + 14 * 60 + 15);

    VFileItem missing("M:\\Gone.txt", 0, 0);
    // The record still holds 29 February 2024 from the call above, so the zeros prove that a
    // missing file clears the date and time instead of leaving them alone.
    missing.GetDate(1, date, time);
    EXPECT_EQ(record.day, 0);
    EXPECT_EQ(record.month, 0);
    EXPECT_EQ(record.year, 0);
    EXPECT_EQ(seconds, 0);
  }
  VFileItem item("M:\\Dated.txt", 0, 0);
  // The stamp counts units of 100 nanoseconds from 1601. 11644473600 is the number of seconds from
  // there to 1970, and ten million units make a second.
  EXPECT_EQ(item.GetModificationStamp(), (kSeconds + 11644473600) * 10000000);
  VFileItem missing("M:\\Gone.txt", 0, 0);
  EXPECT_EQ(missing.GetModificationStamp(), 0);
}

TEST_F(VFileItemDisk, CopiesCarryEveryByte) {
  const ByteList source = Counting(70000);
  PutBytes("Source.bin", source);
  // The target starts 20000 bytes longer than the source, so a copy that did not cut it would
  // leave old bytes at the end. The 70000 source bytes make two full chunks of 32768 and a last
  // one of 4464.
  PutBytes("Target.bin", Counting(90000));
  PutBytes("Empty.bin", {});
  VFileItem item("M:\\Source.bin", 0, 0);
  VFileItem target("M:\\Target.bin", 0, 0);
  EXPECT_EQ(item.CopyTo(target, false, true), kFileOK);
  EXPECT_EQ(Bytes("Target.bin"), source) << "across the 32768-byte chunks, cut to the source";
  EXPECT_EQ(target.GetState(), VFileSystemItem::kExists);

  VFileItem empty("M:\\Empty.bin", 0, 0);
  EXPECT_EQ(empty.CopyTo(target, false, true), kFileOK);
  EXPECT_TRUE(Bytes("Target.bin").empty());

  VUniHandleString path;
  path.SetFromWinCString("M:\\Copy.bin");
  EXPECT_EQ(item.CopyToPath(path, false, false), kFileOK);
  EXPECT_EQ(Bytes("Copy.bin"), source);
  EXPECT_EQ(item.CopyToPath(path, false, false), kFileExists);

  VFileItem fresh("M:\\Fresh.bin", 0, 0);
  EXPECT_EQ(fresh.CopyFrom(item, false), kFileOK);
  EXPECT_EQ(Bytes("Fresh.bin"), source);
  EXPECT_EQ(fresh.GetState(), VFileSystemItem::kExists);

  VFileItem missing("M:\\Gone.bin", 0, 0);
  EXPECT_EQ(missing.CopyTo(target, true, false), kFileMissing);
  VFileItem nowhere("M:\\Nowhere.bin", 0, 0);
  // Here the source is whole and the destination is absent; with these flags CopyTo reports that
  // as kFileMissing too.
  EXPECT_EQ(item.CopyTo(nowhere, true, true), kFileMissing);
}

TEST_F(VFileItemDisk, ANameThatWouldLeaveItsFolderTouchesNothing) {
  fs::create_directories(root_ / "Docs");
  VFolderItem folder("M:\\Docs");
  for (const char* name : {"..\\x", "../x", "..", "a\\b"}) {
    SCOPED_TRACE(name);
    VUniHandleString text;
    text.SetFromWinCString(name);
    VFileItem item(folder, text, 0, 0);
    EXPECT_EQ(item.Open(1), kFileMissing);
    EXPECT_EQ(item.Create(true), kFileMissing);
    EXPECT_EQ(item.CreateResourceFile(false, true), kFileMissing);
  }
  // Docs is the one entry allowed in the root. A name such as ..\x that got through would have put
  // a second one beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::is_empty(root_ / "Docs"));
}

TEST_F(VFileItemDisk, APathTooLongForTheSystemIsRefusedNotCut) {
  // Ten folders of 200 characters and a name that the 2047-byte limit
  // would cut to one that can be made.
  std::string path = "M:";
  fs::path host;
  for (int32_t i = 0; i < 10; ++i) {
    const std::string folderName(200, static_cast<char>('a' + i));
    path += "\\" + folderName;
    host /= folderName;
  }
  fs::create_directories(root_ / host);
  // The ten folders bring the path to 2012 characters, so a backslash and 87 letters make 2100.
  // Cut to 2047 it would end in 34 letters, a valid name in a folder that exists, and Create would
  // have made the wrong file.
  path += "\\" + std::string(2100 - path.size() - 1, 'z');
  ASSERT_EQ(path.size(), 2100u);
  VFileItem item(path.c_str(), 0, 0);
  EXPECT_EQ(item.Create(true), kFileFailed);
  EXPECT_EQ(item.Open(0), kFileMissing);
  EXPECT_TRUE(fs::is_empty(root_ / host));
}

TEST_F(VFileItemDisk, TheApplicationFileIsTheHostProgram) {
  // The caller owns the item that GetApplicationFile returns, hence the unique_ptr.
  std::unique_ptr<VFileItem> file(gEnvironment->GetApplicationFile());
  ASSERT_NE(file, nullptr);
  VUniHandleString path;
  file->GetFullPath(path);
  std::string text(static_cast<size_t>(path.GetLength()), ' ');
  path.GetChars8(reinterpret_cast<uint8_t*>(text.data()), path.GetLength(), kWindowsCharset);
  EXPECT_EQ(text, "C:\\Host\\Host.exe");

  w32::hooks::FailGetModuleFileName(true);
  EXPECT_EQ(gEnvironment->GetApplicationFile(), nullptr);
  // TearDown does not reset this hook, so the test must. The check above is an EXPECT, which lets
  // a failing run get here as well.
  w32::hooks::FailGetModuleFileName(false);
}

}  // namespace

}  // namespace vfile_item_disk_test
