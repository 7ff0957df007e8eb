// The cell routines as the host calls them: through the entry point on the
// stand-in host, which lays the block out with its own encoders and checks
// after each call that its storage and handles were used as the routine
// declares.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cells/CellContent.h"
#include "cells/PictureObject.h"
#include "foundation/memory/VMemoryManager.h"
#include "services/pictures/VPictureData.h"
#include "sheet/SheetArea.h"
#include "testing/RoutineSession.h"
#include "testing/host/StandInHost.h"

namespace cell_routines_life_test {

namespace {

using standin::RoutineArg;
using standin::RoutineResult;

/// A cell as the host packs it: the column less 1 above, the row less 1
/// below.
int32_t Cell(int32_t column, int32_t row) {
  return static_cast<int32_t>((static_cast<uint32_t>(column - 1) << 16) |
                              static_cast<uint16_t>(row - 1));
}

constexpr int32_t kColumn0 = static_cast<int32_t>(0xFFFF0000);
constexpr int32_t kRow0 = 0x0000FFFF;
constexpr int32_t kNoCell = -1;

class CellSession {
 public:
  CellSession() : session_(host_) {}

  RoutineSession& operator*() { return session_; }
  RoutineSession* operator->() { return &session_; }

  /// The routine on the session's area, the cell and the rest after it.
  RoutineResult OnCell(int32_t routine, int32_t cell, std::vector<RoutineArg> rest = {},
                       const std::optional<RoutineArg>& before = std::nullopt) {
    std::vector<RoutineArg> args = {session_.AreaArg(), RoutineArg::Long(cell)};
    args.insert(args.end(), rest.begin(), rest.end());
    return session_.Call(routine, args, before);
  }
  /// What the package's last routine failed with; 0 after a success.
  int32_t LastError() { return session_.Package().GetLastError(); }

 private:
  standin::StandInHost host_;
  RoutineSession session_;
};

TEST(CellRoutinesLife, EntriesComeBackAsTextsFormulasRealsAndDates) {
  CellSession session;
  ASSERT_TRUE(session->IsRunning());
  struct Entry {
    int32_t routine;
    int32_t cell;
    RoutineArg value;
  };
  const Entry entries[] = {
      {51, Cell(1, 1), RoutineArg::Text("=1+1")},
      {75, Cell(2, 1), RoutineArg::Real(2.5)},
      {77, Cell(3, 1), RoutineArg::Date(31, 12, 2024)},
  };
  for (const Entry& e : entries) {
    session.OnCell(e.routine, e.cell, {e.value});
    EXPECT_EQ(session.LastError(), 0) << e.routine;
  }
  VGridItem* formula = session->Area().GetCell(1, 1);
  ASSERT_NE(formula, nullptr);
  ASSERT_NE(formula->AsContent(), nullptr);
  EXPECT_TRUE(formula->AsContent()->IsFormula()) << "typed, as a person types it";
  EXPECT_EQ(session.OnCell(53, Cell(1, 1)).text, "2");
  EXPECT_EQ(session.OnCell(54, Cell(1, 1)).text, "=1+1");
  EXPECT_EQ(session.OnCell(74, Cell(2, 1)).real, 2.5);
  EXPECT_EQ(session.OnCell(76, Cell(3, 1)).date, (standin::HostDate{31, 12, 2024}));
}

// The host's text before the call goes, freed once by the routine (the
// host's check after the call).
TEST(CellRoutinesLife, LongTextReplacesTheHostsTextAndAnswersTheKindOfAValue) {
  CellSession session;
  ASSERT_TRUE(session->IsRunning());
  session.OnCell(75, Cell(1, 1), {RoutineArg::Real(7)});
  struct Case {
    const char* name;
    int32_t cell;
    std::string text;
    int32_t kind;
  };
  const Case cases[] = {
      {"the real 7", Cell(1, 1), "7", 1},
      {"an empty cell keeps the kind", Cell(2, 2), "", 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RoutineResult result = session.OnCell(52, c.cell, {RoutineArg::Long(99).Out()},
                                                RoutineArg::HostText("old text"));
    EXPECT_TRUE(result.faults.empty());
    EXPECT_EQ(result.text, c.text);
    ASSERT_EQ(result.out.size(), 1u);
    EXPECT_EQ(result.out[0].number, c.kind);
  }
}

TEST(CellRoutinesLife, ACellIsNamedFoundByItsNameAndUnnamed) {
  CellSession session;
  ASSERT_TRUE(session->IsRunning());
  auto find = [&](const std::string& name) {
    return session->Call(30, {session->AreaArg(), RoutineArg::Text(name)}).number;
  };
  session.OnCell(29, Cell(2, 3), {RoutineArg::Text("Tax 1")});
  EXPECT_EQ(session.LastError(), 0);
  EXPECT_EQ(session.OnCell(31, Cell(2, 3)).text, "Tax1");
  EXPECT_EQ(find("Tax1"), Cell(2, 3));
  EXPECT_EQ(find("nope"), kNoCell);

  session.OnCell(29, Cell(3, 3), {RoutineArg::Text("total_2")});
  EXPECT_EQ(session.LastError(), 69);
  EXPECT_EQ(session.OnCell(31, Cell(3, 3)).text, "");

  session.OnCell(29, Cell(2, 3), {RoutineArg::Text("")});
  EXPECT_EQ(session.LastError(), 0);
  EXPECT_EQ(session.OnCell(31, Cell(2, 3)).text, "");
  EXPECT_EQ(find("Tax1"), kNoCell);
}

// The host keeps its handle (the check after the call sees it live); the
// area keeps a copy without the host's 6-byte trailer.
TEST(CellRoutinesLife, APictureHandleOfTheHostIsAnchoredAtTheCell) {
  CellSession session;
  ASSERT_TRUE(session->IsRunning());
  // The size word and a frame of 20 by 30, the head in the machine's order.
  std::vector<uint8_t> picture(200, 0);
  picture[0] = 194;
  picture[6] = 20;
  picture[8] = 30;
  const RoutineResult result =
      session->Call(59, {session->AreaArg(), RoutineArg::Handle(picture), RoutineArg::Long(Cell(2, 3)),
                         RoutineArg::Integer(0), RoutineArg::Integer(0)});
  EXPECT_TRUE(result.faults.empty());
  EXPECT_EQ(session.LastError(), 0);
  PictureObjectList& pictures = session->Area().GetPictures();
  ASSERT_EQ(pictures.Count(), 1);
  PictureObject* anchored = pictures.GetAt(1);
  EXPECT_EQ(anchored->GetColumn(), 2);
  EXPECT_EQ(anchored->GetRow(), 3);
  ASSERT_NE(anchored->GetPicture(), nullptr);
  EXPECT_EQ(gMemoryManager->GetHandleSize(anchored->GetPicture()->NativeHandle()), 194u);
}

TEST(CellRoutinesLife, EveryCellRoutineRefusesColumnZeroAndRowZeroWithoutWritingTheHosts) {
  CellSession session;
  ASSERT_TRUE(session->IsRunning());
  session.OnCell(51, Cell(1, 1), {RoutineArg::Text("kept")});
  session->Area().ClearChanged();
  struct Case {
    int32_t routine;
    std::vector<RoutineArg> rest;  // after the cell; 59 takes the cell third
    std::optional<RoutineArg> before;
  };
  const Case cases[] = {
      {29, {RoutineArg::Text("name")}, std::nullopt},
      {31, {}, RoutineArg::Text("before")},
      {50, {RoutineArg::HostText("typed")}, std::nullopt},
      {51, {RoutineArg::Text("1")}, std::nullopt},
      {52, {RoutineArg::Long(99).Out()}, RoutineArg::HostText("before")},
      {53, {}, RoutineArg::Text("before")},
      {54, {}, RoutineArg::Text("before")},
      {59, {RoutineArg::Integer(0), RoutineArg::Integer(0)}, std::nullopt},
      {74, {}, RoutineArg::Real(-1.5)},
      {75, {RoutineArg::Real(1)}, std::nullopt},
      {76, {}, RoutineArg::Date(7, 8, 1999)},
      {77, {RoutineArg::Date(1, 1, 2000)}, std::nullopt},
  };
  struct Outside {
    int32_t cell;
    int32_t error;
  };
  const Outside outside[] = {{kColumn0, 60}, {kRow0, 61}};
  const std::vector<uint8_t> picture(20, 0);
  for (const Case& c : cases) {
    for (const Outside& o : outside) {
      SCOPED_TRACE(testing::Message() << c.routine << " on " << o.cell);
      const RoutineResult result =
          c.routine == 59
              ? session->Call(59, {session->AreaArg(), RoutineArg::Handle(picture),
                                   RoutineArg::Long(o.cell), c.rest[0], c.rest[1]})
              : session.OnCell(c.routine, o.cell, c.rest, c.before);
      EXPECT_EQ(session.LastError(), o.error);
      EXPECT_TRUE(result.faults.empty());
      if (!c.before) continue;
      // The answer's storage holds what the host put there.
      EXPECT_EQ(result.text, c.before->text);
      EXPECT_EQ(result.real, c.before->real);
      EXPECT_EQ(result.date, c.before->date);
      if (c.routine == 52) {
        EXPECT_EQ(result.out.at(0).number, 99);
      }
    }
  }
  EXPECT_EQ(session.OnCell(53, Cell(1, 1)).text, "kept");
  EXPECT_FALSE(session->Area().IsChanged());
  EXPECT_EQ(session->Area().GetPictures().Count(), 0);
  EXPECT_EQ(session->Area().GetNamedCells().Count(), 0);
}

}  // namespace

}  // namespace cell_routines_life_test
