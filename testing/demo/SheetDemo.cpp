#include "testing/demo/SheetDemo.h"

#include <algorithm>
#include <cstdio>

#include "cells/BorderSpec.h"
#include "cells/CellAttributes.h"
#include "cells/CellRect.h"
#include "document/DocumentWindow.h"
#include "document/FormulaField.h"
#include "foundation/strings/VHandleString.h"
#include "grid/VCellRange.h"
#include "grid/VCellsPane.h"
#include "grid/VGridPane.h"
#include "panes/VPaneMessage.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Scrap.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/PngWriter.h"
#include "testing/ReferenceImage.h"

namespace sheet_demo {

namespace {

constexpr uint8_t kThinLine = 1;

/// Runs a step as a language routine does: inside the window's routine
/// count (lowered again whatever happens), then, when the routine asks for
/// it, with the area's refresh pending.
template <typename Step>
void AsRoutine(DemoWindow& demo, bool refresh, Step step) {
  struct Bracket {
    explicit Bracket(DocumentWindow& window) : window_(window) { ++window_.runningRoutines; }
    ~Bracket() { --window_.runningRoutines; }
    Bracket(const Bracket&) = delete;
    Bracket& operator=(const Bracket&) = delete;
    DocumentWindow& window_;
  } bracket(demo.Window());
  step(demo.Area());
  if (refresh) demo.Area().SetModified();
}

int32_t GoodsRow(size_t index) { return kFirstGoodsRow + static_cast<int32_t>(index); }

const Goods& GoodsAt(int32_t row) { return kGoods[static_cast<size_t>(row - kFirstGoodsRow)]; }

}  // namespace

std::string CellName(int32_t column, int32_t row) {
  std::string name(1, static_cast<char>('A' + column - 1));
  name += std::to_string(row);
  return name;
}

// --- The window ------------------------------------------------------------------

DemoWindow::DemoWindow() {
  tbport::hooks::ResetScrap();
  // A host always has a port current; the copy command records the
  // clipboard's picture into it.
  dc_ = w32::CreateCompatibleDC(w32::HDC());
  port_ = tbport::NewPort(dc_);
  savedPort_ = tbport::GetPort();
  tbport::SetPort(port_);
  session_ = std::make_unique<SheetSession>(harness_, host_, kColumns, kRows,
                                            SheetArea::kTaloWindowId);
  // The host opens a Talo area as kind 1, which lays it out as a new
  // document of the full grid; a Talo area's size is the part it shows,
  // which the displayed-size routine sets.
  Area().ApplyKindDefaults(SheetArea::kTaloWindowId);
  AsRoutine(*this, true, [](SheetArea& area) { area.SetDisplayedSize(kColumns, kRows); });
}

DemoWindow::~DemoWindow() {
  session_.reset();
  tbport::hooks::ResetScrap();
  tbport::SetPort(savedPort_);
  tbport::DisposePort(port_);
  w32::DeleteDC(dc_);
}

FormulaField& DemoWindow::LinkFormulaField() {
  if (FormulaField* linked = Window().GetFormulaField()) return *linked;
  auto* field = new FormulaField(&Window());
  field->SetSize(300, 20, kRedrawNone);
  Window().SetFormulaField(field);
  // Keys the field leaves go on to the area, as in a formula bar.
  field->SetArea(&Area());
  return *field;
}

w32::RECT DemoWindow::CellRectInWindow(int32_t column, int32_t row) {
  auto* view = dynamic_cast<VCellsPane*>(Area().PaneAt(1, 1)->GetScrolledPane());
  if (view == nullptr) return {};
  int32_t viewX = 0, viewY = 0, scrollX = 0, scrollY = 0, width = 0, height = 0;
  view->GetOrigin(&viewX, &viewY);
  view->GetScrollPosition(&scrollX, &scrollY);
  view->GetSize(&width, &height);
  w32::RECT rect{viewX - scrollX + Area().ColumnLeft(column, true),
                 viewY - scrollY + Area().RowTop(row, true),
                 viewX - scrollX + Area().ColumnRight(column, true),
                 viewY - scrollY + Area().RowBottom(row, true)};
  rect.left = std::max(rect.left, viewX);
  rect.top = std::max(rect.top, viewY);
  rect.right = std::min(rect.right, viewX + width);
  rect.bottom = std::min(rect.bottom, viewY + height);
  if (rect.right <= rect.left || rect.bottom <= rect.top) return {};
  return rect;
}

void DemoWindow::Draw() {
  harness_.Window().Invalidate(kRedrawLater);
  harness_.Update();
}

std::vector<uint8_t> DemoWindow::Png() {
  // Compressed: a few kilobytes, where stored rows take about a megabyte.
  const testimages::Image image =
      testimages::ImageOfDc(tbport::GetPortDC(harness_.Window().GetMacPort()));
  return testimages::EncodeCompressedPng(image);
}

// --- The script ------------------------------------------------------------------

void StyleTitleRow(DemoWindow& demo) {
  const CellRect titleRow(1, 1, static_cast<int32_t>(std::size(kTitles)), 1);
  AsRoutine(demo, true, [&](SheetArea& sheet) {
    CellAttributes bold;
    bold.face = CellAttributes::StyleToFace(CellAttributes::kStyleBold);
    sheet.ApplyAttributesToRect(titleRow, bold);
  });
  AsRoutine(demo, true, [&](SheetArea& sheet) {
    BorderSet sides;
    for (BorderSpec* side : {&sides.left, &sides.innerVertical, &sides.right, &sides.top,
                             &sides.innerHorizontal}) {
      *side = BorderSpec::Unchanged();
    }
    // A thin line in the default colour, as the border routine builds it.
    sides.bottom = BorderSpec(kThinLine, BorderSpec::kDefaultRed, BorderSpec::kDefaultGreen,
                              BorderSpec::kDefaultBlue);
    VCellRange range;
    sheet.SetRangeBorders(titleRow.ToCellRange(range), sides);
  });
}

int32_t ExpectedQuantity(int32_t row) {
  return row == kChangedRow ? kChangedQuantity : GoodsAt(row).quantity;
}

double ExpectedTotal(int32_t row) { return ExpectedQuantity(row) * GoodsAt(row).price; }

double ExpectedSum() {
  double sum = 0;
  for (size_t i = 0; i < std::size(kGoods); ++i) sum += ExpectedTotal(GoodsRow(i));
  return sum;
}

std::string DisplayedText(SheetArea& area, int32_t column, int32_t row) {
  VUniHandleString text;
  area.CellDisplayText(text, column, row);
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) {
    const auto unit = static_cast<uint32_t>(text.GetCharAt(i));
    out.push_back(unit <= 0xFF ? static_cast<char>(unit) : '?');
  }
  return out;
}

}  // namespace sheet_demo
