/*
 * Checks recorded pictures byte for byte, and drawing by the GDI calls it causes. The fixture
 * gives each test two ports on memory device contexts, with the first one current. When a test
 * ends, it compares the live block and GDI object counts with those from the start, so a test has
 * to dispose the handles and delete the metafiles it makes. Expected pictures are put together
 * from the picture_layout helpers, not from the recording code, so a mistake there cannot hide in
 * both.
 */
#include "platform/tbport/Pictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/tbport/Drawing.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/PicturesTestSupport.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GlobalMemory.h"

namespace tbport {

namespace pictures_test {
namespace {

using picture_layout::Bytes;

// Copies the bytes out while the handle is locked, so the result stays valid after the handle is
// unlocked or disposed.
Bytes HandleBytes(ToolboxHandle handle) {
  const int32_t size = GetHandleSize(handle);
  const auto* data = static_cast<const uint8_t*>(HLock(handle));
  Bytes bytes(data, data + size);
  HUnlock(handle);
  return bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

const Bytes kEnd{0x00, 0xFF};

class TbportPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counts are taken before the contexts are made, so TearDown must delete both contexts
    // before it compares.
    handles_ = w32::hooks::LiveBlockCount();
    objects_ = w32::hooks::LiveObjectCount();
    dc_ = w32::CreateCompatibleDC(w32::HDC());
    other_ = w32::CreateCompatibleDC(w32::HDC());
    port_ = NewPort(dc_);
    otherPort_ = NewPort(other_);
    SetPort(port_);
  }
  void TearDown() override {
    // Drops recordings a failed test may have left open, which would otherwise stay in the static
    // state for the next test.
    hooks::ResetPictures();
    hooks::ResetDrawing();
    w32::DeleteDC(dc_);
    w32::DeleteDC(other_);
    EXPECT_EQ(w32::hooks::LiveBlockCount(), handles_) << "a handle was left behind";
    EXPECT_EQ(w32::hooks::LiveObjectCount(), objects_) << "a GDI object was left behind";
  }

  // Makes a metafile from raw bytes; the caller deletes it with DeleteEnhMetaFile.
  w32::HENHMETAFILE Metafile(const Bytes& bytes) {
    return w32::SetEnhMetaFileBits(static_cast<w32::UINT>(bytes.size()), bytes.data());
  }

  size_t handles_ = 0;
  size_t objects_ = 0;
  w32::HDC dc_;
  w32::HDC other_;
  ToolboxPort port_ = 0;
  ToolboxPort otherPort_ = 0;
};

TEST_F(TbportPicturesTest, ARecordingBelongsToTheCurrentPortUntilItCloses) {
  const ToolboxRect frame{0, 0, 20, 30};
  const ToolboxHandle picture = OpenPicture(frame);
  ASSERT_NE(picture, 0u);
  EXPECT_TRUE(IsPortRecording(port_));
  EXPECT_FALSE(IsPortRecording(otherPort_));
  EXPECT_EQ(OpenPicture(frame), 0u) << "a port records one picture at a time";

  // Another port neither records nor closes this one's picture.
  SetPort(otherPort_);
  // Closing looks up the current port only, so this answers 0 and leaves the first port's
  // recording untouched.
  EXPECT_EQ(ClosePicture(), 0u);
  EXPECT_TRUE(IsPortRecording(port_));
  SetPort(port_);

  EXPECT_EQ(ClosePicture(), picture);
  EXPECT_FALSE(IsPortRecording(port_));
  // The first close removed the recording, so a second one finds nothing.
  EXPECT_EQ(ClosePicture(), 0u);
  DisposeHandle(picture);

  SetPort(0);
  EXPECT_EQ(OpenPicture(frame), 0u) << "no port is current";
  // With the picture disposed, the count is back at its start: neither refused OpenPicture call
  // left a block behind.
  EXPECT_EQ(w32::hooks::LiveBlockCount(), handles_);
}

// The picture against its layout: the head in host order, then big-endian
// opcodes; a metafile in comments of at most 32,000 bytes, in order.
TEST_F(TbportPicturesTest, AMetafileIsRecordedInCommentsOfAtMost32000Bytes) {
  // `chunks` lists the data length expected in each comment; a metafileSize of 0 means that
  // nothing is drawn.
  struct Case {
    const char* name;
    uint32_t metafileSize;
    std::vector<size_t> chunks;
  };
  const Case kCases[] = {
      {"nothing drawn", 0, {}},
      {"a small metafile", 120, {120}},
      {"exactly one comment's worth", 32000, {32000}},
      {"one byte word over", 32004, {32000, 4}},
      {"three comments", 70000, {32000, 32000, 6000}},
  };
  // Four different edges show a mix-up between the head's order (top first) and the header's (left
  // first), and the negative top checks that the sign survives in the fixed-point form.
  const ToolboxRect frame{-5, 7, 45, 107};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const ToolboxHandle picture = OpenPicture(frame);
    ASSERT_NE(picture, 0u);
    Bytes metafile;
    if (c.metafileSize != 0) {
      metafile = picture_layout::MetafileOfSize(c.metafileSize, {0, 0, 2500, 1250});
      const w32::HENHMETAFILE drawn = Metafile(metafile);
      ASSERT_TRUE(drawn);
      DrawEnhMetaFile(drawn, frame);
      // The metafile is deleted before the picture closes, so the test passes only if its bytes
      // were copied when it was drawn.
      w32::DeleteEnhMetaFile(drawn);
    }
    ASSERT_EQ(ClosePicture(), picture);

    Bytes comments;
    size_t at = 0;
    for (size_t chunk : c.chunks) {
      // `at` walks through the metafile, so each expected comment carries the bytes that follow
      // the previous chunk.
      const Bytes comment = picture_layout::MetafileComment(metafile.data() + at, chunk);
      comments.insert(comments.end(), comment.begin(), comment.end());
      at += chunk;
    }
    // Head 10, version and header 30, end opcode 2; each comment adds 6 bytes before its data. The
    // 32,000-byte case gives 10 + 30 + 32,006 + 2 = 32,048. Only the 70,000-byte case passes
    // 65,535, so it alone shows the size word keeping just the low 16 bits.
    const size_t size = 10 + 30 + comments.size() + 2;
    const Bytes expected =
        Concat({picture_layout::Head(static_cast<uint16_t>(size), -5, 7, 45, 107),
                picture_layout::VersionAndHeader(-5, 7, 45, 107), comments, kEnd});
    EXPECT_EQ(HandleBytes(picture), expected);
    DisposeHandle(picture);
  }
}

TEST_F(TbportPicturesTest, APictureKeepsTheFirstMetafileDrawnIntoIt) {
  // The two metafiles differ in length, so a picture holding the second, or both, would differ in
  // size as well as in content.
  const Bytes first = picture_layout::MetafileOfSize(124, {0, 0, 100, 100});
  const Bytes second = picture_layout::MetafileOfSize(200, {0, 0, 100, 100});
  const w32::HENHMETAFILE a = Metafile(first);
  const w32::HENHMETAFILE b = Metafile(second);
  const ToolboxRect frame{0, 0, 4, 4};
  const ToolboxHandle picture = OpenPicture(frame);
  DrawEnhMetaFile(a, frame);
  DrawEnhMetaFile(b, frame);
  ASSERT_EQ(ClosePicture(), picture);
  // The size word is 172: one comment of 6 + 124 bytes, with nothing from the second metafile.
  const Bytes expected = Concat({picture_layout::Head(10 + 30 + 6 + 124 + 2, 0, 0, 4, 4),
                                 picture_layout::VersionAndHeader(0, 0, 4, 4),
                                 picture_layout::MetafileComment(first.data(), first.size()),
                                 kEnd});
  EXPECT_EQ(HandleBytes(picture), expected);
  DisposeHandle(picture);
  w32::DeleteEnhMetaFile(a);
  w32::DeleteEnhMetaFile(b);
}

// A recording port hides its pen: the metafile reaches the device context
// only once the recording is over.
TEST_F(TbportPicturesTest, ARecordingPortDrawsNothingOnItsDeviceContext) {
  const Bytes bytes = picture_layout::MetafileOfSize(120, {0, 0, 100, 100});
  const w32::HENHMETAFILE metafile = Metafile(bytes);
  const ToolboxRect rect{1, 2, 11, 22};
  const ToolboxHandle picture = OpenPicture(rect);
  {
    // The capture lives only for this block, so it counts the calls made by this one draw.
    w32::hooks::GdiCallCapture capture;
    DrawEnhMetaFile(metafile, rect);
    EXPECT_EQ(capture.Count("PlayEnhMetaFile"), 0u);
  }
  // Ending the recording is the only change before the same draw is repeated, which must now reach
  // the context.
  ClosePicture();
  DisposeHandle(picture);
  {
    w32::hooks::GdiCallCapture capture;
    DrawEnhMetaFile(metafile, rect);
    const auto plays = capture.Calls("PlayEnhMetaFile");
    ASSERT_EQ(plays.size(), 1u);
    // The first argument is the device context, which must be the current port's and not the other
    // one's.
    EXPECT_EQ(plays[0].args[0], static_cast<int64_t>(dc_.value));
  }
  {
    SetPort(0);
    w32::hooks::GdiCallCapture capture;
    DrawEnhMetaFile(metafile, rect);
    EXPECT_EQ(capture.Count("PlayEnhMetaFile"), 0u) << "no port is current";
  }
  w32::DeleteEnhMetaFile(metafile);
}

// While set aside, the recording takes nothing and the port draws on its
// device context; put back, it goes on and closes as before.
TEST_F(TbportPicturesTest, ASuspendedRecordingLetsThePortDrawAndComesBack) {
  const Bytes bytes = picture_layout::MetafileOfSize(120, {0, 0, 100, 100});
  const w32::HENHMETAFILE metafile = Metafile(bytes);
  const ToolboxRect rect{1, 2, 11, 22};
  const ToolboxHandle blank = OpenPicture(rect);
  ClosePicture();
  // A blank picture of the same frame serves as the reference for the comparison at the end.
  const Bytes nothingDrawn = HandleBytes(blank);
  DisposeHandle(blank);

  EXPECT_FALSE(SuspendPictureRecording()) << "nothing to set aside";
  const ToolboxHandle picture = OpenPicture(rect);
  ASSERT_NE(picture, 0u);
  EXPECT_TRUE(SuspendPictureRecording());
  // A suspended recording does not count as recording, although it still blocks OpenPicture.
  EXPECT_FALSE(IsPortRecording(port_));
  EXPECT_EQ(OpenPicture(rect), 0u) << "the set-aside recording still holds the port";
  {
    w32::hooks::GdiCallCapture capture;
    DrawEnhMetaFile(metafile, rect);
    EXPECT_EQ(capture.Count("PlayEnhMetaFile"), 1u);
  }
  // ClosePicture looks only among active recordings, so the suspended one cannot be closed before
  // it is resumed.
  EXPECT_EQ(ClosePicture(), 0u);
  // Another port has nothing set aside.
  SetPort(otherPort_);
  // Resuming goes by the current port, so this call must neither take nor lose the first port's
  // recording.
  ResumePictureRecording();
  EXPECT_FALSE(IsPortRecording(otherPort_));
  SetPort(port_);
  ResumePictureRecording();
  EXPECT_TRUE(IsPortRecording(port_));
  // The same handle comes back, so the recording survived being moved out and in again.
  EXPECT_EQ(ClosePicture(), picture);
  EXPECT_EQ(HandleBytes(picture), nothingDrawn) << "the drawing while set aside was not recorded";
  DisposeHandle(picture);
  w32::DeleteEnhMetaFile(metafile);
}

}  // namespace

}  // namespace pictures_test
}  // namespace tbport
