#include "host/VHostBridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "host/VHostValueTestSupport.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/Pictures.h"
#include "platform/tbport/PicturesTestSupport.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/Regions.h"
#include "services/pictures/PictureTestSupport.h"
#include "services/pictures/VEmfData.h"
#include "services/pictures/VEmptyPictureData.h"
#include "services/pictures/VPictData.h"
#include "services/pictures/PictureConversions.h"
#include "services/pictures/PictureImagesTestSupport.h"
#include "services/pictures/VPictureRecorder.h"
#include "services/pictures/VWmfData.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace vhost_bridge_pictures_test {

namespace {

using namespace host_value_test;
using picture_layout::Bytes;

constexpr uint32_t kEmf = 0x454D4620;  // 'EMF '
constexpr uint32_t kWmf = 0x574D4620;  // 'WMF '

// A Mac picture of 100 bytes: a head framing 20 x 10, then bytes the
// bridge only copies.
Bytes HundredBytePicture() {
  // The head takes 10 bytes, so 90 follow. They run 1, 4, 7 and so on, wrapping at 256 without
  // repeating a value, so a shifted or misplaced byte shows in a comparison.
  Bytes bytes = picture_layout::Head(100, 0, 0, 10, 20);
  for (uint8_t i = 0; bytes.size() < 100; ++i) bytes.push_back(static_cast<uint8_t>(i * 3 + 1));
  return bytes;
}

// A metafile of 100 x 50 pixels on the fixture's screen.
constexpr metafile_test::Frame kFrame{0, 0, 2500, 1250};

// The session is already up when SetUp takes its counts, while the DC and the port are made after
// them. TearDown has to remove those two before it compares, and end the session only afterwards.
class VHostBridgePictures : public ::testing::Test {
 protected:
  void SetUp() override {
    // At four pixels a millimetre, kFrame's 2500 x 1250 hundredths of a millimetre are 25 x 12.5
    // mm, that is 100 x 50 pixels. The sizes expected below depend on this scale.
    picture_test::UseFourPixelsAMillimetre();
    blocks_ = w32::hooks::LiveBlockCount();
    objects_ = w32::hooks::LiveObjectCount();
    dc_ = w32::CreateCompatibleDC(w32::HDC());
    previousPort_ = tbport::GetPort();
    port_ = tbport::NewPort(dc_);
    tbport::SetPort(port_);
  }
  void TearDown() override {
    // The previous port becomes current before this one is disposed of, and the DC goes last
    // because the port was made on it.
    tbport::SetPort(previousPort_);
    tbport::DisposePort(port_);
    w32::DeleteDC(dc_);
    w32::hooks::ResetGdi();
    EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks_) << "a handle was left behind";
    EXPECT_EQ(w32::hooks::LiveObjectCount(), objects_) << "a GDI object was left behind";
    // The baseline includes what the session holds, so ending it before the comparison would upset
    // the counts.
    session_.reset();
  }

  // The caller owns the value and must delete it before TearDown compares the counts.
  VEmfData* NewMetafileValue(const Bytes& bytes) {
    auto* value = new VEmfData();
    value->SetBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    return value;
  }

  // Declared ahead of session_, which is built on it: members are constructed in this order and
  // destroyed in reverse, so the host outlives the session.
  standin::StandInHost host_;
  std::optional<HostSession> session_{std::in_place, host_};
  w32::HDC dc_;
  ToolboxPort port_ = 0;
  ToolboxPort previousPort_ = 0;
  // Counted once the host and the bridge are up.
  size_t blocks_ = 0;
  size_t objects_ = 0;
};

TEST_F(VHostBridgePictures, ConvertingAsksSelector254ForTheForm) {
  struct Case {
    const char* name;
    ToolboxHandle (*convert)(ToolboxHandle);
    uint32_t form;
  };
  const Case kCases[] = {
      {"enhanced metafile", &VHostBridge::ConvertPicture, kEmf},
      {"Windows metafile", &VHostBridge::ConvertPictureToWmf, kWmf},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Both handles are made-up numbers: the bridge passes them through without opening them, so no
    // real picture is needed.
    host_.Override(254, [](standin::BlockView block) { block.SetU32(272, 0x00012345); });
    EXPECT_EQ(c.convert(0x00010203), 0x00012345u);
    const standin::HostCall& call = host_.LastCall();
    EXPECT_EQ(call.selector, 254);
    EXPECT_EQ(call.fields.at266, 0x00010203u);
    EXPECT_EQ(static_cast<uint32_t>(call.fields.at276), c.form);
    // The two fields that should be filled are blanked in a copy of the block, four bytes each; a
    // field set by mistake would leave something other than zero in the rest.
    Bytes rest(call.arrived.begin(), call.arrived.end());
    for (size_t offset : {266, 276}) std::fill_n(rest.begin() + offset, 4, 0);
    EXPECT_EQ(rest, Bytes(rest.size(), 0)) << "only the picture and the form are sent";

    // A failed call answers no handle, whatever it left at 272.
    host_.FailSelector(254, 5);
    EXPECT_EQ(c.convert(0x00010203), 0u);
    // An error of 0 takes the failure off again; otherwise the next case's first call would fail
    // too.
    host_.FailSelector(254, 0);
    host_.Override(254, nullptr);
  }
}

// The host receives the metafile in a Mac picture of its size, in long
// comments of at most 32,000 bytes, and 254 'EMF ' gives the same bytes back.
TEST_F(VHostBridgePictures, AnEnhancedMetafileTravelsToTheHostAndBackWhole) {
  // 70,000 bytes need three comments: two full ones of 32,000 and one with the remaining 6,000.
  const Bytes metafile = picture_layout::MetafileOfSize(70000, kFrame);
  VEmfData* value = NewMetafileValue(metafile);
  ASSERT_TRUE(value->HasData());
  const ToolboxHandle picture = VHostBridge::ValueToHandleWithTrailer(*value, true);
  ASSERT_NE(picture, 0u);
  EXPECT_TRUE(value->HasData()) << "a metafile value keeps its metafile";

  // A 10-byte head, 30 bytes of version and header, three comments with 6 bytes each ahead of
  // their data, and the 2-byte end: 70,060. The head has only 16 bits for the size, so it carries
  // 70,060 - 65,536 = 4,524. The six trailer bytes are not part of it.
  const size_t size = 10 + 30 + 3 * 6 + metafile.size() + 2;
  const Bytes expected = Cat({
      picture_layout::Head(static_cast<uint16_t>(size & 0xFFFF), 0, 0, 50, 100),
      picture_layout::VersionAndHeader(0, 0, 50, 100),
      picture_layout::MetafileComment(metafile.data(), 32000),
      picture_layout::MetafileComment(metafile.data() + 32000, 32000),
      picture_layout::MetafileComment(metafile.data() + 64000, 6000),
      {0x00, 0xFF},
      Bytes(6, 0),
  });
  EXPECT_EQ(HandleBytes(picture), expected);

  const ToolboxHandle converted = VHostBridge::ConvertPicture(picture);
  ASSERT_NE(converted, 0u);
  EXPECT_EQ(static_cast<uint32_t>(host_.LastCall().fields.at276), kEmf);
  EXPECT_EQ(HandleBytes(converted), metafile);
  // The same picture serves a second conversion: converting does not use up the handle, which
  // stays the caller's to free.
  const ToolboxHandle windows = VHostBridge::ConvertPictureToWmf(picture);
  EXPECT_NE(windows, 0u) << "a Windows metafile of the same conversion";
  tbport::DisposeHandle(windows);

  tbport::DisposeHandle(converted);
  tbport::DisposeHandle(picture);
  delete value;
}

// The clip the recording sets is the port's own again afterwards, whether
// it had a clip region or none.
TEST_F(VHostBridgePictures, RecordingAMetafileLeavesThePortsClipAsItWas) {
  VEmfData* value = NewMetafileValue(metafile_test::MinimalMetafile(kFrame));
  // GetClipRgn copies into a region that already exists, so an empty one is made to receive the
  // clip.
  const w32::HRGN clip = w32::CreateRectRgn(0, 0, 0, 0);
  for (const bool clipped : {false, true}) {
    SCOPED_TRACE(clipped ? "a clip region" : "no clip region");
    const w32::HRGN own = w32::CreateRectRgn(3, 4, 30, 40);
    // SelectClipRgn takes a copy, so own remains the test's to compare with and to delete.
    if (clipped) w32::SelectClipRgn(dc_, own);
    const ToolboxHandle picture = VHostBridge::ValueToHandle(*value, false);
    EXPECT_NE(picture, 0u);
    EXPECT_FALSE(tbport::IsPortRecording(port_));
    // GetClipRgn answers 1 when the DC has a clip region and 0 when it has none, which tells no
    // clip from an empty one.
    EXPECT_EQ(w32::GetClipRgn(dc_, clip), clipped ? 1 : 0);
    if (clipped) {
      EXPECT_TRUE(w32::EqualRgn(clip, own));
    }
    tbport::DisposeHandle(picture);
    w32::SelectClipRgn(dc_, w32::HRGN());
    w32::DeleteObject(own);
  }
  EXPECT_TRUE(value->HasData());

  // Without a port to record on there is no picture.
  tbport::SetPort(0);
  EXPECT_EQ(VHostBridge::ValueToHandle(*value, true), 0u);
  w32::DeleteObject(clip);
  delete value;
}

TEST_F(VHostBridgePictures, AMacPictureIsCopiedAndGivenUpOnlyWithoutKeep) {
  const Bytes bytes = HundredBytePicture();
  // The copy adds one block and freeing the value's data takes one away: 1 when the data is kept,
  // 1 - 1 = 0 when it is given up and owned, and 1 again when it is given up but belongs to
  // someone else.
  struct Case {
    const char* name;
    bool owned;
    bool keep;
    bool valueKeepsData;
    int32_t blocksAfter;  // live blocks after the call, against before
  };
  const Case kCases[] = {
      {"kept", true, true, true, 1},
      {"given up and freed after the copy", true, false, false, 0},
      // The value's data is someone else's: given up, but its owner frees it.
      {"given up, not the value's to free", false, false, false, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const VMemoryHandle data =
        gMemoryManager->NewHandleFromData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    auto* value = new VPictData(data, c.owned);
    // Counted after the data and the value exist, so only what the call itself allocates or frees
    // shows. The count is signed because the difference could be negative.
    const auto before = static_cast<int64_t>(w32::hooks::LiveBlockCount());
    const ToolboxHandle handle = VHostBridge::ValueToHandle(*value, c.keep);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(static_cast<int64_t>(w32::hooks::LiveBlockCount()) - before, c.blocksAfter);
    EXPECT_EQ(HandleBytes(handle), bytes);
    EXPECT_EQ(value->HasData(), c.valueKeepsData);
    if (c.valueKeepsData) {
      EXPECT_EQ(value->NativeHandle(), data);
    }
    tbport::DisposeHandle(handle);
    delete value;
    // The value did not own this data and left it alone, so the test frees it; in the owned cases
    // the call or the value has already done so.
    if (!c.owned) gMemoryManager->DisposeHandle(data);
  }
}

TEST_F(VHostBridgePictures, SizedHandlesAndTrailers) {
  const Bytes bytes = HundredBytePicture();
  const Bytes withTrailer = Cat({bytes, Bytes(6, 0)});
  auto* pict = new VPictData();
  pict->SetBytes(bytes.data(), static_cast<int32_t>(bytes.size()));

  // Starts at a value no call should leave, so a length that was not written would be noticed.
  int32_t length = -1;
  ToolboxHandle handle = VHostBridge::ValueToSizedHandle(*pict, &length, false);
  EXPECT_EQ(HandleBytes(handle), bytes);
  EXPECT_EQ(length, 100);
  tbport::DisposeHandle(handle);

  // The handle has 106 bytes, but the length reported leaves out the six zeros.
  handle = VHostBridge::ValueToSizedHandle(*pict, &length, true);
  EXPECT_EQ(HandleBytes(handle), withTrailer);
  EXPECT_EQ(length, 100) << "the length is the data's";
  tbport::DisposeHandle(handle);
  EXPECT_TRUE(pict->HasData()) << "a sized handle is a copy";

  handle = VHostBridge::ValueToHandleWithTrailer(*pict, true);
  EXPECT_EQ(HandleBytes(handle), withTrailer);
  tbport::DisposeHandle(handle);
  EXPECT_TRUE(pict->HasData());
  delete pict;

  // A metafile is recorded; its length is the whole picture's.
  VEmfData* emf = NewMetafileValue(metafile_test::MinimalMetafile(kFrame));
  handle = VHostBridge::ValueToSizedHandle(*emf, &length, true);
  ASSERT_NE(handle, 0u);
  // Head 10, version and header 30, one comment's 6 bytes ahead of its data, the metafile's 108
  // and the end's 2: 156 bytes.
  EXPECT_EQ(length, 10 + 30 + 6 + 108 + 2);
  EXPECT_EQ(tbport::GetHandleSize(handle), length);
  tbport::DisposeHandle(handle);
  delete emf;

  // Formats without Mac picture data give nothing.
  auto* empty = new VEmptyPictureData(7, false);
  EXPECT_EQ(VHostBridge::ValueToHandle(*empty, true), 0u);
  EXPECT_EQ(VHostBridge::ValueToHandleWithTrailer(*empty, true), 0u);
  // length still holds 156 from the metafile, so the 0 shows that it is written even when there is
  // no handle.
  EXPECT_EQ(VHostBridge::ValueToSizedHandle(*empty, &length, true), 0u);
  EXPECT_EQ(length, 0);
  // Here the format is right but there is no data, so the call gives up at the missing native
  // handle, not at the format.
  auto* none = new VPictData();
  EXPECT_EQ(VHostBridge::ValueToHandle(*none, false), 0u);
  EXPECT_EQ(VHostBridge::ValueToSizedHandle(*none, &length, false), 0u);
  delete none;
  delete empty;
}

// A recording of 40 x 20 pixels on the fixture's screen, which ends once,
// as a metafile port's does.
class Recording : public VPictureRecorder {
 public:
  VPictureData* CloseToPictureData() override {
    // A second close gives null, which MetafilePortToPicture must answer with 0. The value from
    // the first close belongs to the caller, which deletes it.
    if (closed_) return nullptr;
    closed_ = true;
    const Bytes bytes = metafile_test::MinimalMetafile({0, 0, 1000, 500});
    auto* value = new VEmfData();
    value->SetBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    return value;
  }

 private:
  bool closed_ = false;
};

TEST_F(VHostBridgePictures, ARecordingEndsInAPictureOfItsFrame) {
  Recording port;
  const ToolboxHandle picture = VHostBridge::MetafilePortToPicture(port);
  ASSERT_NE(picture, 0u);
  const Bytes bytes = HandleBytes(picture);
  // 40 bytes of head, version and header, then the 6 bytes a long comment has ahead of its data.
  ASSERT_GE(bytes.size(), 46u);
  const Bytes head = picture_layout::Head(0, 0, 0, 20, 40);
  // The first two bytes hold the size, which is not known here, so only the frame in bytes 2 to 9
  // is compared.
  EXPECT_EQ(Bytes(bytes.begin() + 2, bytes.begin() + 10), Bytes(head.begin() + 2, head.end()))
      << "framed 40 x 20";
  EXPECT_EQ(Bytes(bytes.begin() + 40, bytes.begin() + 44), (Bytes{0x00, 0xA1, 0x45, 0x4D}));

  // The host reads the port's metafile back out of the picture.
  const ToolboxHandle converted = VHostBridge::ConvertPicture(picture);
  ASSERT_NE(converted, 0u);
  const Bytes metafile = HandleBytes(converted);
  // SetEnhMetaFileBits makes a metafile of its own from the bytes, which has to be deleted
  // separately from the converted handle.
  const w32::HENHMETAFILE back =
      w32::SetEnhMetaFileBits(static_cast<w32::UINT>(metafile.size()), metafile.data());
  w32::ENHMETAHEADER header;
  ASSERT_NE(w32::GetEnhMetaFileHeader(back, sizeof header, &header), 0u);
  EXPECT_EQ(header.rclFrame, (w32::RECT{0, 0, 1000, 500}));
  w32::DeleteEnhMetaFile(back);
  tbport::DisposeHandle(converted);
  tbport::DisposeHandle(picture);

  EXPECT_EQ(VHostBridge::MetafilePortToPicture(port), 0u) << "the recording is over";
}

// The picture values convert PICT pictures through the host while its
// conversions are installed, and through the porting layer without them.
class PictureConversionsTest : public VHostBridgePictures {
 protected:
  void SetUp() override {
    VHostBridgePictures::SetUp();
    VHostBridge::InstallPictureConversions();
  }
  void TearDown() override {
    // A test may have removed the conversions already; removing them again does nothing, since the
    // bridge clears the setting only while it is its own.
    VHostBridge::RemovePictureConversions();
    EXPECT_EQ(GetPictureConversions(), nullptr);
    VHostBridgePictures::TearDown();
  }
  // Counts since the last ClearCalls, and by form, so a request for the wrong kind of metafile is
  // not counted.
  size_t ConversionCalls(uint32_t form) const {
    size_t count = 0;
    for (const standin::HostCall& call : host_.Calls())
      if (call.selector == 254 && static_cast<uint32_t>(call.fields.at276) == form) ++count;
    return count;
  }
  // Built with the fixture, before SetUp takes its counts, so whatever it holds belongs to the
  // baseline.
  VPictData pict_{picture_images::kHostOrder42.data(), 42};
};

TEST_F(PictureConversionsTest, APictBecomesAMetafileThroughTheHost) {
  host_.ClearCalls();
  // The conversion happens in the constructor, with exactly one call to the host.
  VEmfData converted(pict_);
  EXPECT_EQ(ConversionCalls(kEmf), 1u);
  ASSERT_TRUE(converted.HasData());
  EXPECT_EQ(converted.Width(), 200);
  EXPECT_EQ(converted.Height(), 100);

  // Without the host the porting layer gives the same frame.
  VHostBridge::RemovePictureConversions();
  host_.ClearCalls();
  VEmfData hostless(pict_);
  EXPECT_EQ(ConversionCalls(kEmf), 0u);
  EXPECT_EQ(hostless.Width(), 200);
  EXPECT_EQ(hostless.Height(), 100);
  VWmfData noWindows(pict_);
  EXPECT_EQ(noWindows.GetMetafile(), w32::HMETAFILE()) << "only the host makes Windows metafiles";
}

TEST_F(PictureConversionsTest, AHostThatRefusesLeavesTheMetafileEmpty) {
  // The call succeeds but answers no handle, unlike a failed call; the value stays empty and
  // records no error.
  host_.Override(254, [](standin::BlockView block) { block.SetU32(272, 0); });
  VEmfData converted(pict_);
  EXPECT_FALSE(converted.HasData());
  EXPECT_EQ(converted.GetFirstError(), 0);
  EXPECT_EQ(converted.GetLastError(), 0);
  VWmfData windows(pict_);
  EXPECT_EQ(windows.GetMetafile(), w32::HMETAFILE());
  host_.Override(254, nullptr);
}

TEST_F(PictureConversionsTest, AWindowsMetafileIsTheHostsConversion) {
  host_.ClearCalls();
  VWmfData windows(pict_);
  EXPECT_EQ(ConversionCalls(kWmf), 1u);
  ASSERT_NE(windows.GetMetafile(), w32::HMETAFILE());
  EXPECT_TRUE(windows.HasData());
  EXPECT_EQ(windows.Clone(), nullptr);
  // GetSize is expected to leave both numbers alone, which starting from -7 makes visible.
  int32_t width = -7, height = -7;
  windows.GetSize(&width, &height);
  EXPECT_EQ(width, -7);
  EXPECT_EQ(height, -7);
  // The metafile of the 200 x 100 picture is 5000 x 2500 hundredths of a
  // millimetre on the fixture's screen: so are the window's extents.
  const Bytes bits(w32::GetMetaFileBitsEx(windows.GetMetafile(), 0, nullptr));
  ASSERT_EQ(bits.size(), 44u);
  Bytes got(bits.size());
  w32::GetMetaFileBitsEx(windows.GetMetafile(), static_cast<w32::UINT>(got.size()), got.data());
  // The last four bytes are the extents, low byte first and height before width: 0x09C4 is 2500
  // and 0x1388 is 5000.
  EXPECT_EQ(Bytes(got.begin() + 28, got.begin() + 38),
            (Bytes{0x05, 0x00, 0x00, 0x00, 0x0C, 0x02, 0xC4, 0x09, 0x88, 0x13}));
}

// An enhanced metafile becomes a PICT of its size by recording.
TEST_F(PictureConversionsTest, AMetafileBecomesAPictOfItsSize) {
  std::unique_ptr<VEmfData> metafile(NewMetafileValue(metafile_test::MinimalMetafile(kFrame)));
  VPictData recorded(*metafile);
  ASSERT_TRUE(recorded.HasData());
  EXPECT_EQ(recorded.Width(), 100);
  EXPECT_EQ(recorded.Height(), 50);
  // The recorded picture is the new value's to free; a value that did not own it would leave a
  // block behind for TearDown to find.
  EXPECT_TRUE(recorded.IsOwned());
}

}  // namespace

}  // namespace vhost_bridge_pictures_test
