/*
 * Checks picture compression, conversion to JPEG and QuickTime drawing against a scripted
 * QuickTime whose calls are recorded. Helpers build picture files, compressed-image streams and
 * packed bitmaps byte by byte, so the expected offsets and lengths can be worked out by hand. A
 * test that needs QuickTime first calls StartQuickTime, then scripts an answer, calls the function
 * and compares the recorded calls, the files on disk or the reader's position. The fixture
 * supplies a mapped folder and a small memory bitmap to draw on, and its TearDown fails a test
 * that leaves handles, ports' regions, components, files or memory blocks behind.
 */
#include "services/QuickTimeCompression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/quicktime/QuickTime.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/Pictures.h"
#include "platform/tbport/QuickTimeSupport.h"
#include "platform/win32/Blit.h"
#include "platform/win32/DibDrawing.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/Process.h"
#include "platform/win32/Version.h"
#include "services/FileItemTestSupport.h"
#include "services/QuickTimeServices.h"
#include "services/VFileItem.h"
#include "services/pictures/PictureImagesTestSupport.h"
#include "services/pictures/VQuickTimeData.h"

namespace quick_time_compression_test {

namespace {

using ByteVec = std::vector<uint8_t>;
using picture_images::kBigEndian42;

// The version the scripted QuickTime is installed with; StartQuickTime expects QuickTimeVersion to
// give it back.
constexpr int32_t kQuickTime4 = 0x04000000;
constexpr uint32_t kPictType = 0x50494354;  // 'PICT'
constexpr uint32_t kJpeg = 0x6A706567;      // 'jpeg'
// No window is created for this value; it is the key under which a port is attached, found again
// and detached.
constexpr w32::HWND kWindow = 0x00012345;

// Appends the low width bytes of the value, highest first: 0x8200 with width 2 gives 82 00. The
// width may be at most 4, since a larger one would shift a 32-bit value too far.
void PutBig(ByteVec& bytes, uint32_t value, int width) {
  for (int i = width - 1; i >= 0; --i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A compressed picture file as the compressor writes it: the file header,
// the head, the version, then the opcodes given.
ByteVec PictFile(const ByteVec& opcodes) {
  // The opcodes start at offset 522: 512 header bytes, a 2-byte size left at 0, and the 8-byte
  // frame with top 0, left 0, bottom 100 and right 200.
  ByteVec file(512, 0);
  const ByteVec head = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0xC8};
  file.insert(file.end(), head.begin(), head.end());
  file.insert(file.end(), opcodes.begin(), opcodes.end());
  return file;
}

// The JPEG image of the given length, starting with its marker.
ByteVec Jpeg(size_t length) {
  // After the marker each byte is 7 more than the one before, modulo 256, so FF D8 cannot occur
  // again and a search finds the marker at the image's start alone. A length below 4 still gives
  // the four marker bytes.
  ByteVec jpeg = {0xFF, 0xD8, 0xFF, 0xE0};
  for (size_t i = jpeg.size(); i < length; ++i) jpeg.push_back(static_cast<uint8_t>(i * 7 + 1));
  return jpeg;
}

// 0x8200 whose data is 82 bytes of description, the filler and the image.
ByteVec CompressedOpcode(const ByteVec& filler, const ByteVec& image) {
  ByteVec op;
  PutBig(op, 0x8200, 2);
  // The length counts the data alone, not the opcode, this field or the padding. With six filler
  // bytes and a 1000-byte image it is 82 + 6 + 1000 = 1088. The filler puts the image 88 bytes
  // into the data instead of 82, so a fixed offset would not find both.
  PutBig(op, static_cast<uint32_t>(82 + filler.size() + image.size()), 4);
  op.insert(op.end(), 82, 0x11);
  op.insert(op.end(), filler.begin(), filler.end());
  op.insert(op.end(), image.begin(), image.end());
  // Opcodes of a version 2 picture start at even offsets. A 201-byte image without filler makes 6
  // + 82 + 201 = 289 bytes, so one zero follows that is not part of the image.
  if (op.size() % 2 != 0) op.push_back(0);
  return op;
}

ByteVec Concat(std::initializer_list<ByteVec> parts) {
  ByteVec all;
  for (const ByteVec& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Opcode 0x0011 with the data 0x02FF, which marks a version 2 picture with two-byte opcodes.
const ByteVec kVersion = {0x00, 0x11, 0x02, 0xFF};
const ByteVec kEnd = {0x00, 0xFF};
const ByteVec kFiller6 = {1, 2, 3, 4, 5, 6};

// A reader over bytes, counting what it gave.
struct ByteReader {
  ByteVec bytes;
  size_t position = 0;

  // Gives what is left when less than count remains, and 0 at the end. The position never passes
  // the size, so the subtraction cannot wrap; count must not be negative, because it is turned
  // into an unsigned size.
  static int32_t Read(void* context, void* buffer, int32_t count) {
    auto* self = static_cast<ByteReader*>(context);
    const size_t given =
        std::min(static_cast<size_t>(count), self->bytes.size() - self->position);
    // With no bytes held, data() may be null, which memcpy must not be given even for a length of
    // 0.
    if (given > 0) std::memcpy(buffer, self->bytes.data() + self->position, given);
    self->position += given;
    return static_cast<int32_t>(given);
  }
};

// The reader's bytes for DrawCompressedImage: L, two bytes, the matrix,
// then L - 38 image bytes and the trailing bytes.
ByteVec CompressedStream(uint32_t length, size_t imageBytes, size_t trailing) {
  // The length is written as given and is not tied to the image bytes that follow. A matching
  // stream passes length - 38, for the 2 bytes and the 36 of the matrix: 140 goes with 102 image
  // bytes.
  ByteVec bytes;
  PutBig(bytes, length, 4);
  bytes.push_back(0xAB);
  bytes.push_back(0xCD);
  // The identity in QuickTime's fixed-point form: the first two columns are 16.16, where 1 is
  // 0x10000, and the last is 2.30, where 1 is 0x40000000.
  const uint32_t identity[9] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000};
  for (uint32_t value : identity) PutBig(bytes, value, 4);
  for (size_t i = 0; i < imageBytes; ++i) bytes.push_back(static_cast<uint8_t>(i));
  bytes.insert(bytes.end(), trailing, 0xEE);
  return bytes;
}

// A packed 8-bit DIB of 4 x 2 pixels: header, 256 colours, bits.
ByteVec Dib8(int32_t width, int32_t height) {
  w32::BITMAPINFOHEADER header;
  header.biWidth = width;
  header.biHeight = height;
  header.biBitCount = 8;
  // Rows are padded to a multiple of 4 bytes: a width of 4 takes 4 bytes and a width of 5 takes 8.
  // For 4 x 2 the image is 8 bytes and the whole block 40 + 1024 + 8 = 1072.
  header.biSizeImage = static_cast<uint32_t>((width + 3) / 4 * 4 * height);
  ByteVec dib(sizeof header);
  std::memcpy(dib.data(), &header, sizeof header);
  for (int i = 0; i < 256; ++i) {
    const uint8_t grey = static_cast<uint8_t>(i);
    dib.insert(dib.end(), {grey, grey, grey, 0});
  }
  const int32_t stride = (width + 3) / 4 * 4;
  // Neighbouring pixels get different greys, so a drawn bitmap can be told from an untouched one.
  // For 4 x 2 the stored rows are 0, 40, 80, 120 and 160, 200, 240, 24, the last being 280 modulo
  // 256.
  for (int32_t i = 0; i < stride * height; ++i) dib.push_back(static_cast<uint8_t>(i * 40));
  return dib;
}

// Gives each test a clean process state, a device context with a 16 x 16 bitmap selected, and a
// leak check at the end. Tests must dispose of the handles they make themselves, or TearDown
// reports them.
class QuickTimeCompressionTest : public MappedFolderTest {
 protected:
  QuickTimeCompressionTest() : MappedFolderTest("SheetPackCompression") {}
  void SetUp() override {
    MappedFolderTest::SetUp();
    Reset();
    // A baseline rather than an expected 0, so blocks that were alive before the test are not
    // reported as its leaks.
    globalBlocks_ = w32::hooks::LiveBlockCount();
    dc_ = w32::CreateCompatibleDC(w32::HDC());
    w32::BITMAPINFO info{};
    info.bmiHeader.biWidth = 16;
    // A negative height makes the rows run from the top down. The 16 x 16 pixels hold every
    // rectangle the tests draw into this device context.
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_ = w32::CreateDIBSection(dc_, &info, w32::DIB_RGB_COLORS, &bits, 0, 0);
    previous_ = w32::SelectObject(dc_, bitmap_);
  }
  void TearDown() override {
    // The counts are read before QuickTimeTeardown and Reset, so that cleaning up there cannot
    // hide something a tested function failed to release.
    EXPECT_EQ(qt::hooks::OpenComponentCount(), 0u) << "every component is closed";
    EXPECT_EQ(qt::hooks::LiveHandleCount(), 0u) << "every QuickTime handle is disposed of";
    EXPECT_EQ(qt::hooks::OpenFileCount(), 0u) << "every file QuickTime opened is closed";
    EXPECT_EQ(qt::hooks::LiveRegionCount(), 0u) << "every QuickTime region is disposed of";
    EXPECT_EQ(w32::hooks::LiveBlockCount(), globalBlocks_) << "every rendered bitmap is freed";
    // A bitmap cannot be deleted while it is selected into a device context, so the earlier object
    // goes back in first.
    w32::SelectObject(dc_, previous_);
    w32::DeleteObject(bitmap_);
    w32::DeleteDC(dc_);
    // Teardown comes before Reset, while the scripted QuickTime is still installed for it to talk
    // to.
    QuickTimeTeardown();
    Reset();
    MappedFolderTest::TearDown();
  }
  // Runs before as well as after each test, so scripts and records of one test do not reach the
  // next.
  static void Reset() {
    qt::hooks::RemoveStandIn();
    tbport::hooks::ResetQuickTimeSupport();
    w32::hooks::ResetProcess();
    w32::hooks::ResetVersion();
    w32::hooks::ResetDibDrawings();
  }
  // The scripted QuickTime has to be in place before QuickTimeInit looks for it. A failing ASSERT
  // here leaves this helper alone; the calling test goes on.
  static void StartQuickTime() {
    qt::hooks::InstallStandIn({kQuickTime4, 0, 0});
    QuickTimeInit();
    ASSERT_EQ(QuickTimeVersion(), kQuickTime4);
  }
  // Draws the stream's image into (0, 0, 8, 4) from the source whose top
  // left is (2, 1).
  void DrawStream(ByteReader& reader) {
    // The two rectangle types order their fields differently. The source is top 1, left 2, bottom
    // 3, right 6, so 4 x 2; the destination is left 0, top 0, right 8, bottom 4, twice that size.
    // The last header field has four different bytes, so a wrong byte order would show.
    const VPictHeaderRecord header{-2, 0, 0x00480000, 0x00480000, 0x01020304};
    DrawCompressedImage(&reader, dc_, ByteReader::Read, {1, 2, 3, 6}, header, {0, 0, 8, 4},
                        0x8200);
  }

  size_t globalBlocks_ = 0;
  w32::HDC dc_;
  w32::HBITMAP bitmap_;
  w32::HGDIOBJ previous_;
};

TEST_F(QuickTimeCompressionTest, WithoutQuickTimeNothingIsCompressedConvertedOrDrawn) {
  // Nothing is installed beforehand, so initialising finds no QuickTime and the version stays 0.
  QuickTimeInit();
  ASSERT_EQ(QuickTimeVersion(), 0);

  VCompressionSettings settings{kJpeg, 0, 24, 512};
  EXPECT_FALSE(RequestCompressionSettings(settings));
  EXPECT_EQ(settings, (VCompressionSettings{kJpeg, 0, 24, 512}));

  VQuickTimeData source;
  VQuickTimeData destination;
  EXPECT_EQ(CompressPictureValues(source, destination, settings), qt::kQuickTimeMissing);

  const ByteVec original = PictFile(kEnd);
  PutBytes("p/a.pct", original);
  VFileItem file("M:\\p\\a.pct", kPictType, 0);
  EXPECT_EQ(ConvertPictureFileToJpeg(file, file, 512, true), qt::kQuickTimeMissing);
  EXPECT_EQ(Bytes("p/a.pct"), original);
  EXPECT_FALSE(HostExists("p/a.jpg"));
  EXPECT_FALSE(ProcessPictureFile(file, source, true));

  EXPECT_EQ(AttachQuickTimePort(kWindow), 0u);
  EXPECT_EQ(DrawQuickTimePicture(kWindow, dc_, 1, {0, 0, 4, 2}), 0);

  ByteReader reader{CompressedStream(300, 300 - 38, 8)};
  // The image is read past even though it cannot be drawn, so whoever reads the stream next starts
  // right after it: 4 + 300 = 304 of the 312 bytes.
  DrawStream(reader);
  EXPECT_EQ(reader.position, 304u) << "the length and its 300 bytes, not the 8 after them";
  EXPECT_TRUE(w32::hooks::DibDrawings().empty());
}

TEST_F(QuickTimeCompressionTest, QualitiesRoundDownToTheStandardLevels) {
  // The pairs sit on both sides of each step: 768 stays, 767 drops to 512. 1023 is a level of its
  // own, so 1022 falls to 768; values above 1024 come down to it and negative ones go up to 0.
  const struct {
    int32_t quality;
    int32_t rounded;
  } cases[] = {{5000, 1024}, {1024, 1024}, {1023, 1023}, {1022, 768}, {768, 768},
               {767, 512},   {512, 512},   {511, 256},   {256, 256},  {255, 0},
               {0, 0},       {-5, 0}};
  for (const auto& c : cases) EXPECT_EQ(RoundCodecQuality(c.quality), c.rounded) << c.quality;
}

TEST_F(QuickTimeCompressionTest, SettingsAreFourteenLittleEndianBytes) {
  const VCompressionSettings settings{kJpeg, 0, 24, 512};
  uint8_t bytes[VCompressionSettings::kSize] = {};
  settings.ToBytes(bytes);
  EXPECT_EQ(ByteVec(bytes, bytes + sizeof bytes),
            (ByteVec{0x67, 0x65, 0x70, 0x6A, 0, 0, 0, 0, 0x18, 0, 0, 0x02, 0, 0}));
  // Values with high bits set and negative numbers would come back changed if a byte were
  // sign-extended while the fields are put together again.
  const VCompressionSettings odd{0x01020304, 0xA0B0C0D0, -2, -1000};
  odd.ToBytes(bytes);
  EXPECT_EQ(VCompressionSettings::FromBytes(bytes), odd);
}

TEST_F(QuickTimeCompressionTest, TheCompressionDialogStartsFromTheSettingsAndGivesTheChoice) {
  StartQuickTime();
  VCompressionSettings settings{kJpeg, 0, 24, 512};
  EXPECT_FALSE(RequestCompressionSettings(settings)) << "no dialog component";

  // The user's choice in the same 14-byte layout: type 0x20776172, compressor 7, depth 0x20 = 32
  // and quality 0x0400 = 1024. It must reach the caller's settings on confirmation and be dropped
  // on cancel.
  ByteVec chosen = {0x72, 0x61, 0x77, 0x20, 7, 0, 0, 0, 0x20, 0, 0x00, 0x04, 0, 0};
  for (const bool confirm : {false, true}) {
    qt::hooks::ScriptCompressionDialog(qt::hooks::CompressionDialogScript{confirm, chosen});
    settings = {kJpeg, 0, 24, 512};
    EXPECT_EQ(RequestCompressionSettings(settings), confirm);
    const qt::hooks::CompressionDialogRecord dialog = qt::hooks::LastCompressionDialog();
    EXPECT_TRUE(dialog.ran);
    EXPECT_EQ(dialog.settingsGiven,
              (ByteVec{0x67, 0x65, 0x70, 0x6A, 0, 0, 0, 0, 0x18, 0, 0, 0x02, 0, 0}));
    EXPECT_EQ(dialog.testImage, 0u);
    EXPECT_EQ(dialog.testRect.bottom, 100);
    EXPECT_EQ(dialog.testRect.right, 100);
    EXPECT_EQ(dialog.testFlags, 1);
    EXPECT_EQ(settings, confirm ? (VCompressionSettings{0x20776172, 7, 32, 1024})
                                : (VCompressionSettings{kJpeg, 0, 24, 512}));
  }
}

// Each case converts M:\p\a.pct in place, the compressor writing `written`.
TEST_F(QuickTimeCompressionTest, ConversionMovesTheJpegImageToTheFrontAndRenamesTheFile) {
  const ByteVec image = Jpeg(1000);
  // The image starts at 522 + 4 + 6 + 82 + 6 = 620. Conversion has to move its 1000 bytes to
  // offset 0 and cut the rest, including the end opcode.
  const ByteVec marked = PictFile(Concat({kVersion, CompressedOpcode(kFiller6, image), kEnd}));
  // Both images are kept, one behind the other, 300 + 201 = 501 bytes. The padding byte after the
  // second is outside its opcode's length and must not be copied.
  const ByteVec twoImages = PictFile(Concat({kVersion, CompressedOpcode(kFiller6, Jpeg(300)),
                                           CompressedOpcode({}, Jpeg(201)), kEnd}));
  // One changed byte breaks the marker while every length stays the same, so the -43 comes from
  // the search for the marker and not from the layout.
  ByteVec unmarked = image;
  unmarked[0] = 0x00;
  const ByteVec noMarker = PictFile(Concat({kVersion, CompressedOpcode(kFiller6, unmarked), kEnd}));
  // The opcode's data holds no marker; the bytes after it do.
  const ByteVec markerAfter =
      PictFile(Concat({kVersion, CompressedOpcode(kFiller6, ByteVec(40, 0x22)), kEnd, image}));
  // 0x0090 has no length the scan knows: it stops before any image.
  const ByteVec bitsFirst = PictFile(Concat({kVersion, {0x00, 0x90, 0, 0, 0, 0},
                                           CompressedOpcode(kFiller6, image), kEnd}));
  // With no 0x8200 found the answer is -43. That differs from the 0x0090 case, which answers the
  // compressor's 0 although the file is left as a picture.
  const ByteVec noImage = PictFile(Concat({kVersion, kEnd}));
  // The scan does not stop at the end opcode, so the image behind it is still found and extracted.
  const ByteVec afterEnd =
      PictFile(Concat({kVersion, kEnd, CompressedOpcode(kFiller6, image), kEnd}));
  // Here path is the name the functions are given and host the same file below the test's folder.
  // The last two cases fix how the extension is found: a dot in a folder name does not count, so
  // "file" gains ".jpg", and of two dots in a name the last one starts the extension.
  const struct Case {
    const char* name;
    const char* path;
    const char* host;
    ByteVec written;
    int16_t error;
    int32_t answer;
    const char* renamedHost;  // null: the file keeps its name and bytes
    ByteVec jpeg;
  } cases[] = {
      {"marker", "M:\\p\\a.pct", "p/a.pct", marked, 0, 0, "p/a.jpg", image},
      {"two images", "M:\\p\\a.pct", "p/a.pct", twoImages, 0, 0, "p/a.jpg",
       Concat({Jpeg(300), Jpeg(201)})},
      {"no marker", "M:\\p\\a.pct", "p/a.pct", noMarker, 0, -43, nullptr, {}},
      {"marker after the data", "M:\\p\\a.pct", "p/a.pct", markerAfter, 0, -43, nullptr, {}},
      {"0x0090 first", "M:\\p\\a.pct", "p/a.pct", bitsFirst, 0, 0, nullptr, {}},
      {"no 0x8200", "M:\\p\\a.pct", "p/a.pct", noImage, 0, -43, nullptr, {}},
      {"image after the end", "M:\\p\\a.pct", "p/a.pct", afterEnd, 0, 0, "p/a.jpg", image},
      {"compressor fails", "M:\\p\\a.pct", "p/a.pct", marked, -50, -50, nullptr, {}},
      {"dot in a folder", "M:\\a.b\\file", "a.b/file", marked, 0, 0, "a.b/file.jpg", image},
      {"two dots", "M:\\p\\a.b.pct", "p/a.b.pct", marked, 0, 0, "p/a.b.jpg", image},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartQuickTime();
    const ByteVec before = {'o', 'l', 'd'};
    PutBytes(c.host, before);
    qt::hooks::CompressorScript compressor;
    compressor.error = c.error;
    compressor.file = c.written;
    qt::hooks::ScriptCompressor(compressor);
    VFileItem file(c.path, kPictType, 0);

    // The quality is rounded before it reaches the compressor, 1022 to 768, and without progress
    // shown no routine is passed.
    EXPECT_EQ(ConvertPictureFileToJpeg(file, file, 1022, false), c.answer);

    const auto compressions = qt::hooks::Compressions();
    ASSERT_EQ(compressions.size(), 1u);
    EXPECT_EQ(compressions[0].source, c.path);
    EXPECT_EQ(compressions[0].destination, c.path) << "converted in place";
    EXPECT_EQ(compressions[0].quality, 768);
    EXPECT_EQ(compressions[0].codecType, kJpeg);
    EXPECT_EQ(compressions[0].progress, nullptr);
    if (c.renamedHost) {
      EXPECT_FALSE(HostExists(c.host));
      EXPECT_EQ(Bytes(c.renamedHost), c.jpeg);
    } else {
      // A failed compression leaves the old bytes. When the compression worked but nothing was
      // extracted, the file holds the new picture, not the old bytes.
      EXPECT_EQ(Bytes(c.host), c.error != 0 ? before : c.written);
    }
    QuickTimeTeardown();
    Reset();
    // Several cases use the same names, so an a.jpg left by one could stand in the way of the next
    // rename or make a failed one look done.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
}

TEST_F(QuickTimeCompressionTest, ConversionIntoAnotherFileRenamesThatFile) {
  StartQuickTime();
  const ByteVec image = Jpeg(1000);
  PutBytes("p/a.pct", {'s'});
  PutBytes("q/b.pct", {'d'});
  qt::hooks::CompressorScript compressor;
  compressor.file = PictFile(Concat({kVersion, CompressedOpcode(kFiller6, image), kEnd}));
  qt::hooks::ScriptCompressor(compressor);
  VFileItem source("M:\\p\\a.pct", kPictType, 0);
  VFileItem destination("M:\\q\\b.pct", kPictType, 0);

  // The source and destination differ here, so the rename must act on the destination: q/b.pct
  // becomes q/b.jpg while p/a.pct keeps its byte.
  EXPECT_EQ(ConvertPictureFileToJpeg(source, destination, 300, true), 0);
  const auto compressions = qt::hooks::Compressions();
  ASSERT_EQ(compressions.size(), 1u);
  EXPECT_EQ(compressions[0].source, "M:\\p\\a.pct");
  EXPECT_EQ(compressions[0].destination, "M:\\q\\b.pct");
  EXPECT_EQ(compressions[0].quality, 256);
  EXPECT_NE(compressions[0].progress, nullptr);
  EXPECT_EQ(compressions[0].reference, 1) << "the compression's text";
  EXPECT_EQ(Bytes("p/a.pct"), ByteVec{'s'});
  EXPECT_EQ(Bytes("q/b.jpg"), image);
  EXPECT_FALSE(HostExists("q/b.pct"));

  // Without extraction the file is left as the compressor wrote it.
  PutBytes("q/b.pct", {'d'});
  EXPECT_EQ(RecompressPictureFile(source, destination, {kJpeg, 0, 8, 600}, false), 0);
  EXPECT_EQ(Bytes("q/b.pct"), compressor.file);
  EXPECT_EQ(qt::hooks::Compressions().back().depth, 8);
  EXPECT_EQ(qt::hooks::Compressions().back().quality, 512);
  // A null destination means in place, and the record then names the source as the destination.
  // This writes over p/a.pct, so it has to come after the check of that file's bytes.
  EXPECT_EQ(CompressPictureFileSimple("M:\\p\\a.pct", nullptr, 100, kJpeg), 0);
  EXPECT_TRUE(qt::hooks::Compressions().back().simple);
  EXPECT_EQ(qt::hooks::Compressions().back().destination, "M:\\p\\a.pct");
}

TEST_F(QuickTimeCompressionTest, PictureFilesAloneGoThroughTheFileOperation) {
  StartQuickTime();
  PutBytes("p/a.pct", kBigEndian42);
  VQuickTimeData picture(kBigEndian42.data(), static_cast<int32_t>(kBigEndian42.size()));
  VFileItem pict("M:\\p\\a.pct", kPictType, 0);
  // The same path with a type other than kPictType: the item's type decides, not the file's name
  // or contents.
  VFileItem text("M:\\p\\a.pct", 0x54455854, 0);

  EXPECT_FALSE(ProcessPictureFile(text, picture, true));
  EXPECT_TRUE(qt::hooks::PictureFileOperations().empty());
  EXPECT_TRUE(ProcessPictureFile(pict, picture, true));
  // Any status but 0 must turn into false. The operation is still recorded, which is why two are
  // expected below, while the text item adds none.
  qt::hooks::ScriptPictureFileOperation(-39);
  EXPECT_FALSE(ProcessPictureFile(pict, picture, false));

  const auto operations = qt::hooks::PictureFileOperations();
  ASSERT_EQ(operations.size(), 2u);
  EXPECT_EQ(operations[0].path, "M:\\p\\a.pct");
  EXPECT_EQ(operations[0].picture, picture.NativeHandle());
  EXPECT_NE(operations[0].progress, nullptr);
  EXPECT_EQ(operations[0].reference, 3);
  EXPECT_EQ(operations[1].progress, nullptr);
}

TEST_F(QuickTimeCompressionTest, PicturesDrawThroughTheWindowsPort) {
  StartQuickTime();
  const QuickTimeHandle picture = NewQuickTimeHandle(42);
  std::memcpy(LockQuickTimeHandle(picture), kBigEndian42.data(), 42);
  UnlockQuickTimeHandle(picture);
  // A window without a port answers 0 just as a successful drawing does, so the empty list of
  // drawings is what proves nothing was drawn.
  EXPECT_EQ(DrawQuickTimePicture(kWindow, dc_, picture, {1, 2, 3, 4}), 0) << "no port yet";
  EXPECT_TRUE(qt::hooks::Drawings().empty());

  const uint32_t port = AttachQuickTimePort(kWindow);
  ASSERT_NE(port, 0u);
  EXPECT_EQ(AttachQuickTimePort(kWindow), port) << "one port per window";
  // A status other than 0 shows that the result really comes from QuickTime and not from the
  // answer for a window without a port.
  qt::hooks::ScriptDrawResult(-9);
  EXPECT_EQ(DrawQuickTimePicture(kWindow, dc_, picture, {1, 2, 3, 4}), -9);
  const auto drawings = qt::hooks::Drawings();
  ASSERT_EQ(drawings.size(), 1u);
  EXPECT_EQ(drawings[0].world, port);
  EXPECT_NE(drawings[0].clip, 0u);
  EXPECT_EQ(drawings[0].picture, kBigEndian42);
  // The fields change order on the way: the RECT is left 1, top 2, right 3, bottom 4, while
  // QuickTime's rectangle starts with the top.
  EXPECT_EQ(drawings[0].rect.top, 2);
  EXPECT_EQ(drawings[0].rect.left, 1);
  EXPECT_EQ(drawings[0].rect.bottom, 4);
  EXPECT_EQ(drawings[0].rect.right, 3);

  DetachQuickTimePort(kWindow);
  EXPECT_EQ(qt::hooks::LivePortCount(), 0u);
  // Detaching a window that no longer has a port must do nothing; a second release of the port
  // would be an error.
  DetachQuickTimePort(kWindow);
  using qt::hooks::DrawCall;
  const auto calls = qt::hooks::DrawCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), DrawCall::kMakePort), 1);
  DisposeQuickTimeHandle(picture);
}

// The port's picture recording is set aside for the drawing alone, with
// or without QuickTime.
TEST_F(QuickTimeCompressionTest, APictureDrawnUnrecordedLeavesThePortsRecordingAlone) {
  // The current port is global state. It is saved here and set again before the test's own port is
  // disposed of, so the current port never refers to a disposed one.
  const ToolboxPort saved = tbport::GetPort();
  const ToolboxPort port = tbport::NewPort(dc_);
  tbport::SetPort(port);
  const ToolboxHandle recording = tbport::OpenPicture({0, 0, 10, 10});
  ASSERT_NE(recording, 0u);
  // The early failure must also leave the port recording, so the recording has to be restored on
  // this path too if it was set aside.
  EXPECT_EQ(DrawQuickTimePictureUnrecorded(1, {0, 0, 2, 4}), qt::kQuickTimeMissing);
  EXPECT_TRUE(tbport::IsPortRecording(port));

  StartQuickTime();
  const QuickTimeHandle picture = NewQuickTimeHandle(42);
  std::memcpy(LockQuickTimeHandle(picture), kBigEndian42.data(), 42);
  UnlockQuickTimeHandle(picture);
  qt::hooks::ScriptDrawResult(-9);
  EXPECT_EQ(DrawQuickTimePictureUnrecorded(picture, {2, 1, 4, 3}), -9);
  const auto drawings = qt::hooks::Drawings();
  ASSERT_EQ(drawings.size(), 1u);
  EXPECT_FALSE(drawings[0].portRecording);
  EXPECT_EQ(drawings[0].world, 0u) << "a port of no window has no QuickTime port";
  EXPECT_EQ(drawings[0].picture, kBigEndian42);
  EXPECT_EQ(drawings[0].rect.top, 2);
  EXPECT_EQ(drawings[0].rect.right, 3);
  using qt::hooks::DrawCall;
  // The second setting of the graphics world lets it go again after the drawing, even though the
  // drawing failed with -9.
  EXPECT_EQ(qt::hooks::DrawCalls(), (std::vector<DrawCall>{DrawCall::kSetGraphicsWorld,
                                                          DrawCall::kDrawPicture,
                                                          DrawCall::kSetGraphicsWorld}));

  EXPECT_TRUE(tbport::IsPortRecording(port));
  // Closing gives back the handle that OpenPicture made, so the recording was suspended and
  // resumed, not ended and replaced.
  EXPECT_EQ(tbport::ClosePicture(), recording);
  tbport::DisposeHandle(recording);
  DisposeQuickTimeHandle(picture);
  tbport::SetPort(saved);
  tbport::DisposePort(port);
}

TEST_F(QuickTimeCompressionTest, TheCompressedImageIsWrappedInAPicture) {
  StartQuickTime();
  qt::hooks::ScriptDib(Dib8(4, 2));
  // Type 0 is the identity, which is written back as read. For type 1 the matrix is translated and
  // mapped, which is why those two calls are each counted once below, against two queries of the
  // type.
  for (const int16_t matrixType : {0, 1}) {
    SCOPED_TRACE(matrixType);
    qt::hooks::ScriptMatrixType(matrixType);
    ByteReader reader{CompressedStream(140, 140 - 38, 8)};
    DrawStream(reader);
    EXPECT_EQ(reader.position, 144u);

    const auto rendered = qt::hooks::RenderedPictures();
    // The record grows over the loop: one picture after the first round, two after the second.
    ASSERT_EQ(rendered.size(), static_cast<size_t>(matrixType) + 1);
    const ByteVec& picture = rendered.back();
    // The 64 bytes around the 140 are the head 10, version 4, header opcode 26, 0x001E 2, clip 12,
    // the 0x8200 opcode with its length 6, and the closing 4.
    ASSERT_EQ(picture.size(), 204u);
    // The first word is the picture's size, 0x00CC = 204, and the frame is the destination's, 4
    // high and 8 wide. The version opcode and the start of the header opcode 0x0C00 follow.
    EXPECT_EQ(ByteVec(picture.begin(), picture.begin() + 16),
              (ByteVec{0x00, 0xCC, 0, 0, 0, 0, 0, 4, 0, 8, 0x00, 0x11, 0x02, 0xFF, 0x0C, 0x00}));
    // The header's fields go out big-endian with the source rectangle between the resolutions and
    // the last field. The same rectangle is the clip region, whose size of 10 counts its own two
    // bytes.
    EXPECT_EQ(ByteVec(picture.begin() + 16, picture.begin() + 54),
              (ByteVec{0xFF, 0xFE, 0, 0, 0, 0x48, 0, 0, 0, 0x48, 0, 0, 0, 1, 0, 2, 0, 3, 0, 6,
                     1,    2,    3, 4, 0x00, 0x1E, 0x00, 0x01, 0, 10, 0, 1, 0, 2, 0, 3, 0, 6}));
    EXPECT_EQ(ByteVec(picture.begin() + 54, picture.begin() + 62),
              (ByteVec{0x82, 0x00, 0x00, 0x00, 0x00, 0x8C, 0xAB, 0xCD}));
    // The matrix goes back big-endian; adjusting it moves its offset.
    const ByteVec matrix(picture.begin() + 62, picture.begin() + 98);
    const ByteVec read(reader.bytes.begin() + 6, reader.bytes.begin() + 42);
    if (matrixType == 0) {
      EXPECT_EQ(matrix, read);
    } else {
      // The first two rows, 6 x 4 = 24 bytes, hold scale and skew and stay as they are; the change
      // is confined to the last row.
      EXPECT_EQ(ByteVec(matrix.begin(), matrix.begin() + 24),
                ByteVec(read.begin(), read.begin() + 24));
      EXPECT_NE(matrix, read);
    }
    // The image is at 98 in the picture and at 4 + 2 + 36 = 42 in the stream. The picture stops at
    // stream offset 144, so none of the trailing 0xEE bytes get in.
    EXPECT_EQ(ByteVec(picture.begin() + 98, picture.end() - 4),
              ByteVec(reader.bytes.begin() + 42, reader.bytes.begin() + 144));
    EXPECT_EQ(ByteVec(picture.end() - 4, picture.end()), (ByteVec{0, 0, 0, 0xFF}));
  }
  const auto drawn = w32::hooks::DibDrawings();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].destination, (w32::RECT{0, 0, 8, 4}));
  using qt::hooks::DrawCall;
  const auto calls = qt::hooks::DrawCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), DrawCall::kMatrixType), 2);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), DrawCall::kTranslateMatrix), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), DrawCall::kMapMatrix), 1);
}

// Lengths the picture cannot take draw nothing and read at most the
// length; a reader that runs dry ends the drawing.
TEST_F(QuickTimeCompressionTest, DamagedLengthsAndShortReadsDrawNothing) {
  StartQuickTime();
  qt::hooks::ScriptDib(Dib8(4, 2));
  // In each case consumed is 4 plus the smaller of length and held, or 0 when even the length is
  // absent: 37 with 50 held gives 41. The first length would wrap in 32 bits once the picture's
  // other 64 bytes were added, 0xFFFFFFF0 + 64 = 48, and pass for a small picture.
  const struct {
    const char* name;
    uint32_t length;
    size_t held;  // bytes after the length
    size_t consumed;
  } cases[] = {
      {"wrapping length", 0xFFFFFFF0, 500, 504},
      {"past the largest image", 64 * 1024 * 1024 + 1, 300, 304},
      {"shorter than the matrix", 37, 50, 41},
      {"short read", 140, 100, 104},
      {"no length", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteReader reader;
    // The last case gets no length field at all, so the very first read comes back empty.
    if (c.held > 0 || c.length > 0) PutBig(reader.bytes, c.length, 4);
    reader.bytes.resize(reader.bytes.size() + c.held, 0x5A);
    DrawStream(reader);
    EXPECT_EQ(reader.position, c.consumed);
    EXPECT_EQ(qt::hooks::LiveHandleCount(), 0u);
  }
  EXPECT_TRUE(qt::hooks::RenderedPictures().empty()) << "no picture was made";
  EXPECT_TRUE(w32::hooks::DibDrawings().empty());
}

TEST_F(QuickTimeCompressionTest, TheRenderedBitmapIsCopiedOrStretchedIntoTheRectangle) {
  StartQuickTime();
  const QuickTimeHandle picture = NewQuickTimeHandle(42);
  // A mode different from the one used for stretching, so the check below can tell whether the old
  // mode was restored.
  w32::SetStretchBltMode(dc_, w32::HALFTONE);

  qt::hooks::ScriptDib(Dib8(4, 2));
  // This rectangle is 4 x 2 like the bitmap and is copied; the next one is 8 x 4 and needs
  // stretching.
  DrawPictureThroughDib(dc_, picture, {3, 5, 7, 7});
  DrawPictureThroughDib(dc_, picture, {0, 0, 8, 4});
  const auto drawn = w32::hooks::DibDrawings();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_FALSE(drawn[0].stretched) << "a rectangle of the bitmap's size";
  EXPECT_EQ(drawn[0].destination, (w32::RECT{3, 5, 7, 7}));
  EXPECT_TRUE(drawn[1].stretched);
  EXPECT_EQ(drawn[1].stretchMode, w32::COLORONCOLOR);
  EXPECT_EQ(w32::GetStretchBltMode(dc_), w32::HALFTONE) << "the stretch mode is put back";
  // Row 3 is the bottom row of the stretched image, and a DIB of positive height stores its bottom
  // row first. The left pixel is therefore grey 0 and the right one grey 120; in an untouched
  // bitmap both would be equal.
  EXPECT_NE(w32::GetPixel(dc_, 7, 3), w32::GetPixel(dc_, 0, 3)) << "the bitmap was drawn";
  DisposeQuickTimeHandle(picture);
}

// A block exactly as long as header, colour table and bits draws; one byte
// shorter draws nothing.
TEST_F(QuickTimeCompressionTest, TheColourTableSizeFollowsTheHeader) {
  StartQuickTime();
  const QuickTimeHandle picture = NewQuickTimeHandle(42);
  // Up to 8 bits the table has 2 to the power of the bit count entries of 4 bytes, unless
  // colorsUsed gives the number: 4 bits make 64 bytes, 8 bits with 3 colours 12. Compression 3 at
  // 16 or 32 bits puts three 4-byte masks there. Above 8 bits a table exists just when colours are
  // named, as 24 bits with 2 give 8.
  const struct {
    uint16_t bitCount;
    uint32_t colorsUsed;
    uint32_t compression;
    size_t tableBytes;
  } cases[] = {{1, 0, 0, 8},   {4, 0, 0, 64},  {8, 0, 0, 1024}, {8, 3, 0, 12},
               {16, 0, 3, 12}, {16, 0, 0, 0},  {32, 0, 3, 12},  {32, 0, 0, 0},
               {24, 0, 0, 0},  {24, 2, 0, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bitCount << " bits, " << c.colorsUsed << " colours");
    w32::BITMAPINFOHEADER header;
    header.biWidth = 4;
    header.biHeight = 2;
    header.biBitCount = c.bitCount;
    header.biCompression = c.compression;
    header.biClrUsed = c.colorsUsed;
    // Each row is rounded up to whole 32-bit words: 4 pixels of 24 bits are 96 bits, 3 words or 12
    // bytes, so two rows take 24.
    header.biSizeImage = (4u * c.bitCount + 31) / 32 * 4 * 2;
    ByteVec dib(sizeof header);
    std::memcpy(dib.data(), &header, sizeof header);
    dib.resize(dib.size() + c.tableBytes + header.biSizeImage, 0);
    for (const bool whole : {true, false}) {
      // Cleared for each drawing, so the count of 1 or 0 belongs to this block alone.
      w32::hooks::ResetDibDrawings();
      qt::hooks::ScriptDib(whole ? dib : ByteVec(dib.begin(), dib.end() - 1));
      DrawPictureThroughDib(dc_, picture, {0, 0, 4, 2});
      EXPECT_EQ(w32::hooks::DibDrawings().size(), whole ? 1u : 0u) << whole;
    }
  }
  // Without an image size, ((width + 7) / 8) x height x bit count.
  ByteVec dib = Dib8(4, 2);
  std::fill(dib.begin() + 20, dib.begin() + 24, 0);  // biSizeImage
  // For 4 x 2 at 8 bits the rule gives ((4 + 7) / 8) x 2 x 8 = 16 bytes, twice what the rows take,
  // so the block is extended to exactly that.
  dib.resize(40 + 1024 + 16);
  qt::hooks::ScriptDib(dib);
  w32::hooks::ResetDibDrawings();
  DrawPictureThroughDib(dc_, picture, {0, 0, 4, 2});
  EXPECT_EQ(w32::hooks::DibDrawings().size(), 1u);
  dib.pop_back();
  qt::hooks::ScriptDib(dib);
  DrawPictureThroughDib(dc_, picture, {0, 0, 4, 2});
  // The records were not cleared after the whole block was drawn, so a count still at 1 means the
  // shortened block added no drawing.
  EXPECT_EQ(w32::hooks::DibDrawings().size(), 1u);
  DisposeQuickTimeHandle(picture);
}

}  // namespace

}  // namespace quick_time_compression_test
