// The picture values' stream forms and hexadecimal text, byte for byte
// against images written out by hand.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "platform/win32/GdiObjects.h"
#include "services/pictures/PictureImagesTestSupport.h"
#include "services/pictures/PictureTestSupport.h"
#include "services/pictures/VEmfData.h"
#include "services/pictures/VEmptyPictureData.h"
#include "services/pictures/VPictData.h"
#include "services/pictures/VQuickTimeData.h"
#include "services/pictures/VWmfData.h"

namespace picture_stream_forms_test {

namespace {

using picture_images::Bytes;
using picture_images::kBigEndian42;
using picture_images::kHostOrder42;

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Copies the bytes out under a lock, so the result stays valid after the handle is disposed of. A
// handle of size 0 returns before it is locked.
Bytes MemoryBytes(VMemoryHandle handle) {
  Bytes bytes(gMemoryManager->GetHandleSize(handle));
  if (bytes.empty()) return bytes;
  std::memcpy(bytes.data(), gMemoryManager->LockHandle(handle), bytes.size());
  gMemoryManager->UnlockHandle(handle);
  return bytes;
}

// What the action writes to a handle stream of the data byte order.
template <typename Write>
Bytes WrittenBytes(int16_t byteOrder, Write write) {
  // The stream is given the address of this variable and puts its handle there. The inner scope
  // ends the stream before the bytes are copied and the handle is disposed of, which falls to this
  // function.
  VMemoryHandle handle = 0;
  {
    VHandleStream stream(&handle);
    stream.OpenForWriting();
    // The data is big-endian when the two orders differ.
    stream.SetByteOrders(kLittleEndian, byteOrder);
    write(stream);
    stream.CloseWriting(true);
  }
  Bytes bytes = MemoryBytes(handle);
  gMemoryManager->DisposeHandle(handle);
  return bytes;
}

Bytes ValueBytes(VValue& value, int16_t byteOrder) {
  return WrittenBytes(byteOrder, [&](VStream& s) { s.PutValue(value, true); });
}

Bytes HexOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string TextOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The fixture supplies the metafile bytes and the screen, and checks after each test that no
// metafile is left alive.
class PictureStreamFormsTest : public picture_test::MetafileHolderTest {};

// The three longs follow the stream's byte order; the PICT head is
// big-endian in both.
TEST_F(PictureStreamFormsTest, APictValueCarriesItsHeadBigEndianInBothByteOrders) {
  struct Case {
    const char* name;
    int16_t byteOrder;
    Bytes longs;
  };
  // The longs are the kind 10, the format code 1 for PICT and the size 0x2A, which is 42.
  const Case kCases[] = {
      {"big-endian", kBigEndian, {0, 0, 0, 0x0A, 0, 0, 0, 0x01, 0, 0, 0, 0x2A}},
      {"little-endian", kLittleEndian, {0x0A, 0, 0, 0, 0x01, 0, 0, 0, 0x2A, 0, 0, 0}},
  };
  VPictData picture(kHostOrder42.data(), 42);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes written = ValueBytes(picture, c.byteOrder);
    EXPECT_EQ(written, Concat({c.longs, kBigEndian42}));
    // One picture serves both cases, so a head left in stream order by the first write would spoil
    // the second as well.
    EXPECT_EQ(MemoryBytes(picture.NativeHandle()), kHostOrder42) << "the handle was left turned";

    VMemoryStream in(written.data(), static_cast<int32_t>(written.size()));
    in.OpenForReading();
    in.SetByteOrders(kLittleEndian, c.byteOrder);
    std::unique_ptr<VValue> read(in.GetValue());
    ASSERT_NE(read, nullptr);
    auto* pict = dynamic_cast<VPictData*>(read.get());
    ASSERT_NE(pict, nullptr);
    EXPECT_EQ(MemoryBytes(pict->NativeHandle()), kHostOrder42);
    // The frame is stored as top, left, bottom, right: (0, 0, 100, 200) is 200 wide and 100 high.
    EXPECT_EQ(pict->Width(), 200);
    EXPECT_EQ(pict->Height(), 100);
  }
}

TEST_F(PictureStreamFormsTest, BodiesOfSizeZeroAndTheHoldersWithoutAStreamForm) {
  const Bytes zero = {0, 0, 0, 0};
  {
    SCOPED_TRACE("size 0 keeps a PICT picture");
    VPictData picture(kHostOrder42.data(), 42);
    // ReadFrom starts at the size, after the kind and format, so a body of size 0 is just these
    // four bytes.
    Bytes body = zero;
    VMemoryStream in(body.data(), 4);
    in.OpenForReading();
    EXPECT_EQ(picture.ReadFrom(in, 0), kStreamOK);
    EXPECT_EQ(MemoryBytes(picture.NativeHandle()), kHostOrder42);
  }
  {
    SCOPED_TRACE("size 0 empties a metafile");
    VEmfData picture(metafile_.data(), static_cast<int32_t>(metafile_.size()));
    ASSERT_TRUE(picture.HasData());
    Bytes body = zero;
    VMemoryStream in(body.data(), 4);
    in.OpenForReading();
    EXPECT_EQ(picture.ReadFrom(in, 0), kStreamOK);
    // Unlike the PICT holder above, this one releases its metafile before it reads the body, so
    // nothing is left to keep.
    EXPECT_FALSE(picture.HasData());
  }
  {
    SCOPED_TRACE("a Windows metafile writes size 0 and reads back as no value");
    VPictData source(kHostOrder42.data(), 42);
    VWmfData picture(source);
    Bytes written = ValueBytes(picture, kBigEndian);
    // Kind 10, format 3 and a size of 0, with no body after them.
    EXPECT_EQ(written, Bytes({0, 0, 0, 0x0A, 0, 0, 0, 0x03, 0, 0, 0, 0}));
    VMemoryStream in(written.data(), static_cast<int32_t>(written.size()));
    in.OpenForReading();
    in.SetByteOrders(kLittleEndian, kBigEndian);
    EXPECT_EQ(in.GetValue(), nullptr);
  }
  {
    SCOPED_TRACE("the empty holder writes and reads nothing");
    VEmptyPictureData picture(7, true);
    EXPECT_EQ(ValueBytes(picture, kBigEndian), Bytes());
    // The bytes would read as a size of 8. The position still being 0 afterwards shows that not
    // even this long was consumed.
    Bytes body = {0, 0, 0, 8};
    VMemoryStream in(body.data(), 4);
    in.OpenForReading();
    EXPECT_EQ(picture.ReadFrom(in, 0), -2);
    EXPECT_EQ(in.GetPosition(), 0);
  }
}

// A QuickTime body is not read, but it is passed over: the value after it
// is read from its place.
TEST_F(PictureStreamFormsTest, AQuickTimeBodyIsPassedOver) {
  // Kind 10, format 0x69, which is 105, and size 0x2A, which is 42; then a body of that length and
  // a long that serves as a marker.
  Bytes stream = Concat({{0, 0, 0, 0x0A, 0, 0, 0, 0x69, 0, 0, 0, 0x2A},
                         kBigEndian42,
                         {0x12, 0x34, 0x56, 0x78}});
  VMemoryStream in(stream.data(), static_cast<int32_t>(stream.size()));
  in.OpenForReading();
  in.SetByteOrders(kLittleEndian, kBigEndian);
  std::unique_ptr<VValue> read(in.GetValue());
  // Three longs make 12 bytes, and the body adds 42, so the marker starts at 54.
  EXPECT_EQ(in.GetPosition(), 12 + 42);
  EXPECT_EQ(in.GetStatus(), kStreamOK);
  EXPECT_EQ(in.GetLong(), 0x12345678);
}

TEST_F(PictureStreamFormsTest, HexadecimalTextCarriesTheBigEndianPicture) {
  // The 42 bytes become 84 upper-case digits. The text opens with 002A, where the handle in memory
  // holds 2A 00.
  const std::string kText =
      "002A00000000006400C8001102FF0C00FFFE000000480000004800000000000000640"
      "0C80000000000FF";
  VPictData picture(kHostOrder42.data(), 42);
  EXPECT_EQ(TextOf(WrittenBytes(kBigEndian, [&](VStream& s) { picture.WriteHex(s); })), kText);
  EXPECT_EQ(MemoryBytes(picture.NativeHandle()), kHostOrder42);

  // The T is no hexadecimal digit and is also the terminator handed to ReadHex, so it ends the
  // text without adding a byte.
  Bytes text = HexOf(kText + "T");
  VMemoryStream in(text.data(), static_cast<int32_t>(text.size()));
  in.OpenForReading();
  VPictData read;
  read.ReadHex(in, 'T');
  EXPECT_EQ(MemoryBytes(read.NativeHandle()), kHostOrder42);
  EXPECT_TRUE(read.IsOwned());
}

// Text that ends early: at the terminator, at a character that is no digit
// in either place of a pair, at the stream's end. Fewer bytes than the
// head make no picture.
TEST_F(PictureStreamFormsTest, HexadecimalTextEndsAtAnyOtherCharacter) {
  // These 28 digits are 14 bytes: the ten-byte head and the four bytes of the version. That is
  // enough for a picture, while the two bytes of "0011" are not.
  const std::string kPicture = "002A00000000006400C8001102FF";
  struct Case {
    const char* name;
    std::string text;
    Bytes want;
  };
  // The five 16-bit words of the head are turned to host order, so 00 2A becomes 2A 00; the last
  // four bytes stay as they were in the text.
  const Bytes kFourteen = {0x2A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0xC8, 0x00,
                           0x00, 0x11, 0x02, 0xFF};
  const Case kCases[] = {
      {"two bytes, then the terminator", "0011T", {}},
      {"a terminator in second place", kPicture + "0T11", kFourteen},
      {"a lower-case digit", kPicture + "0a11", kFourteen},
      {"no digit first", "0G", {}},
      {"a half byte at the end", kPicture + "1", kFourteen},
      {"the end", kPicture, kFourteen},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes text = HexOf(c.text);
    VMemoryStream in(text.data(), static_cast<int32_t>(text.size()));
    in.OpenForReading();
    // The holder starts with a picture, so the cases that want nothing also prove that ReadHex
    // drops the old one.
    VPictData read(kHostOrder42.data(), 42);
    read.ReadHex(in, 'T');
    EXPECT_EQ(read.HasData(), !c.want.empty());
    if (read.HasData()) {
      EXPECT_EQ(MemoryBytes(read.NativeHandle()), c.want);
    }
  }
}

// In the Windows-metafile text, numbers are little-endian and y comes before x: E204 is 0x04E2, or
// 1250, and C409 is 0x09C4, or 2500. The header's 16000000 is the total of 22 words, matching the
// 44 bytes written.
TEST_F(PictureStreamFormsTest, AMetafileWritesItsOwnAndItsWindowsMetafileBits) {
  VEmfData picture(metafile_.data(), static_cast<int32_t>(metafile_.size()));
  std::string want;
  for (uint8_t byte : metafile_) {
    // Room for two digits and the terminating null.
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", byte);
    want += pair;
  }
  EXPECT_EQ(TextOf(WrittenBytes(kBigEndian, [&](VStream& s) { picture.WriteHex(s); })), want);
  // The frame (0, 0, 2500, 1250) as window origin and extent.
  EXPECT_EQ(TextOf(WrittenBytes(kBigEndian, [&](VStream& s) { picture.WriteWmfHex(s); })),
            "010009000003160000000000050000000000"
            "05000000"
            "0B0200000000"
            "05000000"
            "0C02E204C409"
            "030000000000");
  VEmfData empty;
  EXPECT_EQ(WrittenBytes(kBigEndian, [&](VStream& s) { empty.WriteWmfHex(s); }), Bytes());
  // Converting to Windows-metafile bits needs a device context of its own; a count of 0 shows that
  // each one was deleted.
  EXPECT_EQ(w32::hooks::LiveObjectCount(w32::GdiKind::DC), 0u) << "the memory context was kept";
}

}  // namespace

}  // namespace picture_stream_forms_test
