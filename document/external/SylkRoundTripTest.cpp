// SYLK written by the area, read and written again by Gnumeric, read back
// by a fresh area: the same values (reals to 14 digits, a text with ";",
// integers as reals), the boolean back as its text, nothing for the date,
// and Gnumeric's own font on the cells.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cells/CellAttributes.h"
#include "document/external/ExternalTestSupport.h"
#include "foundation/strings/VHandleString.h"
#include "sheet/SheetArea.h"
#include "testing/PeerPrograms.h"
#include "testing/PeerSheets.h"
#include "testing/PlainText.h"

namespace sylk_round_trip_test {

namespace {

namespace fs = std::filesystem;

TEST(SylkRoundTrip, ThroughGnumericKeepsEveryValue) {
  SKIP_WITHOUT_PROGRAM(peer_programs::kGnumeric);
  external_checks::TestFolder folder;
  const fs::path ours = folder / "ours.slk";
  const fs::path theirs = folder / "gnumeric.slk";
  peer_sheets::PeerSheet expected;
  {
    external_checks::ExchangeSession session;
    external_checks::FillValueSheet(session.Area());
    ASSERT_TRUE(peer_programs::WriteFile(ours, external_checks::SylkOf(session.Area())));
    peer_sheets::Expectation expectation;
    // Gnumeric cuts the text at its line break, and our own booleans come
    // back as the texts they are written as.
    expectation.cutTextsAtLineBreak = true;
    expectation.booleansAsText = true;
    expected = peer_sheets::ExpectedValues(session.Area(), expectation);
  }
  const peer_programs::RunResult run = external_checks::RunGnumeric(
      peer_programs::GnumericSylkToSylk(ours, theirs), folder, "ssconvert.log");
  ASSERT_TRUE(external_checks::Converted(run, theirs));

  external_checks::ExchangeSession session;
  SheetArea& area = session.Area();
  const std::optional<int32_t> raised =
      external_checks::ReadSylkInto(area, peer_programs::ReadFile(theirs).value_or(""));
  ASSERT_FALSE(raised.has_value()) << "error " << *raised;
  peer_sheets::Expectation asRead;
  asRead.booleansAsText = false;
  EXPECT_TRUE(external_checks::SameCells(expected, peer_sheets::ExpectedValues(area, asRead),
                                         "round trip through Gnumeric", theirs, folder));

  for (const auto& [place, cell] : expected) {
    CellAttributes attributes;
    area.GetCellAttributes(attributes, place.first, place.second, true);
    VUniHandleString font;
    ASSERT_TRUE(area.GetFontName(attributes.font, font));
    EXPECT_EQ(plain_text::Narrow(font), "Sans") << place.first << ", " << place.second;
    EXPECT_EQ(attributes.size, 10) << place.first << ", " << place.second;
  }
}

}  // namespace

}  // namespace sylk_round_trip_test
