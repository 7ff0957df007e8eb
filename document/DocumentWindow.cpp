/*
 * Ties one sheet area to its dock window: builds the area as content pane, passes host events,
 * drops and idle time to it, and keeps commands, title and dock in step with it. A window made by
 * code gets its area in InitWithoutArea, a host's window in OnAreaOpened; until then GetArea
 * answers null and callers have to allow for that. Changes are drawn late: the area's changed flag
 * waits for an event or idle time with no routine running, and command refreshes wait for a due
 * tick.
 */
#include "document/DocumentWindow.h"

#include "document/AreaFieldLink.h"
#include "document/DocumentFileServices.h"
#include "document/DocumentWindowServices.h"
#include "document/FormulaField.h"
#include "graphics/port/VGraphicsPort.h"
#include "grid/VCellRange.h"
#include "foundation/values/VScalarValues.h"
#include "host/VHostBridge.h"
#include "host/VHostMethod.h"
#include "foundation/geometry/VPoint.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "panes/VNativeWindow.h"
#include "plugin/VDockMenuBar.h"
#include "plugin/VToolbar.h"
#include "panes/VDragTypeList.h"
#include "plugin/VHostAreaBlock.h"
#include "services/VClipboard.h"
#include "services/VEnvironment.h"
#include "sheet/OpenSheetAreas.h"
#include "sheet/SheetArea.h"

namespace {

constexpr uint32_t kRefreshDelayTicks = 6;
// A refreshed command's controls draw at once.
constexpr int32_t kRefreshRedraw = 2;
// Also stands for an event whose record is missing, see HandleAreaEvent.
constexpr uint16_t kNullEvent = 0;
constexpr uint16_t kUpdateEvent = 6;

// The commands a refresh sets.
constexpr int32_t kDetachCommand = 20;
constexpr int32_t kSaveCommand = 103;
constexpr int32_t kMoveCellsCommand = 216;
constexpr int32_t kSortCommand = 217;
constexpr int32_t kGoToNameCommand = 310;
constexpr int32_t kSelectPrintRangesCommand = 408;
constexpr int32_t kColumnHeadersCommand = 410;
constexpr int32_t kPageBreaksCommand = 411;
constexpr int32_t kMenuBarCommand = 412;
constexpr int32_t kAutomaticRecomputeCommand = 415;
constexpr int32_t kManualRecomputeCommand = 416;
constexpr int32_t kImportFieldsCommand = 501;
constexpr int32_t kImportReportCommand = 502;
constexpr int32_t kSelectOutputRangesCommand = 510;

constexpr int32_t kSaveTemplateCommand = 106;
constexpr int32_t kAnchorReferenceCommand = 209;

// The set of the window's bars, commands and keys.
constexpr int32_t kWindowResourceId = 12257;
// Ticks between a change and the redraw it asks for.
constexpr uint32_t kIdleDelayTicks = 6;
// Hosts before this version do not hand an area its document when it
// opens.
constexpr uint32_t kTemplateHostVersion = 0x683;
// Only the low 16 bits take part in the version comparison, so 0x10682 counts as 0x682.
constexpr uint32_t kHostVersionMask = 0xFFFF;

// The dock's bars by id.
constexpr int32_t kMenuBarId = 12000;
constexpr int32_t kFormulaBarId = 12007;

// The detach command's names: STR# 12264, detach and re-attach, the Talo
// window's two items after.
constexpr int16_t kDetachNames = 12264;
constexpr int16_t kDetachItem = 1;
constexpr int16_t kReattachItem = 2;
constexpr int16_t kTaloItems = 2;

// The placeholder: the host's name 39 leads an area without a field
// binding, in font code 2, centred both ways.
constexpr int32_t kInterprocessName = 39;
constexpr int32_t kPlaceholderFont = 2;
constexpr int32_t kCentred = 1;

// The feedback mode that keeps the caller's rectangle.
constexpr int32_t kKeepFeedbackRect = 1;

}  // namespace

DocumentWindow::DocumentWindow(int32_t windowId, void* hostAreaBlock)
    : VDockWindow(windowId, hostAreaBlock) {
  // Every document window's bars, commands and keys are the same set's.
  SetResourceId(kWindowResourceId);
  // Without a package that offers these services the minimum size stays as the base class set it.
  if (DocumentWindowServices* package = DocumentWindowServices::GetRunning()) {
    int16_t width = 0;
    int16_t height = 0;
    package->WindowDefaults(&width, &height);
    SetMinimumSize(width, height);
  }
}

// The mark set here lasts for the window's life: DocumentName then answers "Lumo_" whatever the
// area is called. No minimum size is asked for.
DocumentWindow::DocumentWindow(int32_t windowId) : VDockWindow(windowId), madeByCode_(1) {
  SetResourceId(kWindowResourceId);
}

DocumentWindow::~DocumentWindow() {
  // Before the members go: the contents stop their watches with the owner
  // they started them with.
  delete GetContentPane();
  // The field belongs to the pane tree, not to this window, so it is only unlinked: its pointer
  // back must not outlive the window.
  SetFormulaField(nullptr);
  delete dropTypes_;
}

void DocumentWindow::SetDropTypes(VDragTypeList* list) {
  // Without this test, setting the same list again would delete it and then keep the dead pointer.
  if (list == dropTypes_) return;
  delete dropTypes_;
  dropTypes_ = list;
}

// Gives window origin minus area origin. With the window at (10, 20) and the area at (4, 5) the
// offset is (6, 15), so window point (1, 1) is (7, 16) in the area. Subtracting the offset leads
// back.
void DocumentWindow::AreaOffset(const SheetArea& area, int32_t* dx, int32_t* dy) const {
  int32_t wx = 0, wy = 0, ax = 0, ay = 0;
  GetOrigin(&wx, &wy);
  area.GetOrigin(&ax, &ay);
  *dx = wx - ax;
  *dy = wy - ay;
}

bool DocumentWindow::AcceptsDrop(const VDragTypeList* offered, int32_t kind, const VPoint& point) {
  if (!VPane::AcceptsDrop(offered, kind, point)) return false;
  SheetArea* area = GetArea();
  // A window without drop types refuses each drop, since the margins the area needs come from that
  // list.
  if (area == nullptr || dropTypes_ == nullptr) return false;
  SheetArea::DropMargins margins;
  dropTypes_->GetMargins(&margins.left, &margins.top, &margins.right, &margins.bottom);
  int32_t dx = 0, dy = 0;
  AreaOffset(*area, &dx, &dy);
  VPoint inArea(point);
  inArea.Offset(dx, dy);
  return area->AcceptsDropAt(this, static_cast<uint32_t>(kind), margins, inArea, false);
}

void DocumentWindow::PrepareDrop(uint8_t* dropRecord) {
  if (SheetArea* area = GetArea()) area->TakeDragSource(dropRecord, kDropRecordSize);
}

void DocumentWindow::DrawDropFeedback(const VDragTypeList*, int32_t kind, VRectShape* rect,
                                      const VPoint& point, int32_t mode) {
  SheetArea* area = GetArea();
  if (area == nullptr || rect == nullptr) return;
  int32_t dx = 0, dy = 0;
  AreaOffset(*area, &dx, &dy);
  VPoint inArea(point);
  inArea.Offset(dx, dy);
  // The shape is built from left, top, width and height, so only the corner is shifted. A
  // rectangle from 10 to 30 with dx 6 starts at 16 and stays 20 wide.
  VRectShape feedback(rect->GetLeft() + dx, rect->GetTop() + dy, rect->GetRight() - rect->GetLeft(),
                      rect->GetBottom() - rect->GetTop());
  area->DrawDropFeedback(kind, inArea, dropTypes_, &feedback, mode, false);
  if (mode == kKeepFeedbackRect) return;
  *rect = VRectShape(feedback.GetLeft() - dx, feedback.GetTop() - dy,
                     feedback.GetRight() - feedback.GetLeft(), feedback.GetBottom() - feedback.GetTop());
}

void DocumentWindow::SetFormulaField(FormulaField* field) {
  if (formulaField_ == field) return;
  // The old field is released before the new one is linked, so a replaced field no longer points
  // at this window.
  if (formulaField_ != nullptr) formulaField_->SetWindow(nullptr);
  formulaField_ = field;
  if (field != nullptr) field->SetWindow(this);
}

SheetFormulaBar* DocumentWindow::GetFormulaBar() const { return formulaField_; }

int32_t DocumentWindow::SheetAreaWindowId() { return SheetArea::kTaloWindowId; }

void DocumentWindow::InitWithoutArea() {
  // The content pane doubles as the sign that the area exists, so a second call changes nothing.
  if (GetContentPane() != nullptr) return;
  // Comes before SetUpMadeByCode, which reaches the new area through GetArea.
  BuildArea();
  SetUpMadeByCode();
  VUniStr255 title;
  if (DocumentFileServices* files = DocumentFileServices::GetRunning()) files->NextUntitledName(title);
  SetTitle(title);
  UpdateCommandStates(true);
}

void DocumentWindow::OnAreaOpened(void*, int32_t) {
  // The document reaches the area through the host binding, not here.
  if (GetContentPane() != nullptr) return;
  SetFocusable(true);
  // OnAreaClosing removes this flavour again; the two calls belong together.
  if (gClipboard != nullptr) gClipboard->AddFlavor(SheetArea::kKind);
  SetTabNavigates(true);
  SheetArea* area = BuildArea();
  area->MakeDefaultFocus();
  area->ApplyKindDefaults(GetWindowId());
  SetRedrawDelay(kIdleDelayTicks);
  // The dock brings the commands with it, so the marks and enabled states are set only after it is
  // loaded.
  LoadDock();
  ApplyEditionMarks();
  // Without a bridge the version counts as 0, which is below the limit, so the template is loaded
  // then too.
  const uint32_t hostVersion =
      gHostBridge != nullptr ? gHostBridge->GetHostVersion() & kHostVersionMask : 0;
  // An area with no field of its own starts from the template.
  if (hostVersion < kTemplateHostVersion && !IsInterprocess()) area->LoadTemplate();
  UpdateCommandStates(true);
  // RefreshCommandStates sets neither of these two commands itself, so their states are given
  // here, after the refresh.
  if (IsTaloMode()) {
    Enable(kAnchorReferenceCommand, false);
    Enable(kSaveTemplateCommand, GetTableNumber() > 0 || IsMadeByCode());
  }
  const bool ownTitle = GetTableNumber() != 0;
  if (IsTaloMode()) area->SetDetachAllowed(ownTitle);
  VUniStr255 title;
  if (ownTitle) {
    title.Assign(area->GetName());
  } else {
    // Without a host window under the area the title stays the routine's.
    VNativeWindow* host = GetNativeWindow();
    if (host == nullptr || host->GetTitle() == nullptr) return;
    title.Assign(*host->GetTitle());
  }
  SetTitle(title);
}

void DocumentWindow::OnAreaClosing() {
  if (gClipboard != nullptr) gClipboard->RemoveFlavor(SheetArea::kKind);
  SetDropTypes(nullptr);
  VUniStr40 name;
  // The same name LoadDock searches under, so the next opening finds the layout saved here.
  GetAreaName(name);
  SaveDockConfiguration(name);
}

void DocumentWindow::ShowBars(bool shown) {
  // Kept before the menu bar is looked for, so that a window without one still remembers the
  // choice for BarsShown.
  barsShown_ = shown ? 1 : 0;
  VDockMenuBar* menuBar = GetMenuBar();
  if (menuBar == nullptr) return;
  menuBar->Show(shown);
  // The layout flag has to follow Show: BarsShown reads it from the menu bar, and OnReattached
  // restores the formula bar from it.
  menuBar->SetLayoutVisible(shown);
  if (VToolbar* formulaBar = FindBar(kFormulaBarId)) {
    formulaBar->Show(shown);
    formulaBar->SetLayoutVisible(shown);
  }
  Layout();
}

bool DocumentWindow::BarsShown() const {
  if (VDockMenuBar* menuBar = GetMenuBar()) return menuBar->IsLayoutVisible();
  return barsShown_ != 0;
}

void DocumentWindow::EndEditing() {
  // false accepts the entry being typed; CanClose passes true to discard it.
  if (SheetArea* area = GetArea()) area->EndEditing(false);
}

void DocumentWindow::DrawPlaceholder(VGraphicsPort* port) {
  if (port == nullptr) return;
  VUniStr255 text;
  if (IsInterprocess()) VHostBridge::GetNameByNumber(kInterprocessName, text);
  VUniStr40 name;
  GetAreaName(name);
  text.Append(name);
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  port->SetFontByCode(kPlaceholderFont);
  port->DrawTextInBox(text, kCentred, kCentred, 0, 0, width, height, true);
}

void DocumentWindow::NameDetachCommand(bool detached) {
  // An attached window gets item 1 and a detached one item 2; a Talo window adds 2, so detached it
  // takes 2 + 2 = 4.
  const int16_t item = static_cast<int16_t>((detached ? kReattachItem : kDetachItem) +
                                            (IsTaloMode() ? kTaloItems : 0));
  VUniStr255 name;
  if (VResourceFile* file = GetPlugInResourceFile()) {
    file->GetIndexedString(name, kDetachNames, item);
  }
  SetCommandName(kDetachCommand, name, kRefreshRedraw);
}

void DocumentWindow::OnDetached() {
  NameDetachCommand(true);
  EndEditing();
  if (!IsTaloMode()) return;
  // Only Show is called and the layout flag is left alone, so OnReattached can still tell whether
  // the bar was visible before.
  if (VToolbar* formulaBar = FindBar(kFormulaBarId)) formulaBar->Show(true);
  if (formulaField_ != nullptr) formulaField_->Show(true);
  Enable(kMenuBarCommand, false);
}

void DocumentWindow::OnReattached() {
  NameDetachCommand(false);
  EndEditing();
  if (!IsTaloMode()) return;
  if (VToolbar* formulaBar = FindBar(kFormulaBarId)) {
    // Back to what the layout says: a bar shown just for the detached time is hidden again.
    formulaBar->Show(formulaBar->IsLayoutVisible());
  }
  if (formulaField_ != nullptr) formulaField_->Show(formulaField_->IsLayoutVisible());
  Enable(kMenuBarCommand, true);
}

void DocumentWindow::LoseFocus(VPane* newFocus) {
  EndEditing();
  VDockWindow::LoseFocus(newFocus);
}

bool DocumentWindow::HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) {
  if (code != kDetachCommand) return VDockWindow::HandleMessage(sender, code, argument);
  EndEditing();
  if (IsTaloMode() && !IsRoutineRunning()) {
    OpenSheetAreas* package = OpenSheetAreas::GetRunning();
    // The method is only looked up here; DoCommand is what runs it. With no method the base class
    // does the detaching.
    if (package != nullptr && package->HostMethodForCommand(kDetachCommand) != nullptr) {
      return DoCommand(sender, kDetachCommand, argument);
    }
  }
  return VDockWindow::HandleMessage(sender, code, argument);
}

SheetArea* DocumentWindow::BuildArea() {
  SheetArea* area = MakeArea();
  VUniStr40 name;
  GetAreaName(name);
  // The area has its name before SetContentPane makes it visible to GetArea.
  area->SetName(name);
  SetContentPane(area);
  return area;
}

void DocumentWindow::SetUpMadeByCode() {
  if (SheetArea* area = GetArea()) area->ApplyKindDefaults(GetWindowId());
  LoadDock();
}

void DocumentWindow::LoadDock() {
  VUniStr40 name;
  GetAreaName(name);
  LoadDockConfiguration(name);
}

void DocumentWindow::ApplyEditionMarks() {
  if (!IsTaloMode()) return;
  Mark(kAutomaticRecomputeCommand, true);
  if (SheetArea* area = GetArea()) area->ShowCellNameBox(true);
}

SheetArea* DocumentWindow::MakeArea() { return new SheetArea(this); }

// An area named Budget in a host table gives "Budget_". A window made by code, one without a table
// or one whose area is not yet made gives "Lumo_".
void DocumentWindow::DocumentName(VString& out) const {
  SheetArea* area = GetArea();
  if (IsMadeByCode() || GetTableNumber() <= 0 || area == nullptr) {
    out.SetFromUniCString(u"Lumo");
  } else {
    out.Assign(area->GetName());
  }
  out.AppendUniChar(u'_');
}

// The cast also answers null when the content pane is something other than a sheet area.
SheetArea* DocumentWindow::GetArea() const { return dynamic_cast<SheetArea*>(GetContentPane()); }

void DocumentWindow::UpdateCommandStates(bool now) {
  if (now) {
    if (IsTaloMode()) RefreshCommandStates();
    // Cleared in other windows as well, though they have nothing to refresh; otherwise the request
    // would come due at each idle.
    refreshScheduled_ = 0;
    return;
  }
  // A new request replaces the due tick of the one before. Asked at tick 100 the refresh is due at
  // 106; asked again at 104 it moves to 110.
  refreshScheduled_ = 1;
  refreshDueTick_ = gEnvironment->ElapsedTicks() + kRefreshDelayTicks;
}

void DocumentWindow::RefreshCommandStates() {
  SheetArea* area = GetArea();
  if (area == nullptr) return;
  DocumentWindowServices* package = DocumentWindowServices::GetRunning();
  const bool restricted = area->IsRestricted() && package != nullptr;
  // The package's flags are brought up to date before the general states are set, and its commands
  // are disabled after them. In another order the Enable calls between could switch a restricted
  // command on again.
  if (restricted) package->SyncCommandFlags(*this);
  Enable(kSaveCommand, area->IsDocumentModified());
  Enable(kSelectOutputRangesCommand, !area->HasNoOutputRanges());
  Enable(kSelectPrintRangesCommand, !area->HasNoPrintRanges());
  const bool automatic = area->IsAutoRecalculate();
  Mark(kAutomaticRecomputeCommand, automatic);
  Mark(kManualRecomputeCommand, !automatic);
  Enable(kGoToNameCommand, area->GetNamedCells().Count() > 0);
  // Ranges are numbered from 1 and counted no further than 3, which is enough to tell one, two and
  // more apart. With five selected the count stops at 3, and both sort and move are disabled.
  int32_t ranges = 0;
  VCellRange range;
  while (ranges < 3 && area->GetSelectionRange(range, ranges + 1)) ++ranges;
  Enable(kSortCommand, ranges == 1);
  Enable(kMoveCellsCommand, ranges == 2);
  Mark(kMenuBarCommand, IsBarVisible(kMenuBarId));
  Mark(kColumnHeadersCommand, area->ColumnHeadersVisible());
  Mark(kPageBreaksCommand, area->ShowsPageBreaks());
  Enable(kDetachCommand, area->IsDetachAllowed());
  // Without a package nothing can turn the import off, so both commands stay enabled.
  const bool importing = package == nullptr || !package->IsImportOff();
  Enable(kImportFieldsCommand, importing);
  Enable(kImportReportCommand, importing);
  if (restricted) package->EnableCommands(*this, false);
}

void DocumentWindow::Enable(int32_t command, bool enabled) {
  SetCommandEnabled(command, enabled, kRefreshRedraw);
}

void DocumentWindow::Mark(int32_t command, bool marked) {
  const int32_t value = marked ? 1 : 0;
  // A mark set again would tell the menus once more for nothing.
  if (GetCommandValue(command) != value) SetCommandValue(command, value, kRefreshRedraw);
}

bool DocumentWindow::HandleClick(VEventState& event) {
  UpdateCommandStates(true);
  return VDockWindow::HandleClick(event);
}

// A refresh asked for at tick 0xFFFFFFFC is due at 2 after the wrap. At 0xFFFFFFFE the signed
// difference is -4, not yet due; at 3 it is 1, and the refresh runs.
void DocumentWindow::IdleTree(bool mouseDown) {
  // The tick count wraps: the difference says whether the refresh is due.
  if (refreshScheduled_ != 0 &&
      static_cast<int32_t>(gEnvironment->ElapsedTicks() - refreshDueTick_) >= 0) {
    UpdateCommandStates(true);
  }
  SheetArea* area = GetArea();
  if (area != nullptr && area->IsChanged() && runningRoutines <= 0) {
    // Cleared before the drawing, so a change marked while the area draws is kept for the next
    // idle.
    area->ClearChanged();
    area->Invalidate(kRedrawNow);
    area->UpdateFormulaBar();
  }
  VDockWindow::IdleTree(mouseDown);
}

void DocumentWindow::MarkWindowRect(w32::HWND hwnd, const VRectShape& rect, bool validate) {
  // Both conditions are needed: a routine whose area does not defer its redraw still draws
  // straight to the window.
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
  // An event without a record is handled as a null event, so it passes even while tracking is
  // suppressed.
  const uint16_t code = record != nullptr ? VHostAreaEvent(record).GetCode() : kNullEvent;
  const bool nullOrUpdate = code == kNullEvent || code == kUpdateEvent;
  if (trackingSuppression > 0 && !nullOrUpdate) return;
  if (!nullOrUpdate) {
    // Flags left by an earlier event go before this one is handled; the event methods are
    // dispatched only after the handling.
    if (SheetArea* area = GetArea()) area->ClearEventFlags();
  }
  VDockWindow::HandleAreaEvent(hostAreaBlock);
  // A closed window is deleted after this; its area is gone already.
  if (IsDeleteAfterClose()) return;
  // Fetched anew, because the handling above can make the area or take it away; a pointer from
  // before the call could be stale.
  SheetArea* area = GetArea();
  if (area == nullptr) return;
  if (area->IsChanged() && runningRoutines <= 0) {
    area->Invalidate(kRedrawNow);
    // Only what the window shows was drawn.
    int32_t x = 0, y = 0, width = 0, height = 0, windowWidth = 0, windowHeight = 0;
    area->GetPosition(&x, &y);
    area->GetSize(&width, &height);
    GetSize(&windowWidth, &windowHeight);
    // The flag goes only if the area lies wholly inside the window. In a window of 400 by 300 an
    // area of 400 by 300 at (0, 0) is done; one 500 wide stays marked as changed, and the next
    // idle draws it again.
    if (x >= 0 && y >= 0 && x + width <= windowWidth && y + height <= windowHeight) {
      area->ClearChanged();
    }
    area->UpdateFormulaBar();
  }
  // Null and update events are left out, so idle time and repainting do not call the area's event
  // methods.
  if (IsTaloMode() && !nullOrUpdate) area->DispatchEventMethods();
}

void DocumentWindow::WatchOwner::HostChanged(VHostWatcher* const* watchers, int32_t count) {
  // A report that arrives while the window has no area is dropped.
  if (SheetArea* area = window_.GetArea()) area->HostChangeCallback(watchers, count);
}

VHostBinding* DocumentWindow::NewHostBinding() { return new AreaFieldLink(*this); }

bool DocumentWindow::CanClose(bool notQuitting) {
  SheetArea* area = GetArea();
  if (area == nullptr) return true;
  area->EndEditing(true);
  // Asked after the entry is discarded, so what was typed but not accepted does not count as a
  // change by itself.
  if (!area->IsDocumentModified()) return true;
  // 0 saves and lets the window close only if the save succeeds, 1 keeps it open, and other
  // answers close it with the changes unsaved.
  switch (area->AskSaveChanges(notQuitting ? 1 : 0)) {
    case 0:
      return area->SaveDocument();
    case 1:
      return false;
    default:
      return true;
  }
}
