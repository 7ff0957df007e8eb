#include "services/pictures/VPictData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "platform/win32/GlobalMemory.h"
#include "services/pictures/VEmptyPictureData.h"

namespace vpict_data_test {

namespace {

using Bytes = std::vector<uint8_t>;

// A version 2 picture of frame (top 2, left 3, bottom 22, right 33) as the
// porting layer keeps it: the head in host order, the opcodes big-endian.
const Bytes kHostPicture = {
    0x00, 0x00, 0x02, 0x00, 0x03, 0x00, 0x16, 0x00, 0x21, 0x00,  // size 0, frame
    0x00, 0x11, 0x02, 0xFF, 0x00, 0xFF,                          // version 2, end
};
// The same picture with its head big-endian, as streams carry it.
const Bytes kStreamPicture = {
    0x00, 0x00, 0x00, 0x02, 0x00, 0x03, 0x00, 0x16, 0x00, 0x21,
    0x00, 0x11, 0x02, 0xFF, 0x00, 0xFF,
};

Bytes HandleBytes(VMemoryHandle handle) {
  Bytes bytes(gMemoryManager->GetHandleSize(handle));
  if (bytes.empty()) return bytes;
  std::memcpy(bytes.data(), gMemoryManager->LockHandle(handle), bytes.size());
  gMemoryManager->UnlockHandle(handle);
  return bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Counts its deletions, to tell when a holder lets its cached conversion go.
class CountedPicture : public VEmptyPictureData {
 public:
  explicit CountedPicture(int32_t* deletions) : deletions_(deletions) {}
  ~CountedPicture() override { ++*deletions_; }

 private:
  int32_t* deletions_;
};

// Writes the picture through a handle stream with big-endian data.
Bytes Written(VPictureData& picture, int32_t tag) {
  VMemoryHandle handle = 0;
  Bytes bytes;
  {
    VHandleStream stream(&handle);
    stream.OpenForWriting();
    stream.SetByteOrders(kLittleEndian, kBigEndian);
    EXPECT_EQ(picture.WriteTo(stream, tag), kStreamOK);
    stream.CloseWriting(true);
  }
  bytes = HandleBytes(handle);
  gMemoryManager->DisposeHandle(handle);
  return bytes;
}

TEST(VPictDataTest, SizeComesFromTheHostOrderHead) {
  VPictData picture;
  picture.SetBytes(kHostPicture.data(), static_cast<int32_t>(kHostPicture.size()));
  ASSERT_TRUE(picture.HasData());
  int32_t width = -1, height = -1;
  picture.GetSize(&width, &height);
  EXPECT_EQ(width, 30);
  EXPECT_EQ(height, 20);
  EXPECT_EQ(picture.Width(), 30);
  EXPECT_EQ(picture.Height(), 20);
  EXPECT_EQ(picture.Format(), kPictFormat);
  EXPECT_EQ(picture.GetKind(), kPictureKind);
  EXPECT_FALSE(picture.IsData());
  EXPECT_EQ(picture.Compare(picture, true), kNotComparable);
  EXPECT_EQ(HandleBytes(picture.NativeHandle()), kHostPicture);
}

// Fewer bytes than the head are no picture; an adopted short handle has no
// size rather than a size read past its end.
TEST(VPictDataTest, DataShorterThanTheHeadIsNoPicture) {
  VPictData picture;
  picture.SetBytes(kHostPicture.data(), 9);
  EXPECT_FALSE(picture.HasData());
  const VMemoryHandle shortHandle = gMemoryManager->NewHandleFromData(kHostPicture.data(), 6);
  VPictData adopted(shortHandle, true);
  int32_t width = -1, height = -1;
  adopted.GetSize(&width, &height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  EXPECT_EQ(Written(adopted, 0), Bytes({0, 0, 0, 0}));
}

// The stream form carries the head big-endian; writing leaves the handle in
// host order, reading turns the head back.
TEST(VPictDataTest, StreamFormCarriesTheHeadBigEndian) {
  VPictData picture;
  picture.SetBytes(kHostPicture.data(), static_cast<int32_t>(kHostPicture.size()));
  const Bytes kSize = {0x00, 0x00, 0x00, 0x10};
  struct Case {
    const char* name;
    int32_t tag;
    Bytes want;
  };
  const Case kCases[] = {
      {"tagged", kValueStreamTag,
       Concat({{0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x01}, kSize, kStreamPicture})},
      {"body only", 0, Concat({kSize, kStreamPicture})},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Written(picture, c.tag), c.want);
    EXPECT_EQ(HandleBytes(picture.NativeHandle()), kHostPicture);
  }
  Bytes body = Concat({kSize, kStreamPicture});
  VMemoryStream in(body.data(), static_cast<int32_t>(body.size()));
  in.OpenForReading();
  in.SetByteOrders(kBigEndian, kLittleEndian);
  VPictData read;
  EXPECT_EQ(read.ReadFrom(in, 0), kStreamOK);
  EXPECT_EQ(HandleBytes(read.NativeHandle()), kHostPicture);
  EXPECT_EQ(read.Width(), 30);
  EXPECT_TRUE(read.IsOwned());
  VPictData empty;
  EXPECT_EQ(Written(empty, 0), Bytes({0, 0, 0, 0}));
}

// A body of size 0 leaves the picture as it was; a negative size or one
// larger than the stream holds is refused with nothing allocated or skipped.
TEST(VPictDataTest, ReadingKeepsThePictureUnlessBytesArrive) {
  struct Case {
    const char* name;
    Bytes body;
    int32_t wantStatus;
  };
  const Case kCases[] = {
      {"size 0", {0x00, 0x00, 0x00, 0x00}, kStreamOK},
      {"negative size", Concat({{0xFF, 0xFF, 0xFF, 0xF0}, kStreamPicture}), kStreamEndOfData},
      {"size beyond the stream", Concat({{0x7F, 0xFF, 0xFF, 0xF0}, kStreamPicture}),
       kStreamEndOfData},
      {"size beyond the stream, nothing there", {0x7F, 0xFF, 0xFF, 0xF0}, kStreamEndOfData},
      {"one byte short", Concat({{0x00, 0x00, 0x00, 0x11}, kStreamPicture}), kStreamEndOfData},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VPictData picture;
    picture.SetBytes(kHostPicture.data(), static_cast<int32_t>(kHostPicture.size()));
    Bytes body = c.body;
    VMemoryStream in(body.data(), static_cast<int32_t>(body.size()));
    in.OpenForReading();
    in.SetByteOrders(kBigEndian, kLittleEndian);
    const uint64_t allocationsBefore = w32::hooks::AllocationAttempts();
    EXPECT_EQ(picture.ReadFrom(in, 0), c.wantStatus);
    EXPECT_EQ(w32::hooks::AllocationAttempts(), allocationsBefore) << "nothing allocated";
    EXPECT_EQ(in.GetPosition(), 4) << "nothing skipped";
    EXPECT_EQ(HandleBytes(picture.NativeHandle()), kHostPicture);
  }
}

TEST(VPictDataTest, AHandleNotOwnedOutlivesItsHolder) {
  const VMemoryHandle handle = gMemoryManager->NewHandleFromData(
      kHostPicture.data(), static_cast<uint32_t>(kHostPicture.size()));
  {
    VPictData borrowed(handle, false);
    EXPECT_EQ(borrowed.Width(), 30);
    borrowed.SetBytes(kStreamPicture.data(), static_cast<int32_t>(kStreamPicture.size()));
  }
  EXPECT_EQ(HandleBytes(handle), kHostPicture);
  gMemoryManager->DisposeHandle(handle);
}

// Detaching hands the handle over and drops the conversion made of it, so
// that nothing draws a picture the holder no longer has.
TEST(VPictDataTest, DetachingHandsTheHandleOverAndDropsTheConversion) {
  int32_t deletions = 0;
  VPictData picture;
  picture.SetBytes(kHostPicture.data(), static_cast<int32_t>(kHostPicture.size()));
  picture.SetConvertedPicture(new CountedPicture(&deletions));
  const VMemoryHandle handle = picture.DetachHandle();
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(picture.GetConvertedPicture(), nullptr);
  EXPECT_FALSE(picture.HasData());
  EXPECT_EQ(picture.NativeHandle(), 0u);
  EXPECT_EQ(HandleBytes(handle), kHostPicture);
  gMemoryManager->DisposeHandle(handle);
}

TEST(VPictDataTest, TheConversionGoesWithEveryChangeOfPicture) {
  int32_t deletions = 0;
  VPictData picture;
  picture.SetConvertedPicture(new CountedPicture(&deletions));
  picture.SetConvertedPicture(new CountedPicture(&deletions));
  EXPECT_EQ(deletions, 1) << "replacing the cache deletes the former";
  picture.SetBytes(kHostPicture.data(), static_cast<int32_t>(kHostPicture.size()));
  EXPECT_EQ(deletions, 2) << "a new picture drops the conversion";
  picture.SetConvertedPicture(new CountedPicture(&deletions));
  {
    std::unique_ptr<VValue> clone(picture.Clone());
    auto* copy = static_cast<VPictData*>(clone.get());
    EXPECT_EQ(copy->GetConvertedPicture(), nullptr);
    EXPECT_NE(copy->NativeHandle(), picture.NativeHandle());
    EXPECT_EQ(HandleBytes(copy->NativeHandle()), kHostPicture);
    EXPECT_TRUE(copy->IsOwned());
  }
  VPictData other;
  other.SetFromValue(picture);
  EXPECT_EQ(HandleBytes(other.NativeHandle()), kHostPicture);
  EXPECT_NE(other.NativeHandle(), picture.NativeHandle());
  VEmptyPictureData notPict(7, false);
  other.SetFromValue(notPict);
  EXPECT_FALSE(other.HasData());
  EXPECT_EQ(deletions, 2);
}

}  // namespace

}  // namespace vpict_data_test
