/*
 * Checks the drag type list mostly through the raw bytes of its block, so a shifted offset or a
 * stale entry shows up as well as a wrong answer. Expected blocks are built by hand with Put16 and
 * PutEntry and compared with BlockBytes snapshots, while the list's methods are asked for the same
 * facts. Other tests cover name cutting, the acceptance rule, blocks with false counts or too few
 * bytes, and growth when the memory hooks move the block or refuse to enlarge it.
 */
#include "panes/VDragTypeList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/arrays/VTextArray.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/strings/VUniStr.h"
#include "platform/win32/GlobalMemory.h"

namespace vdrag_type_list_test {

namespace {

using Bytes = std::vector<uint8_t>;

Bytes BlockBytes(VMemoryHandle block) {
  // The size comes from the handle, not from the count in the header, so spare and cleared entries
  // are compared too.
  const uint32_t size = gMemoryManager->GetHandleSize(block);
  auto* data = static_cast<uint8_t*>(gMemoryManager->LockHandle(block));
  Bytes bytes(data, data + size);
  gMemoryManager->UnlockHandle(block);
  return bytes;
}

// The caller owns the new block and has to dispose of it unless a list adopts it.
VMemoryHandle BlockOf(const Bytes& bytes) {
  return gMemoryManager->NewHandleFromData(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

VUniStr63 Text(const std::u16string& text) {
  VUniStr63 out;
  out.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return out;
}

// Writes the low byte first whatever the machine, so these tests expect the block in little-endian
// order.
void Put16(Bytes& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// An entry written by hand from the documented layout: flags, then the
// little-endian length and UTF-16 units.
void PutEntry(Bytes& bytes, size_t at, uint8_t offered, uint8_t accepted,
              const std::u16string& name) {
  bytes[at] = offered;
  bytes[at + 1] = accepted;
  Put16(bytes, at + 2, static_cast<uint16_t>(name.size()));
  for (size_t i = 0; i < name.size(); ++i) Put16(bytes, at + 4 + 2 * i, name[i]);
}

TEST(VDragTypeListTest, BlockBytesFollowTheLayout) {
  VDragTypeList list;
  // The 26 bytes of the header and one empty entry of 70.
  Bytes fresh(96, 0);
  fresh[0] = 0x01;   // the block's word 1
  fresh[22] = 0x01;  // room for one entry
  EXPECT_EQ(BlockBytes(list.GetBlock()), fresh);
  EXPECT_TRUE(list.IsEmpty());

  auto text = Text(u"TEXT");
  auto pict = Text(u"PICT");
  ASSERT_TRUE(list.AddType(true, false, text));
  ASSERT_TRUE(list.AddType(false, true, pict));
  // Uneven values make a wrong byte order or a wrong field visible: -2 is stored as FE FF FF FF
  // from byte 6, and 0x01020304 as 4, 3, 2, 1 from byte 14.
  list.SetMargins(1, -2, 3, 0x01020304);
  list.SetKinds(0x10);

  Bytes two(26 + 2 * 70, 0);
  two[0] = 0x01;
  for (const auto& [at, value] : std::vector<std::pair<size_t, uint8_t>>{
           {2, 1}, {6, 0xFE}, {7, 0xFF}, {8, 0xFF}, {9, 0xFF}, {10, 3},
           {14, 4}, {15, 3}, {16, 2}, {17, 1}, {18, 0x10}}) {
    two[at] = value;
  }
  // The first type fitted the room of the new list and the second made it grow by one entry, so
  // capacity and count are both 2.
  Put16(two, 22, 2);
  Put16(two, 24, 2);
  PutEntry(two, 26, 1, 0, u"TEXT");
  PutEntry(two, 96, 0, 1, u"PICT");
  EXPECT_EQ(BlockBytes(list.GetBlock()), two);
  EXPECT_EQ(list.IndexOfType(pict), 2);

  // Adding a known name ORs its flags in; no new entry.
  ASSERT_TRUE(list.AddType(false, true, text));
  EXPECT_EQ(list.CountTypes(true, true), 2);
  EXPECT_TRUE(list.IsAccepted(text));
  EXPECT_TRUE(list.IsOffered(text));

  // Clearing one flag keeps the entry; clearing the last removes it and
  // moves the later ones up.
  list.RemoveType(true, false, text);
  EXPECT_EQ(list.IndexOfType(text), 1);
  EXPECT_FALSE(list.IsOffered(text));
  list.RemoveType(false, true, text);
  EXPECT_EQ(list.IndexOfType(text), 0);
  EXPECT_EQ(list.IndexOfType(pict), 1);
  // Removing TEXT shrinks only the count. The block keeps its 166 bytes: PICT now fills 26 to 95,
  // and its old place from 96 on is zeroed.
  Bytes after = BlockBytes(list.GetBlock());
  EXPECT_EQ(after[24], 1);
  EXPECT_EQ(Bytes(after.begin() + 26, after.begin() + 96),
            Bytes(two.begin() + 96, two.begin() + 166));
  EXPECT_EQ(Bytes(after.begin() + 96, after.end()), Bytes(70, 0));
}

TEST(VDragTypeListTest, NamesCompareWholeAndLongOnesAreCut) {
  VDragTypeList list;
  auto base = Text(u"TEXT");
  auto prefix = Text(u"TEX");
  auto longer = Text(u"TEXTS");
  ASSERT_TRUE(list.AddType(true, true, base));
  // TEX and TEXTS share their beginning with TEXT but differ in length, so neither may find it.
  EXPECT_EQ(list.IndexOfType(prefix), 0);
  EXPECT_EQ(list.IndexOfType(longer), 0);

  const std::u16string forty(40, u'n');
  auto name = Text(forty);
  ASSERT_TRUE(list.AddType(true, false, name));
  const Bytes bytes = BlockBytes(list.GetBlock());
  ASSERT_EQ(bytes.size(), 26u + 2 * 70);
  Bytes expected(70, 0);
  // Of the 40 units 32 are stored, and the length field says 32 too, so no trace of the cut is
  // left in the entry.
  PutEntry(expected, 0, 1, 0, forty.substr(0, 32));
  EXPECT_EQ(Bytes(bytes.begin() + 96, bytes.end()), expected);
  // The cut name is the name the list knows it by, whichever form asks.
  EXPECT_EQ(list.IndexOfType(name), 2);
  auto cut = Text(forty.substr(0, 32));
  EXPECT_EQ(list.IndexOfType(cut), 2);
}

TEST(VDragTypeListTest, AcceptanceNeedsAKindAndAnOfferedAcceptedType) {
  VDragTypeList target;
  auto text = Text(u"TEXT");
  auto pict = Text(u"PICT");
  ASSERT_TRUE(target.AddType(false, true, text));
  VDragTypeList drag;
  ASSERT_TRUE(drag.AddType(true, false, text));
  VDragTypeList wrongType;
  ASSERT_TRUE(wrongType.AddType(true, false, pict));
  VDragTypeList acceptedOnly;
  ASSERT_TRUE(acceptedOnly.AddType(false, true, text));

  struct Case {
    const char* name;
    int32_t mask;
    int32_t kind;
    // A reference, because the cases share the lists above, which have to outlive the table.
    const VDragTypeList& offered;
    bool accepts;
  };
  const Case kCases[] = {
      {"mask 0 accepts nothing", 0, 1, drag, false},
      {"kind outside the mask", 2, 1, drag, false},
      {"common kind bit and an offered type", 3, 1, drag, true},
      {"a type nobody accepts", 1, 1, wrongType, false},
      {"named but not offered", 1, 1, acceptedOnly, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Replaces the whole mask, so no kind carries over from the case before.
    target.SetKinds(c.mask);
    EXPECT_EQ(target.Accepts(c.offered, c.kind), c.accepts);
  }
}

TEST(VDragTypeListTest, BlocksFromOutsideAreBoundedByTheirSize) {
  // Five entries claimed, room for two.
  Bytes claimed(166, 0);
  claimed[0] = 1;
  Put16(claimed, 22, 5);
  Put16(claimed, 24, 5);
  PutEntry(claimed, 26, 1, 0, u"A");
  PutEntry(claimed, 96, 0, 1, u"B");
  const VMemoryHandle source = BlockOf(claimed);

  // This constructor only copies, so the source keeps its false count of 5 for the adoption test
  // further down.
  VDragTypeList copy(source);
  Bytes expected = claimed;
  Put16(expected, 22, 2);
  Put16(expected, 24, 2);
  EXPECT_EQ(BlockBytes(copy.GetBlock()), expected);
  auto a = Text(u"A");
  auto b = Text(u"B");
  EXPECT_TRUE(copy.IsOffered(a));
  EXPECT_TRUE(copy.IsAccepted(b));

  // A copy holds exactly its entries, so growing it moves to a new size.
  auto c = Text(u"C");
  ASSERT_TRUE(copy.AddType(true, true, c));
  // The copy had room for its two entries only, so the third takes it from 166 to 236 bytes.
  EXPECT_EQ(gMemoryManager->GetHandleSize(copy.GetBlock()), 26u + 3 * 70);

  // From here the list owns the source block, which is why the test does not dispose of it.
  VDragTypeList adopted(source, true);
  EXPECT_EQ(adopted.GetBlock(), source);
  // Adopting corrects count and capacity from 5 to 2 in the block itself, so the source now has
  // the same bytes as the copy did.
  EXPECT_EQ(BlockBytes(source), expected);

  // Shorter than its header: refused, the list starts empty.
  const VMemoryHandle shortBlock = BlockOf(Bytes(20, 0xFF));
  VDragTypeList refused(shortBlock);
  EXPECT_NE(refused.GetBlock(), shortBlock);
  EXPECT_TRUE(refused.IsEmpty());
  // The refused block is replaced by a new one of 26 + 70 bytes; the caller still owns the short
  // one and frees it below.
  EXPECT_EQ(gMemoryManager->GetHandleSize(refused.GetBlock()), 96u);
  gMemoryManager->DisposeHandle(shortBlock);

  // A negative count reads as none.
  Bytes negative(26, 0);
  // As a signed 16-bit number this is -1, which is raised to 0. At exactly 26 bytes the block is a
  // bare header and long enough to be taken.
  Put16(negative, 24, 0xFFFF);
  const VMemoryHandle negativeBlock = BlockOf(negative);
  VDragTypeList none(negativeBlock);
  EXPECT_TRUE(none.IsEmpty());
  gMemoryManager->DisposeHandle(negativeBlock);
}

TEST(VDragTypeListTest, FlagClearingAndListingWalkEveryEntry) {
  VDragTypeList list;
  VTextArray names;
  auto* one = new VUniStr63;
  one->SetFromUniCString(u"one");
  names.AppendOwned(one, false);
  auto* two = new VUniStr63;
  two->SetFromUniCString(u"two");
  names.AppendOwned(two, false);
  ASSERT_TRUE(list.AddTypes(true, false, names));
  auto three = Text(u"three");
  ASSERT_TRUE(list.AddType(true, true, three));
  EXPECT_EQ(list.CountTypes(true, false), 3);
  EXPECT_EQ(list.CountTypes(false, true), 1);

  VTextArray listed;
  list.ListTypes(false, true, listed);
  ASSERT_EQ(listed.Count(), 1);
  ASSERT_NE(listed.ElementAt(1), nullptr);
  EXPECT_EQ(listed.ElementAt(1)->CompareUniCString(u"three", 1), 0);

  list.ClearOffered();
  // Types one and two had only the offered flag and go, while three keeps its accepted flag and
  // moves from entry 3 to entry 1.
  EXPECT_EQ(list.CountTypes(true, true), 1);
  EXPECT_EQ(list.IndexOfType(three), 1);
  list.ClearAccepted();
  EXPECT_TRUE(list.IsEmpty());
}

TEST(VDragTypeListTest, GrowthSurvivesMovesAndFailsCleanly) {
  // Taken before the list exists and compared after the inner scope has destroyed it, so a block
  // that was not freed would raise the count.
  const size_t blocks = w32::hooks::LiveBlockCount();
  {
    VDragTypeList list;
    // With every resize moving the block, a pointer kept across a growth would no longer point at
    // the list's bytes.
    w32::hooks::SetMoveOnEveryResize(true);
    for (const char16_t* name : {u"A", u"B", u"C", u"D"}) {
      auto text = Text(name);
      ASSERT_TRUE(list.AddType(true, false, text));
    }
    EXPECT_EQ(list.CountTypes(true, false), 4);
    auto last = Text(u"D");
    EXPECT_EQ(list.IndexOfType(last), 4);

    const Bytes before = BlockBytes(list.GetBlock());
    w32::hooks::FailAllocations(1, -1);
    auto fresh = Text(u"E");
    // Four types fill the capacity of 4, so a fifth has to enlarge the block and meets the refused
    // allocation.
    EXPECT_FALSE(list.AddType(true, false, fresh)) << "the block cannot grow";
    auto known = Text(u"A");
    EXPECT_TRUE(list.AddType(false, true, known)) << "a known name needs no room";
    w32::hooks::Reset();
    Bytes expected = before;
    // A is entry 0, so its accepted flag is at 26 + 1. This is the only byte that may differ,
    // which shows that the failed addition of E wrote nothing.
    expected[27] = 1;  // A's accepted flag
    EXPECT_EQ(BlockBytes(list.GetBlock()), expected);
  }
  w32::hooks::Reset();
  EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks) << "the list frees its block";
}

}  // namespace

}  // namespace vdrag_type_list_test
