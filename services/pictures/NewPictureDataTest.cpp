/*
 * Tests the making of picture holders by format code, the two mappings between file types and
 * format codes, and the error record that a picture keeps. The mappings are checked with separate
 * tables because they are not inverses of each other.
 */
#include "services/pictures/NewPictureData.h"

#include <gtest/gtest.h>

#include <memory>

#include "services/pictures/PictureFormats.h"
#include "services/pictures/VEmptyPictureData.h"

namespace {

// Each code with a holder makes an empty one of its format; the Windows
// metafile has none, and no other code makes one.
TEST(NewPictureDataTest, EachCodeMakesAnEmptyHolderOfItsFormat) {
  struct Case {
    int32_t code;
    bool made;
  };
  const Case kCases[] = {{1, true},  {2, true},   {106, true}, {105, true},
                         {3, false}, {0, false},  {-1, false}, {100, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    std::unique_ptr<VPictureData> picture(NewPictureData(c.code));
    ASSERT_EQ(picture != nullptr, c.made);
    // Codes without a holder end here, once the null itself has been checked.
    if (!picture) continue;
    EXPECT_EQ(picture->Format(), c.code);
    EXPECT_FALSE(picture->HasData());
    EXPECT_EQ(picture->GetKind(), kPictureKind);
  }
}

// Packs four characters into a number with the first in the highest byte, so "PICT" becomes
// 0x50494354. The parameter type admits only arrays of five characters, that is four and the
// closing 0. The casts to uint8_t keep a character above 127 from being sign-extended over the
// others.
constexpr uint32_t Type(const char (&text)[5]) {
  return uint32_t{static_cast<uint8_t>(text[0])} << 24 |
         uint32_t{static_cast<uint8_t>(text[1])} << 16 |
         uint32_t{static_cast<uint8_t>(text[2])} << 8 | uint32_t{static_cast<uint8_t>(text[3])};
}

TEST(NewPictureDataTest, FileTypesAndFormatCodesMapOneWayOnly) {
  struct TypeCase {
    uint32_t type;
    int32_t format;
  };
  const TypeCase kTypes[] = {
      {Type("PICT"), 1},   {Type("EMF "), 2},  {Type("WMF "), 3}, {Type("DXF "), 4},
      {Type("EPSF"), 5},   {Type("BMP "), 100}, {Type("BMPf"), 0}, {Type("GIF "), 101},
      {Type("PCX "), 102}, {Type("JPEG"), 103}, {Type("TIFF"), 104}, {Type("QTIM"), 105},
      {Type("PNGf"), 0},   {Type("8BPS"), 0},  {0, 0},
  };
  for (const TypeCase& c : kTypes) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(PictureFormatFromType(c.type), c.format);
  }
  // "BMP " gives 100, yet 100 gives "BMPf", which itself gives 0 in the table above. PICT, JPEG
  // and TIFF do map both ways.
  struct FormatCase {
    int32_t format;
    uint32_t type;
  };
  const FormatCase kFormats[] = {
      {1, Type("PICT")}, {2, 0},           {3, 0},           {100, Type("BMPf")},
      {101, Type("GIFf")}, {102, 0},       {103, Type("JPEG")}, {104, Type("TIFF")},
      {105, 0},          {106, 0},         {107, Type("PNGf")}, {108, Type("8BPS")},
      {0, 0},            {109, 0},
  };
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(PictureTypeFromFormat(c.format), c.type);
  }
}

// The first non-zero code stays; the last one follows every non-zero code.
TEST(NewPictureDataTest, ErrorsKeepTheFirstAndTheLatest) {
  VEmptyPictureData picture;
  EXPECT_EQ(picture.GetFirstError(), 0);
  picture.SetError(0);
  EXPECT_EQ(picture.GetFirstError(), 0);
  EXPECT_EQ(picture.GetLastError(), 0);
  picture.SetError(100);
  picture.SetError(0);
  EXPECT_EQ(picture.GetLastError(), 100) << "a success clears no error";
  picture.SetError(600);
  EXPECT_EQ(picture.GetFirstError(), 100);
  EXPECT_EQ(picture.GetLastError(), 600);
  picture.SetError(0);
  EXPECT_EQ(picture.GetFirstError(), 100);
  EXPECT_EQ(picture.GetLastError(), 600);
}

}  // namespace
