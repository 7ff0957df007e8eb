/*
 * Runs VSharedMemoryBlock against the w32 layer, whose hooks can hold mutexes, fail views and
 * count live objects. Results are also checked from outside the block: MappedBytes reads header
 * and data straight from the mapping, and Listed reads the names in the registry. The fixture
 * takes a baseline of objects and views before a test and compares it afterwards, so blocks must
 * be gone by TearDown. The last test stands outside the fixture and shares one file-backed block
 * between two processes.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/memory/VSharedMemoryBlock.h"
#include "platform/win32/NamedObjects.h"
#include "platform/win32/Registry.h"

namespace vshared_memory_block_test {

namespace {

using Bytes = std::vector<uint8_t>;

// A name as callers usually hold one: UTF-16.
VUniHandleString Name(std::u16string_view text) {
  VUniHandleString name;
  name.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return name;
}

// Widens each character to one UTF-16 unit, which is right for ASCII only; other names go through
// the UTF-16 overload.
VUniHandleString Name(std::string_view ascii) {
  return Name(std::u16string(ascii.begin(), ascii.end()));
}

std::string Text(VString& text) {
  // The longest name a block accepts has 251 characters, so it fits here with its closing 0.
  char buffer[256];
  text.GetCString8(buffer, sizeof buffer, kWindowsCharset);
  return buffer;
}

// The names the registry lists, in its order.
std::vector<std::string> Listed() {
  // Starts at -1 so that a count left unset shows: with a null list, the comparison below would
  // then fail.
  int32_t count = -1;
  VWinHandleString* names = ListSharedMemoryBlocks(&count);
  std::vector<std::string> listed;
  for (int32_t i = 0; i < count; ++i) listed.push_back(Text(names[i]));
  EXPECT_EQ(names == nullptr, count == 0);
  FreeSharedMemoryList(names);
  return listed;
}

// The header and data bytes as every process sees them, read past the block
// object and its mutex.
Bytes MappedBytes(const char* name, size_t count) {
  // Opened by name and read-only, so the bytes do not depend on the block's own view. The count
  // must lie within the mapping, since nothing cuts it here.
  w32::HANDLE mapping = w32::OpenFileMappingA(w32::FILE_MAP_READ, 0, name);
  EXPECT_NE(mapping, 0u);
  const auto* view =
      static_cast<const uint8_t*>(w32::MapViewOfFile(mapping, w32::FILE_MAP_READ, 0, 0, 0));
  Bytes bytes = view ? Bytes(view, view + count) : Bytes{};
  // This view and mapping handle would otherwise be counted as left behind in TearDown.
  if (view) w32::UnmapViewOfFile(view);
  w32::CloseHandle(mapping);
  return bytes;
}

// Every test leaves no kernel object, view, registry entry or handle behind.
class VSharedMemoryBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w32::hooks::ResetNamedObjects();
    w32::hooks::ResetRegistry();
    // The baseline is taken after the reset, so only what the test itself adds can make a
    // difference.
    objects_ = w32::hooks::LiveNamedObjectCount();
    views_ = w32::hooks::LiveViewCount();
  }
  void TearDown() override {
    w32::hooks::ResetNamedObjects();
    // Undoes the refusal one test switches on, which would otherwise last into the tests that
    // follow.
    w32::hooks::DenyRegistryWrites(false);
    EXPECT_EQ(w32::hooks::LiveNamedObjectCount(), objects_) << "a test left a mapping or mutex";
    EXPECT_EQ(w32::hooks::LiveViewCount(), views_) << "a test left a view";
    EXPECT_TRUE(Listed().empty()) << "a test left a name in the registry";
  }

  size_t objects_ = 0;
  size_t views_ = 0;
};

TEST_F(VSharedMemoryBlockTest, CreateWritesTheHeaderInTheMachinesOrder) {
  VUniHandleString name = Name("header");
  bool ok = false;
  VSharedMemoryBlock block(name, 10, kSharedOthersReadOnly, &ok);
  ASSERT_TRUE(ok);
  // Size 10 is 0A 00 00 00 and mode 1 is 01 00 00 00, the low byte first on a little-endian
  // machine.
  EXPECT_EQ(MappedBytes("header", 8), (Bytes{0x0A, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}));
  // Neither a real mode nor the 0 that a failed block answers, so GetSize must have set it.
  int32_t mode = -1;
  EXPECT_EQ(block.GetSize(&mode), 10);
  EXPECT_EQ(mode, kSharedOthersReadOnly);
  EXPECT_EQ(block.GetSize(nullptr), 10);
}

TEST_F(VSharedMemoryBlockTest, TheMappingHoldsTheHeaderAndTheDataRoundedUpToEight) {
  struct Case {
    int32_t size;
    uint64_t mapping;
  };
  // The mapping takes (size + 15) / 8 * 8 bytes: size 8 gives 23 / 8 = 2, so 16, while size 9
  // gives 24 / 8 = 3, so 24. Size 0 still gets the 8 header bytes.
  const Case kCases[] = {{0, 8}, {1, 16}, {8, 16}, {9, 24}, {10, 24}, {16, 24}, {17, 32}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.size);
    // The name can serve every pass because the block is destroyed, and its name freed, at the end
    // of each one.
    VUniHandleString name = Name("rounded");
    bool ok = false;
    VSharedMemoryBlock block(name, c.size, kSharedAnyoneWrites, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(w32::hooks::MappingSize("rounded"), c.mapping);
    // The rounding must not show: the size comes from the header, not from the mapping.
    EXPECT_EQ(block.GetSize(nullptr), c.size);
  }
}

// A block of 10 data bytes whose bytes are checked, header included, after
// every transfer.
class VSharedMemoryBlockTransferTest : public VSharedMemoryBlockTest {
 protected:
  static constexpr int32_t kSize = 10;
  static constexpr uint8_t kOld = 0xEE;
  static constexpr uint8_t kNew = 0x5A;

  struct Case {
    int32_t offset;
    int32_t length;
    // The answer expected from Write or Read, and the number of bytes that may change.
    int32_t moved;
  };
  // With 10 data bytes the room is 10 - offset: offset 4 and length 20 move 6 bytes, offset 9 and
  // length INT32_MAX move 1, and offset 10 has no room. Offset -8 with length 8 would cover
  // exactly the header.
  static constexpr Case kCases[] = {
      {0, 10, 10}, {4, 20, 6}, {9, 1, 1},  {10, 1, 0},        {11, 1, 0},        {0, 0, 0},
      {-1, 4, 0},  {-8, 8, 0}, {0, -1, 0}, {INT32_MAX, 1, 0}, {9, INT32_MAX, 1}, {INT32_MIN, 2, 0},
  };

  void SetUp() override {
    // The base goes first: its reset must not touch the new block, and its baseline must not
    // include it.
    VSharedMemoryBlockTest::SetUp();
    bool ok = false;
    block_ = std::make_unique<VSharedMemoryBlock>(name_, kSize, kSharedAnyoneWrites, &ok);
    ASSERT_TRUE(ok);
  }
  void TearDown() override {
    // The block has to end before the base counts, or its mapping, mutex, view and listed name
    // would pass for leftovers.
    block_.reset();
    VSharedMemoryBlockTest::TearDown();
  }

  // Direct access past the mutex, so that filling and checking do not lean on the Write and Read
  // under test.
  uint8_t* Data() { return static_cast<uint8_t*>(block_->GetDataPointer()); }
  void Fill(uint8_t byte) { std::memset(Data(), byte, kSize); }

  VUniHandleString name_ = Name("transfers");
  std::unique_ptr<VSharedMemoryBlock> block_;
};

TEST_F(VSharedMemoryBlockTransferTest, WritesStayInsideTheData) {
  const Bytes header = MappedBytes("transfers", 8);
  // Holds 64 bytes while one case asks for INT32_MAX, so the length has to be cut before anything
  // is copied.
  const Bytes source(64, kNew);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " length " << c.length);
    // Filled anew for each case, or bytes written by an earlier one would count as written now.
    Fill(kOld);
    EXPECT_EQ(block_->Write(source.data(), c.length, c.offset), c.moved);
    for (int32_t i = 0; i < kSize; ++i) {
      const bool written = c.moved > 0 && i >= c.offset && i < c.offset + c.moved;
      EXPECT_EQ(Data()[i], written ? kNew : kOld) << "byte " << i;
    }
    EXPECT_EQ(MappedBytes("transfers", 8), header) << "the header is never written";
  }
}

TEST_F(VSharedMemoryBlockTransferTest, ReadsStayInsideTheData) {
  // The byte at offset n holds n + 1: reading 6 bytes from offset 4 gives 5 to 10. None of these
  // values equals kOld, so untouched buffer bytes stand out.
  for (int32_t i = 0; i < kSize; ++i) Data()[i] = static_cast<uint8_t>(i + 1);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " length " << c.length);
    Bytes buffer(64, kOld);
    EXPECT_EQ(block_->Read(buffer.data(), c.length, c.offset), c.moved);
    for (int32_t i = 0; i < 64; ++i) {
      const bool read = i < c.moved;
      EXPECT_EQ(buffer[i], read ? c.offset + i + 1 : kOld) << "byte " << i;
    }
  }
}

TEST_F(VSharedMemoryBlockTest, ASecondOpenerSharesTheData) {
  VUniHandleString name = Name("both");
  bool created = false;
  VSharedMemoryBlock creator(name, 12, kSharedAnyoneWrites, &created);
  ASSERT_TRUE(created);
  ASSERT_EQ(creator.Write("written", 7, 0), 7);

  bool opened = false;
  VSharedMemoryBlock opener(name, &opened);
  ASSERT_TRUE(opened);
  int32_t mode = -1;
  EXPECT_EQ(opener.GetSize(&mode), 12);
  EXPECT_EQ(mode, kSharedAnyoneWrites);
  char text[8] = {};
  EXPECT_EQ(opener.Read(text, 7, 0), 7);
  EXPECT_STREQ(text, "written");
  // Bytes 8 to 11 end exactly at the data size of 12, so nothing is cut.
  EXPECT_EQ(opener.Write("back", 4, 8), 4);
  EXPECT_EQ(creator.Read(text, 4, 8), 4);
  EXPECT_EQ(std::string(text, 4), "back");
  EXPECT_EQ(Listed(), std::vector<std::string>{"both"}) << "only the creator registers";
}

TEST_F(VSharedMemoryBlockTest, TheModeDecidesWhoWrites) {
  struct Case {
    int32_t mode;
    int32_t openerWrites;
  };
  // Mode 2 has no name of its own. The opener still gets a writable view, since only mode 1 is
  // mapped again as read-only, but WriteAllowed refuses because the header's mode is not 0.
  const Case kCases[] = {{kSharedAnyoneWrites, 4}, {kSharedOthersReadOnly, 0}, {2, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    VUniHandleString name = Name("modes");
    bool ok = false;
    VSharedMemoryBlock creator(name, 8, c.mode, &ok);
    ASSERT_TRUE(ok);
    VSharedMemoryBlock opener(name, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(creator.Write("mine", 4, 0), 4) << "the creator always writes";
    EXPECT_EQ(opener.Write("your", 4, 0), c.openerWrites);
    // The answer is the former value, 0 whether or not the write took place; the AddLong below
    // shows which it was, with 77 or 0.
    EXPECT_EQ(opener.SetLong(77, 4), 0);
    EXPECT_EQ(opener.AddLong(1, 4), c.openerWrites ? 77 : 0);
    char text[4];
    EXPECT_EQ(opener.Read(text, 4, 0), 4) << "reading is always allowed";
    EXPECT_EQ(std::string(text, 4), c.openerWrites ? "your" : "mine");
    // An opener that may write set 77 and added 1, hence 78; otherwise the integer is still the 0
    // of a new mapping.
    EXPECT_EQ(creator.GetLong(4), c.openerWrites ? 78 : 0);
    // The pointer is given in every mode, but with kSharedOthersReadOnly the opener's view behind
    // it is read-only.
    EXPECT_NE(opener.GetDataPointer(), nullptr);
  }
}

TEST_F(VSharedMemoryBlockTest, LongsWorkOnWholeIntegersInsideTheData) {
  VUniHandleString name = Name("longs");
  bool ok = false;
  VSharedMemoryBlock block(name, 8, kSharedAnyoneWrites, &ok);
  ASSERT_TRUE(ok);
  struct Step {
    int32_t operation;
    int32_t value;
    int32_t offset;
    int32_t answer;
  };
  // The steps build on each other. The integer at 4 becomes 7, then 7 + 5 = 12, then INT32_MAX,
  // and the last add wraps it to INT32_MIN; each answer is the value before the step. Raising
  // INT32_MAX to a multiple of 4 needs 64 bits: it gives 2147483648, past the data.
  const Step kSteps[] = {
      {kSharedSetLong, 99, 0, 0},         {kSharedSetLong, 7, 4, 0},
      {kSharedAddLong, 5, 2, 7},                                      // offset 2 is raised to 4
      {kSharedGetLong, 0, 4, 12},         {kSharedGetLong, 0, 6, 0},  // 8 + 4 lies past the data
      {kSharedSetLong, 1, 5, 0},                                      // so does 5, raised to 8
      {kSharedGetLong, 0, -1, 0},                                     // refused, not raised to 0
      {kSharedSetLong, 1, -4, 0},         {kSharedAddLong, 1, INT32_MAX, 0},
      {kSharedSetLong, INT32_MAX, 1, 12}, {kSharedAddLong, 1, 4, INT32_MAX},  // wraps around
  };
  for (const Step& s : kSteps) {
    SCOPED_TRACE(testing::Message() << s.operation << " " << s.value << " at " << s.offset);
    EXPECT_EQ(block.AccessLong(s.value, s.offset, s.operation), s.answer);
  }
  // Header size 8 and mode 0, then 99 as 0x63 at offset 0 and INT32_MIN at offset 4 with its 0x80
  // in the last byte. The refused steps left no trace.
  EXPECT_EQ(MappedBytes("longs", 16),
            (Bytes{0x08, 0, 0, 0, 0, 0, 0, 0, 0x63, 0, 0, 0, 0x00, 0x00, 0x00, 0x80}));
  EXPECT_EQ(block.GetLong(4), INT32_MIN);
}

TEST_F(VSharedMemoryBlockTest, ANameInUseIsRefused) {
  VUniHandleString name = Name("once");
  bool first = false;
  VSharedMemoryBlock block(name, 4, kSharedAnyoneWrites, &first);
  ASSERT_TRUE(first);
  {
    // Starts as true so that the refusal has to clear it.
    bool second = true;
    // For a name in use the system hands back the existing mapping along with
    // ERROR_ALREADY_EXISTS; Create closes that handle and stays without a block.
    VSharedMemoryBlock again(name, 4, kSharedAnyoneWrites, &second);
    EXPECT_FALSE(second);
    EXPECT_EQ(again.GetSize(nullptr), 0);
    EXPECT_EQ(again.GetDataPointer(), nullptr);
  }
  // The refused object has been destroyed by now. Close unregisters a name only for an object that
  // created its block, so the first block stays listed.
  EXPECT_EQ(Listed(), std::vector<std::string>{"once"}) << "the refused object removed the name";
  EXPECT_EQ(block.Write("live", 4, 0), 4);
}

TEST_F(VSharedMemoryBlockTest, TheRegistryListsTheBlocksThatExist) {
  VUniHandleString one = Name("One");
  VUniHandleString two = Name("Two");
  bool ok = false;
  // Held by pointer so that this block can end in the middle of the test while the second one
  // lives on.
  auto first = std::make_unique<VSharedMemoryBlock>(one, 4, kSharedAnyoneWrites, &ok);
  VSharedMemoryBlock second(two, 4, kSharedAnyoneWrites, &ok);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"One", "Two"}));

  w32::HKEY key = 0;
  ASSERT_EQ(w32::RegCreateKeyA(w32::HKEY_LOCAL_MACHINE, "SOFTWARE\\Norvo\\SharedMemory 6.7", &key),
            w32::ERROR_SUCCESS);
  char value[8];
  // Goes in as the room in the buffer and comes back as the length of the name; dataLength works
  // the same way.
  w32::DWORD valueLength = sizeof value;
  w32::DWORD type = 0;
  // The first bytes are not 0, so the 0 found afterwards was really read from the registry.
  uint8_t data[4] = {0xFF, 0xFF};
  w32::DWORD dataLength = sizeof data;
  ASSERT_EQ(w32::RegEnumValueA(key, 0, value, &valueLength, nullptr, &type, data, &dataLength),
            w32::ERROR_SUCCESS);
  w32::RegCloseKey(key);
  EXPECT_EQ(type, w32::REG_SZ);
  EXPECT_EQ(Bytes(data, data + dataLength), Bytes{0}) << "an empty text";

  first.reset();
  EXPECT_EQ(Listed(), std::vector<std::string>{"Two"});

  // A creator that ended without its destructor leaves its name behind; the
  // next opener finds the block gone and removes it.
  RegisterSharedMemoryName("Gone");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Two", "Gone"}));
  VUniHandleString gone = Name("Gone");
  // The mapping is not found, and that error makes Open unregister the name; the constructor still
  // reports failure.
  VSharedMemoryBlock opener(gone, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Listed(), std::vector<std::string>{"Two"});
}

TEST_F(VSharedMemoryBlockTest, ABlockWorksWhereTheRegistryRefusesWrites) {
  w32::hooks::DenyRegistryWrites(true);
  VUniHandleString name = Name("unlisted");
  bool ok = false;
  VSharedMemoryBlock block(name, 4, kSharedAnyoneWrites, &ok);
  // Create reports success before it registers the name, and a failed registration is ignored.
  EXPECT_TRUE(ok);
  EXPECT_EQ(block.Write("data", 4, 0), 4);
  EXPECT_TRUE(Listed().empty());
}

TEST_F(VSharedMemoryBlockTest, ANameMustNameItsBlockAlone) {
  // The name buffer has 252 bytes, one of them for the closing 0, so 251 characters is the most
  // that fits uncut.
  const std::u16string longest(251, u'n');
  const std::u16string tooLong(252, u'n');
  struct Case {
    const char* what;
    std::u16string name;
    bool ok;
  };
  // TakeName compares lengths before and after conversion. The name with a 0 inside has 5
  // characters, but its C text ends after 2, so it would name the block "ab" and is refused.
  const Case kCases[] = {
      {"empty", u"", false},
      {"251 characters", longest, true},
      {"252 characters", tooLong, false},
      {"a Windows character", u"caf\u00E9", true},
      {"no Windows counterpart", u"\u4E00\u4E8C", false},
      {"a 0 inside", std::u16string(u"ab\0cd", 5), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    VUniHandleString name = Name(std::u16string_view(c.name));
    // Set to the opposite of the expected answer, so a constructor that leaves it alone fails the
    // case.
    bool created = !c.ok;
    VSharedMemoryBlock block(name, 4, kSharedAnyoneWrites, &created);
    EXPECT_EQ(created, c.ok);
    bool opened = !c.ok;
    VSharedMemoryBlock opener(name, &opened);
    EXPECT_EQ(opened, c.ok);
    // One entry with both objects alive, since creating lists the name and opening adds nothing; a
    // refused name must never reach the list.
    EXPECT_EQ(Listed().size(), c.ok ? 1u : 0u);
  }
  // A name cut to 251 characters would have been this block's.
  VUniHandleString prefix = Name(std::u16string_view(longest));
  bool ok = false;
  VSharedMemoryBlock block(prefix, 4, kSharedAnyoneWrites, &ok);
  ASSERT_TRUE(ok);
  VUniHandleString name = Name(std::u16string_view(tooLong));
  VSharedMemoryBlock opener(name, &ok);
  EXPECT_FALSE(ok);
}

TEST_F(VSharedMemoryBlockTest, AMutexHeldElsewhereStopsEveryTransfer) {
  VUniHandleString name = Name("busy");
  bool ok = false;
  VSharedMemoryBlock block(name, 8, kSharedAnyoneWrites, &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(block.Write("abcdefgh", 8, 0), 8);
  w32::hooks::HoldMutexElsewhere("busy_mx");
  // Marked with dashes so that a Read which fails and yet touches the buffer is noticed.
  char buffer[8] = {'-', '-', '-', '-', '-', '-', '-', '-'};
  EXPECT_EQ(block.Write("12345678", 8, 0), 0);
  EXPECT_EQ(block.Read(buffer, 8, 0), 0);
  EXPECT_EQ(block.GetLong(0), 0);
  EXPECT_EQ(block.SetLong(1, 0), 0);
  EXPECT_EQ(block.AddLong(1, 4), 0);
  // Only the five calls above had to wait; the Write before the mutex was held added nothing to
  // the clock.
  EXPECT_EQ(w32::hooks::WaitClock(), 5 * 5000) << "each waited 5000 ms, no more";
  EXPECT_EQ(std::string(buffer, 8), "--------");
  // Compared through the data pointer because Read would wait for the held mutex as well.
  EXPECT_EQ(std::memcmp(block.GetDataPointer(), "abcdefgh", 8), 0) << "nothing moved";

  // This holder lets go just at the limit, which still counts as in time: the clock goes from
  // 25000 to 30000 and the Read succeeds.
  w32::hooks::HoldMutexElsewhere("busy_mx", 5000);
  EXPECT_EQ(block.Read(buffer, 8, 0), 8) << "a holder that lets go within 5000 ms is waited for";
  EXPECT_EQ(w32::hooks::WaitClock(), 6 * 5000);
}

TEST_F(VSharedMemoryBlockTest, AnAbandonedMutexCountsAsAcquiredAndIsReleased) {
  VUniHandleString name = Name("orphan");
  bool ok = false;
  VSharedMemoryBlock block(name, 8, kSharedAnyoneWrites, &ok);
  ASSERT_TRUE(ok);
  // The wait then answers WAIT_ABANDONED, which still makes the caller the owner, so Write must go
  // on and release the mutex afterwards.
  w32::hooks::AbandonMutex("orphan_mx");
  EXPECT_EQ(block.Write("data", 4, 0), 4);
  w32::HANDLE mutex = w32::OpenMutexA(w32::MUTEX_ALL_ACCESS, 0, "orphan_mx");
  // A mutex belongs to a thread, not to a handle. Had Write kept it, this release from the same
  // thread would succeed.
  EXPECT_FALSE(w32::ReleaseMutex(mutex)) << "the write let the mutex go";
  EXPECT_EQ(w32::GetLastError(), w32::ERROR_NOT_OWNER);
  w32::CloseHandle(mutex);
}

TEST_F(VSharedMemoryBlockTest, ACreationThatFailsHalfWayLeavesNothing) {
  struct Case {
    const char* what;
    void (*fail)();
  };
  // The cases stop Create at two depths: before the header can be written, and after it, when the
  // mapping and view already exist and have to be given up.
  const Case kCases[] = {
      {"no view", [] { w32::hooks::FailMapViews(1); }},
      {"no mutex", [] { w32::hooks::FailMutexes(true); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    VUniHandleString name = Name("halfway");
    c.fail();
    bool ok = true;
    {
      VSharedMemoryBlock block(name, 8, kSharedAnyoneWrites, &ok);
      EXPECT_FALSE(ok);
      EXPECT_EQ(block.GetSize(nullptr), 0);
      EXPECT_EQ(block.Write("x", 1, 0), 0);
      // Checked while the object is still alive, so the clean-up was done by the constructor and
      // not left to the destructor.
      EXPECT_EQ(w32::hooks::LiveNamedObjectCount(), objects_);
      EXPECT_TRUE(Listed().empty());
    }
    // Lifts the failure, so the next creation depends only on the name being free.
    w32::hooks::ResetNamedObjects();
    // A mapping left over from the failed attempt would make this creation fail as a name in use.
    VSharedMemoryBlock block(name, 8, kSharedAnyoneWrites, &ok);
    EXPECT_TRUE(ok) << "the name is free again";
  }
}

TEST_F(VSharedMemoryBlockTest, AnOpenerWithoutAViewFails) {
  struct Case {
    const char* what;
    int32_t mode;
    int32_t failingMap;
  };
  // Opening a read-only block maps twice: first with full access to read the mode from the header,
  // then again for reading only. Failing the second map therefore hits the read-only view.
  const Case kCases[] = {
      {"first view", kSharedAnyoneWrites, 1},
      {"read-only view", kSharedOthersReadOnly, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    VUniHandleString name = Name("viewless");
    bool ok = false;
    VSharedMemoryBlock creator(name, 8, c.mode, &ok);
    ASSERT_TRUE(ok);
    // Armed after the creator has its view, so that the count starts with the opener's first map.
    w32::hooks::FailMapViews(c.failingMap);
    VSharedMemoryBlock opener(name, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(opener.GetDataPointer(), nullptr);
    EXPECT_EQ(opener.GetSize(nullptr), 0);
    char buffer[8];
    EXPECT_EQ(opener.Read(buffer, 8, 0), 0);
    EXPECT_EQ(opener.GetLong(0), 0);
    // Without a view Flush has nothing to write and must simply return.
    opener.Flush();
  }
}

TEST_F(VSharedMemoryBlockTest, AHeaderLargerThanTheMappingIsNotTrusted) {
  // What is mapped is measured in whole pages, so the limit for a false size depends on the
  // machine's page size.
  const int32_t page = static_cast<int32_t>(sysconf(_SC_PAGESIZE));
  struct Case {
    int32_t header;
    int32_t size;
  };
  // The limit is the smaller of the header's size, taken as at least 0, and the mapped bytes less
  // the 8 of the header. With a page of 4096, the size 1000000 gives 4088; -5 gives 0, and 6 is
  // within bounds and stands.
  const Case kCases[] = {{1000000, page - 8}, {-5, 0}, {6, 6}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.header);
    VUniHandleString name = Name("liar");
    bool ok = false;
    VSharedMemoryBlock creator(name, 10, kSharedAnyoneWrites, &ok);
    ASSERT_TRUE(ok);
    // Another process writes the size field.
    std::memcpy(static_cast<uint8_t*>(creator.GetDataPointer()) - 8, &c.header, 4);
    VSharedMemoryBlock opener(name, &ok);
    ASSERT_TRUE(ok);
    // Two pages long, so the Read below asks for more than is mapped and has to be cut.
    std::vector<uint8_t> buffer(2 * static_cast<size_t>(page));
    // The creator is held to the same limit: it reads the size from the header at each call and
    // keeps no copy of its own.
    for (VSharedMemoryBlock* block : {&creator, &opener}) {
      EXPECT_EQ(block->GetSize(nullptr), c.size);
      EXPECT_EQ(block->Read(buffer.data(), static_cast<int32_t>(buffer.size()), 0), c.size);
      EXPECT_EQ(block->Write(buffer.data(), 8, page), 0);
      // Even under the largest limit, page - 8, an integer starting there would lie wholly outside
      // the data.
      EXPECT_EQ(block->GetLong(page - 8), 0);
    }
  }
}

TEST_F(VSharedMemoryBlockTest, ABlockMadeFromAHandleHoldsItsBytes) {
  const VMemoryHandle handle = gMemoryManager->NewHandleFromData("abc", 3);
  VUniHandleString name = Name("copied");
  bool ok = false;
  {
    VSharedMemoryBlock block(name, handle, kSharedOthersReadOnly, &ok);
    ASSERT_TRUE(ok);
    int32_t mode = -1;
    EXPECT_EQ(block.GetSize(&mode), 3);
    EXPECT_EQ(mode, kSharedOthersReadOnly);
    // Size 3 and mode 1 in the header, then the three bytes of the handle.
    EXPECT_EQ(MappedBytes("copied", 11), (Bytes{3, 0, 0, 0, 1, 0, 0, 0, 'a', 'b', 'c'}));
  }
  struct Case {
    const char* what;
    VMemoryHandle handle;
    const char* heldMutex;
  };
  // Handle 0 is turned away at once and an unknown one by the error GetHandleSize leaves. In the
  // last case the block is made, but the copy gets no mutex, so Write answers 0 instead of 3 and
  // the block is closed.
  const Case kCases[] = {
      {"none", 0, ""},
      {"unknown", 0x7FF00000, ""},
      {"no copy for a mutex held elsewhere", handle, "copied_mx"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    if (*c.heldMutex) w32::hooks::HoldMutexElsewhere(c.heldMutex);
    ok = true;
    VSharedMemoryBlock block(name, c.handle, kSharedAnyoneWrites, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(w32::hooks::LiveNamedObjectCount(), objects_);
    // In the last case Create had already listed the name, so closing the block must take it off
    // again.
    EXPECT_TRUE(Listed().empty());
  }
  // Disposed of only here because the last case still copies from it.
  gMemoryManager->DisposeHandle(handle);
}

TEST_F(VSharedMemoryBlockTest, TheDataPointerReachesTheDataWithoutTheMutex) {
  VUniHandleString name = Name("direct");
  bool ok = false;
  VSharedMemoryBlock block(name, 4, kSharedAnyoneWrites, &ok);
  ASSERT_TRUE(ok);
  // With the mutex held, a wait in any of the calls below would move the clock from 0.
  w32::hooks::HoldMutexElsewhere("direct_mx");
  void* data = block.GetDataPointer();
  std::memcpy(data, "ptr!", 4);
  block.ReleaseDataPointer(data);
  block.Flush();
  EXPECT_EQ(MappedBytes("direct", 12), (Bytes{4, 0, 0, 0, 0, 0, 0, 0, 'p', 't', 'r', '!'}));
  EXPECT_EQ(w32::hooks::WaitClock(), 0);
}

TEST(VSharedMemoryBlockTwoProcessTest, AddsOfBothProcessesAllCount) {
  // A writable array, since mkdtemp puts the folder's real name in place of the X characters.
  char pattern[] = "/tmp/shared-block-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path folder = pattern;
  // Must come before the fork so that both processes look for their objects in the same folder.
  w32::hooks::UseFileBackedObjects(pattern);
  constexpr int32_t kAdds = 10000;
  // The 12 data bytes hold the shared counter at 0, the child's ready flag at 4 and its closing
  // marker at 8.
  constexpr int32_t kCount = 0;
  constexpr int32_t kReady = 4;
  constexpr int32_t kMarker = 8;
  // Fixed before the fork, so both processes stop waiting at the same moment.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  VUniHandleString name = Name("two processes");

  // The child finds the block by name only, as another program would.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // Exit code 1 means the block was never opened, 2 that the marker was not written, and 0
    // success.
    int code = 1;
    {
      bool ok = false;
      std::unique_ptr<VSharedMemoryBlock> block;
      while (!ok && std::chrono::steady_clock::now() < deadline) {
        block = std::make_unique<VSharedMemoryBlock>(name, &ok);
        if (!ok) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      // The name comes before the header: a block met while its creator
      // is still writing the size has no data yet.
      while (ok && block->GetSize(nullptr) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (ok) {
        // The parent waits for this flag before its own adds, so that the two loops can run at the
        // same time.
        block->SetLong(1, kReady);
        for (int32_t i = 0; i < kAdds; ++i) block->AddLong(1, kCount);
        code = block->Write("kid!", 4, kMarker) == 4 ? 0 : 2;
      }
    }
    // Leaves without running the parent's test code or static destructors. It runs no local
    // destructors either, which is why the block lives in the inner scope and is already closed.
    _exit(code);
  }

  {
    bool ok = false;
    VSharedMemoryBlock block(name, 12, kSharedAnyoneWrites, &ok);
    EXPECT_TRUE(ok);
    while (ok && block.GetLong(kReady) == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(block.GetLong(kReady), 1) << "the child opened the block";
    for (int32_t i = 0; i < kAdds; ++i) block.AddLong(1, kCount);
    int status = 0;
    // Once the child has ended, all its adds are in, so the total below is final.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // AddLong reads and stores under one hold of the mutex, so none of the 10000 + 10000 adds is
    // lost.
    EXPECT_EQ(block.GetLong(kCount), 2 * kAdds) << "an add of one process undid one of the other";
    char marker[4] = {};
    EXPECT_EQ(block.Read(marker, 4, kMarker), 4);
    EXPECT_EQ(std::string(marker, 4), "kid!");
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the files go with the block";
  // The file-backed setting applies to the whole process and would otherwise reach later tests,
  // whose folder is removed next.
  w32::hooks::UseInProcessObjects();
  std::filesystem::remove_all(folder);
}

}  // namespace

}  // namespace vshared_memory_block_test
