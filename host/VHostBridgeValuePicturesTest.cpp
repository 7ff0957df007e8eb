/*
 * Sends pictures and metafiles through the bridge's argument records and field calls, and compares
 * the bytes that reach the host and those that come back. The fixture sets up drawing metrics, a
 * current port and a picture field before it starts the bridge, and takes its own parts down
 * before the base fixture's. Handle numbers and live handle counts are checked along with the
 * bytes, so a handle taken from the host or left behind shows up too.
 */
#include "host/VHostBridge.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/values/VScalarValues.h"
#include "host/VHostValue.h"
#include "host/VHostValueTestSupport.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/PicturesTestSupport.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Metafiles.h"
#include "services/pictures/PictureTestSupport.h"
#include "services/pictures/VEmfData.h"
#include "services/pictures/VPictData.h"
#include "testing/host/HostValueCodec.h"

namespace vhost_bridge_value_pictures_test {

namespace {

using namespace host_value_test;
using picture_layout::Bytes;
using standin::HostKind;
using standin::HostValue;

constexpr int16_t kTable = 1;
constexpr int16_t kPictureField = 4;

// A metafile of 100 x 50 pixels on the fixture's screen.
constexpr metafile_test::Frame kFrame{0, 0, 2500, 1250};

// A Mac picture of the size: a head framing 20 x 10, then bytes that are
// only copied.
Bytes PictureOfSize(size_t size) {
  // The head takes the size as 16 bits; 40,000, the largest size used here, still fits without a
  // sign.
  Bytes bytes = picture_layout::Head(static_cast<uint16_t>(size), 0, 0, 10, 20);
  // The counter wraps after 255, so the filler repeats in long pictures. A size below that of the
  // head gives the head alone.
  for (uint8_t i = 0; bytes.size() < size; ++i) bytes.push_back(static_cast<uint8_t>(i * 3 + 1));
  return bytes;
}

// Asks for the size with a null buffer, then fetches the bits. A null value, a value of another
// class and a metafile without data all give an empty vector, so a failed conversion fails the
// comparison instead of crashing the test.
Bytes MetafileBytes(VValue* value) {
  auto* metafile = dynamic_cast<VEmfData*>(value);
  if (!metafile || !metafile->HasData()) return {};
  const w32::UINT size = w32::GetEnhMetaFileBits(metafile->GetMetafile(), 0, nullptr);
  Bytes bytes(size);
  w32::GetEnhMetaFileBits(metafile->GetMetafile(), size, bytes.data());
  return bytes;
}

// Metafiles go to the host recorded into a Mac picture on the current
// port, which the fixture provides.
class VHostBridgeValuePictures : public HostValueTest {
 protected:
  void SetUp() override {
    picture_test::UseFourPixelsAMillimetre();
    dc_ = w32::CreateCompatibleDC(w32::HDC());
    // Kept so that TearDown can put it back.
    previousPort_ = tbport::GetPort();
    port_ = tbport::NewPort(dc_);
    tbport::SetPort(port_);
    host_.Tables().AddField(kTable, kPictureField, HostKind::kFieldPicture);
    StartBridge();
  }
  void TearDown() override {
    // The earlier port becomes current again before this one is disposed, so the current port is
    // not left pointing at a disposed one.
    tbport::SetPort(previousPort_);
    tbport::DisposePort(port_);
    w32::DeleteDC(dc_);
    w32::hooks::ResetGdi();
    HostValueTest::TearDown();
  }

  static VEmfData MetafileValue(const Bytes& bytes) {
    VEmfData value;
    value.SetBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    return value;
  }

  w32::HDC dc_;
  ToolboxPort port_ = 0;
  ToolboxPort previousPort_ = 0;
};

TEST_F(VHostBridgeValuePictures, APictureArgumentIsItsDataAndSixZeroBytes) {
  const Bytes data = PictureOfSize(100);
  VPictData picture;
  picture.SetBytes(data.data(), static_cast<int32_t>(data.size()));
  VHostValue record;
  VHostBridge::MakeArgumentRecord(picture, record.Bytes());
  EXPECT_EQ(record.Kind(), 10);
  // 100 picture bytes and the six zero bytes make 106.
  EXPECT_EQ(VHostValue::GetI32(record.Bytes(), 2), 106);
  const uint32_t handle = VHostValue::GetU32(record.Bytes(), 6);
  Bytes expected = data;
  expected.insert(expected.end(), 6, 0);
  EXPECT_EQ(HandleBytes(handle), expected);
  EXPECT_TRUE(picture.HasData()) << "the value keeps its picture";
  // This record was not handed to a host, so its handle is still the test's to free.
  standin::ReleaseRecord(record.Bytes());
}

// value -> MakeArgumentRecord -> the host's decoder and encoder ->
// NewValueFromHost: the metafile comes back as it went, through the host's
// conversion.
TEST_F(VHostBridgeValuePictures, AMetafileRoundTripsThroughTheHostsCodec) {
  // Counted before any value exists. The inner block destroys the values before the second count,
  // so a difference means a handle was left behind.
  const size_t before = LiveHandles();
  const Bytes metafile = picture_layout::MetafileOfSize(40000, kFrame);
  {
    VEmfData value = MetafileValue(metafile);
    VHostValue sent;
    VHostBridge::MakeArgumentRecord(value, sent.Bytes());
    const HostValue decoded = standin::DecodeRecord(sent.Bytes());
    // The decoded value is encoded again further down, so it must hold its own copy of the bytes
    // by now.
    standin::ReleaseRecord(sent.Bytes());
    ASSERT_EQ(decoded.kind, HostKind::kPicture);

    VHostValue echoed;
    standin::EncodeRecord(decoded, echoed.Bytes());
    Value back(VHostBridge::NewValueFromHost(echoed.Bytes(), true));
    EXPECT_EQ(MetafileBytes(back.get()), metafile);
    EXPECT_EQ(BytesOf(echoed.Bytes(), 10), Bytes({10, 0, 0, 0, 0, 0, 0, 0, 0, 0}))
        << "released: size and handle cleared";
  }
  EXPECT_EQ(LiveHandles(), before);
}

TEST_F(VHostBridgeValuePictures, APictureTheHostCannotConvertMakesNoValue) {
  VHostValue record;
  standin::EncodeRecord(HostValue::Picture(PictureOfSize(40)), record.Bytes());
  // These bytes are filler with no metafile recorded in them, so the conversion yields nothing.
  // Release is off, so the record still has its handle, which is freed below.
  EXPECT_EQ(Value(VHostBridge::NewValueFromHost(record.Bytes(), false)), nullptr);
  standin::ReleaseRecord(record.Bytes());
}

TEST_F(VHostBridgeValuePictures, APictureFieldReadsAsAMetafileAndStaysTheHosts) {
  const Bytes metafile = metafile_test::MinimalMetafile(kFrame);
  VEmfData value = MetafileValue(metafile);
  // Makes the Mac picture form of the metafile. HandleBytes copies it into the field's value, so
  // this handle is disposed as soon as the field is set.
  const uint32_t picture = VHostBridge::ValueToHandle(value, true);
  host_.Tables().SetField(kTable, kPictureField, HostValue::Picture(HandleBytes(picture)));
  tbport::DisposeHandle(picture);

  const uint32_t kept = host_.Tables().FieldHandle(kTable, kPictureField);
  Value read(VHostBridge::NewValueFromField(kTable, kPictureField, false));
  EXPECT_EQ(MetafileBytes(read.get()), metafile);
  // Reading without release must leave the field with the same handle, and with data still in it.
  EXPECT_EQ(host_.Tables().FieldHandle(kTable, kPictureField), kept);
  EXPECT_GT(tbport::GetHandleSize(kept), 0);

  host_.Tables().SetField(kTable, kPictureField, HostValue::Picture({}));
  EXPECT_EQ(Value(VHostBridge::NewValueFromField(kTable, kPictureField, false)), nullptr)
      << "no picture in the field";
}

TEST_F(VHostBridgeValuePictures, APictureFieldTakesThePictureAndItsTrailer) {
  struct Case {
    const char* name;
    size_t size;
    int16_t length;
  };
  // The length at 392 is a signed 16-bit number. 100 + 6 = 106 fits, but 40,000 + 6 = 40,006 is
  // above 32,767, and -1 is sent in its place.
  const Case kCases[] = {{"100 bytes", 100, 106}, {"40,000 bytes", 40000, -1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Bytes data = PictureOfSize(c.size);
    VPictData picture;
    picture.SetBytes(data.data(), static_cast<int32_t>(data.size()));
    ASSERT_TRUE(VHostBridge::WriteField(picture, kTable, kPictureField, false));
    const auto& sent = host_.LastCall().arrived;
    EXPECT_EQ(static_cast<int16_t>(sent[392] | (sent[393] << 8)), c.length);
    Bytes expected = data;
    expected.insert(expected.end(), 6, 0);
    EXPECT_EQ(host_.Tables().Field(kTable, kPictureField).bytes, expected);
  }

  // Anything else clears the picture, through the host.
  VLong number(1);
  ASSERT_TRUE(VHostBridge::WriteField(number, kTable, kPictureField, false));
  EXPECT_EQ(host_.LastCall().selector, -18);
  // The field must end with no handle at all, not with an empty one.
  EXPECT_EQ(host_.Tables().FieldHandle(kTable, kPictureField), 0u);
}

}  // namespace

}  // namespace vhost_bridge_value_pictures_test
