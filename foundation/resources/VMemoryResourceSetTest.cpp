/*
 * Checks VMemoryResourceSet against images built byte by byte from the layout, so that expected
 * images do not come from the set's own writer. Image writes headers and entries in either byte
 * order, and small helpers move such images into memory-manager handles or read resource data back
 * through the set's get, lock and release calls. The tests form four groups over one fixture:
 * reading and rewriting images, choosing ids, the container calls, and string lookup. Many of them
 * call Update, or let the set die in an inner block, before looking at the handle, because the set
 * touches its image only when it writes. The fixture disposes of image handles after the test
 * body, when the sets are gone, and then compares the block heap's use with what it was before.
 */
#include "foundation/resources/VMemoryResourceSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/arrays/VIntegerArray.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/memory/HandleTestSupportPrivate.h"
#include "foundation/memory/VBlockHeap.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/strings/VWinStr.h"
#include "platform/tbport/System.h"
#include "platform/win32/GlobalMemory.h"

namespace vmemory_resource_set_test {

namespace {

// The images below spell out this machine's order as little-endian.
static_assert(std::endian::native == std::endian::little);

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kXPRF = 0x58505246;
constexpr uint32_t kXBAR = 0x58424152;
constexpr uint32_t kTEST = 0x54455354;
// The top bit is set, so a signed comparison would sort this type before the others and an
// unsigned one sorts it last. The ordering tests use it to tell the two apart.
constexpr uint32_t kHighType = 0x80000001;  // above every type when unsigned
constexpr uint32_t kStrList = 0x53545223;   // STR#
constexpr uint32_t kStr = 0x53545220;       // "STR "

constexpr int16_t kBarId = 128;
constexpr int16_t kPrefsId = 5;

// ---------------------------------------------------------------------------
// Images written field by field from the documented layout.

class Image {
 public:
  // The order chosen here holds for every number written later. True gives the images that begin
  // with the bytes VRES, false those that begin with SERV.
  explicit Image(bool bigEndian) : big_(bigEndian) {}

  Image& U8(uint8_t value) {
    bytes_.push_back(value);
    return *this;
  }
  Image& U16(uint16_t value) {
    // For 0x0102 the big-endian branch appends 01 02 and the other appends 02 01.
    return big_ ? U8(value >> 8).U8(value & 0xFF) : U8(value & 0xFF).U8(value >> 8);
  }
  Image& U32(uint32_t value) {
    // Splits the value into halves and leaves the order within each half to U16. 0x01020304
    // becomes 01 02 03 04 when big-endian and 04 03 02 01 otherwise.
    return big_ ? U16(value >> 16).U16(value & 0xFFFF) : U16(value & 0xFFFF).U16(value >> 16);
  }
  /// The text's bytes, then zeros up to width.
  Image& Text(const std::string& text, size_t width) {
    // Text longer than width is cut without notice; width bytes are appended in either case, so
    // the fields that follow keep their offsets.
    for (size_t i = 0; i < width; ++i) U8(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
    return *this;
  }
  // Appends the bytes as they are, whatever the order of this image. Data holding numbers must
  // therefore have been built in that order already.
  Image& Raw(const Bytes& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }

  /// Signature 0x56524553, version 0x30313030, count.
  Image& Header(uint32_t count) { return U32(0x56524553).U32(0x30313030).U32(count); }
  /// Marker, type, name, size, id, reserved 0, data, zero padding.
  Image& Entry(uint32_t type, const std::string& name, int16_t id, const Bytes& data) {
    // The name must have at most 31 characters: the count byte takes the full length, while Text
    // cuts the characters at 31. Padding is counted from the start of the image, which is why
    // entries are appended directly after a 12-byte header and not to a buffer of some other odd
    // length.
    U32(0x8E8EA1A1).U32(type);
    U8(static_cast<uint8_t>(name.size())).Text(name, 31);
    // The casts keep the bit pattern of a negative id, so -3 is stored as 0xFFFD and reads back as
    // -3 through int16_t.
    U32(static_cast<uint32_t>(data.size())).U16(static_cast<uint16_t>(id)).U16(0).Raw(data);
    while (bytes_.size() % 4 != 0) U8(0);
    return *this;
  }

  const Bytes& bytes() const { return bytes_; }

 private:
  bool big_;
  Bytes bytes_;
};

// "XPRF": i32, n:i16 at 4, [i32, i16, i16] x n.
Bytes PrefsData(bool bigEndian) {
  // Each number has bytes that differ from one another, except the count, so a field converted
  // with the wrong width or at the wrong offset gives different bytes. The count of 2 makes a
  // converter step through more than one record.
  return Image(bigEndian)
      .U32(0x01020304)
      .U16(2)
      .U32(0x11121314)
      .U16(0x2122)
      .U16(0x3132)
      .U32(0x41424344)
      .U16(0x5152)
      .U16(0x6162)
      .bytes();
}

// "XBAR": b2, i32 at 2, i32 at 6, t32 at 10, n:i16 at 42, [i32, i16] x n.
Bytes BarData(bool bigEndian) {
  // The two leading bytes put the 32-bit numbers at offsets 2 and 6, off their natural alignment,
  // and the text between the numbers must come through conversion unchanged. Building it in both
  // orders gives the tests the input and the expected result of a conversion.
  return Image(bigEndian)
      .U8('A')
      .U8('B')
      .U32(0x0A0B0C0D)
      .U32(0x1A1B1C1D)
      .Text("Main bar", 32)
      .U16(1)
      .U32(0x2A2B2C2D)
      .U16(0x3A3B)
      .bytes();
}

// Sizes of the two-resource image's parts: header, entry prefix, data.
constexpr size_t kHeaderBytes = 12;
// Marker 4, type 4, name field 32, size 4, id 2 and reserved 2 make 48 bytes before the data.
constexpr size_t kPrefixBytes = 48;
// 2 single bytes, two 4-byte numbers, 32 bytes of text, a 2-byte count and one 6-byte record: 2 +
// 8 + 32 + 2 + 6 = 50. It is no multiple of 4, so the entry needs padding.
constexpr size_t kBarBytes = 50;
// A 4-byte number, a 2-byte count and two records of 8 bytes: 4 + 2 + 16 = 22.
constexpr size_t kPrefsBytes = 22;
// The end of the bar's data, without its padding: 12 + 48 + 50 = 110. An image cut here still
// holds the whole bar.
constexpr size_t kBarEnd = kHeaderBytes + kPrefixBytes + kBarBytes;          // 110
// Entries start on 4-byte boundaries, so the second one begins at 112 and bytes 110 and 111 are
// zero. A change to the size of the bar data changes this padding, too.
constexpr size_t kPrefsStart = kHeaderBytes + kPrefixBytes + kBarBytes + 2;  // padded to 112
// 112 + 48 + 22 = 182, again without padding; the full image is padded to 184 bytes.
constexpr size_t kPrefsEnd = kPrefsStart + kPrefixBytes + kPrefsBytes;       // 182

/// The bar and the preferences, in the order a write puts them.
Bytes TwoResourceImage(bool bigEndian) {
  // XBAR comes first because its type is the smaller number, 0x58424152 against 0x58505246. Tests
  // compare rewritten images with this one byte for byte, so the entries must stay in that order.
  return Image(bigEndian)
      .Header(2)
      .Entry(kXBAR, "Bar", kBarId, BarData(bigEndian))
      .Entry(kXPRF, "Prefs", kPrefsId, PrefsData(bigEndian))
      .bytes();
}

// ---------------------------------------------------------------------------
// Handles and strings.

VMemoryHandle NewHandleWith(const Bytes& bytes) {
  return gMemoryManager->NewHandleFromData(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// The bytes must fit inside the handle: offset plus their count is not checked against its size.
// Writing here goes past the set, which lets a test see whether the set reads its image again or
// uses data it already holds.
void SetHandleBytes(VMemoryHandle handle, size_t offset, const Bytes& bytes) {
  auto* data = static_cast<uint8_t*>(gMemoryManager->LockHandle(handle));
  std::copy(bytes.begin(), bytes.end(), data + offset);
  gMemoryManager->UnlockHandle(handle);
}

// Copies the data out between lock and unlock, so the result stays valid after the resource is
// released or removed. A null lock, as for a handle the set no longer holds, gives an empty result
// and needs no unlock.
Bytes ResourceBytes(VResourceFile& set, ResHandle resource) {
  const int32_t size = set.GetDataSize(resource);
  const auto* data = static_cast<const uint8_t*>(set.LockData(resource));
  if (!data) return {};
  Bytes bytes(data, data + size);
  set.UnlockData(resource);
  return bytes;
}

// Takes one use and gives it back, so the count of uses is the same afterwards and unchanged data
// leaves memory again. An absent resource and one without data both give an empty result; tests
// that must tell them apart ask HasResource.
Bytes LoadedBytes(VResourceFile& set, uint32_t type, int16_t id) {
  const ResHandle resource = set.GetResource(type, id, nullptr);
  if (resource == kNoResHandle) return {};
  Bytes bytes = ResourceBytes(set, resource);
  set.ReleaseResourceHandle(resource);
  return bytes;
}

// Brings strings of any storage kind to one charset so that they compare with plain literals. The
// 300-byte buffer has room for 255 single-byte characters and the terminator.
std::string Text(VString& string) {
  char buffer[300];
  string.GetCString8(buffer, sizeof buffer, kWindowsCharset);
  return buffer;
}

// The set takes names as VString&, which does not bind to a temporary. Wrapping the string lets a
// test declare a filled, named object in one step.
struct Name {
  explicit Name(const std::string& text) { string.SetFromWinCString(text.c_str()); }
  VWinStr255 string;
};

// Reads into a Unicode string on purpose, so the name crosses from the set's charset to another
// before the comparison.
std::string ResourceName(VResourceFile& set, uint32_t type, int16_t id) {
  VUniStr255 name;
  set.GetResourceName(name, type, id);
  return Text(name);
}

/// A count byte and the text.
Bytes Pascal(const std::string& text) {
  Bytes bytes(text.size() + 1);
  bytes[0] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), bytes.begin() + 1);
  return bytes;
}

// The random draws restart with every test. Entries and tree nodes live in
// the block heap, which frees whatever is left at shut-down: a set that
// forgets one shows here.
class VMemoryResourceSetTest : public ::testing::Test {
 protected:
  // Both steps belong before any set exists: the seed makes the ids that UniqueId draws the same
  // from run to run, and the byte count taken here is the level that TearDown expects to find
  // again.
  void SetUp() override {
    tbport::hooks::SetRandomSeed(1);
    heapBytes_ = gBlockHeap->GetUsedBytes();
  }
  void TearDown() override {
    // Failing allocations are switched off first, because a test that stops at a failed ASSERT may
    // have left them on.
    w32::hooks::FailAllocations(0);
    // By now the test body has ended and its sets are destroyed. The order matters: a set with
    // pending changes writes its image from the destructor and needs the handle until then.
    for (VMemoryHandle handle : handles_) gMemoryManager->DisposeHandle(handle);
    EXPECT_EQ(gBlockHeap->GetUsedBytes(), heapBytes_) << "blocks left in the heap";
  }

  /// A handle holding the bytes, disposed of after the test.
  VMemoryHandle Keep(VMemoryHandle handle) {
    // A handle passed here must not be disposed of by the test as well, or TearDown would dispose
    // of it a second time.
    handles_.push_back(handle);
    return handle;
  }
  VMemoryHandle HandleWith(const Bytes& bytes) { return Keep(NewHandleWith(bytes)); }

  /// An empty set over a fresh handle.
  std::unique_ptr<VMemoryResourceSet> NewEmptySet(VMemoryHandle* image = nullptr) {
    // The set does not own its image handle, so the fixture keeps it. The caller can ask for the
    // handle through the optional argument when it wants to look at the written bytes.
    const VMemoryHandle handle = Keep(gMemoryManager->NewEmptyHandle());
    if (image) *image = handle;
    return std::make_unique<VMemoryResourceSet>(handle, true);
  }

 private:
  std::vector<VMemoryHandle> handles_;
  int32_t heapBytes_ = 0;
};

using VMemoryResourceSetImageTest = VMemoryResourceSetTest;
using VMemoryResourceSetIdTest = VMemoryResourceSetTest;
using VMemoryResourceSetContainerTest = VMemoryResourceSetTest;
using VMemoryResourceSetTextTest = VMemoryResourceSetTest;

// ---------------------------------------------------------------------------
// The image.

TEST_F(VMemoryResourceSetImageTest, EmptySetWrittenAtOnceIsTheBareHeader) {
  // Update answers 0 both after a write and when there is nothing to write, so the status alone
  // would not show that a newly created set counts as changed. The 12 bytes in the handle, which
  // was empty before, do show it.
  VMemoryHandle image = 0;
  auto set = NewEmptySet(&image);
  ASSERT_TRUE(set->IsOpen());
  EXPECT_EQ(set->Update(), 0);
  const Bytes expected{'S', 'E', 'R', 'V', '0', '0', '1', '0', 0, 0, 0, 0};
  EXPECT_EQ(HandleBytes(image), expected);
}

// Compares against literal bytes instead of the Image helper, so a mistake in the helper could not
// hide one in the writer. The expected image has 64 bytes: a 12-byte header, 48 bytes of marker
// and entry header, 3 bytes of data and 1 of padding.
TEST_F(VMemoryResourceSetImageTest, EntryLayoutIsByteExact) {
  // Type "TEST" reads backwards in a little-endian image; the name's tail
  // and the padding are zero.
  Bytes expected{
      'S',  'E',  'R',  'V',  '0', '0', '1', '0', 1, 0, 0, 0,  // header, count 1
      0xA1, 0xA1, 0x8E, 0x8E,                                // marker
      'T',  'S',  'E',  'T',                                 // type
      2,    'a',  'b',                                       // name, then zeros
  };
  // 23 bytes are listed so far; growing to 52 fills the rest of the 32-byte name field with zeros,
  // and the size field follows.
  expected.resize(12 + 40, 0);  // the name field ends 40 bytes into the entry
  const Bytes tail{
      3, 0, 0, 0,  // size
      0x02, 0x01,  // id
      0, 0,        // reserved
      7, 8, 9, 0,  // data, padding
  };
  expected.insert(expected.end(), tail.begin(), tail.end());

  VMemoryHandle image = 0;
  auto set = NewEmptySet(&image);
  Name name("ab");
  const Bytes data{7, 8, 9};
  ASSERT_EQ(set->AddResource(kTEST, 0x0102, &name.string, data.data(), 3), 0x0102);
  ASSERT_EQ(set->Update(), 0);
  EXPECT_EQ(HandleBytes(image), expected);

  // The same literal bytes go back through the reading constructor, which ties reader and writer
  // to one layout.
  VMemoryResourceSet reread(expected.data(), static_cast<int32_t>(expected.size()));
  EXPECT_EQ(LoadedBytes(reread, kTEST, 0x0102), data);
  EXPECT_EQ(ResourceName(reread, kTEST, 0x0102), "ab");
}

// Covers both ways data reaches the new image. A loaded resource has gone through its own handle,
// and one never asked for goes from the old image to the new during Update, where it must be
// converted as well. All four cases must end in the same bytes.
TEST_F(VMemoryResourceSetImageTest, ReadsEitherByteOrderAndWritesThisMachines) {
  struct Case {
    const char* label;
    bool bigEndian;
    bool loadFirst;  // else the data goes from the old image to the new one
  };
  const Case kCases[] = {
      {"SERV, loaded", false, true},
      {"SERV, not loaded", false, false},
      {"VRES, loaded", true, true},
      {"VRES, not loaded", true, false},
  };
  const Bytes native = TwoResourceImage(false);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    const VMemoryHandle image = HandleWith(TwoResourceImage(c.bigEndian));
    VMemoryResourceSet set(image, false);
    ASSERT_TRUE(set.IsOpen());
    EXPECT_EQ(set.CountResources(kXPRF), 1);
    EXPECT_EQ(set.CountResources(kXBAR), 1);
    EXPECT_EQ(set.GetResourceSize(kXBAR, kBarId), static_cast<int32_t>(kBarBytes));
    EXPECT_EQ(ResourceName(set, kXPRF, kPrefsId), "Prefs");
    // Loading before the write also checks that data already converted once is not converted a
    // second time when the image is rebuilt.
    if (c.loadFirst) {
      EXPECT_EQ(LoadedBytes(set, kXPRF, kPrefsId), PrefsData(false));
      EXPECT_EQ(LoadedBytes(set, kXBAR, kBarId), BarData(false));
    }
    ASSERT_EQ(set.Update(), 0);
    EXPECT_EQ(HandleBytes(image), native);
    // Converted once: the rebuilt image is native, so nothing converts again.
    EXPECT_EQ(LoadedBytes(set, kXPRF, kPrefsId), PrefsData(false));
  }
}

// The swap procedure is a plain function without a context argument, so its answer and its log of
// calls have to be globals. Each case resets both before it creates a set.
bool gOwnProcAnswer = false;
std::vector<uint32_t> gOwnProcCalls;  // direction, type, size per call

// Logs the call and leaves the data alone. When it answers true, the set takes the data as
// converted although no byte moved, and that makes the effect of the answer visible in the result.
bool OwnSwapProc(uint32_t direction, uint32_t type, int32_t size, void*) {
  gOwnProcCalls.insert(gOwnProcCalls.end(), {direction, type, static_cast<uint32_t>(size)});
  return gOwnProcAnswer;
}

TEST_F(VMemoryResourceSetImageTest, OwnSwapProcGoesFirstAndSwapRsrcProcWhenItDeclines) {
  struct Case {
    bool answer;
    Bytes expected;
  };
  const Case kCases[] = {
      {true, PrefsData(true)},  // the own procedure said it converted
      {false, PrefsData(false)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.answer);
    gOwnProcAnswer = c.answer;
    gOwnProcCalls.clear();
    const VMemoryHandle image = HandleWith(TwoResourceImage(true));
    VMemoryResourceSet set(image, false);
    set.SetSwapProc(OwnSwapProc);
    EXPECT_EQ(LoadedBytes(set, kXPRF, kPrefsId), c.expected);
    // Exactly one call with direction 1 is expected up to this point. The check comes before the
    // set dies, since the rewrite in the destructor may convert data and call the procedure again.
    const std::vector<uint32_t> expectedCalls{1, kXPRF, static_cast<uint32_t>(kPrefsBytes)};
    EXPECT_EQ(gOwnProcCalls, expectedCalls);
  }
}

// The header's count limits the steps of the reader, and a word that is no marker costs one step
// just as an entry does. With 3 garbage words a count of 5 reaches the second entry (1 + 3 + 1),
// while a count of 4 is used up just before it. The count is therefore no reliable number of
// resources.
TEST_F(VMemoryResourceSetImageTest, GarbageWordsBetweenEntriesUseUpTheCount) {
  struct Case {
    int32_t garbageWords;
    uint32_t count;
    bool secondRead;
  };
  const Case kCases[] = {
      {0, 2, true}, {1, 3, true}, {1, 2, false}, {3, 5, true}, {3, 4, false}, {0, 1, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.garbageWords << " words, count " << c.count);
    Image image(false);
    image.Header(c.count).Entry(kXBAR, "Bar", kBarId, BarData(false));
    for (int32_t i = 0; i < c.garbageWords; ++i) image.U32(0x12345678);
    image.Entry(kXPRF, "Prefs", kPrefsId, PrefsData(false));
    VMemoryResourceSet set(image.bytes().data(), static_cast<int32_t>(image.bytes().size()));
    EXPECT_TRUE(set.HasResource(kXBAR, kBarId));
    EXPECT_EQ(set.HasResource(kXPRF, kPrefsId), c.secondRead);
  }
}

TEST_F(VMemoryResourceSetImageTest, DestroyingASetReadWithEntriesRewritesTheImage) {
  // Nothing is changed through the set; the garbage word still goes.
  const Bytes clean = TwoResourceImage(false);
  // The count is 3 for two entries because the garbage word takes one; with 2 the preferences
  // would not be read and would be missing from the rewritten image.
  const Bytes withGarbage = Image(false)
                                .Header(3)
                                .Entry(kXBAR, "Bar", kBarId, BarData(false))
                                .U32(0xDEADBEEF)
                                .Entry(kXPRF, "Prefs", kPrefsId, PrefsData(false))
                                .bytes();
  const VMemoryHandle image = HandleWith(withGarbage);
  { VMemoryResourceSet set(image, false); }
  EXPECT_EQ(HandleBytes(image), clean);
}

// Tries every length from 0 to 183 in both orders. The set opens from 12 bytes on, the bar appears
// at 110 and the preferences at 182, so a last entry without its padding still counts as whole.
TEST_F(VMemoryResourceSetImageTest, ImageCutAnywhereKeepsWhatLiesWhollyInside) {
  // Each cut is read from a block of exactly that size, so the sanitizer
  // sees any read past the end.
  for (const bool bigEndian : {false, true}) {
    const Bytes whole = TwoResourceImage(bigEndian);
    for (size_t cut = 0; cut < whole.size(); ++cut) {
      SCOPED_TRACE(testing::Message() << (bigEndian ? "VRES" : "SERV") << " cut at " << cut);
      // An allocation of exactly cut bytes, not a pointer into the whole image, puts the end of
      // the block where the image ends. Length 0 still gives a pointer that is not null.
      auto exact = std::make_unique<uint8_t[]>(cut);
      std::copy(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut), exact.get());
      VMemoryResourceSet set(exact.get(), static_cast<int32_t>(cut));
      ASSERT_EQ(set.IsOpen(), cut >= kHeaderBytes);
      EXPECT_EQ(set.HasResource(kXBAR, kBarId), cut >= kBarEnd);
      EXPECT_EQ(set.HasResource(kXPRF, kPrefsId), cut >= kPrefsEnd);
      if (cut >= kBarEnd) {
        EXPECT_EQ(LoadedBytes(set, kXBAR, kBarId), BarData(false));
      }
    }
  }
}

TEST_F(VMemoryResourceSetImageTest, TruncatedImageInAHandleIsRewrittenWithWhatWasRead) {
  Bytes cut = TwoResourceImage(true);
  // Drops the 2 bytes of padding and the last byte of the preferences' data, leaving 181 bytes.
  // One missing byte is enough to lose the whole entry.
  cut.resize(kPrefsEnd - 1);
  const VMemoryHandle image = HandleWith(cut);
  { VMemoryResourceSet set(image, false); }
  // The rewrite makes the loss permanent: the count falls to 1, the bytes of the partial entry are
  // gone, and the bar comes out in this machine's order although the input was big-endian.
  const Bytes expected = Image(false).Header(1).Entry(kXBAR, "Bar", kBarId, BarData(false)).bytes();
  EXPECT_EQ(HandleBytes(image), expected);
}

TEST_F(VMemoryResourceSetImageTest, HostileSizesAreRefusedWithoutReadingOrAllocating) {
  struct Case {
    const char* label;
    uint32_t size;
  };
  const Case kCases[] = {
      {"largest size", 0x7FFFFFFF},
      {"negative size", 0xFFFFFFFF},
      {"most negative size", 0x80000000},
      {"one byte more than the image holds", static_cast<uint32_t>(kPrefsBytes + 1)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    Bytes bytes = Image(false)
                      .Header(2)
                      .Entry(kXBAR, "Bar", kBarId, BarData(false))
                      .Entry(kXPRF, "Prefs", kPrefsId, PrefsData(false))
                      .bytes();
    bytes.resize(kPrefsEnd);  // no padding after the last entry
    const Bytes size = Image(false).U32(c.size).bytes();
    std::copy(size.begin(), size.end(), bytes.begin() + kPrefsStart + 44);
    const uint64_t attempts = w32::hooks::AllocationAttempts();
    VMemoryResourceSet set(bytes.data(), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(w32::hooks::AllocationAttempts(), attempts);
    EXPECT_TRUE(set.IsOpen());
    EXPECT_TRUE(set.HasResource(kXBAR, kBarId));
    EXPECT_FALSE(set.HasResource(kXPRF, kPrefsId));
    EXPECT_EQ(set.GetResource(kXPRF, kPrefsId, nullptr), kNoResHandle);
  }
}

TEST_F(VMemoryResourceSetImageTest, NameCountByteBeyondTheFieldIsCut) {
  Bytes bytes = Image(false).Header(1).Entry(kXPRF, std::string(31, 'n'), 9, {1, 2}).bytes();
  // Offset 20 is the count byte of the name: 12 bytes of header, then 4 of marker and 4 of type.
  // The field has room for 31 characters, so a count of 200 must not make the reader run on into
  // the size, the id and the data.
  bytes[kHeaderBytes + 8] = 200;
  VMemoryResourceSet set(bytes.data(), static_cast<int32_t>(bytes.size()));
  EXPECT_EQ(ResourceName(set, kXPRF, 9), std::string(31, 'n'));
  EXPECT_EQ(LoadedBytes(set, kXPRF, 9), (Bytes{1, 2}));
}

TEST_F(VMemoryResourceSetImageTest, DuplicateTypeAndIdKeepsTheFirst) {
  const Bytes bytes =
      Image(false).Header(2).Entry(kXPRF, "First", 9, {1}).Entry(kXPRF, "Second", 9, {2}).bytes();
  const VMemoryHandle image = HandleWith(bytes);
  {
    VMemoryResourceSet set(image, false);
    // The second entry is dropped while reading and does not get a fresh id, unlike a resource
    // added under a used id. The rewritten image below then holds one entry.
    EXPECT_EQ(set.CountResources(kXPRF), 1);
    EXPECT_EQ(LoadedBytes(set, kXPRF, 9), Bytes{1});
  }
  EXPECT_EQ(HandleBytes(image), Image(false).Header(1).Entry(kXPRF, "First", 9, {1}).bytes());
}

// A set that did not open must leave the handle's bytes alone, even when it is destroyed, since
// they may be something other than a resource image. Calls on it give fixed answers: 400 from
// Update, no id from AddResource, and 0 from UniqueId and GetResourceId.
TEST_F(VMemoryResourceSetImageTest, NoImageOrAnUnknownSignatureLeavesTheSetClosed) {
  struct Case {
    const char* label;
    Bytes bytes;
  };
  const Case kCases[] = {
      {"unknown signature", {'S', 'E', 'R', 'X', '0', '0', '1', '0', 0, 0, 0, 0}},
      {"shorter than the header", {'S', 'E', 'R', 'V', '0', '0', '1', '0', 0, 0, 0}},
      {"empty", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    const VMemoryHandle image = HandleWith(c.bytes);
    {
      VMemoryResourceSet set(image, false);
      EXPECT_FALSE(set.IsOpen());
      EXPECT_EQ(set.Update(), kResourceSetInvalid);
      EXPECT_EQ(set.AddResource(kXPRF, 1, nullptr, nullptr, 0), kNoResourceId);
      EXPECT_EQ(set.UniqueId(kXPRF), 0);
      EXPECT_EQ(set.GetResourceId(kNoResHandle), 0);
    }
    EXPECT_EQ(HandleBytes(image), c.bytes);
  }
  // Without a handle there is nowhere to write, so asking to create the set does not open it
  // either.
  for (const bool create : {false, true}) {
    VMemoryResourceSet none(VMemoryHandle{0}, create);
    EXPECT_FALSE(none.IsOpen());
  }
}

TEST_F(VMemoryResourceSetImageTest, WriteOrdersTypesUnsignedAndIdsSigned) {
  VMemoryHandle image = 0;
  auto set = NewEmptySet(&image);
  struct Added {
    uint32_t type;
    int16_t id;
  };
  // Added out of order on purpose. Types compare as unsigned, which puts kHighType last, and ids
  // as signed, which puts -3 before 7; the opposite reading would swap them in either case.
  const Added kAdded[] = {{kXPRF, 7}, {kHighType, 1}, {kXPRF, -3}, {kXBAR, 2}, {kXPRF, 100}};
  for (const Added& a : kAdded) {
    const Bytes data{static_cast<uint8_t>(a.id)};
    ASSERT_EQ(set->AddResource(a.type, a.id, nullptr, data.data(), 1), a.id);
  }
  ASSERT_EQ(set->Update(), 0);
  const Bytes expected = Image(false)
                             .Header(5)
                             .Entry(kXBAR, "", 2, {2})
                             .Entry(kXPRF, "", -3, {static_cast<uint8_t>(-3)})
                             .Entry(kXPRF, "", 7, {7})
                             .Entry(kXPRF, "", 100, {100})
                             .Entry(kHighType, "", 1, {1})
                             .bytes();
  EXPECT_EQ(HandleBytes(image), expected);
}

// Lets Update fail at its first allocation, then at its second, and so on until it succeeds, so
// each allocation a write makes is refused once. After each failure the image must be unchanged,
// and the set must keep what it needs for the next attempt.
TEST_F(VMemoryResourceSetImageTest, FailedWriteLeavesTheImageAsItWas) {
  const Bytes original = TwoResourceImage(true);
  const VMemoryHandle image = HandleWith(original);
  VMemoryResourceSet set(image, false);
  const Bytes data{1, 2, 3, 4, 5};
  ASSERT_NE(set.AddResource(kTEST, 3, nullptr, data.data(), 5), kNoResourceId);
  int32_t status = kResourceSetOutOfMemory;
  int32_t nth = 1;
  // The limit of 20 ends the loop when Update never succeeds; the check of the status after the
  // loop then fails the test.
  for (; nth < 20 && status != 0; ++nth) {
    SCOPED_TRACE(testing::Message() << "allocations fail from the " << nth << "th");
    w32::hooks::FailAllocations(nth, -1);
    status = set.Update();
    // Switched off before the image is compared, so that only Update runs under failing
    // allocations.
    w32::hooks::FailAllocations(0);
    // Leaves before nth is counted up, so nth is the number of the attempt that succeeded. The
    // check that it is above 1 proves that at least one allocation was refused.
    if (status == 0) break;
    EXPECT_EQ(status, kResourceSetOutOfMemory);
    EXPECT_EQ(HandleBytes(image), original);
  }
  ASSERT_EQ(status, 0);
  EXPECT_GT(nth, 1);
  const Bytes expected = Image(false)
                             .Header(3)
                             .Entry(kTEST, "", 3, data)
                             .Entry(kXBAR, "Bar", kBarId, BarData(false))
                             .Entry(kXPRF, "Prefs", kPrefsId, PrefsData(false))
                             .bytes();
  EXPECT_EQ(HandleBytes(image), expected);
}

TEST_F(VMemoryResourceSetImageTest, ImageShrunkBehindTheSetIsNotReadPastItsEnd) {
  const VMemoryHandle image = HandleWith(TwoResourceImage(false));
  VMemoryResourceSet set(image, false);
  // Cuts the handle to 112 bytes after the set has parsed it: the bar is still whole, but the
  // preferences the set knows of now lie past the end. The bounds must therefore be checked again
  // at each use and not only while reading.
  ASSERT_TRUE(gMemoryManager->SetHandleSize(image, kPrefsStart));
  EXPECT_EQ(set.GetResource(kXPRF, kPrefsId, nullptr), kNoResHandle);
  EXPECT_EQ(LoadedBytes(set, kXBAR, kBarId), BarData(false));
  // Writing would lose the preferences, so Update refuses with 400 and leaves the shortened handle
  // as it is.
  EXPECT_EQ(set.Update(), kResourceSetInvalid);
  EXPECT_EQ(gMemoryManager->GetHandleSize(image), kPrefsStart);
}

// ---------------------------------------------------------------------------
// Ids.

TEST_F(VMemoryResourceSetIdTest, FirstIdOfAnEmptySetIsOneAndUsedIdsGetFreshOnes) {
  auto set = NewEmptySet();
  EXPECT_EQ(set->UniqueId(kXPRF), 1);
  ASSERT_EQ(set->AddResource(kXPRF, kNoResourceId, nullptr, nullptr, 0), 1);
  std::vector<int16_t> ids{1};
  for (int32_t i = 0; i < 20; ++i) {
    // Id 1 is taken after the first add, so each of these calls asks for a used id and gets a
    // fresh one instead of failing or replacing the resource. Callers must use the id that comes
    // back, not the one they asked for.
    const int16_t id = set->AddResource(kXPRF, 1, nullptr, nullptr, 0);
    EXPECT_GE(id, 1);
    EXPECT_LE(id, 31999);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0) << id;
    ids.push_back(id);
  }
  EXPECT_EQ(set->CountResources(kXPRF), 21);
}

// With 31999 ids in use a random draw alone could never end, so this shows that the search notices
// when nothing is free. Adding fails both for -1 and for the used id 77, which would need a fresh
// id as well.
TEST_F(VMemoryResourceSetIdTest, UniqueIdEndsWhenEveryIdIsTaken) {
  // Ids 1 to 31999 in a shuffled order, so that the trees stay shallow.
  std::vector<int16_t> ids;
  for (int32_t id = 1; id <= 31999; ++id) ids.push_back(static_cast<int16_t>(id));
  std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
  Image bytes(false);
  bytes.Header(static_cast<uint32_t>(ids.size()));
  for (int16_t id : ids) bytes.Entry(kXPRF, "", id, {});
  const VMemoryHandle image = HandleWith(bytes.bytes());
  VMemoryResourceSet set(image, false);
  ASSERT_EQ(set.CountResources(kXPRF), 31999);

  EXPECT_EQ(set.UniqueId(kXPRF), kNoResourceId);
  EXPECT_EQ(set.AddResource(kXPRF, kNoResourceId, nullptr, nullptr, 0), kNoResourceId);
  EXPECT_EQ(set.AddResource(kXPRF, 77, nullptr, nullptr, 0), kNoResourceId);
  EXPECT_EQ(set.CountResources(kXPRF), 31999);
  // Ids are counted per type, so a type that is still absent has its whole range free.
  const int16_t other = set.UniqueId(kXBAR);
  EXPECT_GE(other, 1);
  EXPECT_LE(other, 31999);

  // With one free id left the answer no longer depends on the random draw: it has to be 12345.
  ASSERT_TRUE(set.RemoveResource(kXPRF, 12345));
  EXPECT_EQ(set.UniqueId(kXPRF), 12345);
  EXPECT_EQ(set.AddResource(kXPRF, kNoResourceId, nullptr, nullptr, 0), 12345);
}

// ---------------------------------------------------------------------------
// The container.

TEST_F(VMemoryResourceSetContainerTest, AddGetReplaceAndRemoveById) {
  auto set = NewEmptySet();
  const Bytes first{1, 2, 3};
  ASSERT_EQ(set->AddResource(kTEST, 40, nullptr, first.data(), 3), 40);
  // Holds a use and does not release it, so that the removal below happens while the resource is
  // in use.
  const ResHandle resource = set->GetResource(kTEST, 40, nullptr);
  ASSERT_NE(resource, kNoResHandle);
  EXPECT_EQ(ResourceBytes(*set, resource), first);
  EXPECT_EQ(set->GetResourceId(resource), 40);
  EXPECT_EQ(set->GetResourceSize(kTEST, 40), 3);
  EXPECT_TRUE(set->HasResource(kTEST, 40));
  EXPECT_EQ(set->GetResource(kTEST, 41, nullptr), kNoResHandle);
  EXPECT_EQ(set->GetResourceSize(kTEST, 41), 0);

  // Replacing is removing and adding under the same id.
  ASSERT_TRUE(set->RemoveResource(kTEST, 40));
  EXPECT_FALSE(set->RemoveResource(kTEST, 40));
  // Removing a resource disposes of its handle even when a caller still holds it. From then on the
  // set treats that value as unknown, answering null and -1.
  EXPECT_EQ(set->LockData(resource), nullptr);
  EXPECT_EQ(set->GetResourceId(resource), kNoResourceId);
  const Bytes second{9, 8};
  ASSERT_EQ(set->AddResource(kTEST, 40, nullptr, second.data(), 2), 40);
  EXPECT_EQ(LoadedBytes(*set, kTEST, 40), second);

  // Without data the bytes are zero.
  const int16_t blank = set->AddResource(kTEST, 41, nullptr, nullptr, 4);
  EXPECT_EQ(LoadedBytes(*set, kTEST, blank), (Bytes{0, 0, 0, 0}));
  // A negative length is refused before anything is added, even though there is no data to copy.
  EXPECT_EQ(set->AddResource(kTEST, 42, nullptr, nullptr, -1), kNoResourceId);

  const ResHandle held = set->GetResource(kTEST, 41, nullptr);
  EXPECT_TRUE(set->RemoveResourceHandle(held));
  EXPECT_FALSE(set->HasResource(kTEST, 41));
  EXPECT_FALSE(set->RemoveResourceHandle(held));
}

TEST_F(VMemoryResourceSetContainerTest, NamesAreCutTo31AndFoundWithoutRegardToCase) {
  auto set = NewEmptySet();
  const std::string longName(40, 'L');
  // The names are chosen to collide with ids: 130 is the id of "Main", while "0130" is a name in
  // its own right.
  Name dock("Dock"), tall(longName), main("Main"), digits("0130");
  ASSERT_EQ(set->AddResource(kXPRF, 5, &dock.string, nullptr, 0), 5);
  ASSERT_EQ(set->AddResource(kXPRF, 6, &tall.string, nullptr, 0), 6);
  ASSERT_EQ(set->AddResource(kXPRF, 130, &main.string, nullptr, 0), 130);
  ASSERT_EQ(set->AddResource(kXPRF, 7, &digits.string, nullptr, 0), 7);
  EXPECT_EQ(ResourceName(*set, kXPRF, 6), std::string(31, 'L'));

  struct Case {
    const char* name;
    int16_t id;
  };
  const Case kCases[] = {{"Dock", 5}, {"dOCK", 5}, {"Doc", -1}, {"Main", 130}, {"", -1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Name name(c.name);
    EXPECT_EQ(set->IdFromName(kXPRF, name.string), c.id);
    EXPECT_EQ(set->IdFromCName(kXPRF, c.name), c.id);
    EXPECT_EQ(set->IdFromPascalName(kXPRF, Pascal(c.name).data()), c.id);
    EXPECT_EQ(set->IdFromName(kXBAR, name.string), kNoResourceId);
    // These uses are not given back; the set disposes of the handles when it dies.
    const ResHandle byCName = set->GetResourceByCName(kXPRF, c.name, nullptr);
    EXPECT_EQ(byCName == kNoResHandle ? kNoResourceId : set->GetResourceId(byCName), c.id);
  }
  Name cut(std::string(31, 'L'));
  EXPECT_EQ(set->IdFromName(kXPRF, cut.string), 6);

  // A plainly written number is an id; "0130" is a name.
  struct NumericCase {
    const char* name;
    int16_t id;
  };
  const NumericCase kNumeric[] = {{"130", 130}, {"0130", 7}, {"Main", 130}, {"5", 5}};
  for (const NumericCase& c : kNumeric) {
    SCOPED_TRACE(c.name);
    Name name(c.name);
    // Starts as true so that the check below shows the call itself set it to false.
    bool flag = true;
    const ResHandle resource = set->GetResourceByName(kXPRF, name.string, &flag);
    EXPECT_FALSE(flag);
    EXPECT_EQ(set->GetResourceId(resource), c.id);
  }

  Name renamed("Renamed");
  set->SetResourceInfo(kXPRF, 5, renamed.string);
  EXPECT_EQ(ResourceName(*set, kXPRF, 5), "Renamed");
  // Differs from the stored name in case only, so removal by name follows the same comparison as
  // the lookups.
  Name gone("renamed");
  EXPECT_TRUE(set->RemoveNamedResource(kXPRF, gone.string));
  EXPECT_FALSE(set->HasResource(kXPRF, 5));
  EXPECT_FALSE(set->RemoveNamedResource(kXPRF, gone.string));
}

TEST_F(VMemoryResourceSetContainerTest, IndexesRunOverIdsInSignedOrder) {
  auto set = NewEmptySet();
  for (const int16_t id : {3, -5, 100, -200}) {
    ASSERT_EQ(set->AddResource(kXPRF, id, nullptr, nullptr, 0), id);
  }
  struct Case {
    int16_t index;
    int16_t id;
  };
  // Indexes start at 1. For the four ids -200, -5, 3 and 100, index 1 gives -200 and index 4 gives
  // 100; 0, 5 and -1 lie outside and give no resource.
  const Case kCases[] = {{1, -200}, {2, -5}, {3, 3}, {4, 100}, {0, -1}, {5, -1}, {-1, -1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(set->GetIdByIndex(kXPRF, c.index), c.id);
    const ResHandle resource = set->GetIndexedResource(kXPRF, c.index, nullptr);
    EXPECT_EQ(resource == kNoResHandle ? kNoResourceId : set->GetResourceId(resource), c.id);
  }
  EXPECT_EQ(set->GetIdByIndex(kXBAR, 1), kNoResourceId);
}

TEST_F(VMemoryResourceSetContainerTest, ListsTypesIdsAndNamesInOrder) {
  auto set = NewEmptySet();
  EXPECT_EQ(set->GetResourceTypes(), nullptr);
  Name high("High"), minus("Minus"), plus("Plus"), bar("Bar");
  ASSERT_EQ(set->AddResource(kHighType, 1, &high.string, nullptr, 0), 1);
  ASSERT_EQ(set->AddResource(kXPRF, 9, &plus.string, nullptr, 0), 9);
  ASSERT_EQ(set->AddResource(kXPRF, -4, &minus.string, nullptr, 0), -4);
  ASSERT_EQ(set->AddResource(kXBAR, 2, &bar.string, nullptr, 0), 2);

  std::unique_ptr<VLongArray> types(set->GetResourceTypes());
  ASSERT_NE(types, nullptr);
  ASSERT_EQ(types->Count(), 3);
  // The array hands back signed numbers, so the casts restore the unsigned types. Elements count
  // from 1, and kHighType comes last although it is negative as a signed number.
  EXPECT_EQ(static_cast<uint32_t>(types->GetLong(1)), kXBAR);
  EXPECT_EQ(static_cast<uint32_t>(types->GetLong(2)), kXPRF);
  EXPECT_EQ(static_cast<uint32_t>(types->GetLong(3)), kHighType);

  std::unique_ptr<VIntegerArray> ids(set->GetResourceIds(kXPRF));
  ASSERT_NE(ids, nullptr);
  ASSERT_EQ(ids->Count(), 2);
  EXPECT_EQ(ids->GetShort(1), -4);
  EXPECT_EQ(ids->GetShort(2), 9);

  // Names follow the order of the ids, not of the alphabet or of adding: "Minus" belongs to -4 and
  // "Plus" to 9. The same position in the id array and the name array therefore means the same
  // resource.
  std::unique_ptr<VTextArray> names(set->GetResourceNames(kXPRF));
  ASSERT_NE(names, nullptr);
  ASSERT_EQ(names->Count(), 2);
  EXPECT_EQ(Text(*names->ElementAt(1)), "Minus");
  EXPECT_EQ(Text(*names->ElementAt(2)), "Plus");
  EXPECT_EQ(names->ElementAt(1)->GetStorageKind(), kMacFixedStorage);

  EXPECT_EQ(set->GetResourceIds(kTEST), nullptr);
  EXPECT_EQ(set->GetResourceNames(kTEST), nullptr);
}

TEST_F(VMemoryResourceSetContainerTest, RemovingAnyNodeKeepsTheRestInOrder) {
  // A tree with nodes of none, one and two children; each removal order
  // takes them out in a different shape.
  const std::vector<int16_t> inserted{50, 30, 70, 20, 40, 60, 80, 35, 45, 65};
  // The first order starts with an inner node that has two children, the second with the root. The
  // third takes each node only after the nodes below it, so it removes leaves throughout.
  const std::vector<std::vector<int16_t>> kOrders{
      {30, 50, 70, 20, 40, 60, 80, 35, 45, 65},
      {50, 70, 60, 65, 30, 40, 45, 35, 80, 20},
      {20, 35, 45, 65, 80, 40, 60, 30, 70, 50},
  };
  for (const auto& order : kOrders) {
    SCOPED_TRACE(testing::Message() << "first removal " << order.front());
    auto set = NewEmptySet();
    for (const int16_t id : inserted) {
      ASSERT_EQ(set->AddResource(kXPRF, id, nullptr, nullptr, 0), id);
    }
    std::vector<int16_t> left = inserted;
    // Everything is checked after each single removal, since a lost or misplaced subtree could go
    // unnoticed if only the final, empty state were compared.
    for (const int16_t id : order) {
      ASSERT_TRUE(set->RemoveResource(kXPRF, id));
      left.erase(std::find(left.begin(), left.end(), id));
      std::vector<int16_t> sorted = left;
      std::sort(sorted.begin(), sorted.end());
      ASSERT_EQ(set->CountResources(kXPRF), static_cast<int16_t>(sorted.size()));
      for (size_t i = 0; i < sorted.size(); ++i) {
        EXPECT_EQ(set->GetIdByIndex(kXPRF, static_cast<int16_t>(i + 1)), sorted[i]);
        EXPECT_TRUE(set->HasResource(kXPRF, sorted[i]));
      }
      EXPECT_FALSE(set->HasResource(kXPRF, id));
    }
  }
}

TEST_F(VMemoryResourceSetContainerTest, RemovingTypesKeepsTheOtherTypes) {
  auto set = NewEmptySet();
  const uint32_t types[] = {kXPRF, kXBAR, kHighType, kTEST, kStrList};
  for (const uint32_t type : types) {
    for (const int16_t id : {2, 1, 3}) {
      ASSERT_EQ(set->AddResource(type, id, nullptr, nullptr, 0), id);
    }
  }
  // Removing a type the set does not have counts as success. A false answer means that the set
  // refused, as a read-only one does.
  EXPECT_TRUE(set->RemoveAll(kStr));
  for (const uint32_t gone : {kXPRF, kHighType, kXBAR}) {
    EXPECT_TRUE(set->RemoveAll(gone));
    EXPECT_EQ(set->CountResources(gone), 0);
  }
  for (const uint32_t kept : {kTEST, kStrList}) {
    EXPECT_EQ(set->CountResources(kept), 3);
    EXPECT_EQ(set->GetIdByIndex(kept, 3), 3);
  }
}

TEST_F(VMemoryResourceSetContainerTest, ReleasingDropsUnchangedDataAndKeepsChangedData) {
  const VMemoryHandle image = HandleWith(TwoResourceImage(false));
  VMemoryResourceSet set(image, false);
  // Byte 160 of the image, 112 + 48, is the first byte of the preferences' data.
  const size_t prefsData = kPrefsStart + kPrefixBytes;

  // Two uses: the first release keeps the data.
  const ResHandle first = set.GetResource(kXPRF, kPrefsId, nullptr);
  // A second get returns the same handle and counts another use, so two releases are needed before
  // the data goes. One is made by handle and the other by type and id, and both act on the same
  // count.
  EXPECT_EQ(set.GetResource(kXPRF, kPrefsId, nullptr), first);
  set.ReleaseResourceHandle(first);
  EXPECT_NE(set.LockData(first), nullptr);
  set.UnlockData(first);
  set.ReleaseResource(kXPRF, kPrefsId);
  EXPECT_EQ(set.LockData(first), nullptr);
  EXPECT_EQ(set.GetDataSize(first), 0);

  // Unchanged data goes: the next load reads the image again.
  SetHandleBytes(image, prefsData, {0xEE});
  EXPECT_EQ(LoadedBytes(set, kXPRF, kPrefsId)[0], 0xEE);

  // Changed data stays.
  const ResHandle changed = set.GetResource(kXPRF, kPrefsId, nullptr);
  static_cast<uint8_t*>(set.LockData(changed))[0] = 0x77;
  set.UnlockData(changed);
  // Without this call the set would not know of the byte written through the lock and would drop
  // the data at the release. Resizing needs no such call, as another test shows.
  set.WriteResource(changed);
  set.ReleaseResourceHandle(changed);
  // Puts a different byte into the image, so the value 0x77 read next can only come from the data
  // the set kept.
  SetHandleBytes(image, prefsData, {0x55});
  EXPECT_EQ(LoadedBytes(set, kXPRF, kPrefsId)[0], 0x77);
}

TEST_F(VMemoryResourceSetContainerTest, DetachGivesTheHandleAwayOrACopyOfChangedData) {
  const VMemoryHandle image = HandleWith(TwoResourceImage(false));
  VMemoryResourceSet set(image, false);

  const ResHandle resource = set.GetResource(kXPRF, kPrefsId, nullptr);
  const VMemoryHandle detached = set.DetachResource(resource);
  // A resource handle is the number of the memory handle behind it. Equal values prove that the
  // handle itself was given away and not a copy.
  EXPECT_EQ(static_cast<uintptr_t>(resource), detached);
  EXPECT_EQ(set.LockData(resource), nullptr);
  EXPECT_EQ(HandleBytes(detached), PrefsData(false));
  // The caller owns the detached handle and must dispose of it. The entry stays in the set, so the
  // next get loads the data from the image again into a new handle.
  gMemoryManager->DisposeHandle(detached);
  EXPECT_EQ(LoadedBytes(set, kXPRF, kPrefsId), PrefsData(false));

  const ResHandle changed = set.GetResource(kXBAR, kBarId, nullptr);
  // Resizing marks the resource as changed. Its handle is now the one place with the new data, so
  // the set has to keep it and give out a copy.
  ASSERT_TRUE(set.SetDataSize(changed, 2));
  const VMemoryHandle copy = Keep(set.DetachResource(changed));
  EXPECT_NE(static_cast<uintptr_t>(changed), copy);
  EXPECT_EQ(HandleBytes(copy), (Bytes{'A', 'B'}));
  EXPECT_EQ(LoadedBytes(set, kXBAR, kBarId), (Bytes{'A', 'B'}));
}

TEST_F(VMemoryResourceSetContainerTest, LoadThatRunsOutOfMemoryHoldsNothing) {
  const VMemoryHandle image = HandleWith(TwoResourceImage(true));
  VMemoryResourceSet set(image, false);
  // Lets every allocation fail from the first on, so the load cannot get a handle for the data.
  w32::hooks::FailAllocations(1, -1);
  EXPECT_EQ(set.GetResource(kXPRF, kPrefsId, nullptr), kNoResHandle);
  w32::hooks::FailAllocations(0);

  const ResHandle resource = set.GetResource(kXPRF, kPrefsId, nullptr);
  ASSERT_NE(resource, kNoResHandle);
  EXPECT_EQ(ResourceBytes(set, resource), PrefsData(false));
  // One release undoes the one use that succeeded.
  set.ReleaseResourceHandle(resource);
  EXPECT_EQ(set.LockData(resource), nullptr);
}

TEST_F(VMemoryResourceSetContainerTest, ResizedDataIsWrittenWithoutWriteResource) {
  const VMemoryHandle image = HandleWith(TwoResourceImage(true));
  {
    VMemoryResourceSet set(image, false);
    // A set read with entries starts out with a write pending. Writing now clears that, so the
    // later Update has only the resize as a reason to rebuild the image.
    ASSERT_EQ(set.Update(), 0);  // nothing pending now
    const ResHandle resource = set.GetResource(kXPRF, kPrefsId, nullptr);
    // Cuts the data from 22 bytes to 4. The change counts from here on, which is why the four
    // bytes filled in below reach the image without a call to WriteResource.
    ASSERT_TRUE(set.SetDataSize(resource, 4));
    std::memcpy(set.LockData(resource), "\x09\x08\x07\x06", 4);
    set.UnlockData(resource);
    EXPECT_EQ(set.GetResourceSize(kXPRF, kPrefsId), 4);
    ASSERT_EQ(set.Update(), 0);
  }
  const Bytes expected = Image(false)
                             .Header(2)
                             .Entry(kXBAR, "Bar", kBarId, BarData(false))
                             .Entry(kXPRF, "Prefs", kPrefsId, {9, 8, 7, 6})
                             .bytes();
  EXPECT_EQ(HandleBytes(image), expected);
}

TEST_F(VMemoryResourceSetContainerTest, ReadOnlySetRefusesEveryChange) {
  const Bytes bytes = TwoResourceImage(true);
  // The set reads straight from these bytes and takes no copy, so the vector is declared first and
  // outlives it.
  VMemoryResourceSet set(bytes.data(), static_cast<int32_t>(bytes.size()));
  ASSERT_TRUE(set.IsReadOnly());
  ASSERT_TRUE(set.IsOpen());
  // Conversion happens in the resource's own handle. The big-endian source stays as it is, which
  // the comparison at the end confirms.
  EXPECT_EQ(LoadedBytes(set, kXPRF, kPrefsId), PrefsData(false));
  Name name("New");
  EXPECT_EQ(set.AddResource(kTEST, 1, &name.string, nullptr, 0), kNoResourceId);
  EXPECT_FALSE(set.RemoveResource(kXPRF, kPrefsId));
  EXPECT_FALSE(set.RemoveAll(kXPRF));
  EXPECT_FALSE(set.RemoveNamedResource(kXBAR, name.string));
  set.SetResourceInfo(kXBAR, kBarId, name.string);
  EXPECT_EQ(ResourceName(set, kXBAR, kBarId), "Bar");
  const ResHandle resource = set.GetResource(kXBAR, kBarId, nullptr);
  EXPECT_FALSE(set.SetDataSize(resource, 1));
  EXPECT_FALSE(set.RemoveResourceHandle(resource));
  EXPECT_EQ(set.GetDataSize(resource), static_cast<int32_t>(kBarBytes));
  // Refusing changes is no error for Update: with nothing to write it answers 0.
  EXPECT_EQ(set.Update(), 0);
  EXPECT_EQ(bytes, TwoResourceImage(true));
}

// ---------------------------------------------------------------------------
// The container's text services over a set.

Bytes StringList(const std::vector<std::string>& texts) {
  // The count is written as little-endian because the lists are added directly to a set, which
  // takes data in this machine's order and converts nothing on the way in.
  Bytes bytes = Image(false).U16(static_cast<uint16_t>(texts.size())).bytes();
  for (const std::string& text : texts) {
    const Bytes one = Pascal(text);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  return bytes;
}

TEST_F(VMemoryResourceSetTextTest, IndexedStringsAndReferencesResolve) {
  auto set = NewEmptySet();
  const Bytes list = StringList({"One", "Two", "Three"});
  ASSERT_EQ(
      set->AddResource(kStrList, 300, nullptr, list.data(), static_cast<int32_t>(list.size())),
      300);
  const Bytes single = Pascal("Single");
  ASSERT_EQ(
      set->AddResource(kStr, 301, nullptr, single.data(), static_cast<int32_t>(single.size())),
      301);

  struct Case {
    const char* reference;
    const char* text;
  };
  // The number after the colon is a resource id and the one after the comma an index from 1 into
  // its STR# list. Index 4 of three strings gives an empty text. Without an index the id is looked
  // up as a "STR " resource, so :301 is found, while :300 exists only as a list and gives an empty
  // text. Text without a colon stands for itself.
  const Case kCases[] = {
      {":300,2", "Two"},  {":300,3", "Three"}, {":300,4", ""},
      {":301", "Single"}, {":300", ""},        {"Plain", "Plain"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.reference);
    VUniStr255 out;
    set->ResolveStringReference(out, Pascal(c.reference).data());
    EXPECT_EQ(Text(out), c.text);
  }
  VUniStr255 out;
  set->GetIndexedString(out, 300, 1);
  EXPECT_EQ(Text(out), "One");
}

TEST_F(VMemoryResourceSetTextTest, CachedListFollowsChangesToTheList) {
  auto set = NewEmptySet();
  const Bytes list = StringList({"Old"});
  ASSERT_EQ(
      set->AddResource(kStrList, 300, nullptr, list.data(), static_cast<int32_t>(list.size())),
      300);
  VUniStr255 out;
  // This first lookup fills the cache that the rest of the test depends on; without it the later
  // steps would pass even if the cache were never refreshed.
  set->GetIndexedString(out, 300, 1);
  ASSERT_EQ(Text(out), "Old");

  // Removed: the cached list must not outlive it.
  ASSERT_TRUE(set->RemoveResource(kStrList, 300));
  // This lookup also leaves a miss behind. The list added next under the same id must be found all
  // the same, so a remembered miss may not outlast the add.
  set->GetIndexedString(out, 300, 1);
  EXPECT_EQ(Text(out), "");

  // Added again after a miss: found.
  const Bytes newer = StringList({"New"});
  ASSERT_EQ(
      set->AddResource(kStrList, 300, nullptr, newer.data(), static_cast<int32_t>(newer.size())),
      300);
  set->GetIndexedString(out, 300, 1);
  EXPECT_EQ(Text(out), "New");
}

}  // namespace

}  // namespace vmemory_resource_set_test
