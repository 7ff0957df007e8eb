/*
 * Gives a test a dock host in the harness window and a private, writable copy of the dock
 * resources. The templates are read from the fixture file into a memory set, and docks and bars
 * are then built from that set, so a test can replace a resource with Put before building without
 * touching the file. The set lives on a memory handle that the fixture owns, and the host is
 * closed before either goes away.
 */
#include "testing/panes/DockFixture.h"

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/ResourceData.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/VPaneGuard.h"
#include "plugin/VToolbar.h"
#include "testing/panes/PaneHarness.h"

namespace pane_testing {

namespace {

constexpr int16_t kFirstId = 600;
constexpr int16_t kLastId = 699;
// Every type the dock fixtures hold.
constexpr uint32_t kTypes[] = {
    0x58444F4B,  // XDOK
    0x58424152,  // XBAR
    0x584D4241,  // XMBA
    0x58425554,  // XBUT
    0x58545854,  // XTXT
    0x584B4C49,  // XKLI
    0x584D4255,  // XMBU
    0x584D4E55,  // XMNU
    0x5843484B,  // XCHK
    0x6369636E,  // cicn
};

}  // namespace

// Tries each of the 100 ids for each type and skips those that are absent. The buffer is reused
// between lookups, so each template stores its own copy of the bytes.
std::vector<DockTemplate> CopyDockTemplates(VResourceFile* fixtures) {
  std::vector<DockTemplate> templates;
  std::vector<uint8_t> data;
  for (const uint32_t type : kTypes) {
    for (int32_t id = kFirstId; id <= kLastId; ++id) {
      if (CopyResourceData(fixtures, type, static_cast<int16_t>(id), &data)) {
        templates.push_back({type, static_cast<int16_t>(id), data});
      }
    }
  }
  return templates;
}

VPane* TestDockHost::CreatePaneByKind(VToolbar* bar, VGraphicsPort*, VResourceFile*,
                                      uint32_t type, int16_t id) {
  VPane* made = nullptr;
  if (type == kTestItemType) {
    const VRectShape box(0, 0, kTestItemSide, id > 0 ? id : kTestItemSide);
    made = new VPane(bar, &box);
  }
  // Calls for other types are logged too, with a null pane.
  calls.push_back({bar, type, id, made});
  return made;
}

DockFixture::DockFixture(PaneHarness& harness, int32_t width, int32_t height)
    : harness_(harness), image_(gMemoryManager->NewEmptyHandle()) {
  set_ = std::make_unique<VMemoryResourceSet>(image_, true);
  VResourceFile* fixtures = harness.FixtureFile();
  for (const DockTemplate& t : CopyDockTemplates(fixtures)) Put(t.type, t.id, t.data);
  harness.Window().LoadCommands(fixtures, dock::kCommands, dock::kCommands);
  host_ = new TestDockHost(&harness.Window());
  host_->MoveTo(0, 0, kRedrawNone);
  host_->SetSize(width, height, kRedrawNone);
}

DockFixture::~DockFixture() {
  // The host may already be gone, or may go during Close, so the guard is asked before each use
  // and the host is never deleted twice.
  const VPaneGuard host(host_);
  if (host.IsAlive()) {
    host_->Close();
    if (host.IsAlive()) delete host_;
  }
  // The set is built over the handle, so it must go before the handle is disposed of.
  set_.reset();
  gMemoryManager->DisposeHandle(image_);
}

VResourceFile& DockFixture::Set() { return *set_; }

void DockFixture::Build(int16_t dockId) {
  VGraphicsPort* port = host_->GetPort();
  host_->BuildFromResource(port, set_.get(), dockId);
  if (port != nullptr) host_->Flush();
}

VToolbar* DockFixture::MakeBar(int16_t id) {
  VGraphicsPort* port = host_->GetPort();
  auto* bar = new VToolbar(host_, port, set_.get(), id);
  if (port != nullptr) host_->Flush();
  return bar;
}

std::vector<uint8_t> DockFixture::Data(uint32_t type, int16_t id) {
  std::vector<uint8_t> data;
  CopyResourceData(set_.get(), type, id, &data);
  return data;
}

void DockFixture::Put(uint32_t type, int16_t id, const std::vector<uint8_t>& data) {
  // Removing first keeps one resource per type and id. The constructor also comes through here for
  // ids the set does not hold yet.
  set_->RemoveResource(type, id);
  set_->AddResource(type, id, nullptr, data.data(), static_cast<int32_t>(data.size()));
}

}  // namespace pane_testing
