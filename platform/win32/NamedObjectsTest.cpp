/*
 * Exercises named file mappings, their views and mutexes through the Win32 calls a program would
 * make, checking the answers, GetLastError and the counters and clock that the hooks expose. The
 * base fixture records how many objects, views and handles are alive before a test and compares
 * afterwards, so tests release what they make. Ownership is tried with real threads, while holders
 * simulated by the hooks make waits cost time on a counted clock instead of real time. The derived
 * fixture switches the same calls to objects backed by files in a temporary folder.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "platform/core/HandleTable.h"
#include "platform/win32/NamedObjects.h"

namespace w32 {
namespace {

// Every test leaves no object, view or handle behind.
class Win32NamedObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the counts, so the baseline describes the state the test body really
    // starts from.
    hooks::ResetNamedObjects();
    objects_ = hooks::LiveNamedObjectCount();
    views_ = hooks::LiveViewCount();
    handles_ = standin::Handles().LiveCount();
  }
  // Counts are compared with the baseline, not with zero, so whatever was alive before the test
  // does not fail it.
  void TearDown() override {
    hooks::ResetNamedObjects();
    EXPECT_EQ(hooks::LiveNamedObjectCount(), objects_) << "a test leaked an object";
    EXPECT_EQ(hooks::LiveViewCount(), views_) << "a test leaked a view";
    EXPECT_EQ(standin::Handles().LiveCount(), handles_) << "a test leaked a handle";
  }

  // INVALID_HANDLE_VALUE asks for memory that belongs to no file of the caller. The size goes into
  // the low half with the high half 0, and a null name makes an unnamed mapping.
  static HANDLE NewMapping(const char* name, DWORD size, DWORD protect = PAGE_READWRITE) {
    return CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, protect, 0, size, name);
  }

  size_t objects_ = 0;
  size_t views_ = 0;
  size_t handles_ = 0;
};

TEST_F(Win32NamedObjectsTest, ViewsOfOneMappingShareTheirBytes) {
  HANDLE created = NewMapping("shared", 24);
  ASSERT_NE(created, 0u);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // A length of 0 maps everything from the offset to the end, here all 24 bytes.
  auto* first = static_cast<uint8_t*>(MapViewOfFile(created, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(first, nullptr);
  for (int i = 0; i < 24; ++i) ASSERT_EQ(first[i], 0) << "a new mapping is zero, byte " << i;

  // Creating under a taken name still answers a valid handle, so the last error is what tells a
  // caller that it joined an existing mapping. The 4096 asked for here is ignored.
  HANDLE again = NewMapping("shared", 4096);
  ASSERT_NE(again, 0u);
  EXPECT_NE(again, created);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(hooks::MappingSize("shared"), 24u) << "an existing mapping keeps its size";
  HANDLE opened = OpenFileMappingA(FILE_MAP_ALL_ACCESS, 0, "shared");
  ASSERT_NE(opened, 0u);
  auto* second = static_cast<uint8_t*>(MapViewOfFile(opened, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first) << "each view has an address of its own";

  // The write starts at an odd offset and is read through the other view without any flush, so
  // both views must be the same memory and not copies.
  std::memcpy(first + 3, "abc", 3);
  EXPECT_EQ(std::memcmp(second + 3, "abc", 3), 0);
  // Flushing accepts an address inside a view, whereas unmapping needs the address the view starts
  // at.
  EXPECT_TRUE(FlushViewOfFile(first + 3, 3));

  EXPECT_TRUE(UnmapViewOfFile(first));
  EXPECT_TRUE(UnmapViewOfFile(second));
  EXPECT_TRUE(CloseHandle(created));
  EXPECT_TRUE(CloseHandle(again));
  EXPECT_TRUE(CloseHandle(opened));
  // Both views and all three handles are gone by now, so the lookup must fail; a single one left
  // over would still hold the name.
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_ALL_ACCESS, 0, "shared"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND) << "the name goes with the last handle";
}

TEST_F(Win32NamedObjectsTest, AViewKeepsItsMappingAndNameAlive) {
  HANDLE mapping = NewMapping("kept", 16);
  auto* view = static_cast<uint8_t*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  view[0] = 42;
  // From here on the view is the mapping's only user, and the open by name below must still find
  // the object with its 42 in byte 0.
  ASSERT_TRUE(CloseHandle(mapping));

  HANDLE opened = OpenFileMappingA(FILE_MAP_READ, 0, "kept");
  ASSERT_NE(opened, 0u);
  auto* reader = static_cast<const uint8_t*>(MapViewOfFile(opened, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader[0], 42);
  UnmapViewOfFile(reader);
  CloseHandle(opened);
  UnmapViewOfFile(view);
  // The first view is released last, after the reader and its handle. A size of 0 is how the hook
  // reports that no mapping has this name.
  EXPECT_EQ(hooks::MappingSize("kept"), 0u);
}

TEST_F(Win32NamedObjectsTest, ReadAccessGivesReadOnlyViews) {
  HANDLE mapping = NewMapping("readers", 16);
  // The mapping itself is PAGE_READWRITE. The limit comes from the access this handle was opened
  // with, so a writable view is refused through it although the first handle could have one.
  HANDLE reader = OpenFileMappingA(FILE_MAP_READ, 0, "readers");
  ASSERT_NE(reader, 0u);
  EXPECT_EQ(MapViewOfFile(reader, FILE_MAP_ALL_ACCESS, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  void* view = MapViewOfFile(reader, FILE_MAP_READ, 0, 0, 0);
  ASSERT_NE(view, nullptr);
  MEMORY_BASIC_INFORMATION region{};
  ASSERT_EQ(VirtualQuery(view, &region, sizeof region), sizeof region);
  EXPECT_EQ(region.Protect, PAGE_READONLY);

  // Here the handle comes straight from creation, and it is the mapping's own protection that
  // rules out a writable view.
  HANDLE readOnly = NewMapping(nullptr, 16, PAGE_READONLY);
  ASSERT_NE(readOnly, 0u);
  EXPECT_EQ(MapViewOfFile(readOnly, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

  UnmapViewOfFile(view);
  CloseHandle(readOnly);
  CloseHandle(reader);
  CloseHandle(mapping);
}

TEST_F(Win32NamedObjectsTest, VirtualQueryAnswersTheViewsPagesFromTheAddress) {
  // The page size is asked of the system, so the expected regions also hold on hosts whose pages
  // are not 4096 bytes.
  const SIZE_T page = static_cast<SIZE_T>(sysconf(_SC_PAGESIZE));
  // The 24 extra bytes spill into a second page, so the view covers two. With pages of 4096 the
  // size is 4120 and the region 8192.
  HANDLE mapping = NewMapping("pages", static_cast<DWORD>(page + 24));
  auto* view = static_cast<uint8_t*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  struct Case {
    SIZE_T at;
    SIZE_T base;
    SIZE_T size;
  };
  // The address is rounded down to its page and the region runs from there to the end of the view.
  // With pages of 4096, offset 10 gives base 0 and size 8192, while offset 4119, the last mapped
  // byte, gives base 4096 and size 4096.
  const Case kCases[] = {{0, 0, 2 * page}, {10, 0, 2 * page}, {page + 23, page, page}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.at);
    MEMORY_BASIC_INFORMATION region{};
    ASSERT_EQ(VirtualQuery(view + c.at, &region, sizeof region), sizeof region);
    EXPECT_EQ(region.BaseAddress, view + c.base);
    EXPECT_EQ(region.AllocationBase, view);
    EXPECT_EQ(region.RegionSize, c.size);
    EXPECT_EQ(region.State, MEM_COMMIT);
    EXPECT_EQ(region.Type, MEM_MAPPED);
    EXPECT_EQ(region.Protect, PAGE_READWRITE);
  }
  MEMORY_BASIC_INFORMATION region{};
  EXPECT_EQ(VirtualQuery(view + 2 * page, &region, sizeof region), 0u) << "past the view";
  // A stack address lies in no view, and the query answers 0 for it instead of describing it.
  int local = 0;
  EXPECT_EQ(VirtualQuery(&local, &region, sizeof region), 0u);
  UnmapViewOfFile(view);
  CloseHandle(mapping);
}

TEST_F(Win32NamedObjectsTest, RefusedCallsAnswerFailureAndSayWhy) {
  // Made without an initial owner, so that the last row can try to release a mutex nobody holds.
  HANDLE mutex = CreateMutexA(nullptr, 0, "taken");
  HANDLE mapping = NewMapping("mapped", 8);
  auto* view = static_cast<uint8_t*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  // Both names are static so that a lambda without captures can use them. They sit on either side
  // of the limit: 260 characters are accepted, 261 are refused.
  static const std::string kLongest(260, 'n');
  static const std::string kTooLong(261, 'n');
  HANDLE longName = NewMapping(kLongest.c_str(), 8);
  EXPECT_NE(longName, 0u) << "260 characters fit";
  int local = 0;
  // Each call answers whether it gave its failure answer.
  struct Case {
    const char* what;
    std::function<bool()> failed;
    DWORD error;
  };
  // Mutexes and mappings share one set of names: creating or opening one kind under a name of the
  // other gives ERROR_INVALID_HANDLE, while an unknown name gives ERROR_FILE_NOT_FOUND. The sizes
  // are chosen against the 8 byte mapping, so asking for 9 is one byte too many.
  const Case kCases[] = {
      {"size 0", [] { return NewMapping("zero", 0) == 0; }, ERROR_INVALID_PARAMETER},
      {"a file", [] { return CreateFileMappingA(7, nullptr, PAGE_READWRITE, 0, 8, "f") == 0; },
       ERROR_INVALID_HANDLE},
      {"protection", [] { return NewMapping("p", 8, 0x40) == 0; }, ERROR_INVALID_PARAMETER},
      {"too large",
       [] {
         return CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 1, 0, "l") == 0;
       },
       ERROR_NOT_ENOUGH_MEMORY},
      {"name too long", [] { return NewMapping(kTooLong.c_str(), 8) == 0; },
       ERROR_FILENAME_EXCED_RANGE},
      {"a mutex's name", [] { return NewMapping("taken", 8) == 0; }, ERROR_INVALID_HANDLE},
      {"a mapping's name", [] { return CreateMutexA(nullptr, 0, "mapped") == 0; },
       ERROR_INVALID_HANDLE},
      {"open unknown", [] { return OpenFileMappingA(FILE_MAP_READ, 0, "nowhere") == 0; },
       ERROR_FILE_NOT_FOUND},
      {"open a mutex", [] { return OpenFileMappingA(FILE_MAP_READ, 0, "taken") == 0; },
       ERROR_INVALID_HANDLE},
      {"open no name", [] { return OpenFileMappingA(FILE_MAP_READ, 0, "") == 0; },
       ERROR_INVALID_PARAMETER},
      {"open mutex unknown", [] { return OpenMutexA(MUTEX_ALL_ACCESS, 0, "nowhere") == 0; },
       ERROR_FILE_NOT_FOUND},
      {"open a mapping", [] { return OpenMutexA(MUTEX_ALL_ACCESS, 0, "mapped") == 0; },
       ERROR_INVALID_HANDLE},
      {"map a mutex", [=] { return MapViewOfFile(mutex, FILE_MAP_READ, 0, 0, 0) == nullptr; },
       ERROR_INVALID_HANDLE},
      {"map at an offset",
       [=] { return MapViewOfFile(mapping, FILE_MAP_READ, 0, 4096, 0) == nullptr; },
       ERROR_INVALID_PARAMETER},
      {"map more than there is",
       [=] { return MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 9) == nullptr; },
       ERROR_INVALID_PARAMETER},
      {"unmap inside a view", [=] { return UnmapViewOfFile(view + 1) == 0; },
       ERROR_INVALID_ADDRESS},
      {"flush outside views", [&] { return FlushViewOfFile(&local, 4) == 0; },
       ERROR_INVALID_ADDRESS},
      {"close unknown", [] { return CloseHandle(0x7FFFFFF0) == 0; }, ERROR_INVALID_HANDLE},
      {"wait on a mapping", [=] { return WaitForSingleObject(mapping, 0) == WAIT_FAILED; },
       ERROR_INVALID_HANDLE},
      {"release a mapping", [=] { return ReleaseMutex(mapping) == 0; }, ERROR_INVALID_HANDLE},
      {"release unowned", [=] { return ReleaseMutex(mutex) == 0; }, ERROR_NOT_OWNER},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Clearing the error first makes a call that sets none fail its row. Neighbouring rows often
    // expect the same code, and a leftover value would otherwise pass.
    SetLastError(ERROR_SUCCESS);
    EXPECT_TRUE(c.failed());
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_EQ(hooks::MappingSize("taken"), 0u) << "no mapping took a mutex's name";
  UnmapViewOfFile(view);
  CloseHandle(longName);
  CloseHandle(mapping);
  CloseHandle(mutex);
}

TEST_F(Win32NamedObjectsTest, MapViewsFailAsTold) {
  HANDLE mapping = NewMapping(nullptr, 8);
  // The number picks which of the coming calls fails: the second one does, and the first and third
  // succeed.
  hooks::FailMapViews(2);
  void* first = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  void* third = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  EXPECT_NE(third, nullptr);
  UnmapViewOfFile(first);
  UnmapViewOfFile(third);
  CloseHandle(mapping);
}

TEST_F(Win32NamedObjectsTest, MutexOwnershipNestsAndBelongsToOneThread) {
  HANDLE mutex = CreateMutexA(nullptr, 0, "nest");
  ASSERT_NE(mutex, 0u);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // Asking for initial ownership has no effect on a mutex that already exists. Were it granted,
  // the two releases further down would not be enough to free it.
  HANDLE same = CreateMutexA(nullptr, 1, "nest");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  HANDLE opened = OpenMutexA(MUTEX_ALL_ACCESS, 0, "nest");
  ASSERT_NE(opened, 0u);

  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0) << "the existing mutex was not taken";
  EXPECT_EQ(WaitForSingleObject(opened, 0), WAIT_OBJECT_0) << "ownership nests across handles";
  // Each call waits on a thread of its own and joins it before reading the result. The thread ends
  // without releasing, so a wait that succeeds leaves the mutex abandoned.
  auto otherThreadWait = [&](DWORD ms) {
    DWORD result = 0;
    std::thread([&] { result = WaitForSingleObject(same, ms); }).join();
    return result;
  };
  EXPECT_EQ(otherThreadWait(0), WAIT_TIMEOUT);
  // The nesting count belongs to the mutex, not to a handle: the waits went through two handles
  // and this release uses a third. The count goes from 2 to 1 here and to 0 with the next release,
  // and one release more is refused.
  EXPECT_TRUE(ReleaseMutex(same));
  EXPECT_EQ(otherThreadWait(0), WAIT_TIMEOUT) << "one wait is still not undone";
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);

  EXPECT_EQ(otherThreadWait(0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_ABANDONED) << "that thread ended owning it";
  EXPECT_TRUE(ReleaseMutex(mutex));

  CloseHandle(same);
  CloseHandle(opened);
  CloseHandle(mutex);
}

TEST_F(Win32NamedObjectsTest, AWaitEndsWhenTheOwnerReleases) {
  HANDLE mutex = CreateMutexA(nullptr, 1, "handover");
  ASSERT_NE(mutex, 0u);
  // Starts as a failure, so the final check can pass only if the waiter stored an answer.
  DWORD result = WAIT_FAILED;
  std::thread waiter([&] {
    result = WaitForSingleObject(mutex, INFINITE);
    // Released on the waiter's own thread, since ending while it owns the mutex would abandon it.
    ReleaseMutex(mutex);
  });
  // The pause gives the waiter time to block. If it starts later than that it finds the mutex free
  // and gets the same answer, so the result does not depend on the timing.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(ReleaseMutex(mutex)) << "a new mutex made with initialOwner is the creator's";
  waiter.join();
  EXPECT_EQ(result, WAIT_OBJECT_0);
  CloseHandle(mutex);
}

TEST_F(Win32NamedObjectsTest, AMutexHeldElsewhereCostsTheWaitOnTheClock) {
  struct Case {
    // Time on the wait clock after which the simulated holder lets go.
    int64_t releaseAfter;
    DWORD timeout;
    DWORD result;
    // What the wait must have added to the clock: the smaller of release time and timeout.
    int64_t clock;
  };
  // A release exactly at the timeout still counts as in time: 5000 against 5000 succeeds and 5001
  // does not. An endless wait for a holder that never releases is answered with a failure at no
  // cost, as it could not end.
  const Case kCases[] = {
      {hooks::kNeverReleased, 5000, WAIT_TIMEOUT, 5000},
      {4999, 5000, WAIT_OBJECT_0, 4999},
      {5000, 5000, WAIT_OBJECT_0, 5000},
      {5001, 5000, WAIT_TIMEOUT, 5000},
      {0, 0, WAIT_OBJECT_0, 0},
      {1, 0, WAIT_TIMEOUT, 0},
      {70000, INFINITE, WAIT_OBJECT_0, 70000},
      {hooks::kNeverReleased, INFINITE, WAIT_FAILED, 0},
  };
  HANDLE mutex = CreateMutexA(nullptr, 0, "elsewhere");
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.releaseAfter << " against " << c.timeout);
    // The handle made before the loop stays usable across the reset, while the clock starts from
    // zero again. Without it the 4999 of the second row would come on top of the 5000 of the
    // first.
    hooks::ResetNamedObjects();
    hooks::HoldMutexElsewhere("elsewhere", c.releaseAfter);
    EXPECT_EQ(WaitForSingleObject(mutex, c.timeout), c.result);
    EXPECT_EQ(hooks::WaitClock(), c.clock);
    if (c.result == WAIT_FAILED) {
      EXPECT_EQ(GetLastError(), ERROR_POSSIBLE_DEADLOCK);
    }
    // Besides checking ownership, this gives the mutex back after a successful row, so the next
    // row does not start with it owned by this thread.
    EXPECT_EQ(ReleaseMutex(mutex) != 0, c.result == WAIT_OBJECT_0) << "only a wait that ended owns";
  }
  CloseHandle(mutex);
}

TEST_F(Win32NamedObjectsTest, AnAbandonedMutexIsOwnedByTheNextWaiter) {
  HANDLE mutex = CreateMutexA(nullptr, 0, "orphan");
  hooks::HoldMutexElsewhere("orphan");
  // This wait spends its full 100 on the clock. The next one adds nothing, which is why the total
  // checked below is still 100.
  EXPECT_EQ(WaitForSingleObject(mutex, 100), WAIT_TIMEOUT);
  hooks::AbandonMutex("orphan");
  EXPECT_EQ(WaitForSingleObject(mutex, 100), WAIT_ABANDONED);
  EXPECT_EQ(hooks::WaitClock(), 100) << "an abandoned mutex is had at once";
  EXPECT_TRUE(ReleaseMutex(mutex));
  // Taking the mutex uses up the abandoned state, so an ordinary wait answers normally again.
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0) << "abandoned once only";
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

TEST_F(Win32NamedObjectsTest, FailedMutexCallsLeaveNothing) {
  hooks::FailMutexes(true);
  EXPECT_EQ(CreateMutexA(nullptr, 0, "denied"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  hooks::FailMutexes(false);
  HANDLE mutex = CreateMutexA(nullptr, 0, "denied");
  // A mutex left behind by the refused call would show here as ERROR_ALREADY_EXISTS.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "the failed call made nothing";
  // The mutex exists now, so the refusal below comes from the hook and not from an unknown name.
  hooks::FailMutexes(true);
  EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, 0, "denied"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(mutex);
}

// File-backed objects: one process here, so what is checked is that they
// behave as the in-process ones do and that their files come and go with
// them. Another process's view of them is tested with the shared block.
class Win32NamedObjectsFileTest : public Win32NamedObjectsTest {
 protected:
  // The base set-up runs first, so its reset comes before the switch to files and cannot affect
  // it.
  void SetUp() override {
    Win32NamedObjectsTest::SetUp();
    // mkdtemp writes the real name over the X characters, so this has to be a writable array, not
    // a pointer to a literal.
    char pattern[] = "/tmp/named-objects-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    hooks::UseFileBackedObjects(folder_.c_str());
  }
  void TearDown() override {
    // The base tear-down resets and counts while the folder still exists; the folder is removed
    // last.
    Win32NamedObjectsTest::TearDown();
    std::filesystem::remove_all(folder_);
  }
  size_t FileCount() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_)) ++n;
    return n;
  }
  std::filesystem::path folder_;
};

TEST_F(Win32NamedObjectsFileTest, ObjectsAreFilesThatGoWithTheirLastUser) {
  HANDLE mapping = NewMapping("on disk/1", 24);
  ASSERT_NE(mapping, 0u);
  // The space and the slash are escaped as %20 and %2F, so a name with a slash stays one file in
  // the folder instead of asking for a subfolder. The extension tells mappings from mutexes.
  const auto file = folder_ / "on%20disk%2F1.map";
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(std::filesystem::file_size(file), 24u);
  HANDLE again = NewMapping("on disk/1", 24);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  auto* writer = static_cast<uint8_t*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  auto* reader = static_cast<uint8_t*>(MapViewOfFile(again, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(writer, nullptr);
  ASSERT_NE(reader, nullptr);
  // Writes the last of the 24 bytes, through a view from one handle, and reads it through a view
  // from the other.
  writer[23] = 7;
  EXPECT_EQ(reader[23], 7);

  HANDLE mutex = CreateMutexA(nullptr, 0, "on disk/1_mx");
  ASSERT_NE(mutex, 0u);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "on%20disk%2F1_mx.mutex"));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(mutex));
  // One file for the mapping, although two handles and two views use it, and one for the mutex.
  EXPECT_EQ(FileCount(), 2u);

  UnmapViewOfFile(writer);
  UnmapViewOfFile(reader);
  CloseHandle(mapping);
  CloseHandle(again);
  CloseHandle(mutex);
  EXPECT_EQ(FileCount(), 0u);
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, 0, "on disk/1"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
}  // namespace w32
