#pragma once

// The demo program's window: a Talo document in a document window inside
// the pane harness's test window, over the stand-in host, and the goods
// sheet it opens. The demo program runs its session there (CommandSession.h)
// and writes what it shows; the demo's test makes the same window to find
// where each cell lies in the picture.

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/tbport/ToolboxTypes.h"
#include "platform/win32/GdiObjects.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"

class FormulaField;

namespace sheet_demo {

constexpr int32_t kColumns = 6;
constexpr int32_t kRows = 12;

/// The Talo document's file type and the sheet's creator.
constexpr uint32_t kTaloDocumentType = 0x4C555444;  // 'LUTD'
constexpr uint32_t kSheetCreator = 0x4E565350;      // 'NVSP'

/// One line of goods: its name, quantity and unit price.
struct Goods {
  const char* item;
  int32_t quantity;
  double price;
};

/// The goods sheet the committed SYLK file holds: the title row, then
/// rows 2 to 4, the totals in column D and their sum in D5. The prices are
/// quarters, so that every product and sum is exact.
constexpr const char* kTitles[] = {"Item", "Qty", "Price", "Total"};
constexpr Goods kGoods[] = {{"Apples", 3, 0.5}, {"Pears", 4, 1.25}, {"Plums", 2, 2.75}};
constexpr int32_t kFirstGoodsRow = 2;
constexpr int32_t kTotalColumn = 4;
constexpr int32_t kSumRow = kFirstGoodsRow + static_cast<int32_t>(std::size(kGoods));
/// The quantity changed while automatic recalculation is off.
constexpr int32_t kChangedRow = 3;
constexpr int32_t kChangedQuantity = 6;

/// "A1" for (1, 1); columns A to Z only, which is all the demo has.
std::string CellName(int32_t column, int32_t row);

/// The demo's window: the harness's test window holding a document window
/// of identifier 1 whose area is a new Talo document of 6 columns and 12
/// rows, over the stand-in host with the package running. A port is
/// current while it lives, as in a host, and the scrap starts and ends
/// empty.
class DemoWindow {
 public:
  DemoWindow();
  ~DemoWindow();
  DemoWindow(const DemoWindow&) = delete;
  DemoWindow& operator=(const DemoWindow&) = delete;

  SheetArea& Area() { return session_->GetArea(); }
  DocumentWindow& Window() { return *session_->GetWindow(); }
  standin::StandInHost& Host() { return host_; }
  /// The window's formula field; one is made and linked when the window
  /// has none yet.
  FormulaField& LinkFormulaField();
  /// The host's alerts, as shown.
  const std::vector<std::string>& Alerts() const { return host_.Alerts(); }

  /// Where the cell shows in the test window, cut to the first cells
  /// view; empty when it does not show.
  w32::RECT CellRectInWindow(int32_t column, int32_t row);
  /// Types the text, then the key of the framework key code, as a person
  /// types them into the window: the focused pane takes them.
  void Type(const std::string& text) { harness_.Type(text); }
  int32_t Key(int16_t key) { return harness_.Key(key); }
  /// Draws the whole window now.
  void Draw();
  /// The test window's client area as an 8-bit RGB PNG file.
  std::vector<uint8_t> Png();

 private:
  pane_testing::PaneHarness harness_;
  standin::StandInHost host_;
  std::unique_ptr<SheetSession> session_;
  w32::HDC dc_{};
  ToolboxPort port_ = 0;
  ToolboxPort savedPort_ = 0;
};

/// A step of the script that went wrong.
struct ScriptFailure {
  std::string message;
};

/// The title row in bold type with a thin line below, each as a routine
/// sets it.
void StyleTitleRow(DemoWindow& demo);

/// A row's quantity after the change, its total and the sum of the
/// totals, computed here from the goods above, not by the area.
int32_t ExpectedQuantity(int32_t row);
double ExpectedTotal(int32_t row);
double ExpectedSum();

/// The cell's displayed text as 8-bit characters.
std::string DisplayedText(SheetArea& area, int32_t column, int32_t row);

}  // namespace sheet_demo
