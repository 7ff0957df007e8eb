/*
 * Runs a dock window through host area events and records which hooks they reach. The fixture
 * installs a resource file and a package, opens a form window with an area in it, and registers a
 * delivery function that makes, feeds and deletes the logging window as events arrive. The window
 * writes to the fixture's log, so the lines outlive it and can be read after it closes. The file
 * and the package are process-wide, so the previous ones are kept and put back at the end.
 */
#include "testing/panes/DockWindowFixture.h"

#include <gtest/gtest.h>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/ResourceData.h"
#include "panes/VCommandList.h"
#include "testing/panes/DockFixture.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRegionShape.h"
#include "host/VHostBridge.h"
#include "panes/VDragTypeList.h"
#include "platform/tbport/Resources.h"
#include "platform/tbport/Windows.h"
#include "plugin/VHostAreaBlock.h"

namespace pane_testing {

// --- The logging window -------------------------------------------------------------

VHostBinding* LoggingDockWindow::NewHostBinding() {
  binding = new TestBinding(log_);
  // The answers are copied once, here. Changing the window's two settings afterwards has no effect
  // on this binding; a test must then change the binding itself.
  binding->acceptsStoredData = bindingAcceptsStoredData;
  binding->version = bindingVersion;
  return binding;
}

void LoggingDockWindow::OnAreaOpened(void* data, int32_t length) {
  log_.push_back("opened " + std::to_string(length));
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Null data or a length of 0 or less leaves openedData empty, while the log line above still
  // shows the length as it was passed.
  openedData.assign(bytes, bytes + (bytes != nullptr && length > 0 ? length : 0));
}

bool LoggingDockWindow::CanClose(bool notForced) {
  log_.push_back(notForced ? "may close?" : "may close? (forced)");
  return mayClose;
}

void LoggingDockWindow::DrawPlaceholder(VGraphicsPort*) { log_.push_back("placeholder"); }

void LoggingDockWindow::PrepareDrop(uint8_t*) { log_.push_back("prepare drop"); }

bool LoggingDockWindow::DoCommand(VStreamable*, int32_t command, intptr_t) {
  VCommand* found = FindCommand(command);
  // The value is added only for a command the window knows, as in "command 601 value 1"; an
  // unknown one logs just its number. The base class is not called, and the command is always
  // answered as handled.
  log_.push_back("command " + std::to_string(command) +
                 (found != nullptr ? " value " + std::to_string(GetCommandValue(command)) : ""));
  return true;
}

bool LoggingDockWindow::HandleUnboundCommandKey(int32_t command) {
  log_.push_back("unbound " + std::to_string(command));
  return unboundGivesToHost;
}

void LoggingDockWindow::Detach() {
  // The state is logged before the base class runs, so the line shows the state the window was
  // detached from.
  log_.push_back("detach from " + std::to_string(GetState()));
  VDockWindow::Detach();
}

bool LoggingDockWindow::HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) {
  // Only messages the window sent itself are noted, not those with the same code from another
  // sender. Noted or not, the message goes on to the base class.
  if (code == kMsgDrawGrowBox && sender == this) growBoxPorts.push_back(argument);
  return VDockWindow::HandleMessage(sender, code, argument);
}

void LoggingDockWindow::Draw(VGraphicsPort* port) {
  VRegionShape clip;
  port->GetClipRegion(&clip);
  // The clip is taken before the base class draws, so nothing it does to the port can alter the
  // record.
  drawnClips.push_back(VRectShape(clip));
  VDockWindow::Draw(port);
}

bool LoggingDockWindow::AcceptsDrop(const VDragTypeList* offered, int32_t kind,
                                    const VPoint& point) {
  int32_t x = 0;
  int32_t y = 0;
  point.Get(&x, &y);
  // A count of -1 means that no type list was passed, which keeps that case apart from an empty
  // list, logged as 0.
  log_.push_back("accepts? " + std::to_string(offered != nullptr ? offered->CountTypes(true, false) : -1) +
                 " kind " + std::to_string(kind) + " at " + std::to_string(x) + "," +
                 std::to_string(y));
  return acceptsDrops;
}

void LoggingDockWindow::DrawDropFeedback(const VDragTypeList*, int32_t kind, VRectShape* rect,
                                         const VPoint& point, int32_t mode) {
  int32_t x = 0;
  int32_t y = 0;
  point.Get(&x, &y);
  log_.push_back("feedback kind " + std::to_string(kind) + " at " + std::to_string(x) + "," +
                 std::to_string(y) + " rect " + std::to_string(rect->GetLeft()) + "," +
                 std::to_string(rect->GetTop()) + " " + std::to_string(rect->GetWidth()) + "x" +
                 std::to_string(rect->GetHeight()) + " mode " + std::to_string(mode));
  // The log line above holds the rectangle as it came in. The shift applies to both axes: with 3,
  // a corner at 10,20 moves to 13,23, which the caller sees through the pointer.
  rect->SetOrigin(rect->GetLeft() + feedbackShift, rect->GetTop() + feedbackShift);
}

void LoggingDockWindow::ReceiveDrop(const VDragTypeList* offered, int32_t kind,
                                    const VPoint& point) {
  int32_t x = 0;
  int32_t y = 0;
  point.Get(&x, &y);
  log_.push_back("receive " + std::to_string(offered != nullptr ? offered->CountTypes(true, false) : -1) +
                 " kind " + std::to_string(kind) + " at " + std::to_string(x) + "," +
                 std::to_string(y));
}

// --- The dock fixtures' set ----------------------------------------------------------

namespace {

constexpr int16_t kWindowResources = DockWindowFixture::kFixtureWindowId;
constexpr uint32_t kPackageHeader = 0x4E424E58;  // NBNX
constexpr uint32_t kWindowTypes[] = {
    0x58444F4B,  // XDOK
    0x58505246,  // XPRF
    0x58434F4D,  // XCOM
    0x584B4559,  // XKEY
};

}  // namespace

// Fills the set from three sources: the dock templates, the window's own resources under id 900,
// and the command list under id 600. One buffer serves all the copies, since each is put into the
// set before the next is read. A resource the fixtures lack is skipped.
DockFixtureSet::DockFixtureSet(VResourceFile& fixtures)
    : image_(gMemoryManager->NewEmptyHandle()) {
  set_ = std::make_unique<VMemoryResourceSet>(image_, true);
  for (const DockTemplate& t : CopyDockTemplates(&fixtures)) Put(t.type, t.id, t.data);
  std::vector<uint8_t> data;
  for (const uint32_t type : kWindowTypes) {
    if (CopyResourceData(&fixtures, type, kWindowResources, &data)) Put(type, kWindowResources, data);
  }
  if (CopyResourceData(&fixtures, kCommandListResource, dock::kCommands, &data))
    Put(kCommandListResource, dock::kCommands, data);
  // The package's header of id 0: too short to hold an id, it gives its
  // own, so the window of id 900 has resource id 900.
  VUniStr255 name;
  name.SetFromWinCString("DockTest");
  Put(kPackageHeader, 0, {0, 0}, &name);
}

DockFixtureSet::~DockFixtureSet() {
  // The set goes before the handle it was built over.
  set_.reset();
  gMemoryManager->DisposeHandle(image_);
}

void DockFixtureSet::Put(uint32_t type, int16_t id, const std::vector<uint8_t>& data,
                         VString* name) {
  set_->RemoveResource(type, id);
  set_->AddResource(type, id, name, data.data(), static_cast<int32_t>(data.size()));
}

// --- The fixture --------------------------------------------------------------------

DockWindowFixture::DockWindowFixture(WindowResources resources, int32_t windowId,
                                     standin::AreaRect rect, std::string areaName)
    // The plug-in's own file is the current one until the harness opens
    // the fixtures.
    : plugInFileNumber_(tbport::CurResFile()), windowId_(windowId) {
  harness_.Host();
  VResourceFile* file = nullptr;
  if (resources == WindowResources::kPlugIn) {
    plugInFile_ = std::make_unique<VMacResourceFile>(plugInFileNumber_);
    file = plugInFile_.get();
  } else {
    // A set searches no other file: the package finds no resource id.
    fixtures_ = std::make_unique<DockFixtureSet>(*GetPlugInResourceFile());
    file = &fixtures_->Set();
  }
  Init(file, std::move(areaName), rect);
}

void DockWindowFixture::Init(VResourceFile* plugInFile, std::string areaName,
                             standin::AreaRect rect) {
  standin::StandInHost& host = harness_.Host();
  // The current file is remembered before it is replaced, and the new one is in place before the
  // package is made.
  previousFile_ = GetPlugInResourceFile();
  SetPlugInResourceFile(plugInFile);
  package_ = std::make_unique<VPackage>();
  previousPackage_ = VPackage::GetPackage();
  VPackage::SetPackage(package_.get());

  // The rectangle is given as top, left, bottom, right, hence Y before X: 120, 150, 520, 750. The
  // casts are needed because adding two int16_t values gives an int, which braces do not narrow.
  const ToolboxRect bounds{kFormY, kFormX, static_cast<int16_t>(kFormY + kFormHeight),
                           static_cast<int16_t>(kFormX + kFormWidth)};
  form_ = tbport::NewWindow(bounds, "Form", true, tbport::kDocumentWindow, 0);
  area_ = &host.Areas().Add(1, std::move(areaName), rect);
  area_->SetWindow(form_);
  // Each event for the area arrives here. Without a window, everything but the two opening codes
  // is ignored, and a block without an event counts as code 0. The opening event that makes the
  // window is also the first one it handles. The function holds a pointer to the fixture, so it
  // must be unregistered before the fixture goes.
  host.Areas().SetDelivery([this](int32_t, void* block) {
    uint8_t* event = VHostAreaBlock(block).GetEvent();
    const uint16_t code = event != nullptr ? VHostAreaEvent(event).GetCode() : 0;
    if (!window_ && (code == kAreaOpened || code == kAreaOpenedWithRecord))
      window_ = std::make_unique<LoggingDockWindow>(windowId_, block, log);
    if (!window_) return;
    window_->HandleAreaEvent(block);
    // Asked only after the window has handled the event, since handling it may set the flag. The
    // code was read beforehand, and the window must not be used past this point.
    if (code == kAreaClosing && window_->IsDeleteAfterClose()) window_.reset();
  });
  // Drops the calls made while setting up, so a test finds only those that follow.
  host.ClearCalls();
}

DockWindowFixture::~DockWindowFixture() {
  // The window goes first, while its area, form, package and resources still exist. Delivery is
  // then cut off, so disposing of the form cannot reach this fixture. The package and the file are
  // each replaced by the previous one before their objects are deleted, so the process never
  // points at a deleted one.
  window_.reset();
  Host().Areas().SetDelivery(nullptr);
  if (form_ != 0) tbport::DisposeWindow(form_);
  VPackage::SetPackage(previousPackage_);
  package_.reset();
  SetPlugInResourceFile(previousFile_);
  plugInFile_.reset();
  fixtures_.reset();
}

w32::HWND DockWindowFixture::FormHwnd() const { return tbport::GetWindowHwnd(form_); }

standin::AreaAnswer DockWindowFixture::Send(const standin::AreaEvent& event) {
  return Host().Areas().Send(*area_, event);
}

void DockWindowFixture::SetHostVersion(uint32_t version) {
  Host().SetHostVersion(version);
  // The bridge is initialised again after the host's version changes; without a bridge, only the
  // host is changed.
  if (gHostBridge != nullptr) gHostBridge->Initialize();
}

// Delivery stays registered, so a later opening event makes a fresh window, which goes on writing
// to the same log.
void DockWindowFixture::DropWindow() { window_.reset(); }

void DockWindowFixture::LoadDock() {
  // Does nothing before the first opening event or after the window has been deleted.
  if (!window_) return;
  VUniStr255 name;
  window_->GetAreaName(name);
  window_->LoadDockConfiguration(name);
}

}  // namespace pane_testing
