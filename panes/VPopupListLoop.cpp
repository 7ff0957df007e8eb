#include "panes/VPopupList.h"

// The modal loop of an open list and the window procedures it installs.

namespace {

struct LoopState {
  VPopupList* openList = nullptr;
  bool running = false;
};

LoopState gLoop;

}  // namespace

VPopupList* VPopupList::GetOpenList() { return gLoop.openList; }

bool VPopupList::IsLoopRunning() { return gLoop.running; }

void VPopupList::ForgetOpenList(VPopupList* list) {
  if (gLoop.openList == list) gLoop.openList = nullptr;
}

void VPopupList::PlacePopupWindow(VPopupWindow*) {}

// Unfinished: the loop comes with the platform's capture and message
// dispatch.
void VPopupList::TrackModal(VEventState&) {}

// --- VPopupWindow ------------------------------------------------------------

VPopupWindow::VPopupWindow(VPopupList* owner)
    : VContainerPane(nullptr), ownerToken_(owner ? owner->GetPaneToken() : 0) {}

void VPopupWindow::TakeFocus() { VContainerPane::TakeFocus(); }

void VPopupWindow::LoseFocus(VPane* newFocus) { VContainerPane::LoseFocus(newFocus); }

void VPopupWindow::Close() { VContainerPane::Close(); }

VPopupList* VPopupWindow::GetOwner() const { return nullptr; }
