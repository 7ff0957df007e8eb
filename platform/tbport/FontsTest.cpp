#include "platform/tbport/Fonts.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/Fonts.h"

namespace {

std::string NameOf(int16_t number) {
  uint8_t name[256] = {};
  name[0] = 0xFF;  // must be overwritten
  tbport::GetFontName(number, name);
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

class TbportFonts : public ::testing::Test {
 protected:
  void SetUp() override { tbport::hooks::ResetFontNumbers(); }
  void TearDown() override {
    w32::hooks::ResetFontFaces();
    tbport::hooks::ResetFontNumbers();
  }
};

TEST_F(TbportFonts, NumbersTheSystemAndApplicationFacesFirst) {
  struct Case {
    int16_t number;
    const char* name;
  };
  const Case kCases[] = {
      {0, "MS Sans Serif"},  // the raster sans-serif face
      {1, "Arial"},          // the sans-serif TrueType face
      {2, "Times New Roman"}, {3, "Wingdings"}, {4, "Courier New"}, {5, "Symbol"},
      {6, ""},  {-1, ""},   {0x7FFF, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(NameOf(c.number), c.name);
  }
  EXPECT_EQ(tbport::hooks::FontNameRequestCount(), 9);
}

// Numbers are never given twice: a face added later gets the next one, and
// a face that leaves the table keeps its number.
TEST_F(TbportFonts, NumbersStayWithTheirFacesForTheRun) {
  EXPECT_EQ(NameOf(2), "Times New Roman");
  w32::hooks::RemoveFontFace("Times New Roman");
  w32::hooks::FontFace added;
  added.name = "Tahoma";
  w32::hooks::AddFontFace(added);
  EXPECT_EQ(NameOf(6), "Tahoma");
  EXPECT_EQ(NameOf(2), "Times New Roman");
  EXPECT_EQ(NameOf(3), "Wingdings");
  EXPECT_EQ(NameOf(7), "");
}

}  // namespace
