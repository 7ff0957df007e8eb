/*
 * Tests the handle object and the pointer block against real global memory managers, with the
 * platform layer's hooks counting live blocks and making allocations fail. The fixture notes the
 * block count before it makes its manager and compares it after destroying it, so each test also
 * checks for leaks. Most checks go through Contents, which reads the whole handle back. A manager
 * that reports two owners drives the copy made before a write.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "foundation/memory/VGlobalMemoryManager.h"
#include "foundation/memory/VHandleObject.h"
#include "platform/win32/GlobalMemory.h"

namespace vhandle_object_test {

namespace {

using Bytes = std::vector<uint8_t>;

// A typed constant, because a literal 0 would also convert to a null manager pointer and make the
// call ambiguous with the constructor that copies between managers.
constexpr uint8_t kNoFill = 0;

Bytes Text(const char* text) { return Bytes(text, text + std::strlen(text)); }

// A manager that claims every handle has a second owner, so MakeUnique has to
// copy.
class SharingManager : public VGlobalMemoryManager {
 public:
  // MakeUnique copies when the count is above 1, so 2 is enough to trigger it.
  int32_t GetShareCount(VMemoryHandle handle) override { return handle != 0 ? 2 : 0; }
};

class VHandleObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w32::hooks::Reset();
    // Counted before the manager exists, so blocks the manager itself fails to free show up too.
    liveAtStart_ = w32::hooks::LiveBlockCount();
    manager_ = std::make_unique<VGlobalMemoryManager>();
  }
  void TearDown() override {
    w32::hooks::Reset();
    // The manager goes before the count, so blocks it still owns are not taken for leaks. Objects
    // local to a test body are already destroyed by now.
    manager_.reset();
    EXPECT_EQ(w32::hooks::LiveBlockCount(), liveAtStart_) << "a block leaked";
  }

  static Bytes Contents(VHandleObject& object) {
    Bytes bytes(object.GetSize());
    // An empty object passes too: ReadAt accepts length 0 before it looks at the buffer.
    EXPECT_TRUE(object.ReadAt(bytes.data(), object.GetSize(), 0));
    return bytes;
  }

  VGlobalMemoryManager* mm() { return manager_.get(); }

  size_t liveAtStart_ = 0;
  std::unique_ptr<VGlobalMemoryManager> manager_;
};

TEST_F(VHandleObjectTest, ConstructorsMakeTheirHandles) {
  VHandleObject sized(uint32_t{12}, mm());
  EXPECT_EQ(sized.GetSize(), 12u);

  const Bytes data = Text("relocatable");
  VHandleObject copied(data.data(), static_cast<uint32_t>(data.size()), mm());
  EXPECT_EQ(Contents(copied), data);

  // Fresh blocks hold junk, so zero and the fill byte must be written.
  VHandleObject cleared(uint32_t{9}, kNoFill, mm());
  EXPECT_EQ(Contents(cleared), Bytes(9, 0));
  VHandleObject filled(uint32_t{9}, uint8_t{0x5A}, mm());
  EXPECT_EQ(Contents(filled), Bytes(9, 0x5A));

  VHandleObject onGlobal(uint32_t{3});
  EXPECT_EQ(onGlobal.GetManager(), gMemoryManager);
}

TEST_F(VHandleObjectTest, CopyingMakesAHandleOfItsOwn) {
  const Bytes data = Text("abcdef");
  VHandleObject original(data.data(), 6, mm());

  VHandleObject shared(original);
  VHandleObject duplicate(original.GetHandle(), mm(), mm());
  // Declared before the object that uses it, so it is destroyed after that object has released its
  // handle.
  VGlobalMemoryManager other;
  VHandleObject moved(original.GetHandle(), mm(), &other);

  for (VHandleObject* copy : {&shared, &duplicate, &moved}) {
    EXPECT_NE(copy->GetHandle(), 0u);
    EXPECT_EQ(Contents(*copy), data);
  }
  EXPECT_NE(shared.GetHandle(), original.GetHandle());
  EXPECT_NE(duplicate.GetHandle(), original.GetHandle());
  // Only the manager is compared here: handles are indices into separate tables, so equal numbers
  // would prove nothing.
  EXPECT_EQ(moved.GetManager(), &other);
  EXPECT_EQ(Contents(original), data) << "the source keeps its handle";
}

TEST_F(VHandleObjectTest, WriteAtPastTheEndGrowsToExactlyItsEnd) {
  VHandleObject object(Text("abcd").data(), 4, mm());
  // The end is 10 + 3 = 13. Bytes 4 to 9 are left out of the checks below because WriteAt does not
  // set them.
  ASSERT_TRUE(object.WriteAt("xyz", 3, 10));
  ASSERT_EQ(object.GetSize(), 13u);
  Bytes bytes = Contents(object);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), Text("abcd"));
  EXPECT_EQ(Bytes(bytes.begin() + 10, bytes.end()), Text("xyz"));

  ASSERT_TRUE(object.WriteAt("Q", 1, 1));
  ASSERT_EQ(object.GetSize(), 13u) << "a write inside leaves the size";
  EXPECT_EQ(Contents(object)[1], 'Q');

  EXPECT_FALSE(object.WriteAt(nullptr, 4, 20));
  EXPECT_EQ(object.GetSize(), 13u) << "a refused write changes nothing";
  // 4294967295 + 1 is one more than 32 bits can hold, so the write is refused before the size is
  // touched.
  EXPECT_FALSE(object.WriteAt("x", 1, UINT32_MAX)) << "the end does not fit 32 bits";
}

TEST_F(VHandleObjectTest, SetSizeFilledFillsOnlyTheNewBytes) {
  VHandleObject object(Text("abcd").data(), 4, mm());
  ASSERT_TRUE(object.SetSizeFilled(7, 0xEE));
  EXPECT_EQ(Contents(object), Bytes({'a', 'b', 'c', 'd', 0xEE, 0xEE, 0xEE}));

  // Shrinking returns before the fill, so 0x11 is written nowhere.
  ASSERT_TRUE(object.SetSizeFilled(2, 0x11));
  EXPECT_EQ(Contents(object), Text("ab"));
  // The bytes that come back were "cd" and fill before the shrink.
  ASSERT_TRUE(object.SetSizeFilled(5, 0x22));
  // The old size was 2, so the fill covers offsets 2 to 4 and hides what was there.
  EXPECT_EQ(Contents(object), Bytes({'a', 'b', 0x22, 0x22, 0x22}));
}

TEST_F(VHandleObjectTest, ReadAtRefusesARangeOutsideTheHandle) {
  VHandleObject object(Text("abcdef").data(), 6, mm());
  struct Case {
    uint32_t length;
    uint32_t offset;
    bool read;
  };
  // The handle holds 6 bytes. An empty range at offset 6 is still inside, while the last two cases
  // would wrap to 0 if added in 32 bits.
  const Case kCases[] = {
      {6, 0, true},  {2, 4, true},  {0, 6, true},           {1, 6, false},
      {7, 0, false}, {3, 4, false}, {1, UINT32_MAX, false}, {UINT32_MAX, 1, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.length << " at " << c.offset);
    // The marker bytes show that a refused read copies nothing and that an accepted one stops at
    // its length.
    Bytes buffer(8, '#');
    EXPECT_EQ(object.ReadAt(buffer.data(), c.length, c.offset), c.read);
    Bytes expected(8, '#');
    if (c.read) std::memcpy(expected.data(), "abcdef" + c.offset, c.length);
    EXPECT_EQ(buffer, expected);
  }
}

TEST_F(VHandleObjectTest, LocksNestInTheObject) {
  VHandleObject object(uint32_t{8}, mm());
  void* pointer = object.Lock();
  ASSERT_NE(pointer, nullptr);
  EXPECT_EQ(object.Lock(), pointer);
  EXPECT_EQ(object.GetPointer(), pointer);

  object.Unlock();
  // The manager holds one lock for both calls, and it goes only when the object's count reaches 0.
  EXPECT_TRUE(mm()->IsLocked(object.GetHandle()));
  EXPECT_EQ(object.GetPointer(), pointer);
  object.Unlock();
  EXPECT_FALSE(mm()->IsLocked(object.GetHandle()));
  EXPECT_EQ(object.GetPointer(), nullptr);

  // An unlock too many must not undo a lock someone else holds.
  ASSERT_NE(mm()->LockHandle(object.GetHandle()), nullptr);
  // The object's count is already 0, so this returns without calling the manager, and the lock
  // taken directly above survives.
  object.Unlock();
  EXPECT_TRUE(mm()->IsLocked(object.GetHandle()));
  mm()->UnlockHandle(object.GetHandle());
  // A locked handle cannot be resized, so success shows that no lock is left.
  EXPECT_TRUE(object.SetSize(32));
}

TEST_F(VHandleObjectTest, MoveToManagerCopiesAndReleasesTheOld) {
  VGlobalMemoryManager target;
  const Bytes data = Text("moving day");
  VHandleObject object(data.data(), static_cast<uint32_t>(data.size()), mm());
  const VMemoryHandle old = object.GetHandle();
  // Held across the move, so that Replace has a lock to carry over.
  ASSERT_NE(object.Lock(), nullptr);

  ASSERT_TRUE(object.MoveToManager(&target));
  EXPECT_EQ(object.GetManager(), &target);
  // This query on the released handle also sets the error that the next line reads, so the two
  // must stay in this order.
  EXPECT_EQ(mm()->GetHandleSize(old), 0u);
  EXPECT_EQ(mm()->GetError(), kMemUnknownHandle) << "the old handle is released";
  ASSERT_NE(object.GetPointer(), nullptr) << "the owner's lock carries over";
  EXPECT_EQ(std::memcmp(object.GetPointer(), data.data(), data.size()), 0);
  EXPECT_TRUE(target.IsLocked(object.GetHandle()));
  // One unlock is enough, because MoveToManager pairs its own lock before it replaces the handle.
  object.Unlock();
  EXPECT_FALSE(target.IsLocked(object.GetHandle()));

  const VMemoryHandle now = object.GetHandle();
  EXPECT_TRUE(object.MoveToManager(&target));
  EXPECT_EQ(object.GetHandle(), now) << "the same manager keeps the handle";
}

TEST_F(VHandleObjectTest, MoveToManagerOutOfMemoryKeepsEverything) {
  VGlobalMemoryManager target;
  VHandleObject object(Text("stay").data(), 4, mm());
  const VMemoryHandle handle = object.GetHandle();

  w32::hooks::FailAllocations(1, -1);
  // No new handle can be made, so the move returns before Replace and the old handle is never
  // released.
  EXPECT_FALSE(object.MoveToManager(&target));
  w32::hooks::FailAllocations(0);
  EXPECT_EQ(object.GetManager(), mm());
  EXPECT_EQ(object.GetHandle(), handle);
  EXPECT_EQ(Contents(object), Text("stay"));
}

TEST_F(VHandleObjectTest, DetachHandsOverALiveHandle) {
  VHandleObject object(Text("keep me").data(), 7, mm());
  object.Lock();
  const VMemoryHandle handed = object.Detach();

  EXPECT_FALSE(mm()->IsLocked(handed)) << "the object's lock stays with the object";
  EXPECT_EQ(mm()->GetHandleSize(handed), 7u);
  // Had Detach released the handle, its table entry could be issued again here.
  const VMemoryHandle next = mm()->NewHandle(1, 0);
  EXPECT_NE(next, handed) << "the entry is still taken";
  mm()->DisposeHandle(next);
  auto* bytes = static_cast<uint8_t*>(mm()->LockHandle(handed));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(Bytes(bytes, bytes + 7), Text("keep me"));
  // The handle belongs to the test now. Disposing of it works although the lock above is still
  // held.
  mm()->DisposeHandle(handed);

  EXPECT_NE(object.GetHandle(), 0u);
  EXPECT_NE(object.GetHandle(), handed);
  EXPECT_EQ(object.GetSize(), 0u);
  EXPECT_EQ(object.GetPointer(), nullptr);
  // The empty handle left behind grows like any other.
  EXPECT_TRUE(object.WriteAt("new", 3, 0));
}

TEST_F(VHandleObjectTest, AdoptReleasesTheFormerHandle) {
  VHandleObject object(uint32_t{4}, mm());
  const VMemoryHandle former = object.GetHandle();
  const VMemoryHandle adopted = mm()->NewHandleFromData("xy", 2);

  object.Adopt(adopted, mm());
  EXPECT_EQ(object.GetHandle(), adopted);
  EXPECT_EQ(Contents(object), Text("xy"));
  // A size of 0 alone could mean an empty handle; the error on the next line tells that it is
  // unknown.
  EXPECT_EQ(mm()->GetHandleSize(former), 0u);
  EXPECT_EQ(mm()->GetError(), kMemUnknownHandle);

  // Without the early return in Adopt, this would release the handle the object is about to keep.
  object.Adopt(adopted, mm());
  EXPECT_EQ(Contents(object), Text("xy")) << "adopting its own handle keeps it";
}

TEST_F(VHandleObjectTest, DestructorReleasesEvenWhenLocked) {
  const size_t live = w32::hooks::LiveBlockCount();
  {
    VHandleObject object(uint32_t{16}, mm());
    // Two locks in the object are one in the manager, and the destructor drops it whatever the
    // count.
    object.Lock();
    object.Lock();
  }
  auto* onHeap = new VHandleObject(uint32_t{16}, mm());
  delete onHeap;
  EXPECT_EQ(w32::hooks::LiveBlockCount(), live);
}

TEST_F(VHandleObjectTest, MakeUniqueCopiesOnlyASharedHandle) {
  VHandleObject single(Text("solo").data(), 4, mm());
  const VMemoryHandle before = single.GetHandle();
  ASSERT_TRUE(single.SetSize(6));
  EXPECT_EQ(single.GetHandle(), before) << "one owner: no copy";

  SharingManager sharing;
  VHandleObject shared(Text("pair").data(), 4, &sharing);
  const VMemoryHandle original = shared.GetHandle();
  // The byte lies inside the 4 already there, so no resize happens and the copy comes from the
  // MakeUnique call in WriteAt itself.
  ASSERT_TRUE(shared.WriteAt("P", 1, 0));
  EXPECT_NE(shared.GetHandle(), original);
  EXPECT_EQ(sharing.GetHandleSize(original), 0u) << "this owner's share is released";
  EXPECT_EQ(Contents(shared), Text("Pair"));
}

// VMemoryBlock holds pointer blocks of the manager; the fixture counts them.
using VMemoryBlockTest = VHandleObjectTest;

TEST_F(VMemoryBlockTest, DisposeFreesThroughItsManager) {
  const size_t live = w32::hooks::LiveBlockCount();
  VMemoryBlock local(mm()->NewPointer(32), mm());
  // No manager is given, so Dispose has to fall back to the global one.
  VMemoryBlock global(gMemoryManager->NewPointerClear(8));
  ASSERT_NE(local.Get(), nullptr);
  ASSERT_NE(global.Get(), nullptr);
  EXPECT_EQ(w32::hooks::LiveBlockCount(), live + 2);

  local.Dispose();
  global.Dispose();
  EXPECT_EQ(local.Get(), nullptr);
  EXPECT_EQ(global.Get(), nullptr);
  EXPECT_EQ(w32::hooks::LiveBlockCount(), live);
  local.Dispose();  // nothing left to free
  { VMemoryBlock scoped(mm()->NewPointer(4), mm()); }
  // The scoped block above was freed by its destructor alone.
  EXPECT_EQ(w32::hooks::LiveBlockCount(), live);
}

TEST_F(VMemoryBlockTest, DetachHandsOverWithoutFreeing) {
  void* pointer = mm()->NewPointer(16);
  VMemoryManager* owner = nullptr;
  {
    VMemoryBlock block(pointer, mm());
    // Detach clears the block's pointer, so the destructor at the end of this scope has nothing to
    // free.
    EXPECT_EQ(block.Detach(&owner), pointer);
    EXPECT_EQ(block.Get(), nullptr);
  }
  EXPECT_EQ(owner, mm());
  EXPECT_EQ(w32::GlobalSize(reinterpret_cast<w32::HGLOBAL>(pointer)), 16u) << "still live";

  VMemoryBlock again(pointer, mm());
  EXPECT_EQ(again.Detach(nullptr), pointer);
  // After the second Detach the test owns the pointer again and must free it, or the fixture would
  // count a leak.
  mm()->DisposePointer(pointer);
}

}  // namespace

}  // namespace vhandle_object_test
