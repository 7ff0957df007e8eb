/*
 * Enumerates fonts with a callback that records what it is given, then checks the order, names,
 * styles and answers. A Collector travels through the LPARAM argument, and Collect casts it back
 * and appends one Seen per call. The fixture supplies a memory device context and afterwards
 * restores both the face table and the GDI controls, because both are shared by the whole process.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/Fonts.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Printers.h"

namespace w32 {
namespace {

// Holds copies rather than pointers, because the font and metrics need not outlive the callback
// that received them.
struct Seen {
  std::string face;
  std::string fullName;
  std::string style;
  int32_t weight;
  BYTE italic;
  BYTE outPrecision;
  BYTE charSet;
  DWORD type;
  int32_t metricsWeight;
};

struct Collector {
  std::vector<Seen> fonts;
  // The default is never reached in practice, so an enumeration runs to its end unless a test
  // lowers it.
  size_t stopAfter = SIZE_MAX;
};

int32_t Collect(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD type, LPARAM param) {
  auto* collector = reinterpret_cast<Collector*>(param);
  // Allowed because elfLogFont is the first member of ENUMLOGFONTA, so both share one address. It
  // would not hold for a LOGFONTA standing alone.
  const auto* full = reinterpret_cast<const ENUMLOGFONTA*>(font);
  collector->fonts.push_back({font->lfFaceName, reinterpret_cast<const char*>(full->elfFullName),
                              reinterpret_cast<const char*>(full->elfStyle), font->lfWeight,
                              font->lfItalic, font->lfOutPrecision, font->lfCharSet, type,
                              metrics->tmWeight});
  // The font is recorded before the decision, so the one that stops the enumeration is counted
  // too. With stopAfter at 2, the first call answers 1 (1 < 2) and the second answers 0.
  return collector->fonts.size() < collector->stopAfter ? 1 : 0;
}

std::vector<std::string> Faces(const std::vector<Seen>& fonts) {
  std::vector<std::string> faces;
  for (const Seen& font : fonts) faces.push_back(font.face);
  return faces;
}

class Win32FontsTest : public ::testing::Test {
 protected:
  // A context made from a null handle gets no device capabilities of its own, so it lists fonts as
  // the screen does.
  void SetUp() override { dc_ = CreateCompatibleDC(HDC()); }
  void TearDown() override {
    DeleteDC(dc_);
    // The two resets cover different state: ResetGdi does not touch the face table.
    hooks::ResetFontFaces();
    hooks::ResetGdi();
  }

  int32_t Enumerate(const char* family, Collector& collector) {
    return EnumFontFamiliesA(dc_, family, Collect, reinterpret_cast<LPARAM>(&collector));
  }

  HDC dc_;
};

TEST_F(Win32FontsTest, WithoutAFamilyEachFaceComesOnceInTableOrder) {
  Collector collector;
  EXPECT_EQ(Enumerate(nullptr, collector), 1);
  EXPECT_EQ(Faces(collector.fonts),
            (std::vector<std::string>{"Times New Roman", "Arial", "Wingdings", "Courier New",
                                      "MS Sans Serif", "Symbol"}));
  for (const Seen& font : collector.fonts) {
    SCOPED_TRACE(font.face);
    EXPECT_EQ(font.style, "Regular");
    EXPECT_EQ(font.fullName, font.face);
    EXPECT_EQ(font.weight, FW_NORMAL);
    EXPECT_EQ(font.metricsWeight, FW_NORMAL);
    // The raster face is the one exception in both the type and the output precision.
    const bool raster = font.face == "MS Sans Serif";
    EXPECT_EQ(font.type, raster ? RASTER_FONTTYPE : TRUETYPE_FONTTYPE);
    EXPECT_EQ(font.outPrecision, raster ? OUT_STRING_PRECIS : OUT_STROKE_PRECIS);
  }
  // Index 2 is Wingdings, as the order checked above establishes.
  EXPECT_EQ(collector.fonts[2].charSet, SYMBOL_CHARSET);
}

TEST_F(Win32FontsTest, AFamilyGivesItsStyles) {
  struct Case {
    const char* family;
    std::vector<std::string> fullNames;
  };
  // "courier new" checks that case is ignored and that the names come back in the table's
  // spelling. "Helvetica" is absent from the table, yet the answer is still 1 because no callback
  // asked to stop.
  const Case kCases[] = {
      {"Arial", {"Arial", "Arial Bold", "Arial Italic", "Arial Bold Italic"}},
      {"courier new",
       {"Courier New", "Courier New Bold", "Courier New Italic", "Courier New Bold Italic"}},
      {"MS Sans Serif", {"MS Sans Serif"}},
      {"Helvetica", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.family);
    Collector collector;
    EXPECT_EQ(Enumerate(c.family, collector), 1);
    std::vector<std::string> fullNames;
    for (const Seen& font : collector.fonts) fullNames.push_back(font.fullName);
    EXPECT_EQ(fullNames, c.fullNames);
  }
  Collector arial;
  Enumerate("Arial", arial);
  ASSERT_EQ(arial.fonts.size(), 4u);
  // Index 3 is the last of the four TrueType styles, the one that combines both attributes.
  EXPECT_EQ(arial.fonts[3].style, "Bold Italic");
  EXPECT_EQ(arial.fonts[3].weight, FW_BOLD);
  EXPECT_EQ(arial.fonts[3].italic, 1);
}

// A printer's context, an information context alike, adds the printer's own
// face after the screen's; the screen's context does not know it.
TEST_F(Win32FontsTest, APrinterListsItsOwnFaceAfterTheScreens) {
  const std::vector<std::string> kScreen = {"Times New Roman", "Arial",         "Wingdings",
                                            "Courier New",     "MS Sans Serif", "Symbol"};
  std::vector<std::string> printerFaces = kScreen;
  printerFaces.push_back(hooks::kPrinterFontFace);
  struct Case {
    const char* name;
    HDC dc;
    std::vector<std::string> faces;
    // How many fonts a request for the printer's own face must give: four styles on a printer,
    // none on the screen. Zero also skips the checks of the last face, which on the screen is an
    // ordinary one.
    size_t ownStyles;
  };
  const Case kCases[] = {
      {"device context", CreateDCA("winspool", "Stand-in Printer", nullptr, nullptr),
       printerFaces, 4},
      {"information context", CreateICA("winspool", "Stand-in Printer", nullptr, nullptr),
       printerFaces, 4},
      {"screen", dc_, kScreen, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A failed creation would otherwise show up further down as a confusing empty list.
    ASSERT_TRUE(c.dc);
    Collector all;
    EXPECT_EQ(EnumFontFamiliesA(c.dc, nullptr, Collect, reinterpret_cast<LPARAM>(&all)), 1);
    EXPECT_EQ(Faces(all.fonts), c.faces);
    if (c.ownStyles) {
      EXPECT_EQ(all.fonts.back().type, TRUETYPE_FONTTYPE);
      EXPECT_EQ(all.fonts.back().outPrecision, OUT_STROKE_PRECIS);
    }
    Collector own;
    // Asks in lower case, so this also covers case folding for the face that is not in the table.
    EnumFontFamiliesA(c.dc, "printer gothic", Collect, reinterpret_cast<LPARAM>(&own));
    EXPECT_EQ(own.fonts.size(), c.ownStyles);
    // The fixture owns dc_ and deletes it in TearDown; the two printer contexts belong to this
    // test.
    if (c.dc != dc_) {
      EXPECT_EQ(DeleteDC(c.dc), 1);
    }
  }
}

TEST_F(Win32FontsTest, TheCallbackStopsTheEnumeration) {
  Collector collector;
  collector.stopAfter = 2;
  // The 0 is the callback's own last answer, and the four remaining faces are not visited.
  EXPECT_EQ(Enumerate(nullptr, collector), 0);
  EXPECT_EQ(collector.fonts.size(), 2u);
}

TEST_F(Win32FontsTest, AnInvalidDeviceContextOrNoCallbackEnumeratesNothing) {
  Collector collector;
  // The counter is shared by the process, so the test compares against the value it started from.
  const uint64_t refused = hooks::InvalidHandleCount();
  EXPECT_EQ(EnumFontFamiliesA(HDC(), nullptr, Collect, reinterpret_cast<LPARAM>(&collector)), 0);
  // A handle that was valid once must be refused like a null one. Together they raise the count by
  // 2, and the later call with a null callback uses a valid context.
  HDC gone = CreateCompatibleDC(HDC());
  DeleteDC(gone);
  EXPECT_EQ(EnumFontFamiliesA(gone, nullptr, Collect, reinterpret_cast<LPARAM>(&collector)), 0);
  EXPECT_EQ(hooks::InvalidHandleCount(), refused + 2);
  EXPECT_EQ(EnumFontFamiliesA(dc_, nullptr, nullptr, 0), 0);
  EXPECT_TRUE(collector.fonts.empty());
  // The count of refused handles is process-wide: the next test starts at 0.
  hooks::ResetGdi();
}

TEST_F(Win32FontsTest, TestsAddReplaceAndRemoveFaces) {
  hooks::AddFontFace(
      {"Zapf Mono", ANSI_CHARSET, OUT_STRING_PRECIS, FIXED_PITCH | FF_MODERN, RASTER_FONTTYPE});
  hooks::AddFontFace(
      {"ARIAL", ANSI_CHARSET, OUT_STRING_PRECIS, VARIABLE_PITCH | FF_SWISS, RASTER_FONTTYPE});
  hooks::RemoveFontFace("wingdings");
  Collector collector;
  Enumerate(nullptr, collector);
  // ARIAL stays in Arial's second place because it replaced that entry, Wingdings is gone, and the
  // new Zapf Mono comes last.
  EXPECT_EQ(Faces(collector.fonts),
            (std::vector<std::string>{"Times New Roman", "ARIAL", "Courier New", "MS Sans Serif",
                                      "Symbol", "Zapf Mono"}));
  EXPECT_EQ(collector.fonts[1].outPrecision, OUT_STRING_PRECIS);

  // A name longer than a face name holds is cut, still terminated.
  hooks::AddFontFace({std::string(40, 'x')});
  Collector longName;
  Enumerate(nullptr, longName);
  // LF_FACESIZE is 32 with the terminator, so 31 of the 40 characters survive.
  EXPECT_EQ(longName.fonts.back().face, std::string(31, 'x'));
}

}  // namespace
}  // namespace w32
