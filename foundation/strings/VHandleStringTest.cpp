/*
 * Checks handle strings of the three character sets against the memory manager: the length read
 * from a handle, the handle's size after each change, who disposes of it, and what is left when
 * memory runs out. The fixture lends its own handles to strings as borrowed ones, so a test can
 * still ask a handle its size after the string has worked on it. Tests of failure make allocations
 * fail through the hooks and reset them before going on to use the strings. Counts of live blocks
 * show whether a handle was leaked or lost.
 */
#include "foundation/strings/VHandleString.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/strings/VStringTestSupportPrivate.h"
#include "platform/win32/GlobalMemory.h"

namespace vhandle_string_test {

namespace {

using namespace string_test;

// Handle strings over handles the fixture owns, so their sizes can be seen.
class VHandleStringTest : public ::testing::Test {
 protected:
  void SetUp() override { w32::hooks::Reset(); }
  // The hooks are reset first, so a failure still switched on by a test that stopped early does
  // not reach later work. The strings only borrowed these handles, so they are disposed of here.
  void TearDown() override {
    w32::hooks::Reset();
    for (VMemoryHandle handle : handles_) gMemoryManager->DisposeHandle(handle);
  }

  // The bytes are filled with 'x' and no 0 unit is written, so a terminator found later must have
  // come from the string.
  VMemoryHandle NewHandle(uint32_t size) {
    const VMemoryHandle handle = gMemoryManager->NewHandle(size, 0);
    handles_.push_back(handle);
    if (size > 0) {
      std::memset(gMemoryManager->LockHandle(handle), 'x', size);
      gMemoryManager->UnlockHandle(handle);
    }
    return handle;
  }

  using Over = std::function<VString*(VMemoryHandle)>;
  // Passing true for borrowed keeps the string's destructor from disposing of a handle that
  // TearDown disposes of too.
  static VString* UniOver(VMemoryHandle handle) { return new VUniHandleString(handle, true); }
  static VString* MacOver(VMemoryHandle handle) { return new VMacHandleString(handle, true); }
  static VString* WinOver(VMemoryHandle handle) { return new VWinHandleString(handle, true); }

 private:
  std::vector<VMemoryHandle> handles_;
};

// The handle holds the characters and a 0 unit; one too small for even the
// terminator gets one.
TEST_F(VHandleStringTest, LengthFollowsFromAnExistingHandle) {
  struct Case {
    const char* name;
    Over over;
    uint32_t size;
    int32_t length;
    uint32_t sizeAfter;
  };
  // The length is the number of whole units less one for the terminator, and not below 0. Ten
  // bytes of UTF-16 are 5 units, so 4 characters; 7 bytes are 3 whole units, so 2 characters, with
  // the odd byte left in place. Only a handle smaller than one unit grows.
  const Case kCases[] = {
      {"Mac, 10 bytes", MacOver, 10, 9, 10},     {"Windows, 10 bytes", WinOver, 10, 9, 10},
      {"UTF-16, 10 bytes", UniOver, 10, 4, 10},  {"Mac, 0 bytes", MacOver, 0, 0, 1},
      {"UTF-16, 0 bytes", UniOver, 0, 0, 2},     {"UTF-16, 1 byte", UniOver, 1, 0, 2},
      {"UTF-16, odd 7 bytes", UniOver, 7, 2, 7},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const VMemoryHandle handle = NewHandle(c.size);
    std::unique_ptr<VString> text(c.over(handle));
    EXPECT_EQ(text->GetLength(), c.length);
    EXPECT_FALSE(text->IsNull());
    EXPECT_EQ(UnitAfterText(*text), 0);
    EXPECT_EQ(gMemoryManager->GetHandleSize(handle), c.sizeAfter);
    // Positions are 1-based, so 0 and length + 1 are the nearest ones outside the text on either
    // side.
    EXPECT_EQ(text->GetCharAt(0), 0);
    EXPECT_EQ(text->GetCharAt(c.length + 1), 0);
    if (c.length > 0) {
      // Two 'x' bytes make the UTF-16 unit 0x7878, while an 8-bit 'x' comes back as the plain
      // character.
      EXPECT_EQ(text->GetCharAt(1), u'x' | (text->IsUnicode() ? u'x' << 8 : 0));
    }
  }
}

TEST_F(VHandleStringTest, SetLengthLeavesExactlyOneUnitMoreThanTheLength) {
  struct Case {
    const char* name;
    Over over;
    uint32_t unit;
  };
  const Case kCases[] = {{"UTF-16", UniOver, 2}, {"Mac", MacOver, 1}, {"Windows", WinOver, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const VMemoryHandle handle = NewHandle(0);
    std::unique_ptr<VString> text(c.over(handle));
    // The lengths go down as well as up, so the exact size is checked for shrinking too: 300 takes
    // 602 bytes in UTF-16 and 301 in the 8-bit sets.
    for (int32_t length : {300, 7, 0, 1000}) {
      SCOPED_TRACE(length);
      ASSERT_TRUE(text->SetLength(length));
      EXPECT_EQ(gMemoryManager->GetHandleSize(handle), (length + 1) * c.unit);
      EXPECT_EQ(UnitAfterText(*text), 0);
    }
    // Emptying changes only the length unless asked to shrink.
    text->SetEmpty(false);
    // The 1001 units are left from the last SetLength(1000).
    EXPECT_EQ(gMemoryManager->GetHandleSize(handle), 1001 * c.unit);
    text->SetEmpty(true);
    // The starting size is two units in either width: 4 bytes for UTF-16, 2 for the 8-bit sets.
    EXPECT_EQ(gMemoryManager->GetHandleSize(handle), 2 * c.unit);
    EXPECT_EQ(text->GetLength(), 0);
  }
}

TEST_F(VHandleStringTest, SetLengthFailsWhenTheHandleCannotBeResized) {
  VUniHandleString text;
  PutAscii(text, "ab");
  w32::hooks::FailAllocations(1, -1);
  // Needs 501 units, 1002 bytes, far more than the handle of a two-character text has. The refusal
  // must leave the old text readable.
  EXPECT_FALSE(text.SetLength(500));
  w32::hooks::Reset();
  EXPECT_EQ(Ascii(text), "ab");
  // Nor while someone holds the characters locked.
  text.LockChars();
  EXPECT_FALSE(text.SetLength(500));
  text.UnlockChars();
  // This count equals the capacity, so the limit alone does not refuse it, but count + 1 units of
  // two bytes come to 2^32 bytes, more than a 32-bit size can express.
  EXPECT_FALSE(text.SetLength(0x7FFFFFFF));
  // The length refused twice above now succeeds, so neither refusal left the string or its handle
  // stuck.
  EXPECT_TRUE(text.SetLength(500));
}

TEST_F(VHandleStringTest, OwnHandleIsDisposedAndABorrowedOneKept) {
  const size_t before = w32::hooks::LiveBlockCount();
  {
    VMacHandleString own;
    PutAscii(own, "abc");
  }
  EXPECT_EQ(w32::hooks::LiveBlockCount(), before);

  const VMemoryHandle handle = NewHandle(4);
  { VMacHandleString borrowing(handle, true); }
  // A size of 4 shows the handle outlived the string; a disposed one answers 0, as below.
  EXPECT_EQ(gMemoryManager->GetHandleSize(handle), 4u);

  // Taken over without borrowing, the handle goes with the string.
  const VMemoryHandle given = gMemoryManager->NewHandle(4, 0);
  { VMacHandleString owning(given, false); }
  EXPECT_EQ(gMemoryManager->GetHandleSize(given), 0u);
  // The one extra block is the borrowed handle, which stays until TearDown.
  EXPECT_EQ(w32::hooks::LiveBlockCount(), before + 1);
}

TEST_F(VHandleStringTest, CopiesDuplicateTheHandle) {
  VWinHandleString original;
  PutAscii(original, "abc");
  VWinHandleString copy(original);
  VWinHandleString assigned;
  PutAscii(assigned, "old");
  // Counted once all three strings have their handles: the assignment adds a duplicate and drops
  // the old handle, so the number must not change.
  const size_t live = w32::hooks::LiveBlockCount();
  assigned = original;
  // The assigned string's own handle went with the old text.
  EXPECT_EQ(w32::hooks::LiveBlockCount(), live);
  // Rewriting the original would show through in the copies if they shared its handle.
  PutAscii(original, "xyz");
  EXPECT_EQ(Ascii(copy), "abc");
  EXPECT_EQ(Ascii(assigned), "abc");
  EXPECT_EQ(UnitAfterText(assigned), 0);
}

TEST_F(VHandleStringTest, SelfAssignmentKeepsTheText) {
  VUniHandleString text;
  PutAscii(text, "abc");
  VUniHandleString& same = text;
  // Source and target are one string, so disposing of the old handle before duplicating would
  // destroy the text being copied.
  text = same;
  EXPECT_EQ(Ascii(text), "abc");
  EXPECT_EQ(UnitAfterText(text), 0);
}

// Duplicating first means a failure still leaves the string's own handle,
// valid and empty.
TEST_F(VHandleStringTest, AssignmentThatCannotDuplicateKeepsAValidEmptyHandle) {
  VMacHandleString source;
  PutAscii(source, "new");
  VMacHandleString target;
  PutAscii(target, "old text");
  const size_t live = w32::hooks::LiveBlockCount();
  w32::hooks::FailAllocations(1, -1);
  target = source;
  w32::hooks::Reset();
  EXPECT_EQ(target.GetLength(), 0);
  EXPECT_EQ(UnitAfterText(target), 0);
  // No duplicate was made and the target's own handle was not given up, so the count stands.
  EXPECT_EQ(w32::hooks::LiveBlockCount(), live);
  PutAscii(target, "again");
  EXPECT_EQ(Ascii(target), "again");
}

TEST_F(VHandleStringTest, CopyThatCannotDuplicateIsEmpty) {
  VUniHandleString source;
  PutAscii(source, "abc");
  w32::hooks::FailAllocations(1, -1);
  VUniHandleString copy(source);
  w32::hooks::Reset();
  // A constructor has no result to report failure with, so the caller sees only an empty string,
  // which must still take text once memory is available.
  EXPECT_EQ(copy.GetLength(), 0);
  EXPECT_EQ(copy.GetCharAt(1), 0);
  PutAscii(copy, "later");
  EXPECT_EQ(Ascii(copy), "later");
}

}  // namespace

}  // namespace vhandle_string_test
