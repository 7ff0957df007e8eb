// The picture kind (10) of the tagged value form: the kind, the format
// code, then the holder's own body.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/StreamTestSupport.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/streams/VStream.h"
#include "platform/win32/Gdi.h"
#include "services/pictures/PictureTestSupport.h"
#include "services/pictures/VEmfData.h"
#include "services/pictures/VPictData.h"

namespace vstream_picture_values_test {

namespace {

using stream_test::Bytes;
using stream_test::Concat;
using stream_test::HandleBytes;
using stream_test::Reading;

const Bytes kKind = {0x00, 0x00, 0x00, 0x0A};
// Frame (0, 0, 16, 32): the head big-endian, as streams carry it, and in
// host order, as the holder keeps it.
const Bytes kStreamPict = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10,
                           0x00, 0x20, 0x00, 0x11, 0x02, 0xFF, 0x00, 0xFF};
const Bytes kHostPict = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                         0x20, 0x00, 0x00, 0x11, 0x02, 0xFF, 0x00, 0xFF};

using VStreamPictureValuesTest = picture_test::MetafileHolderTest;

// Every format code: the holder it makes, how far it reads and what it
// holds. A code without a holder, and the empty holder with no stream
// form, leave the body unread; the QuickTime holder passes it over.
TEST_F(VStreamPictureValuesTest, GetValueMakesTheHolderOfTheFormat) {
  struct Case {
    const char* name;
    Bytes image;
    bool made;
    int32_t format;
    int32_t wantPosition;
    Bytes wantHandleBytes;  // of a PICT holder; a metafile's are checked below
  };
  const Bytes kPictBody = Concat({{0x00, 0x00, 0x00, 0x10}, kStreamPict});
  const Bytes kEmfBody = Concat({{0x00, 0x00, 0x00, 0x6C}, metafile_});
  const Case kCases[] = {
      {"PICT", Concat({kKind, {0, 0, 0, 1}, kPictBody}), true, 1, 28, kHostPict},
      {"PICT of size 0", Concat({kKind, {0, 0, 0, 1}, {0, 0, 0, 0}}), true, 1, 12, {}},
      {"metafile", Concat({kKind, {0, 0, 0, 2}, kEmfBody}), true, 2, 120, {}},
      {"empty holder", Concat({kKind, {0, 0, 0, 0x6A}, kPictBody}), true, 106, 8, {}},
      {"QuickTime: the body is passed over", Concat({kKind, {0, 0, 0, 0x69}, kPictBody}), true,
       105, 28, {}},
      {"Windows metafile", Concat({kKind, {0, 0, 0, 3}, {0, 0, 0, 0}}), false, 0, 8, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Reading reading(c.image);
    VStream& in = reading.stream();
    std::unique_ptr<VValue> value(in.GetValue());
    EXPECT_EQ(in.GetStatus(), kStreamOK);
    EXPECT_EQ(in.GetPosition(), c.wantPosition);
    ASSERT_EQ(value != nullptr, c.made);
    if (!value) continue;
    ASSERT_EQ(value->GetKind(), kPictureKind);
    auto* picture = static_cast<VPictureData*>(value.get());
    EXPECT_EQ(picture->Format(), c.format);
    if (c.format == kPictFormat) {
      EXPECT_EQ(HandleBytes(picture->NativeHandle()), c.wantHandleBytes);
    }
    if (c.format == kEmfFormat) {
      EXPECT_EQ(picture->Width(), 100);
      EXPECT_EQ(picture->Height(), 50);
    }
  }
}

// What PutValue writes under the tag GetValue reads back, for both holders
// with a stream form, in either byte order.
TEST_F(VStreamPictureValuesTest, PicturesRoundTripThroughTheTaggedForm) {
  for (int16_t order : {kBigEndian, kLittleEndian}) {
    SCOPED_TRACE(order);
    VPictData pict;
    pict.SetBytes(kHostPict.data(), static_cast<int32_t>(kHostPict.size()));
    const auto size = static_cast<w32::UINT>(metafile_.size());
    VEmfData emf(w32::SetEnhMetaFileBits(size, metafile_.data()), true);
    VMemoryHandle handle = 0;
    {
      VHandleStream out(&handle);
      out.OpenForWriting();
      out.SetByteOrders(kLittleEndian, order);
      EXPECT_EQ(out.PutValue(pict, true), kStreamOK);
      EXPECT_EQ(out.PutValue(emf, true), kStreamOK);
      out.CloseWriting(true);
    }
    VHandleStream in(&handle);
    in.OpenForReading();
    in.SetByteOrders(order, kLittleEndian);
    std::unique_ptr<VValue> first(in.GetValue());
    std::unique_ptr<VValue> second(in.GetValue());
    EXPECT_EQ(in.GetStatus(), kStreamOK);
    EXPECT_EQ(in.GetPosition(), in.GetLength());
    in.CloseReading();
    gMemoryManager->DisposeHandle(handle);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    auto* readPict = static_cast<VPictureData*>(first.get());
    auto* readEmf = static_cast<VPictureData*>(second.get());
    ASSERT_EQ(readPict->Format(), kPictFormat);
    EXPECT_EQ(HandleBytes(readPict->NativeHandle()), kHostPict);
    EXPECT_EQ(readPict->Width(), 32);
    EXPECT_EQ(readPict->Height(), 16);
    ASSERT_EQ(readEmf->Format(), kEmfFormat);
    Bytes bytes(metafile_.size());
    w32::GetEnhMetaFileBits(w32::HENHMETAFILE(readEmf->NativeHandle()),
                            static_cast<w32::UINT>(bytes.size()), bytes.data());
    EXPECT_EQ(bytes, metafile_);
  }
}

// A stream that ends inside the picture still answers the holder made, with
// the stream's status telling what went wrong.
TEST_F(VStreamPictureValuesTest, AStreamEndingEarlyStopsAtItsEnd) {
  struct Case {
    const char* name;
    Bytes image;
    bool made;
  };
  const Case kCases[] = {
      {"no format code", Concat({kKind, {0, 0}}), false},
      {"no size", Concat({kKind, {0, 0, 0, 1}, {0, 0}}), true},
      {"bytes cut short", Concat({kKind, {0, 0, 0, 1}, {0, 0, 0, 0x10}, {0, 0, 0, 0}}), true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Reading reading(c.image);
    VStream& in = reading.stream();
    std::unique_ptr<VValue> value(in.GetValue());
    EXPECT_EQ(value != nullptr, c.made);
    EXPECT_EQ(in.GetStatus(), kStreamEndOfData);
  }
}

}  // namespace

}  // namespace vstream_picture_values_test
