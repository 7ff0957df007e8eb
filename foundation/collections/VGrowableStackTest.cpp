/*
 * Runs the element stacks through one typed suite and gives the pair and owning stacks tests of
 * their own. Values supplies sample values, the empty answer and the slot width for each type, and
 * Probed exposes the storage size, so growth can be checked in bytes. The w32 hooks count
 * allocations and make chosen ones fail; the fixtures reset them around each test so that a
 * pending failure cannot reach the next one.
 */
#include "foundation/collections/VGrowableStack.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "platform/win32/GlobalMemory.h"

namespace vgrowable_stack_test {

namespace {

// Shows the size of the storage, which the stacks keep to themselves.
template <typename Stack>
class Probed : public Stack {
 public:
  uint32_t StorageBytes() const {
    // The handle stays 0 until the first push that gets storage, so an untouched stack reports 0
    // bytes.
    return this->handle_ ? gMemoryManager->GetHandleSize(this->handle_) : 0;
  }
};

// Counts its living instances, which lets the owning tests detect both a leaked and a doubly
// deleted item.
class Counted : public VStreamable {
 public:
  Counted() { ++live; }
  ~Counted() override { --live; }
  static inline int32_t live = 0;
};

// What a typed test needs of each element class: three values to push, the
// value an empty stack pops and the slot width.
template <typename Stack>
struct Values;

// Only the addresses matter, as distinct non-null pointers to push.
int gTargets[3];

template <>
struct Values<VPointerStack> {
  // The null in the middle shows that a stored null takes up a slot like any other item.
  static std::vector<void*> Pushed() { return {&gTargets[0], nullptr, &gTargets[2]}; }
  static void* Empty() { return nullptr; }
  // Holds where pointers are 8 bytes wide.
  static constexpr uint32_t kSlot = 8;
};
template <>
struct Values<VByteStack> {
  // The values with the top bit set would show up a sign extension on the way through.
  static std::vector<uint8_t> Pushed() { return {1, 0x80, 0xFF}; }
  static uint8_t Empty() { return 0; }
  static constexpr uint32_t kSlot = 1;
};
template <>
struct Values<VDoubleStack> {
  static std::vector<double> Pushed() { return {1.5, -0.25, 1e300}; }
  static double Empty() { return 0.0; }
  static constexpr uint32_t kSlot = 8;
};
template <>
struct Values<VPairStack> {
  static std::vector<int16_t> Pushed() { return {1, -1, INT16_MIN}; }
  static int16_t Empty() { return 0; }
  static constexpr uint32_t kSlot = 8;
};

template <typename Stack>
class VStackTest : public ::testing::Test {
 protected:
  void SetUp() override { w32::hooks::Reset(); }
  void TearDown() override { w32::hooks::Reset(); }

  // Repeats the three samples for as many pushes as a test needs: Value(10) is sample 1, as 10 % 3
  // is 1. Neighbours differ, so a value read from the slot next door is noticed.
  static auto Value(int32_t i) {
    const auto pushed = Values<Stack>::Pushed();
    return pushed[static_cast<size_t>(i) % pushed.size()];
  }
};

using StackTypes = ::testing::Types<VPointerStack, VByteStack, VDoubleStack, VPairStack>;
TYPED_TEST_SUITE(VStackTest, StackTypes);

TYPED_TEST(VStackTest, PopsInReverseOrderThenTheEmptyValue) {
  TypeParam stack;
  EXPECT_TRUE(stack.IsEmpty());
  // Popping before any push must work without storage.
  EXPECT_EQ(stack.Pop(), Values<TypeParam>::Empty());
  const auto pushed = Values<TypeParam>::Pushed();
  for (auto value : pushed) EXPECT_TRUE(stack.Push(value));
  EXPECT_FALSE(stack.IsEmpty());
  EXPECT_EQ(stack.Pop(), pushed[2]);
  EXPECT_EQ(stack.Pop(), pushed[1]);
  EXPECT_EQ(stack.Pop(), pushed[0]);
  EXPECT_EQ(stack.Pop(), Values<TypeParam>::Empty());
  EXPECT_TRUE(stack.IsEmpty());
}

// The storage grows by exactly ten slots and never shrinks; Clear keeps it.
TYPED_TEST(VStackTest, StorageGrowsByTenSlotsAndClearKeepsIt) {
  constexpr uint32_t kSlot = Values<TypeParam>::kSlot;
  struct Case {
    int32_t pushes;
    uint32_t slots;
  };
  // Pairs on either side of each step: 10 pushes fit in 10 slots and the 11th brings 20. For
  // doubles that is 80 and then 160 bytes.
  const Case kCases[] = {{0, 0}, {1, 10}, {10, 10}, {11, 20}, {20, 20}, {21, 30}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pushes);
    Probed<TypeParam> stack;
    for (int32_t i = 0; i < c.pushes; ++i) ASSERT_TRUE(stack.Push(this->Value(i)));
    EXPECT_EQ(stack.StorageBytes(), c.slots * kSlot);
  }

  Probed<TypeParam> stack;
  // Eleven pushes force the second growth, leaving 20 slots for the refill after Clear.
  for (int32_t i = 0; i < 11; ++i) stack.Push(this->Value(i));
  stack.Clear();
  EXPECT_TRUE(stack.IsEmpty());
  const uint64_t attempts = w32::hooks::AllocationAttempts();
  for (int32_t i = 0; i < 20; ++i) stack.Push(this->Value(i));
  EXPECT_EQ(w32::hooks::AllocationAttempts(), attempts);  // the old room sufficed
  EXPECT_EQ(stack.StorageBytes(), 20 * kSlot);
  // The 21st value is the first one that does not fit.
  stack.Push(this->Value(20));
  EXPECT_EQ(stack.StorageBytes(), 30 * kSlot);
  // Reading everything back shows that the contents survive the resize.
  for (int32_t i = 20; i >= 0; --i) EXPECT_EQ(stack.Pop(), this->Value(i));
}

// A push the storage cannot take is refused; nothing is written past the
// storage and what was pushed before stays.
TYPED_TEST(VStackTest, APushThatCannotGrowIsRefused) {
  Probed<TypeParam> stack;
  // Fails the first allocation, so the stack is refused its initial handle and must remain usable
  // without one.
  w32::hooks::FailAllocations(1);
  EXPECT_FALSE(stack.Push(this->Value(0)));
  EXPECT_TRUE(stack.IsEmpty());
  EXPECT_EQ(stack.Pop(), Values<TypeParam>::Empty());

  for (int32_t i = 0; i < 10; ++i) ASSERT_TRUE(stack.Push(this->Value(i)));
  // All 10 slots are full, so this failure hits the resize of an existing handle instead.
  w32::hooks::FailAllocations(1);
  EXPECT_FALSE(stack.Push(this->Value(10)));
  EXPECT_EQ(stack.StorageBytes(), 10 * Values<TypeParam>::kSlot);
  EXPECT_TRUE(stack.Push(this->Value(10)));  // the next attempt grows
  for (int32_t i = 10; i >= 0; --i) EXPECT_EQ(stack.Pop(), this->Value(i));
  EXPECT_TRUE(stack.IsEmpty());
}

// The values keep 2-byte spacing inside storage counted in 8-byte slots.
TEST(VStackPairTest, ValuesSitAtTwoByteSpacing) {
  // Derives from the stack to reach its protected data_.
  class Bytes : public Probed<VPairStack> {
   public:
    std::vector<uint8_t> Storage() const { return {data_, data_ + StorageBytes()}; }
  };
  Bytes stack;
  stack.Push(0x0102);
  stack.Push(-2);
  // The first push reserves 10 slots of 8 bytes, and the bytes no value has touched are expected
  // to be zero.
  std::vector<uint8_t> expected(80, 0);
  // Low byte first: 0x0102 is stored as 02 01, and -2, which is 0xFFFE, as FE FF directly after
  // it.
  expected[0] = 0x02;
  expected[1] = 0x01;
  expected[2] = 0xFE;
  expected[3] = 0xFF;
  EXPECT_EQ(stack.Storage(), expected);
}

class VStackOwningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w32::hooks::Reset();
    // The counter is static and shared by the tests, so each one starts it from zero.
    Counted::live = 0;
  }
  void TearDown() override { w32::hooks::Reset(); }
};

TEST_F(VStackOwningTest, PopHandsTheItemOverInReverseOrder) {
  VOwningPointerStack stack;
  auto* a = new Counted();
  auto* b = new Counted();
  stack.Push(a);
  stack.Push(b);
  EXPECT_EQ(stack.Pop(), b);
  // Once popped, the item belongs to the test, and the stack must not touch it again.
  delete b;
  EXPECT_EQ(stack.Pop(), a);
  EXPECT_EQ(stack.Pop(), nullptr);
  delete a;
  EXPECT_EQ(Counted::live, 0);
}

// The destructor deletes every item left, the ones below a null too.
TEST_F(VStackOwningTest, TheDestructorDeletesEveryItemLeft) {
  struct Case {
    const char* name;
    std::vector<bool> nulls;  // bottom first
  };
  const Case kCases[] = {
      {"no nulls", {false, false, false}},
      {"a null in the middle", {false, true, false}},
      {"a null on top", {false, false, true}},
      {"only nulls", {true, true}},
      {"past the first growth", std::vector<bool>(25, false)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    {
      // The inner block ends the stack's life, so the count after it shows what the destructor
      // did.
      VOwningPointerStack stack;
      int32_t items = 0;
      for (bool null : c.nulls) {
        ASSERT_TRUE(stack.Push(null ? nullptr : new Counted()));
        if (!null) ++items;
      }
      EXPECT_EQ(Counted::live, items);
    }
    EXPECT_EQ(Counted::live, 0);
  }
}

TEST_F(VStackOwningTest, ARefusedPushLeavesTheItemWithTheCaller) {
  VOwningPointerStack stack;
  stack.Push(new Counted());
  auto* refused = new Counted();
  // One item and nine nulls fill the 10 slots, so the next push has to grow.
  for (int32_t i = 1; i < 10; ++i) stack.Push(nullptr);
  w32::hooks::FailAllocations(1);
  EXPECT_FALSE(stack.Push(refused));
  delete refused;
  // The one still alive is the item on the stack; the refused one was the caller's to delete.
  EXPECT_EQ(Counted::live, 1);
}

}  // namespace

}  // namespace vgrowable_stack_test
