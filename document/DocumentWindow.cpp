#include "document/DocumentWindow.h"

#include "document/FormulaField.h"
#include "services/VEnvironment.h"
#include "sheet/SheetArea.h"

namespace {

constexpr uint32_t kRefreshDelayTicks = 6;

}  // namespace

DocumentWindow::DocumentWindow(int32_t windowId, void* hostAreaBlock)
    : VDockWindow(windowId, hostAreaBlock) {}

DocumentWindow::DocumentWindow(int32_t windowId) : VDockWindow(windowId) {}

DocumentWindow::~DocumentWindow() {
  // Before the members go: the contents stop their watches with the owner
  // they started them with.
  delete GetContentPane();
  SetFormulaField(nullptr);
}

void DocumentWindow::SetFormulaField(FormulaField* field) {
  if (formulaField_ == field) return;
  if (formulaField_ != nullptr) formulaField_->SetWindow(nullptr);
  formulaField_ = field;
  if (field != nullptr) field->SetWindow(this);
}

SheetFormulaBar* DocumentWindow::GetFormulaBar() const { return formulaField_; }

int32_t DocumentWindow::SheetAreaWindowId() { return SheetArea::kTaloWindowId; }

void DocumentWindow::InitWithoutArea() {
  if (GetContentPane() != nullptr) return;
  SetContentPane(MakeArea());
  UpdateCommandStates(true);
}

SheetArea* DocumentWindow::MakeArea() { return new SheetArea(this); }

SheetArea* DocumentWindow::GetArea() const { return dynamic_cast<SheetArea*>(GetContentPane()); }

void DocumentWindow::UpdateCommandStates(bool now) {
  if (now) {
    refreshScheduled_ = 0;
    return;
  }
  refreshScheduled_ = 1;
  refreshDueTick_ = gEnvironment->ElapsedTicks() + kRefreshDelayTicks;
}

void DocumentWindow::WatchOwner::HostChanged(VHostWatcher* const* watchers, int32_t count) {
  if (SheetArea* area = window_.GetArea()) area->HostChangeCallback(watchers, count);
}
