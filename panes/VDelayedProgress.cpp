/*
 * Turns each step into either an addition to a pending sum or a call on the status bar, looking
 * the bar up anew from its token and leaving the hiding to the destructor.
 */
#include "panes/VDelayedProgress.h"

#include "panes/VStatusBar.h"
#include "platform/core/TokenRegistry.h"
#include "services/VEnvironment.h"

namespace {

uint32_t Now() { return gEnvironment != nullptr ? gEnvironment->ElapsedTicks() : 0; }

}  // namespace

VDelayedProgress::VDelayedProgress(VStatusBar* bar, VResourceFile* file, int16_t listId,
                                   int16_t index, int32_t total, uint32_t delayTicks)
    : file_(file), listId_(listId), index_(index), total_(total), due_(Now() + delayTicks) {
  // Visibility is read here only: a bar hidden now leaves the token at 0, so showing it later does
  // not bring the steps to life.
  if (bar != nullptr && bar->IsVisible()) barToken_ = bar->GetPaneToken();
}

VDelayedProgress::~VDelayedProgress() {
  if (!shown_) return;
  if (VStatusBar* bar = Bar()) bar->HideProgress();
}

bool VDelayedProgress::Step(int32_t amount) {
  VStatusBar* bar = Bar();
  if (bar == nullptr) return false;
  // Unsigned ticks: the difference stays right across the counter's wrap.
  const bool due = static_cast<int32_t>(Now() - due_) >= 0;
  if (!shown_ && !due) {
    pending_ += amount;
    return true;
  }
  if (!shown_) {
    shown_ = true;
    bar->ShowProgress(file_, listId_, index_, total_);
    // Showing may have cost the bar its life.
    bar = Bar();
    if (bar == nullptr) return false;
    // With 15 pending, a step of 5 advances the bar by 20 at once.
    amount += pending_;
    pending_ = 0;
  }
  bar->AdvanceProgress(amount);
  return true;
}

VStatusBar* VDelayedProgress::Bar() const {
  if (barToken_ == 0) return nullptr;
  auto* pane =
      static_cast<VPane*>(standin::Tokens().Resolve(barToken_, standin::TokenKind::kPane));
  return static_cast<VStatusBar*>(pane);
}
