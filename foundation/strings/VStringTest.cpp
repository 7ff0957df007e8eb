// The string family: the factory, the null state, characters, length,
// assignment and clones.

#include "foundation/strings/VString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VStringTestSupportPrivate.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/strings/VWinStr.h"
#include "platform/win32/GlobalMemory.h"

namespace vstring_test {

namespace {

using namespace string_test;

// Fills buffers before a call, so that a byte which still holds this value shows where writing
// stopped.
constexpr uint8_t kUntouchedByte = 0xEE;

using Maker = std::function<VString*()>;

// A maker returns a new object that the caller has to own; Make wraps it at once.
struct Kind {
  const char* name;
  Maker make;
};

// One of each storage, charset and a few capacities.
const Kind kKinds[] = {
    {"VUniStr255", [] { return new VUniStr255(); }},
    {"VUniStr4", [] { return new VUniStr4(); }},
    {"VUniHandleString", [] { return new VUniHandleString(); }},
    {"VWinStr255", [] { return new VWinStr255(); }},
    {"VWinStr8", [] { return new VWinStr8(); }},
    {"VWinHandleString", [] { return new VWinHandleString(); }},
    {"VMacStr255", [] { return new VMacStr255(); }},
    {"VMacStr40", [] { return new VMacStr40(); }},
    {"VMacHandleString", [] { return new VMacHandleString(); }},
};

// Starts from the concrete class, so sized classes that NewStringOfStorageKind does not make can
// be tested too.
std::unique_ptr<VString> Make(const Kind& kind, std::string_view ascii = {}) {
  std::unique_ptr<VString> text(kind.make());
  PutAscii(*text, ascii);
  return text;
}

TEST(VString, FactoryMakesEachStorageKind) {
  struct Case {
    int32_t kind;
    VStringCharset charset;
    bool handleBased;
    int16_t charSize;
  };
  const Case kCases[] = {
      {kUniFixedStorage, kUnicodeCharset, false, 2}, {kUniHandleStorage, kUnicodeCharset, true, 2},
      {kMacFixedStorage, kMacCharset, false, 1},     {kMacHandleStorage, kMacCharset, true, 1},
      {kWinFixedStorage, kWindowsCharset, false, 1}, {kWinHandleStorage, kWindowsCharset, true, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    std::unique_ptr<VString> text(NewStringOfStorageKind(c.kind));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetStorageKind(), c.kind);
    EXPECT_EQ(text->GetCharset(), c.charset);
    EXPECT_EQ(text->IsHandleBased(), c.handleBased);
    EXPECT_EQ(text->GetCharSize(), c.charSize);
    EXPECT_EQ(text->GetKind(), kTextKind);
    EXPECT_EQ(text->GetLength(), 0);
    EXPECT_FALSE(text->IsNull());
  }
  // The fixed kinds are the general strings of capacity 255.
  std::unique_ptr<VString> general(NewStringOfStorageKind(kUniFixedStorage));
  ASSERT_NE(dynamic_cast<VUniStr255*>(general.get()), nullptr);
  // 255 is accepted and 256 refused, which pins the capacity from both sides.
  EXPECT_TRUE(general->SetLength(255));
  EXPECT_FALSE(general->SetLength(256));
  // The values just outside the range of storage kinds, and a negative one, give a null pointer
  // and no default string.
  for (int32_t kind : {0, 7, -1}) EXPECT_EQ(NewStringOfStorageKind(kind), nullptr) << kind;
}

TEST(VString, NullStringIsEmptyAndClearMakesItNotNull) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    auto text = Make(kind, "abc");
    // Setting the null flag also drops the text: the length falls from 3 to 0. Clear gives the
    // other empty state, the one that is not null.
    text->SetNull(true);
    EXPECT_TRUE(text->IsNull());
    EXPECT_EQ(text->GetLength(), 0);
    text->Clear();
    EXPECT_FALSE(text->IsNull());
    EXPECT_EQ(text->GetLength(), 0);
    // Setters leave the string not null.
    text->SetNull(true);
    PutAscii(*text, "x");
    EXPECT_FALSE(text->IsNull());
  }
}

// Positions count from 1. Reading at 0 or just past the end answers 0, and writing there changes
// nothing; a write at position 3 of "ab" would otherwise replace the terminator.
TEST(VString, CharactersAreReachedOnlyWithinTheLength) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    auto text = Make(kind, "ab");
    EXPECT_EQ(text->GetCharAt(0), 0);
    EXPECT_EQ(text->GetCharAt(1), u'a');
    EXPECT_EQ(text->GetCharAt(2), u'b');
    EXPECT_EQ(text->GetCharAt(3), 0);
    text->SetCharAt(0, u'z');
    text->SetCharAt(3, u'z');
    EXPECT_EQ(Ascii(*text), "ab");
    EXPECT_EQ(UnitAfterText(*text), 0);
    text->SetCharAt(2, u'z');
    EXPECT_EQ(Ascii(*text), "az");
  }
}

TEST(VString, SetLengthStopsAtTheCapacityAndTerminates) {
  struct Case {
    const char* name;
    Maker make;
    int32_t capacity;
  };
  const Case kCases[] = {
      {"VUniStr4", [] { return new VUniStr4(); }, 4},
      {"VMacStr4", [] { return new VMacStr4(); }, 4},
      {"VWinStr80", [] { return new VWinStr80(); }, 80},
      {"VUniStr127", [] { return new VUniStr127(); }, 127},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VString> text(c.make());
    PutAscii(*text, "ab");
    // One past the capacity and a negative length are refused, and the old text stays as it was.
    EXPECT_FALSE(text->SetLength(c.capacity + 1));
    EXPECT_EQ(Ascii(*text), "ab");
    EXPECT_FALSE(text->SetLength(-1));
    EXPECT_TRUE(text->SetLength(c.capacity));
    // After growing from 2 characters to the full capacity, only the length and the terminator are
    // checked; the test makes no claim about the characters in between.
    EXPECT_EQ(text->GetLength(), c.capacity);
    EXPECT_EQ(UnitAfterText(*text), 0);
    // Shortening must write a new terminator directly after the first character, or code that
    // reads up to the zero would run on.
    EXPECT_TRUE(text->SetLength(1));
    EXPECT_EQ(Ascii(*text), "a");
    EXPECT_EQ(UnitAfterText(*text), 0);
  }
}

// Setting a text cuts it to what fits, whereas SetLength refuses a length that is too large.
TEST(VString, SettersCutTheTextToTheCapacity) {
  VUniStr4 uni;
  PutAscii(uni, "abcdefgh");
  EXPECT_EQ(Ascii(uni), "abcd");
  VMacStr4 mac;
  PutAscii(mac, "abcdefgh");
  EXPECT_EQ(Ascii(mac), "abcd");
  EXPECT_EQ(UnitAfterText(mac), 0);
}

TEST(VString, AssignTakesTextAndNullFlagAcrossStorages) {
  // Each class is paired with each class, itself included, so fixed and handle storage meet in
  // both directions.
  for (const Kind& from : kKinds) {
    for (const Kind& to : kKinds) {
      auto source = Make(from, "abc");
      auto target = Make(to, "old text");
      if (source->GetCharset() != target->GetCharset()) continue;  // converted: below
      SCOPED_TRACE(std::string(from.name) + " to " + to.name);
      target->Assign(*source);
      EXPECT_EQ(Ascii(*target), "abc");
      EXPECT_FALSE(target->IsNull());
      // The source changes between null and merely empty. The length is 0 both times, so the flag
      // alone tells whether the target followed.
      source->SetNull(true);
      target->Assign(*source);
      EXPECT_EQ(target->GetLength(), 0);
      EXPECT_TRUE(target->IsNull());
      source->Clear();
      target->Assign(*source);
      EXPECT_EQ(target->GetLength(), 0);
      EXPECT_FALSE(target->IsNull());
    }
  }
}

TEST(VString, AssignReadsUpToTheFirstZeroAndCutsToTheCapacity) {
  // The zero stands in the middle and the length is passed explicitly. The source keeps all 5
  // units, but Assign stops at the zero and takes "ab".
  const char16_t kWithZero[] = {u'a', u'b', 0, u'c', u'd'};
  VUniHandleString source;
  source.SetFromUniChars(kWithZero, 0, 5);
  ASSERT_EQ(source.GetLength(), 5);
  VUniStr255 whole;
  whole.Assign(source);
  EXPECT_EQ(Ascii(whole), "ab");

  PutAscii(source, "abcdefgh");
  VUniStr4 small;
  small.Assign(source);
  EXPECT_EQ(Ascii(small), "abcd");
}

// Source and target share their storage here, so an Assign that emptied the target before reading
// the source would lose the text.
TEST(VString, AssignFromItselfKeepsTheText) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    auto text = Make(kind, "abc");
    text->Assign(*text);
    EXPECT_EQ(Ascii(*text), "abc");
  }
}

// --- Text of another character set, through the western tables ----------

std::unique_ptr<VString> WithUnits(int32_t kind, const std::vector<uint16_t>& units) {
  std::unique_ptr<VString> text(NewStringOfStorageKind(kind));
  // The units are stored as they are. UTF-16 needs no conversion, and for the 8-bit sets
  // kOwnCharset names the string's own set, so a test can place an exact byte such as 173.
  if (text->IsUnicode()) {
    const std::u16string chars(units.begin(), units.end());
    text->SetFromUniChars(chars.data(), 0, static_cast<int32_t>(chars.size()));
  } else {
    const std::vector<uint8_t> bytes(units.begin(), units.end());
    text->SetFromChars8(bytes.data(), 0, static_cast<int32_t>(bytes.size()), kOwnCharset);
  }
  return text;
}

TEST(VStringCharsets, AssignConvertsBetweenCharsets) {
  struct Case {
    const char* name;
    int32_t from;
    std::vector<uint16_t> units;
    int32_t to;
    std::vector<uint16_t> expected;
  };
  // Mac 173 and Windows 0x80 are the same character, and so are Mac 0x80 and Windows 0xC4. The
  // pair {173, 0x80} therefore becomes {0x80, 0xC4} and back again. A character without a byte in
  // the target set is left out, so {0x4E00, 'z'} becomes one unit.
  const Case kCases[] = {
      {"Mac to UTF-16", kMacFixedStorage, {'a', 173}, kUniHandleStorage, {'a', 0x20AC}},
      {"Mac to Windows", kMacHandleStorage, {173, 0x80}, kWinFixedStorage, {0x80, 0xC4}},
      {"Windows to Mac", kWinFixedStorage, {0x80, 0xC4}, kMacHandleStorage, {173, 0x80}},
      {"Windows to UTF-16", kWinHandleStorage, {0xE9}, kUniFixedStorage, {0xE9}},
      {"UTF-16 to Mac", kUniFixedStorage, {0x20AC, 'z'}, kMacFixedStorage, {173, 'z'}},
      {"UTF-16 without a Windows byte", kUniHandleStorage, {0x4E00, 'z'}, kWinHandleStorage,
       {'z'}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto source = WithUnits(c.from, c.units);
    // The target starts with three units, more than any expected result, so a length or terminator
    // left from the old text would show.
    auto target = WithUnits(c.to, {'o', 'l', 'd'});
    target->Assign(*source);
    EXPECT_EQ(Units(*target), c.expected);
    EXPECT_EQ(UnitAfterText(*target), 0);
  }
  VMacStr255 mac;
  PutAscii(mac, "abc");
  // Construction from a string of another charset converts in the same way as Assign.
  VUniHandleString fromMac(mac);
  EXPECT_EQ(Units(fromMac), (std::vector<uint16_t>{'a', 'b', 'c'}));
}

// An 8-bit text is Mac for code 0 and Windows for any other; -1 names the
// string's own set, which for UTF-16 strings reads as Windows.
TEST(VStringCharsets, SetFromChars8ReadsTheNamedCharset) {
  struct Case {
    int32_t kind;
    int32_t charset;
    uint16_t expected;
  };
  // The byte 0x80 means 0xC4 in the Mac set and 0x20AC in the Windows set, so the result tells
  // which one was used. Read as Windows into a Mac string it becomes 173; read as Mac into a
  // Windows string it becomes 0xC4. When both sets agree it stays 0x80.
  const Case kCases[] = {
      {kUniFixedStorage, kMacCharset, 0xC4},      {kUniFixedStorage, kWindowsCharset, 0x20AC},
      {kUniFixedStorage, kUnicodeCharset, 0x20AC}, {kUniFixedStorage, kOwnCharset, 0x20AC},
      {kMacFixedStorage, kOwnCharset, 0x80},      {kMacFixedStorage, kMacCharset, 0x80},
      {kMacFixedStorage, kWindowsCharset, 173},   {kWinHandleStorage, kMacCharset, 0xC4},
      {kWinHandleStorage, kOwnCharset, 0x80},     {kWinHandleStorage, kUnicodeCharset, 0x80},
  };
  const uint8_t byte = 0x80;
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", charset " << c.charset);
    std::unique_ptr<VString> text(NewStringOfStorageKind(c.kind));
    text->SetNull(true);
    text->SetFromChars8(&byte, 0, 1, c.charset);
    EXPECT_EQ(Units(*text), std::vector<uint16_t>{c.expected});
    EXPECT_FALSE(text->IsNull());
  }
}

TEST(VStringCharsets, LongConversionsUseAPointerAndLeaveTheStringWhenNoneCanBeHad) {
  const std::vector<uint8_t> bytes(600, 173);
  VUniHandleString text;
  // Counts blocks, not bytes, so the string's own handle may grow without changing the number. A
  // conversion buffer that was not given back would raise it.
  const size_t live = w32::hooks::LiveBlockCount();
  text.SetFromChars8(bytes.data(), 0, 600, kMacCharset);
  ASSERT_EQ(text.GetLength(), 600);
  EXPECT_EQ(text.GetCharAt(600), 0x20AC);
  EXPECT_EQ(w32::hooks::LiveBlockCount(), live);  // the pointer went back

  VUniStr255 small;
  PutAscii(small, "keep");
  // The conversion buffer is refused here, and the old text must stay. The same call succeeds once
  // the hooks are reset, and the 600 converted characters are then cut to the capacity of 255.
  w32::hooks::FailAllocations(1, -1);
  small.SetFromChars8(bytes.data(), 0, 600, kMacCharset);
  w32::hooks::Reset();
  EXPECT_EQ(Ascii(small), "keep");
  small.SetFromChars8(bytes.data(), 0, 600, kMacCharset);
  EXPECT_EQ(small.GetLength(), 255);
}

TEST(VStringCharsets, EightBitCharactersAreHandedOutAsUtf16) {
  auto mac = WithUnits(kMacFixedStorage, {173, 'a'});
  EXPECT_EQ(mac->GetCharAt(1), 0x20AC);
  auto win = WithUnits(kWinHandleStorage, {0x80, 'a'});
  EXPECT_EQ(win->GetCharAt(1), 0x20AC);
  // Characters go in and out as UTF-16 whatever the storage: 0xC4 is stored as the Mac byte 0x80,
  // just as the byte 173 is read as 0x20AC.
  mac->SetCharAt(2, 0xC4);
  EXPECT_EQ(Units(*mac), (std::vector<uint16_t>{173, 0x80}));
  win->SetCharAt(2, 0x4E00);  // no Windows byte: nothing stored
  EXPECT_EQ(Units(*win), (std::vector<uint16_t>{0x80, 'a'}));
}

TEST(VStringCharsets, GetPascal8CountsWhatItWrites) {
  struct Case {
    const char* name;
    int32_t kind;
    int32_t length;
    int32_t charset;
    int32_t written;
  };
  // With a limit of 255, text that stays in its own set fills all 255 bytes, while converted text
  // ends at 254. For a UTF-16 string kOwnCharset means Windows, so that case counts as a
  // conversion. Short texts are not affected: 3 characters give 3.
  const Case kCases[] = {
      {"Windows into Windows", kWinHandleStorage, 300, kWindowsCharset, 255},
      {"Windows into Mac", kWinHandleStorage, 300, kMacCharset, 254},
      {"Mac into its own", kMacHandleStorage, 300, kOwnCharset, 255},
      {"UTF-16 into Windows", kUniHandleStorage, 300, kOwnCharset, 254},
      {"short Mac into Windows", kMacFixedStorage, 3, kWindowsCharset, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto text = WithUnits(c.kind, std::vector<uint16_t>(c.length, 'x'));
    // Room for the count byte, 255 characters and two more, so the byte after the longest result
    // can still be checked.
    std::vector<uint8_t> buffer(258, kUntouchedByte);
    text->GetPascal8(buffer.data(), 255, c.charset);
    EXPECT_EQ(buffer[0], c.written);
    EXPECT_EQ(buffer[c.written], 'x');
    // No terminator follows the characters; the count alone gives the length.
    EXPECT_EQ(buffer[c.written + 1], kUntouchedByte);
  }
  // The count must be that of the converted bytes, and the byte must be the Windows one, 0x80 in
  // place of 173.
  auto euro = WithUnits(kMacFixedStorage, {173});
  uint8_t pascal[4] = {};
  euro->GetPascal8(pascal, 255, kWindowsCharset);
  EXPECT_EQ(pascal[0], 1);
  EXPECT_EQ(pascal[1], 0x80);
}

// Every clone owns its characters and carries the null flag; a sized class
// clones to its own class.
TEST(VStringClone, CloneIsAnIndependentCopyOfTheSameClass) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    for (bool null : {false, true}) {
      auto original = Make(kind, "abc");
      if (null) original->SetNull(true);
      std::unique_ptr<VValue> clone(original->Clone());
      auto* text = dynamic_cast<VString*>(clone.get());
      ASSERT_NE(text, nullptr);
      // Comparing the dynamic types catches a sized class that falls back to a more general one,
      // which a check of the text would miss.
      EXPECT_EQ(typeid(*text), typeid(*original));
      EXPECT_EQ(text->IsNull(), null);
      EXPECT_EQ(Ascii(*text), null ? "" : "abc");
      // The original is rewritten after cloning; a clone that shared its storage would now show
      // "xyz".
      PutAscii(*original, "xyz");
      EXPECT_EQ(Ascii(*text), null ? "" : "abc");
    }
  }
}

// A clone of a string over a caller's buffer must outlive the buffer, so it
// takes storage of its own rather than the buffer.
TEST(VStringClone, CloneOverACallersBufferOwnsItsCharacters) {
  struct Case {
    const char* name;
    int32_t length;
    bool handleBased;
  };
  // The lengths lie on either side of 255. 200 characters fit a VUniStr255, while 300 need a
  // handle so that nothing is cut.
  const Case kCases[] = {{"fits 255", 200, false}, {"longer than 255", 300, true}};
  constexpr int32_t kCapacity = 300;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string ascii(c.length, 'q');
    std::unique_ptr<VValue> clone;
    {
      // A buffer holds the length unit, the characters and the terminator, hence the capacity plus
      // 2.
      auto buffer = std::make_unique<char16_t[]>(kCapacity + 2);
      VUniStr over(buffer.get(), kCapacity, true);
      PutAscii(over, ascii);
      clone.reset(over.Clone());
      // Overwriting the buffer before it is freed makes a clone that still points into it fail by
      // its text, not just by reading freed memory.
      std::fill_n(buffer.get(), kCapacity + 2, u'!');
    }  // the buffer is gone
    auto* text = dynamic_cast<VString*>(clone.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetCharset(), kUnicodeCharset);
    EXPECT_EQ(text->IsHandleBased(), c.handleBased);
    if (!c.handleBased) {
      EXPECT_NE(dynamic_cast<VUniStr255*>(text), nullptr);
    }
    EXPECT_EQ(Ascii(*text), ascii);
  }
}

TEST(VStringClone, EightBitCloneOverABufferKeepsItsCharsetAndNullFlag) {
  uint8_t winBuffer[12] = {};
  VWinStr win(winBuffer, 10, true);
  PutAscii(win, "win");
  std::unique_ptr<VValue> winClone(win.Clone());
  // The buffer has a capacity of 10, but the clone is the general fixed string of the same
  // charset, not one of the buffer's size.
  EXPECT_NE(dynamic_cast<VWinStr255*>(winClone.get()), nullptr);

  uint8_t macBuffer[12] = {};
  VMacStr mac(macBuffer, 10, true);
  // The string is empty and null, so the flag is what the clone has to carry over.
  mac.SetNull(true);
  std::unique_ptr<VValue> macClone(mac.Clone());
  ASSERT_NE(dynamic_cast<VMacStr255*>(macClone.get()), nullptr);
  EXPECT_TRUE(macClone->IsNull());
}

TEST(VStringOverBuffer, TakesTheBuffersTextUnlessCleared) {
  // A length byte, the characters and the terminator.
  uint8_t buffer[8] = {3, 'a', 'b', 'c', 0};
  // With false the length byte already in the buffer is taken, 3 here. With true it is set to 0,
  // which empties the text for each string over that buffer.
  VMacStr kept(buffer, 6, false);
  EXPECT_EQ(Ascii(kept), "abc");
  VMacStr cleared(buffer, 6, true);
  EXPECT_EQ(cleared.GetLength(), 0);
  EXPECT_EQ(buffer[0], 0);
  // The two show the same characters: the buffer is the caller's.
  PutAscii(cleared, "xy");
  EXPECT_EQ(Ascii(kept), "xy");
  // The capacity stays the 6 given at construction, whatever the length byte says.
  EXPECT_FALSE(kept.SetLength(7));
}

// A length unit that counts past the capacity is cut to it, so nothing
// reaches past the buffer (each buffer is exactly capacity + 2 units on the
// heap, where the sanitizer sees an overrun).
TEST(VStringOverBuffer, ALengthUnitPastTheCapacityIsCutToIt) {
  // The length unit claims 9 characters where 3 fit. The fourth character place holds '!' instead
  // of a terminator, so trusting the count would read past the 5 units of the buffer.
  constexpr int32_t kCapacity = 3;
  constexpr int32_t kUnits = kCapacity + 2;
  constexpr int32_t kCountedPast = 9;
  auto check = [&](VString& text, int32_t unitSize) {
    EXPECT_EQ(text.GetLength(), kCapacity);
    EXPECT_EQ(text.GetCharAt(kCapacity), u'c');
    EXPECT_EQ(text.GetCharAt(kCountedPast), 0);
    // Sized for the false count of 9, so a write that followed it would end in the wrong place
    // without overrunning this vector. The right result is 3 + 2 = 5 units.
    std::vector<uint8_t> flat((kCountedPast + 2) * unitSize, kUntouchedByte);
    EXPECT_EQ(text.WriteToBuffer(flat.data()) - flat.data(), kUnits * unitSize);
    // Terminate must put the zero after the third character, over the '!', and not at the position
    // the count of 9 would give.
    text.Terminate();
    EXPECT_EQ(Ascii(text), "abc");
  };
  {
    SCOPED_TRACE("VUniStr");
    auto buffer = std::make_unique<char16_t[]>(kUnits);
    const char16_t image[kUnits] = {kCountedPast, u'a', u'b', u'c', u'!'};
    std::copy_n(image, kUnits, buffer.get());
    VUniStr text(buffer.get(), kCapacity, false);
    check(text, 2);
    EXPECT_EQ(buffer[kCapacity + 1], 0);
  }
  {
    SCOPED_TRACE("VMacStr");
    auto buffer = std::make_unique<uint8_t[]>(kUnits);
    const uint8_t image[kUnits] = {kCountedPast, 'a', 'b', 'c', '!'};
    std::copy_n(image, kUnits, buffer.get());
    VMacStr text(buffer.get(), kCapacity, false);
    check(text, 1);
    EXPECT_EQ(buffer[kCapacity + 1], 0);
  }
}

// The sized classes point into themselves: a copy must point into the copy.
template <class T>
class VStringSizedCopy : public ::testing::Test {};

using SizedClasses = ::testing::Types<VUniStr4, VUniStr255, VWinStr8, VWinStr255, VMacStr40,
                                      VMacStr255>;
// The list covers the three charsets, with both a small capacity and 255 for each.
TYPED_TEST_SUITE(VStringSizedCopy, SizedClasses);

TYPED_TEST(VStringSizedCopy, CopyOwnsItsBuffer) {
  // Created on the heap so that it can be deleted while the copy lives on; a pointer still aimed
  // at the original would then reach freed storage.
  auto* original = new TypeParam();
  PutAscii(*original, "abc");
  TypeParam copy(*original);
  PutAscii(copy, "xy");
  EXPECT_EQ(Ascii(*original), "abc");
  PutAscii(*original, "q");
  delete original;  // the copy must not read freed storage
  EXPECT_EQ(Ascii(copy), "xy");
  EXPECT_EQ(UnitAfterText(copy), 0);
}

TYPED_TEST(VStringSizedCopy, AssignmentOwnsItsBufferAndTakesTheNullFlag) {
  auto* original = new TypeParam();
  PutAscii(*original, "abc");
  TypeParam target;
  PutAscii(target, "old");
  target = *original;
  // Writing to the target after the assignment shows that the original is not reached through a
  // shared pointer. The second assignment is then read after the original is deleted, which tests
  // the other direction.
  PutAscii(target, "xy");
  EXPECT_EQ(Ascii(*original), "abc");
  target = *original;
  delete original;
  EXPECT_EQ(Ascii(target), "abc");
  EXPECT_FALSE(target.IsNull());

  // Assignment carries the null flag over and drops the "abc" that the target held.
  TypeParam null;
  null.SetNull(true);
  target = null;
  EXPECT_TRUE(target.IsNull());
  EXPECT_EQ(target.GetLength(), 0);
  // A new copy is not null, like every new string.
  TypeParam copy(null);
  EXPECT_FALSE(copy.IsNull());
}

}  // namespace

}  // namespace vstring_test
