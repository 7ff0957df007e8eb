/*
 * Checks the PNG reader and writer and the comparison of drawings with reference images. The
 * reader is held against files from another writer with known pixels, so the later round trip
 * through EncodeCompressedPng and DecodePng does not rest only on the two agreeing with each
 * other. Sample gives the round trip and the comparison tests a drawing that comes out the same on
 * each run. The comparison itself runs in a temporary folder, with the rewrite variable under the
 * fixture's control, so the references in the tree are not touched.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win32/Gdi.h"
#include "platform/win32/PngWriter.h"
#include "testing/ReferenceImage.h"

namespace testimages {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Takes two digits a byte, so "8950" gives 0x89, 0x50. Testing i + 1 against the size keeps an
// empty string from underflowing and drops an odd last digit.
Bytes FromHex(const std::string& hex) {
  Bytes bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// A 6 x 5 image whose rows use the filters None, Sub, Up, Average and Paeth
// in turn, compressed by another deflate writer once with the fixed codes and
// once with codes of its own (a dynamic block).
const std::string kFixedPng =
    "89504e470d0a1a0a0000000d4948445200000006000000050802000000e93a0ab1000000344944415478da63"
    "3871fd19030303908420209bb1a1a101ce87b099feffff0fa48024840f2499217c885e200964b3c0cd829b08"
    "0007eb3a4f5a264de70000000049454e44ae426082";
const std::string kDynamicPng =
    "89504e470d0a1a0a0000000d4948445200000006000000050802000000e93a0ab10000003c49444154780105"
    "c10101c03000c2b07ebb70e4e10007d860094e01a74e9d029f24a74e9d4a727ab639dd26c9a9a4eb741be014"
    "d8f63b059c024e9d3e07eb3a4ffa5f098c0000000049454e44ae426082";
// A COLORREF holds red in its lowest byte, so 0xE6D7C8 is RGB(200, 215, 230), stored in the PNG as
// C8 D7 E6.
const std::vector<w32::COLORREF> kFilteredPixels = {
    0xE6D7C8, 0x000000, 0xE6D7C8, 0xE6D7C8, 0xE6D7C8, 0x000000,  //
    0x808080, 0x665748, 0x4C2E10, 0x3205D8, 0xB28558, 0x985C20,  //
    0x7F7F7F, 0x4C2E10, 0x4B2D0F, 0xB28558, 0x985C20, 0x18DCA0,  //
    0x251607, 0x37210A, 0x41270C, 0x5F2DFA, 0x7B448D, 0x488F95,  //
    0x0BEDCF, 0x25EDCF, 0x1DC497, 0x41C4FA, 0x459B55, 0x2B721D,
};

/// Flat areas with a few edges, as drawings have, and a noisy band.
Image Sample(int32_t width, int32_t height) {
  Image image{width, height, {}};
  uint32_t noise = 12345;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Steps for each pixel, not just those in noisy rows, so the noise depends on the width too.
      // The unsigned product wraps by definition, which keeps the sequence the same everywhere.
      noise = noise * 1103515245u + 12345u;
      w32::COLORREF color = (x / 7 + y / 5) % 2 ? w32::RGB(200, 215, 230) : w32::RGB(0, 0, 0);
      // Rows 3, 14, 25 and so on are noise. The shift binds before the mask, leaving 24 bits: a
      // COLORREF's top byte must stay zero, as an RGB file could not bring it back.
      if (y % 11 == 3) color = noise >> 8 & 0xFFFFFF;
      image.pixels.push_back(color);
    }
  }
  return image;
}

TEST(ReferenceImageTest, ReadsFilesOfAnotherWriter) {
  for (const std::string* hex : {&kFixedPng, &kDynamicPng}) {
    Image image;
    ASSERT_TRUE(DecodePng(FromHex(*hex), image));
    EXPECT_EQ(image.width, 6);
    EXPECT_EQ(image.height, 5);
    EXPECT_EQ(image.pixels, kFilteredPixels);
  }
}

TEST(ReferenceImageTest, RefusesDamagedFiles) {
  const Bytes good = FromHex(kFixedPng);
  // 8 bytes of signature, 25 of IHDR chunk, then 4 of length and 4 of type put the first data byte
  // at 41.
  constexpr size_t kFirstDataByte = 41;  // inside the IDAT chunk
  struct Case {
    const char* what;
    Bytes bytes;
  };
  Bytes badCrc = good;
  badCrc[kFirstDataByte] ^= 1;
  // Ends inside the IDAT data, which runs from byte 41 to 92, so the chunk promises more bytes
  // than there are.
  Bytes cut(good.begin(), good.begin() + 60);
  Bytes notPng = good;
  notPng[1] = 'Q';
  const Case cases[] = {
      {"a changed byte", badCrc}, {"a cut file", cut}, {"no signature", notPng}, {"nothing", {}}};
  for (const Case& c : cases) {
    Image image;
    EXPECT_FALSE(DecodePng(c.bytes, image)) << c.what;
  }
}

TEST(ReferenceImageTest, WritesWhatItReadsBackAndCompresses) {
  const Image sample = Sample(61, 40);
  const Bytes png = EncodeCompressedPng(sample);
  Image back;
  ASSERT_TRUE(DecodePng(png, back));
  EXPECT_EQ(back.width, sample.width);
  EXPECT_EQ(back.height, sample.height);
  EXPECT_EQ(back.pixels, sample.pixels);
  // The limit is 2440 bytes for 61 x 40 pixels, against 7320 uncompressed; the four noisy rows
  // alone hold 732 bytes that hardly shrink.
  EXPECT_LT(png.size(), sample.pixels.size()) << "less than a byte a pixel";
}

TEST(ReferenceImageTest, ReadsTheStandInsImageOfADeviceContext) {
  const w32::HDC dc = w32::CreateCompatibleDC(w32::HDC());
  const w32::HBITMAP bitmap = w32::CreateCompatibleBitmap(w32::HDC(), 3, 2);
  w32::SelectObject(dc, bitmap);
  w32::SetPixel(dc, 2, 1, w32::RGB(1, 2, 3));
  const Image image = ImageOfDc(dc);
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  ASSERT_EQ(image.pixels.size(), 6u);
  EXPECT_EQ(image.At(2, 1), w32::RGB(1, 2, 3));
  EXPECT_EQ(image.At(0, 0), w32::GetPixel(dc, 0, 0));
  // GDI does not delete a bitmap that is still selected into a device context, so another one
  // takes its place first.
  w32::SelectObject(dc, w32::GetStockObject(w32::STANDIN_DEFAULT_BITMAP));
  w32::DeleteObject(bitmap);
  w32::DeleteDC(dc);
}

// Gives each test an empty folder, named by process id so that test processes running side by side
// stay apart, and an environment without the rewrite variable.
class ReferenceFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("sheetpack-reference-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    const char* rewrite = std::getenv("SHEETPACK_REWRITE_REFERENCES");
    // Copied before unsetenv, since the pointer from getenv need not stay valid after the
    // environment changes.
    if (rewrite) saved_ = rewrite;
    hadRewrite_ = rewrite != nullptr;
    unsetenv("SHEETPACK_REWRITE_REFERENCES");
  }
  void TearDown() override {
    fs::remove_all(folder_);
    if (hadRewrite_) setenv("SHEETPACK_REWRITE_REFERENCES", saved_.c_str(), 1);
  }
  std::string References() const { return (folder_ / "references").string(); }
  std::string Failures() const { return (folder_ / "failures").string(); }

  fs::path folder_;
  std::string saved_;
  bool hadRewrite_ = false;
};

TEST_F(ReferenceFolderTest, RewritesThenMatchesThenShowsTheDifference) {
  const Image sample = Sample(20, 12);
  // With the rewrite variable unset, a missing reference is a failure, and the drawing is still
  // written out to be looked at.
  EXPECT_FALSE(MatchesReferenceIn(sample, "sample", References(), Failures()))
      << "no reference yet";
  EXPECT_TRUE(fs::exists(folder_ / "failures" / "sample-drawn.png"));

  setenv("SHEETPACK_REWRITE_REFERENCES", "1", 1);
  EXPECT_TRUE(MatchesReferenceIn(sample, "sample", References(), Failures()));
  unsetenv("SHEETPACK_REWRITE_REFERENCES");
  EXPECT_TRUE(MatchesReferenceIn(sample, "sample", References(), Failures()));

  Image changed = sample;
  // Index 107 is x 7, y 5 in the 20-wide image. That pixel is black in the sample, as 7 / 7 + 5 /
  // 5 is even and row 5 is not noisy, so green is a real change.
  changed.pixels[5 * 20 + 7] = w32::RGB(0, 255, 0);
  const ::testing::AssertionResult result =
      MatchesReferenceIn(changed, "sample", References(), Failures());
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("1 pixels differ"), std::string::npos)
      << result.message();
  EXPECT_NE(std::string(result.message()).find("(7,5)"), std::string::npos) << result.message();

  std::ifstream in(folder_ / "failures" / "sample-difference.png", std::ios::binary);
  const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Image difference;
  ASSERT_TRUE(DecodePng(bytes, difference));
  EXPECT_EQ(difference.At(7, 5), w32::RGB(255, 0, 0));
  EXPECT_EQ(difference.At(0, 0), w32::RGB(192, 192, 192)) << "black faded to a light grey";

  // One column narrower than the reference: a different size must be reported as a mismatch,
  // though DifferenceImage needs equal sizes.
  Image smaller = Sample(19, 12);
  EXPECT_FALSE(MatchesReferenceIn(smaller, "sample", References(), Failures()));
}

}  // namespace
}  // namespace testimages
