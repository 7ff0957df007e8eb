#include "document/DocumentWindow.h"

#include "document/AreaFieldLink.h"
#include "document/FormulaField.h"
#include "foundation/values/VScalarValues.h"
#include "host/VHostMethod.h"
#include "panes/VDragTypeList.h"
#include "plugin/VHostAreaBlock.h"
#include "services/VEnvironment.h"
#include "sheet/OpenSheetAreas.h"
#include "sheet/SheetArea.h"

namespace {

constexpr uint32_t kRefreshDelayTicks = 6;
constexpr uint16_t kNullEvent = 0;
constexpr uint16_t kUpdateEvent = 6;

}  // namespace

DocumentWindow::DocumentWindow(int32_t windowId, void* hostAreaBlock)
    : VDockWindow(windowId, hostAreaBlock) {}

DocumentWindow::DocumentWindow(int32_t windowId) : VDockWindow(windowId), madeByCode_(1) {}

DocumentWindow::~DocumentWindow() {
  // Before the members go: the contents stop their watches with the owner
  // they started them with.
  delete GetContentPane();
  SetFormulaField(nullptr);
  delete dropTypes_;
}

void DocumentWindow::SetDropTypes(VDragTypeList* list) {
  if (list == dropTypes_) return;
  delete dropTypes_;
  dropTypes_ = list;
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

void DocumentWindow::DocumentName(VString& out) const {
  SheetArea* area = GetArea();
  if (IsMadeByCode() || GetTableNumber() <= 0 || area == nullptr) {
    out.SetFromUniCString(u"Lumo");
  } else {
    out.Assign(area->GetName());
  }
  out.AppendUniChar(u'_');
}

SheetArea* DocumentWindow::GetArea() const { return dynamic_cast<SheetArea*>(GetContentPane()); }

void DocumentWindow::UpdateCommandStates(bool now) {
  if (now) {
    refreshScheduled_ = 0;
    return;
  }
  refreshScheduled_ = 1;
  refreshDueTick_ = gEnvironment->ElapsedTicks() + kRefreshDelayTicks;
}

bool DocumentWindow::HandleClick(VEventState& event) {
  UpdateCommandStates(true);
  return VDockWindow::HandleClick(event);
}

void DocumentWindow::IdleTree(bool mouseDown) {
  // The tick count wraps: the difference says whether the refresh is due.
  if (refreshScheduled_ != 0 &&
      static_cast<int32_t>(gEnvironment->ElapsedTicks() - refreshDueTick_) >= 0) {
    UpdateCommandStates(true);
  }
  SheetArea* area = GetArea();
  if (area != nullptr && area->IsChanged() && runningRoutines <= 0) {
    area->ClearChanged();
    area->Invalidate(kRedrawNow);
    area->UpdateFormulaBar();
  }
  VDockWindow::IdleTree(mouseDown);
}

void DocumentWindow::MarkWindowRect(w32::HWND hwnd, const VRectShape& rect, bool validate) {
  if (runningRoutines > 0) {
    SheetArea* area = GetArea();
    if (area != nullptr && area->DefersRedraw()) {
      // Remembered: the first idle after the routine draws the area.
      area->SetModified();
      return;
    }
  }
  VDockWindow::MarkWindowRect(hwnd, rect, validate);
}

void DocumentWindow::HandleAreaEvent(void* hostAreaBlock) {
  VHostAreaBlock block(hostAreaBlock);
  uint8_t* record = block.GetEvent();
  const uint16_t code = record != nullptr ? VHostAreaEvent(record).GetCode() : kNullEvent;
  const bool nullOrUpdate = code == kNullEvent || code == kUpdateEvent;
  if (trackingSuppression > 0 && !nullOrUpdate) return;
  if (!nullOrUpdate) {
    if (SheetArea* area = GetArea()) area->ClearEventFlags();
  }
  VDockWindow::HandleAreaEvent(hostAreaBlock);
  // A closed window is deleted after this; its area is gone already.
  if (IsDeleteAfterClose()) return;
  SheetArea* area = GetArea();
  if (area == nullptr) return;
  if (area->IsChanged() && runningRoutines <= 0) {
    area->Invalidate(kRedrawNow);
    // Only what the window shows was drawn.
    int32_t x = 0, y = 0, width = 0, height = 0, windowWidth = 0, windowHeight = 0;
    area->GetPosition(&x, &y);
    area->GetSize(&width, &height);
    GetSize(&windowWidth, &windowHeight);
    if (x >= 0 && y >= 0 && x + width <= windowWidth && y + height <= windowHeight) {
      area->ClearChanged();
    }
    area->UpdateFormulaBar();
  }
  if (IsTaloMode() && !nullOrUpdate) area->DispatchEventMethods();
}

void DocumentWindow::WatchOwner::HostChanged(VHostWatcher* const* watchers, int32_t count) {
  if (SheetArea* area = window_.GetArea()) area->HostChangeCallback(watchers, count);
}

VHostBinding* DocumentWindow::NewHostBinding() { return new AreaFieldLink(*this); }

bool DocumentWindow::CanClose(bool notQuitting) {
  SheetArea* area = GetArea();
  if (area == nullptr) return true;
  area->EndEditing(true);
  if (!area->IsDocumentModified()) return true;
  switch (area->AskSaveChanges(notQuitting ? 1 : 0)) {
    case 0:
      return area->SaveDocument();
    case 1:
      return false;
    default:
      return true;
  }
}
