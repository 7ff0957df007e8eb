/*
 * Exercises the resource layer end to end on real files in a temporary folder. A test typically
 * builds a file image in memory, encodes it to disk, opens it through the layer and works on the
 * handles it gets. It then compares both the handles' bytes and the file itself, decoded apart
 * from the layer, with what is expected. The layer's state and the block heap are global, so the
 * fixture resets both around each test and compares the number of live blocks. A block that the
 * layer does not own must therefore be disposed by the test that holds it.
 */
#include "platform/tbport/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/tbport/Memory.h"
#include "platform/tbport/ResourceFileFormat.h"
#include "platform/win32/GlobalMemory.h"

namespace tbport {

namespace resources_test {
namespace {

namespace fs = std::filesystem;
using format::ResourceFileImage;
using format::ResourceRecord;

// Each type code packs four ASCII characters with the first in the top byte: 0x54, 0x45, 0x53,
// 0x54 spell TEST.
constexpr uint32_t kTest = 0x54455354;     // TEST
constexpr uint32_t kText = 0x54455854;     // TEXT
constexpr uint32_t kStrList = 0x53545223;  // STR#
constexpr uint32_t kString = 0x53545220;   // "STR "
constexpr uint32_t kPicture = 0x50494354;  // PICT
constexpr uint32_t kReversed = 0x52455620;  // "REV ": the test swap procedure reverses it

/// A length-prefixed string.
class PStr {
 public:
  // The length has to fit one byte, so the text may have at most 255 characters. "one" is held as
  // 3, 'o', 'n', 'e'.
  explicit PStr(std::string_view text) : bytes_(1 + text.size()) {
    bytes_[0] = static_cast<uint8_t>(text.size());
    std::memcpy(bytes_.data() + 1, text.data(), text.size());
  }
  // The pointer leads into this object's own storage. A temporary passed straight to a call lives
  // until that full expression ends, which is long enough for the callee to read it.
  operator const uint8_t*() const { return bytes_.data(); }

 private:
  std::vector<uint8_t> bytes_;
};

// A literal turned into a string_view ends at its first zero byte, so data containing zeros is
// written as a braced byte list instead.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Copies the block's bytes out, so the result stays valid after the block is purged or disposed.
// An unloaded resource has size 0 and gives an empty vector without being locked. The unlock
// matters because a locked block refuses to be purged.
std::vector<uint8_t> Data(ToolboxHandle h) {
  std::vector<uint8_t> out(static_cast<size_t>(GetHandleSize(h)));
  if (out.empty()) return out;
  std::memcpy(out.data(), HLock(h), out.size());
  HUnlock(h);
  return out;
}

// The test owns the new block until AddResource accepts it. After a refused add it must still
// dispose the block.
ToolboxHandle NewBlock(const std::vector<uint8_t>& bytes) {
  ToolboxHandle h = NewHandle(static_cast<int32_t>(bytes.size()));
  if (!bytes.empty()) {
    std::memcpy(HLock(h), bytes.data(), bytes.size());
    HUnlock(h);
  }
  return h;
}

// Resizes the block and fills it while the tests keep using the same handle, as an editor of a
// resource would. It does not mark the resource changed, so callers follow it with
// ChangedResource. ASSERT_NE leaves only this helper on failure, not the test that called it.
void SetData(ToolboxHandle h, const std::vector<uint8_t>& bytes) {
  ASSERT_NE(w32::GlobalReAlloc(h, bytes.size(), w32::GMEM_MOVEABLE), 0u);
  if (bytes.empty()) return;
  std::memcpy(HLock(h), bytes.data(), bytes.size());
  HUnlock(h);
}

// The 256 bytes hold the length byte and up to 255 characters. Zeroing them first makes the result
// an empty string if GetResInfo writes nothing.
std::string Name(ToolboxHandle h) {
  uint8_t name[256] = {};
  GetResInfo(h, nullptr, nullptr, name);
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// A STR# as this machine holds it: the count in native order.
std::vector<uint8_t> NativeStrList(uint16_t count, std::string_view strings) {
  std::vector<uint8_t> out(2 + strings.size());
  // Copying the integer's own bytes keeps the host's order: count 1 becomes 01 00 on a
  // little-endian machine. Expected values built here thus follow the machine the test runs on.
  std::memcpy(out.data(), &count, 2);
  std::memcpy(out.data() + 2, strings.data(), strings.size());
  return out;
}

// The swap procedure of the tests: records every call and reverses the
// bytes of "REV " resources, which is its own inverse.
struct SwapCall {
  uint32_t direction;
  uint32_t type;
  int32_t size;
  // The bytes as they were on entry, before the procedure reverses them.
  std::vector<uint8_t> seen;
};
// A SwapProc is a plain function pointer with no context argument, so the calls have to be
// recorded in a global. SetUp empties it for each test.
std::vector<SwapCall> gSwapCalls;

bool RecordingSwap(uint32_t direction, uint32_t type, int32_t size, void* data) {
  auto* bytes = static_cast<uint8_t*>(data);
  // The copy must be taken before the reversal below, or the tests would see the procedure's
  // output rather than its input.
  gSwapCalls.push_back({direction, type, size, std::vector<uint8_t>(bytes, bytes + size)});
  if (type != kReversed) return false;
  std::reverse(bytes, bytes + size);
  return true;
}

class TbportResourceTest : public ::testing::Test {
 protected:
  // Both resets come before the block count is taken, so the baseline describes the state in which
  // the test body starts.
  void SetUp() override {
    hooks::Reset();
    w32::hooks::Reset();
    gSwapCalls.clear();
    liveBlocks_ = w32::hooks::LiveBlockCount();
    // mkdtemp replaces the six X characters in place, hence the writable string, which afterwards
    // holds the folder's real path.
    std::string pattern = (fs::temp_directory_path() / "TbportResource-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }

  // Resetting the resource layer disposes the blocks it still owns. Anything left above the
  // baseline is then a block a test kept, for instance after a detach, a removal or a refused add,
  // and did not dispose.
  void TearDown() override {
    hooks::Reset();
    w32::hooks::Reset();
    EXPECT_EQ(w32::hooks::LiveBlockCount(), liveBlocks_) << "a block leaked";
    // With an error_code, remove_all reports a problem there instead of throwing, so a failed
    // clean-up does not fail the test.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string PathOf(const std::string& file) const { return (dir_ / file).string(); }

  int16_t Open(const std::string& file) { return OpenResFile(PStr(PathOf(file))); }

  // The stream closes when it goes out of scope, so the whole file is on disk before a caller
  // opens it. Binary mode keeps the bytes unchanged.
  void WriteFile(const std::string& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(dir_ / file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  // Encodes the image directly, without using the layer to write it. On success the file is also
  // the current one, which later "1" lookups and AddResource calls depend on.
  int16_t OpenImage(const std::string& file, const ResourceFileImage& image) {
    WriteFile(file, format::EncodeResourceFile(image));
    return Open(file);
  }

  // Reads the file afresh at each call, so the result shows what has really been written and not
  // what the layer holds in memory. It is a snapshot: a later update needs another call.
  ResourceFileImage OnDisk(const std::string& file) {
    std::ifstream in(dir_ / file, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    ResourceFileImage image;
    std::string error;
    EXPECT_TRUE(format::DecodeResourceFile(bytes, &image, &error)) << error;
    return image;
  }

  // The pointer leads into the image passed in and is valid only as long as that image. With a
  // temporary from OnDisk, it may be used within the same statement only.
  static const ResourceRecord* Find(const ResourceFileImage& image, uint32_t type, int16_t id) {
    for (const ResourceRecord& r : image.resources)
      if (r.type == type && r.id == id) return &r;
    return nullptr;
  }

  fs::path dir_;
  size_t liveBlocks_ = 0;
};

// The empty subclasses share the fixture but give each group its own suite name, so a group can be
// run by filter.
class TbportResourceFiles : public TbportResourceTest {};
class TbportResourceLookup : public TbportResourceTest {};
class TbportResourceSwap : public TbportResourceTest {};
class TbportResourceLoading : public TbportResourceTest {};
class TbportResourceEditing : public TbportResourceTest {};
class TbportResourceErrors : public TbportResourceTest {};

// Gives id 1 a name and id 2 none, so lookups by name and the empty-name case can use the same
// image.
ResourceFileImage TwoTestResources(std::string_view first, std::string_view second) {
  ResourceFileImage image;
  image.resources = {{kTest, 1, "one", 0, Bytes(first)},
                     {kTest, 2, std::nullopt, 0, Bytes(second)}};
  return image;
}

TEST_F(TbportResourceFiles, ResourcesWrittenThroughTheManagerComeBackAfterReopening) {
  ResourceFileImage start;
  start.fileAttributes = 0x0080;
  // 0x28 has the resChanged bit (2) clear, so comparing the full attribute value after reopening
  // also shows that no change is pending.
  start.resources = {{kText, 300, "Kept", 0x28, Bytes("old text")}};
  const int16_t ref = OpenImage("three.rsr", start);
  ASSERT_NE(ref, kNoResFile);

  AddResource(NewBlock(Bytes("hello")), kText, 128, PStr("Greeting"));
  // The three additions cover a type the layer converts both ways, a negative id, the largest
  // 16-bit id and a resource without data or name.
  AddResource(NewBlock(NativeStrList(1, "\x02hi")), kStrList, -5, PStr("List"));
  AddResource(NewBlock({}), kTest, 32767, nullptr);
  ASSERT_EQ(ResError(), noErr);
  CloseResFile(ref);
  ASSERT_EQ(ResError(), noErr);

  struct Expected {
    uint32_t type;
    int16_t id;
    std::string name;
    int16_t attributes;
    std::vector<uint8_t> data;
  };
  const Expected kExpected[] = {
      {kText, 300, "Kept", 0x28, Bytes("old text")},
      {kText, 128, "Greeting", 0, Bytes("hello")},
      {kStrList, -5, "List", 0, NativeStrList(1, "\x02hi")},
      {kTest, 32767, "", 0, {}},
  };
  ASSERT_EQ(Open("three.rsr"), ref + 1) << "file numbers are not reused";
  EXPECT_EQ(Count1Types(), 3);
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.id);
    ToolboxHandle h = Get1Resource(e.type, e.id);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(Data(h), e.data);
    EXPECT_EQ(Name(h), e.name);
    EXPECT_EQ(GetResAttrs(h), e.attributes) << "nothing is pending after reopening";
  }
  EXPECT_EQ(OnDisk("three.rsr").fileAttributes, 0x0080);
}

TEST_F(TbportResourceFiles, CreateOpenAndCloseKeepTheChain) {
  CreateResFile(PStr(PathOf("a.rsr")));
  ASSERT_EQ(ResError(), noErr);
  EXPECT_TRUE(OnDisk("a.rsr").resources.empty());
  CreateResFile(PStr(PathOf("b.rsr")));
  CreateResFile(PStr(PathOf("c.rsr")));

  const int16_t a = Open("a.rsr");
  const int16_t b = Open("b.rsr");
  const int16_t c = Open("c.rsr");
  EXPECT_EQ(CurResFile(), c) << "opening makes the file current";
  EXPECT_EQ(hooks::OpenFileChain(), (std::vector<int16_t>{c, b, a}));

  // The path is spelled differently from the one used to open the file, so a match has to
  // recognise the file and not just compare the strings.
  EXPECT_EQ(OpenResFile(PStr(PathOf("./b.rsr"))), b) << "an open file answers its number";
  EXPECT_EQ(CurResFile(), b);
  EXPECT_EQ(hooks::OpenFileChain(), (std::vector<int16_t>{c, b, a})) << "and keeps its place";

  // The chain is c, b, a with b current. Closing b moves on to a, the file opened before it,
  // although c was opened more recently.
  CloseResFile(b);
  EXPECT_EQ(CurResFile(), a) << "the file opened before the current one takes over";
  CloseResFile(c);
  EXPECT_EQ(CurResFile(), a) << "closing another file leaves the current one";
  // The chain is now d, a. Nothing was opened before a, so closing it while current has to fall
  // back to d.
  const int16_t d = Open("b.rsr");
  UseResFile(a);
  CloseResFile(a);
  EXPECT_EQ(CurResFile(), d) << "with no earlier file, the latest one left";
  CloseResFile(d);
  EXPECT_EQ(CurResFile(), kNoResFile);
  EXPECT_TRUE(hooks::OpenFileChain().empty());
}

TEST_F(TbportResourceFiles, FileNumbersStartAgainAfterTheLastSkippingOpenFiles) {
  CreateResFile(PStr(PathOf("a.rsr")));
  CreateResFile(PStr(PathOf("b.rsr")));
  const int16_t a = Open("a.rsr");
  ASSERT_NE(a, kNoResFile);
  hooks::SetNextFileNumber(INT16_MAX);
  const int16_t last = Open("b.rsr");
  EXPECT_EQ(last, INT16_MAX);
  CloseResFile(last);
  // A long session opens and closes its files again and again: the numbers
  // run out, and the next open takes the lowest free one.
  hooks::SetNextFileNumber(a);
  // The next number was just set to a, which is still held by the open a.rsr, so the search must
  // step over it.
  const int16_t again = Open("b.rsr");
  ASSERT_NE(again, kNoResFile) << "error " << ResError();
  EXPECT_EQ(again, a + 1) << "the open file's number is skipped";
  EXPECT_EQ(hooks::OpenFileChain(), (std::vector<int16_t>{again, a}));
  CloseResFile(again);
  // 32768 does not fit an int16_t, which is why the hook takes a wider integer. The search then
  // starts again from 1.
  hooks::SetNextFileNumber(INT16_MAX + 1);
  const int16_t wrapped = Open("b.rsr");
  // The value of a depends on how many files earlier tests in the process opened, because Reset
  // does not start the numbering again. If a holds 1, the lowest free number is 2.
  EXPECT_EQ(wrapped, a == 1 ? 2 : 1) << "past the last number, the lowest free";
  CloseResFile(wrapped);
  CloseResFile(a);
}

TEST_F(TbportResourceLookup, AllFilesSearchTheCurrentFileThenEarlierOnes) {
  ResourceFileImage early = TwoTestResources("early 1", "early 2");
  early.resources.push_back({kText, 9, std::nullopt, 0, Bytes("text")});
  ResourceFileImage late = TwoTestResources("late 1", "late 2");
  // The late file now has ids 1 and 3, the early one 1 and 2. Id 1 tests which file wins, while 2
  // and 3 each exist in one file only.
  late.resources[1].id = 3;
  const int16_t a = OpenImage("early.rsr", early);
  const int16_t b = OpenImage("late.rsr", late);

  struct Case {
    const char* what;
    int16_t current;
    bool oneFile;
    int16_t id;
    const char* expected;  // null: not found
  };
  const Case kCases[] = {
      {"the current file wins", b, false, 1, "late 1"},
      {"then the earlier file", b, false, 2, "early 2"},
      {"the current file alone", b, true, 2, nullptr},
      {"the current file alone finds its own", b, true, 3, "late 2"},
      {"a later file is not searched", a, false, 3, nullptr},
      {"after switching, the earlier file's own", a, false, 1, "early 1"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    UseResFile(c.current);
    ToolboxHandle h = c.oneFile ? Get1Resource(kTest, c.id) : GetResource(kTest, c.id);
    if (!c.expected) {
      EXPECT_EQ(h, 0u);
      EXPECT_EQ(ResError(), resNotFound);
      continue;
    }
    ASSERT_NE(h, 0u);
    EXPECT_EQ(Data(h), Bytes(c.expected));
  }

  UseResFile(b);
  // Two from each file: id 1 counts twice even though a lookup by id reaches only the one in the
  // current file.
  EXPECT_EQ(CountResources(kTest), 4);
  EXPECT_EQ(Count1Resources(kTest), 2);
  // TEST occurs in both files but counts once. TEXT, found only in the earlier file, therefore
  // comes second in the index order.
  EXPECT_EQ(CountTypes(), 2);
  EXPECT_EQ(Count1Types(), 1);
  EXPECT_EQ(GetIndType(2), kText);
  EXPECT_EQ(Get1IndType(2), 0u);
  // The late file takes indexes 1 and 2, so 3 is the first entry of the early file. An index
  // reaches this resource although its id is hidden by the late file's id 1.
  EXPECT_EQ(Data(GetIndResource(kTest, 3)), Bytes("early 1")) << "indexes run into earlier files";
  EXPECT_EQ(Data(Get1IndResource(kTest, 2)), Bytes("late 2"));
  EXPECT_EQ(Get1IndResource(kTest, 3), 0u);
  EXPECT_EQ(GetIndResource(kTest, 0), 0u);
  UseResFile(a);
  EXPECT_EQ(CountResources(kTest), 2) << "a later file is not counted";
}

TEST_F(TbportResourceLookup, NamesIdsAndTheSameHandle) {
  ResourceFileImage image = TwoTestResources("first", "second");
  image.resources.push_back({kPicture, 7, "Pic", 0, Bytes("picture")});
  // The literal is split because a, b and c are hex digits and would otherwise be read as part of
  // the escape.
  image.resources.push_back({kString, 1, "Title", 0, Bytes("\x03" "abc")});
  OpenImage("names.rsr", image);

  ToolboxHandle one = GetResource(kTest, 1);
  EXPECT_EQ(GetResource(kTest, 1), one) << "the same resource answers the same handle";
  EXPECT_EQ(GetNamedResource(kTest, PStr("ONE")), one) << "names compare without case";
  EXPECT_EQ(Get1NamedResource(kTest, PStr("one")), one);
  EXPECT_EQ(GetNamedResource(kTest, PStr("")), 0u) << "an empty name names nothing";
  EXPECT_EQ(GetNamedResource(kText, PStr("one")), 0u);
  EXPECT_EQ(Data(GetPicture(7)), Bytes("picture"));
  EXPECT_EQ(Data(GetResource(kString, 1)), Bytes("\x03" "abc")) << "STR is not converted";

  int16_t id = 0;
  uint32_t type = 0;
  uint8_t name[256];
  GetResInfo(one, &id, &type, name);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(type, kTest);
  EXPECT_EQ(Name(one), "one");
  EXPECT_EQ(Name(GetResource(kTest, 2)), "");
}

TEST_F(TbportResourceLookup, UniqueIdsAreTheLowestFreeFrom128) {
  ResourceFileImage early;
  early.resources = {{kTest, 128, std::nullopt, 0, {}}, {kTest, 129, std::nullopt, 0, {}}};
  ResourceFileImage late;
  late.resources = {{kTest, 130, std::nullopt, 0, {}}, {kTest, 5, std::nullopt, 0, {}}};
  OpenImage("early.rsr", early);
  OpenImage("late.rsr", late);
  // The early file uses 128 and 129 and the late one 130, which leaves 131. Looking in the late
  // file alone finds 128 free, and its id 5 lies below the range.
  EXPECT_EQ(UniqueID(kTest), 131);
  EXPECT_EQ(Unique1ID(kTest), 128);
  EXPECT_EQ(UniqueID(kText), 128);
  // The id counts as taken at once, with no update of the file in between.
  AddResource(NewBlock({}), kTest, Unique1ID(kTest), nullptr);
  EXPECT_EQ(Unique1ID(kTest), 129) << "an added resource takes its id";
}

TEST_F(TbportResourceSwap, StringListCountIsNativeInMemoryAndBigEndianOnDisk) {
  ResourceFileImage image;
  // The stored count 01 02 must read as 0x0102 whatever the host's order. The TEXT resource has
  // the same two bytes, to show that the type decides the conversion, and the second STR# is too
  // short to hold a count.
  image.resources = {{kStrList, 1, std::nullopt, 0, {0x01, 0x02, 0x01, 'x'}},
                     {kText, 1, std::nullopt, 0, {0x01, 0x02}},
                     {kStrList, 2, std::nullopt, 0, {0x07}}};
  const int16_t ref = OpenImage("str.rsr", image);

  ToolboxHandle list = GetResource(kStrList, 1);
  uint16_t count = 0;
  std::memcpy(&count, HLock(list), 2);
  HUnlock(list);
  EXPECT_EQ(count, 0x0102);
  EXPECT_EQ(Data(GetResource(kText, 1)), (std::vector<uint8_t>{0x01, 0x02})) << "TEXT stays";
  EXPECT_EQ(Data(GetResource(kStrList, 2)), (std::vector<uint8_t>{0x07})) << "no count to convert";

  // The data grows from 4 to 8 bytes, so the update has to write the new size as well as the
  // converted count.
  SetData(list, NativeStrList(3, "\x01" "a\x01" "b\x01" "c"));
  ChangedResource(list);
  AddResource(NewBlock(NativeStrList(0x0304, "")), kStrList, 3, nullptr);
  UpdateResFile(ref);
  ASSERT_EQ(ResError(), noErr);
  const ResourceFileImage disk = OnDisk("str.rsr");
  const std::vector<uint8_t> bigEndian = {0x00, 0x03, 0x01, 'a', 0x01, 'b', 0x01, 'c'};
  EXPECT_EQ(Find(disk, kStrList, 1)->data, bigEndian);
  EXPECT_EQ(Find(disk, kStrList, 3)->data, (std::vector<uint8_t>{0x03, 0x04}));
  EXPECT_EQ(Data(list), NativeStrList(3, "\x01" "a\x01" "b\x01" "c")) << "memory stays native";
}

TEST_F(TbportResourceSwap, ProcedureSeesNativeDataOnLoadAndACopyBeforeWriting) {
  ResourceFileImage image;
  image.resources = {{kReversed, 1, std::nullopt, 0, Bytes("dcba")},
                     {kStrList, 1, std::nullopt, 0, {0x00, 0x05}}};
  const int16_t ref = OpenImage("swap.rsr", image);
  // Installing the procedure after opening is early enough, because a resource's data is read and
  // converted at its first lookup.
  InstallSwapProc(ref, RecordingSwap);
  hooks::ResetSwapProcCallCount();

  ToolboxHandle rev = GetResource(kReversed, 1);
  EXPECT_EQ(Data(rev), Bytes("abcd"));
  ToolboxHandle list = GetResource(kStrList, 1);
  ASSERT_EQ(gSwapCalls.size(), 2u);
  EXPECT_EQ(gSwapCalls[0].direction, kSwapToNative);
  EXPECT_EQ(gSwapCalls[0].type, kReversed);
  EXPECT_EQ(gSwapCalls[0].size, 4);
  EXPECT_EQ(gSwapCalls[0].seen, Bytes("dcba")) << "the procedure gets the stored bytes";
  EXPECT_EQ(gSwapCalls[1].seen, NativeStrList(5, "")) << "after the layer's own conversion";
  EXPECT_EQ(hooks::SwapProcCallCount(), 2);

  GetResource(kReversed, 1);
  EXPECT_EQ(hooks::SwapProcCallCount(), 2) << "a loaded resource is not converted again";

  ChangedResource(rev);
  ChangedResource(list);
  gSwapCalls.clear();
  UpdateResFile(ref);
  // One call for each changed resource, in the file's order. On writing, the procedure runs before
  // the layer's conversion, the reverse of loading, so it sees native data both times.
  ASSERT_EQ(gSwapCalls.size(), 2u);
  EXPECT_EQ(gSwapCalls[0].direction, kSwapToStored);
  EXPECT_EQ(gSwapCalls[0].type, kReversed);
  EXPECT_EQ(gSwapCalls[0].size, 4);
  EXPECT_EQ(gSwapCalls[0].seen, Bytes("abcd"));
  EXPECT_EQ(gSwapCalls[1].seen, NativeStrList(5, "")) << "before the layer's own conversion";
  EXPECT_EQ(Data(rev), Bytes("abcd")) << "memory stays native";
  EXPECT_EQ(Data(list), NativeStrList(5, ""));
  const ResourceFileImage disk = OnDisk("swap.rsr");
  EXPECT_EQ(Find(disk, kReversed, 1)->data, Bytes("dcba"));
  EXPECT_EQ(Find(disk, kStrList, 1)->data, (std::vector<uint8_t>{0x00, 0x05}));
  // Two loads and two writes. Reading through OnDisk adds none, since it decodes the file without
  // the layer.
  EXPECT_EQ(hooks::SwapProcCallCount(), 4);
}

TEST_F(TbportResourceLoading, LoadingOffAnswersEmptyHandlesThatLoadLater) {
  OpenImage("load.rsr", TwoTestResources("first", "second"));
  // The switch is global and stays off until it is turned on again, so the second lookup below
  // does not load the data either.
  SetResLoad(false);
  ToolboxHandle h = GetResource(kTest, 1);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GetHandleSize(h), 0);
  EXPECT_EQ(GetResource(kTest, 1), h);
  EXPECT_EQ(GetResourceSizeOnDisk(h), 5) << "known without loading";
  // An explicit load works even while loading is switched off, and fills the block behind the
  // handle already given out.
  LoadResource(h);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(Data(h), Bytes("first"));
  EXPECT_EQ(Data(GetResource(kTest, 1)), Bytes("first")) << "loaded data is answered as it is";
  SetResLoad(true);
  ToolboxHandle second = GetIndResource(kTest, 2);
  EXPECT_EQ(Data(second), Bytes("second"));
}

TEST_F(TbportResourceLoading, PurgedDataReloadsButLockedOrChangedDataStays) {
  const int16_t ref = OpenImage("purge.rsr", TwoTestResources("first", "second"));
  InstallSwapProc(ref, RecordingSwap);
  ToolboxHandle h = GetResource(kTest, 1);
  ASSERT_TRUE(hooks::PurgeResourceData(h));
  EXPECT_EQ(GetHandleSize(h), 0);
  // This total and the next hold only if the fixture's hooks::Reset has put the count back to
  // zero.
  EXPECT_EQ(hooks::SwapProcCallCount(), 1);
  LoadResource(h);
  EXPECT_EQ(Data(h), Bytes("first"));
  EXPECT_EQ(hooks::SwapProcCallCount(), 2) << "a reload converts again";
  ASSERT_TRUE(hooks::PurgeResourceData(h));
  EXPECT_EQ(GetResource(kTest, 1), h) << "a lookup reloads into the same handle";
  EXPECT_EQ(Data(h), Bytes("first"));

  HLock(h);
  EXPECT_FALSE(hooks::PurgeResourceData(h));
  HUnlock(h);

  // Once edited, the block holds the only copy of the new data, so purging it would lose the edit.
  // The file could bring back only "second".
  ToolboxHandle changed = GetResource(kTest, 2);
  SetData(changed, Bytes("edited"));
  ChangedResource(changed);
  EXPECT_FALSE(hooks::PurgeResourceData(changed));
  EXPECT_EQ(Data(changed), Bytes("edited"));
}

TEST_F(TbportResourceEditing, ChangesReachTheDiskAtUpdateWriteAndClose) {
  const int16_t ref = OpenImage("edit.rsr", TwoTestResources("first", "second"));
  ToolboxHandle one = GetResource(kTest, 1);
  SetData(one, Bytes("FIRST!"));
  ChangedResource(one);
  EXPECT_EQ(GetResAttrs(one) & resChanged, resChanged);
  // The edited block is 6 bytes long, so 5 can only come from the file.
  EXPECT_EQ(GetResourceSizeOnDisk(one), 5) << "the file still holds the old data";
  AddResource(NewBlock(Bytes("added")), kText, 200, PStr("New"));
  EXPECT_EQ(GetResourceSizeOnDisk(GetResource(kText, 200)), 5) << "not written yet: its data";
  EXPECT_EQ(Find(OnDisk("edit.rsr"), kTest, 1)->data, Bytes("first")) << "nothing written yet";

  UpdateResFile(ref);
  ASSERT_EQ(ResError(), noErr);
  ResourceFileImage disk = OnDisk("edit.rsr");
  EXPECT_EQ(Find(disk, kTest, 1)->data, Bytes("FIRST!"));
  ASSERT_NE(Find(disk, kText, 200), nullptr);
  EXPECT_EQ(Find(disk, kText, 200)->name, "New");
  EXPECT_EQ(GetResAttrs(one), 0);

  // One resource written now; another pending change waits for the update.
  ToolboxHandle two = GetResource(kTest, 2);
  SetData(two, Bytes("SECOND"));
  ChangedResource(two);
  // The rename is left pending on purpose, to show that WriteResource writes its own resource
  // only. Id 1 stays in the file until the close writes the rest.
  SetResInfo(one, 11, PStr("renamed"));
  WriteResource(two);
  ASSERT_EQ(ResError(), noErr);
  disk = OnDisk("edit.rsr");
  EXPECT_EQ(Find(disk, kTest, 2)->data, Bytes("SECOND"));
  EXPECT_NE(Find(disk, kTest, 1), nullptr) << "the rename is still pending";
  EXPECT_EQ(GetResAttrs(two), 0);

  CloseResFile(ref);
  ASSERT_EQ(ResError(), noErr);
  disk = OnDisk("edit.rsr");
  EXPECT_EQ(Find(disk, kTest, 1), nullptr);
  ASSERT_NE(Find(disk, kTest, 11), nullptr);
  EXPECT_EQ(Find(disk, kTest, 11)->name, "renamed");
  // The entry has moved to id 11 with the data of the first update, so a rename must not bring
  // back older data.
  EXPECT_EQ(Find(disk, kTest, 11)->data, Bytes("FIRST!"));
}

TEST_F(TbportResourceEditing, RemovedDetachedAndReleasedHandles) {
  const int16_t ref = OpenImage("hands.rsr", TwoTestResources("first", "second"));
  AddResource(NewBlock(Bytes("third")), kTest, 3, nullptr);
  // Writing the added resource clears its changed state. Without this, ReleaseResource would
  // refuse it below.
  UpdateResFile(ref);

  ToolboxHandle removed = GetResource(kTest, 1);
  RemoveResource(removed);
  ASSERT_EQ(ResError(), noErr);
  EXPECT_EQ(Data(removed), Bytes("first")) << "the block is the caller's now";
  EXPECT_EQ(GetResource(kTest, 1), 0u);
  EXPECT_NE(Find(OnDisk("hands.rsr"), kTest, 1), nullptr) << "gone from the file at the update";

  ToolboxHandle detached = GetResource(kTest, 2);
  DetachResource(detached);
  ToolboxHandle again = GetResource(kTest, 2);
  // The detached block is still alive, so the fresh load needs a block of its own and the two
  // handles must differ.
  EXPECT_NE(again, detached);
  EXPECT_EQ(Data(again), Bytes("second"));
  EXPECT_EQ(Data(detached), Bytes("second"));
  // Called only for the error it sets.
  GetResAttrs(detached);
  EXPECT_EQ(ResError(), resNotFound) << "a detached block is no resource";

  ToolboxHandle released = GetResource(kTest, 3);
  ReleaseResource(released);
  EXPECT_EQ(GetHandleSize(released), 0) << "the block is gone";
  EXPECT_EQ(Data(GetResource(kTest, 3)), Bytes("third"));

  CloseResFile(ref);
  ASSERT_NE(Open("hands.rsr"), kNoResFile);
  EXPECT_EQ(Get1Resource(kTest, 1), 0u);
  EXPECT_EQ(Data(Get1Resource(kTest, 2)), Bytes("second"));
  EXPECT_EQ(Data(Get1Resource(kTest, 3)), Bytes("third"));
  // Closing the file leaves these two blocks alone because the layer gave them up. The leak check
  // in TearDown would count them if they stayed.
  DisposeHandle(removed);
  DisposeHandle(detached);
}

TEST_F(TbportResourceEditing, PendingChangesAreNeverDropped) {
  OpenImage("keep.rsr", TwoTestResources("first", "second"));
  ToolboxHandle h = GetResource(kTest, 1);
  SetData(h, Bytes("edited"));
  ChangedResource(h);

  struct Case {
    const char* what;
    void (*call)(ToolboxHandle);
  };
  const Case kCases[] = {{"release", ReleaseResource}, {"detach", DetachResource}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    c.call(h);
    EXPECT_EQ(ResError(), resAttrErr);
    EXPECT_EQ(GetResource(kTest, 1), h);
    EXPECT_EQ(Data(h), Bytes("edited"));
  }

  // Marked changed while not in memory: the file's data is the newest there is.
  SetResLoad(false);
  ToolboxHandle unloaded = GetResource(kTest, 2);
  SetResLoad(true);
  // The block has size 0 here. Writing it as it stands would replace "second" with nothing, so the
  // update must keep the file's data.
  ChangedResource(unloaded);
  UpdateResFile(CurResFile());
  EXPECT_EQ(Find(OnDisk("keep.rsr"), kTest, 2)->data, Bytes("second"));
  EXPECT_EQ(Find(OnDisk("keep.rsr"), kTest, 1)->data, Bytes("edited"));

  // Id 9 is free, so the refusal is due to the handle and not to a clash of ids.
  AddResource(h, kTest, 9, nullptr);
  EXPECT_EQ(ResError(), addResFailed) << "already a resource";
  AddResource(0, kTest, 9, nullptr);
  EXPECT_EQ(ResError(), addResFailed);
  ToolboxHandle loose = NewBlock(Bytes("x"));
  RemoveResource(loose);
  EXPECT_EQ(ResError(), rmvResFailed);
  DisposeHandle(loose);
}

TEST_F(TbportResourceErrors, FilesThatCannotBeOpenedOrCreated) {
  WriteFile("empty.rsr", {});
  WriteFile("junk.rsr", Bytes("this is not a resource file at all"));
  CreateResFile(PStr(PathOf("exists.rsr")));
  struct Case {
    const char* file;
    int16_t error;
  };
  const Case kCases[] = {
      {"missing.rsr", fnfErr},
      {"empty.rsr", eofErr},
      {"junk.rsr", mapReadErr},
      {"", fnfErr},  // the folder itself
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(Open(c.file), kNoResFile);
    EXPECT_EQ(ResError(), c.error);
    EXPECT_EQ(CurResFile(), kNoResFile);
  }
  CreateResFile(PStr(PathOf("exists.rsr")));
  EXPECT_EQ(ResError(), dupFNErr);
  // The parent folders do not exist, and the layer reports that instead of creating them.
  CreateResFile(PStr(PathOf("no/such/folder.rsr")));
  EXPECT_EQ(ResError(), ioErr);
  // No open has succeeded in this test, so 42 cannot be the number of an open file.
  UseResFile(42);
  EXPECT_EQ(ResError(), resFNotFound);
  UpdateResFile(42);
  EXPECT_EQ(ResError(), resFNotFound);
  ToolboxHandle block = NewHandle(0);
  AddResource(block, kTest, 1, nullptr);
  EXPECT_EQ(ResError(), resFNotFound) << "no current file";
  DisposeHandle(block);
}

TEST_F(TbportResourceErrors, InjectedErrorFailsTheNextCallOnly) {
  OpenImage("inject.rsr", TwoTestResources("first", "second"));
  hooks::InjectResError(ioErr);
  // Neither CurResFile nor UseResFile uses up the injected error. Code that switches files before
  // a lookup therefore sees the lookup fail, as a test of that code intends.
  UseResFile(CurResFile());
  EXPECT_EQ(GetResource(kTest, 1), 0u) << "file switching leaves the error for the operation";
  EXPECT_EQ(ResError(), ioErr);
  EXPECT_NE(GetResource(kTest, 1), 0u);
  EXPECT_EQ(ResError(), noErr);

  ToolboxHandle block = NewBlock(Bytes("x"));
  hooks::InjectResError(addResFailed);
  AddResource(block, kTest, 5, nullptr);
  EXPECT_EQ(ResError(), addResFailed);
  EXPECT_EQ(Count1Resources(kTest), 2) << "nothing was added";
  // The refused add left the block with the test, which must dispose it.
  DisposeHandle(block);

  EXPECT_EQ(GetResource(kTest, 99), 0u);
  EXPECT_EQ(ResError(), resNotFound);
}

TEST_F(TbportResourceErrors, FailedWritesAndAllocationsAreReported) {
  const int16_t ref = OpenImage("fail.rsr", TwoTestResources("first", "second"));
  // Only one allocation fails, so the same lookup succeeds when repeated. The failed attempt must
  // leave the entry loadable.
  w32::hooks::FailAllocations(1);
  EXPECT_EQ(GetResource(kTest, 1), 0u);
  EXPECT_EQ(ResError(), memFullErr);
  ToolboxHandle h = GetResource(kTest, 1);
  ASSERT_NE(h, 0u);

  SetData(h, Bytes("edited"));
  ChangedResource(h);
  // The new name is in the same parent folder, so the rename stays on one file system and moves
  // the folder as a whole.
  const fs::path moved = dir_.string() + "-moved";
  fs::rename(dir_, moved);  // the file's folder is gone: writing fails
  UpdateResFile(ref);
  EXPECT_EQ(ResError(), ioErr);
  EXPECT_EQ(GetResAttrs(h) & resChanged, resChanged) << "the change is still pending";
  // The folder must be back before the retry, and also for OnDisk and for the clean-up in
  // TearDown, which use the old path.
  fs::rename(moved, dir_);
  // The retry follows no new ChangedResource call, so it writes the edit only if the failed update
  // kept it pending.
  UpdateResFile(ref);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(Find(OnDisk("fail.rsr"), kTest, 1)->data, Bytes("edited"));
}

}  // namespace

}  // namespace resources_test
}  // namespace tbport
