/*
 * Checks the picture conversion as a plug-in would use it, by filling a block and sending selector
 * 254 through the callback. Pictures are assembled from bytes with a small metafile split over two
 * comments, so a conversion has to join the parts again. The fixture counts live memory blocks,
 * which makes each test dispose both the picture and the converted handle.
 */
#include "testing/host/PictureService.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>

#include "platform/tbport/Memory.h"
#include "platform/tbport/PicturesTestSupport.h"
#include "platform/win32/GlobalMemory.h"
#include "testing/host/StandInHost.h"

namespace standin {
namespace picture_service_test {

namespace {

using picture_layout::Bytes;

constexpr uint32_t kEmf = 0x454D4620;  // 'EMF '
constexpr uint32_t kWmf = 0x574D4620;  // 'WMF '

ToolboxHandle HandleOf(const Bytes& bytes) {
  const ToolboxHandle handle = tbport::NewHandle(static_cast<int32_t>(bytes.size()));
  std::memcpy(tbport::HLock(handle), bytes.data(), bytes.size());
  tbport::HUnlock(handle);
  return handle;
}

// Copies the bytes out under a lock, leaving the handle with the caller to dispose.
Bytes BytesOf(ToolboxHandle handle) {
  const int32_t size = tbport::GetHandleSize(handle);
  const auto* data = static_cast<const uint8_t*>(tbport::HLock(handle));
  Bytes bytes(data, data + size);
  tbport::HUnlock(handle);
  return bytes;
}

// A Mac picture carrying the metafile in two comments, as the porting layer
// records one.
Bytes PictureCarrying(const Bytes& metafile, size_t split) {
  // The first comment carries the bytes before split, the second the rest, and the closing 00 FF
  // is the end-of-picture opcode. With split 51 the first part has an odd length, with 54 an even
  // one.
  Bytes out = picture_layout::Head(0, 0, 0, 50, 100);
  for (const Bytes& part :
       {picture_layout::VersionAndHeader(0, 0, 50, 100),
        picture_layout::MetafileComment(metafile.data(), split),
        picture_layout::MetafileComment(metafile.data() + split, metafile.size() - split),
        Bytes{0x00, 0xFF}})
    out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Selector 254 as the plug-in makes it: the picture at 266, the form at 276.
uint32_t Convert(ToolboxHandle picture, uint32_t form) {
  std::array<uint8_t, kBlockSize> block{};
  BlockView view(block.data());
  view.SetU32(266, picture);
  view.SetU32(276, form);
  view.SetU32(272, 0xDEADBEEF);  // the answer must be written either way
  // Goes through the global callback, so the host's dispatch to the picture service is tested as
  // well.
  CallBack(254, reinterpret_cast<VHostCallBlock*>(block.data()));
  return view.U32(272);
}

class PictureServiceTest : public ::testing::Test {
 protected:
  // The host is still alive here, since members go after TearDown; the difference is what the test
  // and the conversion left.
  void TearDown() override { EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks_); }

  // Must stay above host_, so the count is taken before the host is built.
  const size_t blocks_ = w32::hooks::LiveBlockCount();
  StandInHost host_;
};

TEST_F(PictureServiceTest, AnEnhancedMetafileComesOutOfThePicture) {
  const Bytes metafile = metafile_test::MinimalMetafile({0, 0, 2500, 1250});
  const Bytes picture = PictureCarrying(metafile, 51);
  const ToolboxHandle handle = HandleOf(picture);
  const ToolboxHandle converted = Convert(handle, kEmf);
  ASSERT_NE(converted, 0u);
  // The metafile has to come back byte for byte, with no trace of the split or of the comments
  // around it.
  EXPECT_EQ(BytesOf(converted), metafile);
  EXPECT_EQ(BytesOf(handle), picture) << "the picture stays the plug-in's, as it was";
  tbport::DisposeHandle(converted);
  tbport::DisposeHandle(handle);
}

// The Windows metafile of the conversion: its header, the frame's window
// origin and extent (hundredths of a millimetre), the end record.
TEST_F(PictureServiceTest, AWindowsMetafileComesOutOfThePicture) {
  // A frame that does not start at zero tells origin and extent apart: 2510 less 10 is 2500 wide,
  // 1270 less 20 is 1250 high.
  const Bytes metafile = metafile_test::MinimalMetafile({10, 20, 2510, 1270});
  const ToolboxHandle handle = HandleOf(PictureCarrying(metafile, 54));
  const ToolboxHandle converted = Convert(handle, kWmf);
  ASSERT_NE(converted, 0u);
  // The 44 bytes make the 22 words of the header: 9 for the header itself, 5 for each window
  // record and 3 for the end. The records store y before x, low byte first, so 1250 is E2 04 and
  // 2500 is C4 09.
  const Bytes want = {
      0x01, 0x00, 0x09, 0x00, 0x00, 0x03, 0x16, 0x00, 0x00, 0x00,  // type, 9, 0x300, 22 words
      0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00,              // no objects, largest 5
      0x05, 0x00, 0x00, 0x00, 0x0B, 0x02, 0x14, 0x00, 0x0A, 0x00,  // window origin y 20, x 10
      0x05, 0x00, 0x00, 0x00, 0x0C, 0x02, 0xE2, 0x04, 0xC4, 0x09,  // window extent 1250, 2500
      0x03, 0x00, 0x00, 0x00, 0x00, 0x00,                          // end
  };
  EXPECT_EQ(BytesOf(converted), want);
  tbport::DisposeHandle(converted);
  tbport::DisposeHandle(handle);
}

TEST_F(PictureServiceTest, WhatCannotBeConvertedAnswersNoHandle) {
  const Bytes metafile = metafile_test::MinimalMetafile({0, 0, 2500, 1250});
  struct Case {
    const char* name;
    Bytes picture;
    uint32_t form;
  };
  Bytes unreadable = PictureCarrying(metafile, 54);
  // Cuts off the end opcode and the last 18 bytes before it, so the second comment is incomplete.
  unreadable.resize(unreadable.size() - 20);
  const Case kCases[] = {
      {"a Windows metafile of a picture cut short", unreadable, kWmf},
      {"another form", PictureCarrying(metafile, 54), 0x50494354},  // 'PICT'
      {"a picture cut short", unreadable, kEmf},
      {"no picture", {}, kEmf},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // An empty case stands for a plug-in that passes no handle at all, not a handle of size zero.
    const ToolboxHandle handle = c.picture.empty() ? 0 : HandleOf(c.picture);
    EXPECT_EQ(Convert(handle, c.form), 0u);
    tbport::DisposeHandle(handle);
  }
  // A neighbouring selector must be declined, so that the host can offer it to its other models.
  std::array<uint8_t, kBlockSize> block{};
  EXPECT_FALSE(host_.Pictures().Answer(253, BlockView(block.data())));
}

}  // namespace

}  // namespace picture_service_test
}  // namespace standin
