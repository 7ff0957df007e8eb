#include "platform/tbport/Fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/Fonts.h"
#include "platform/win32/Windows.h"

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

int32_t CollectName(const w32::LOGFONTA* font, const w32::TEXTMETRICA*, w32::DWORD,
                    w32::LPARAM param) {
  const char* end = std::find(font->lfFaceName, font->lfFaceName + w32::LF_FACESIZE, '\0');
  reinterpret_cast<std::vector<std::string>*>(param)->emplace_back(font->lfFaceName, end);
  return 1;
}

/// The faces of the GDI stand-in's table, as its enumeration reports them.
std::vector<std::string> TableFaces() {
  std::vector<std::string> faces;
  const w32::HDC screen = w32::GetDC(w32::HWND());
  w32::EnumFontFamiliesA(screen, nullptr, CollectName, reinterpret_cast<w32::LPARAM>(&faces));
  w32::ReleaseDC(w32::HWND(), screen);
  return faces;
}

// Asked by name first, before any number was given, so the name side has
// to number the table itself.
TEST_F(TbportFonts, EveryFaceOfTheTableRoundTripsThroughItsNumber) {
  const std::vector<std::string> faces = TableFaces();
  ASSERT_FALSE(faces.empty());
  std::vector<int16_t> numbers;
  for (const std::string& face : faces) {
    SCOPED_TRACE(face);
    const int16_t number = tbport::GetFontNumber(face);
    EXPECT_EQ(NameOf(number), face);
    numbers.push_back(number);
  }
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end())
      << "two faces share a number";
  EXPECT_EQ(tbport::GetFontNumber("MS Sans Serif"), 0);
  EXPECT_EQ(tbport::GetFontNumber("Arial"), 1);
}

TEST_F(TbportFonts, NamesFindTheirNumbersWithoutRegardToCase) {
  struct Case {
    const char* name;
    int16_t number;
  };
  const Case kCases[] = {
      {"arial", 1},          {"TIMES NEW ROMAN", 2}, {"ms sans serif", 0},
      {"No Such Face", 0},   {"", 0},                {"Arial ", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tbport::GetFontNumber(c.name), c.number);
  }
}

// A face added to the table gets the next number whichever side asks first;
// a face that left keeps its number, and the numbers of gone faces are
// never given to newcomers.
TEST_F(TbportFonts, FacesAddedLaterGetNewNumbersThatAreNeverReused) {
  const int16_t times = tbport::GetFontNumber("Times New Roman");
  const int16_t last = static_cast<int16_t>(TableFaces().size() - 1);
  w32::hooks::FontFace tahoma;
  tahoma.name = "Tahoma";
  w32::hooks::AddFontFace(tahoma);
  const int16_t tahomaNumber = tbport::GetFontNumber("Tahoma");
  EXPECT_EQ(tahomaNumber, last + 1);
  EXPECT_EQ(NameOf(tahomaNumber), "Tahoma");

  w32::hooks::RemoveFontFace("Tahoma");
  w32::hooks::RemoveFontFace("Times New Roman");
  w32::hooks::FontFace verdana;
  verdana.name = "Verdana";
  w32::hooks::AddFontFace(verdana);
  EXPECT_EQ(NameOf(tahomaNumber + 1), "Verdana");
  EXPECT_EQ(tbport::GetFontNumber("Verdana"), tahomaNumber + 1);
  EXPECT_EQ(tbport::GetFontNumber("Tahoma"), tahomaNumber) << "a gone face lost its number";
  EXPECT_EQ(tbport::GetFontNumber("Times New Roman"), times);
}

}  // namespace
