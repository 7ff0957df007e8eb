/*
 * Keeps a pane's token instead of its pointer and resolves it anew on each call to detect
 * deletion.
 */
#include "panes/VPaneGuard.h"

#include "panes/VPane.h"
#include "platform/core/TokenRegistry.h"

VPaneGuard::VPaneGuard(const VPane* pane) : token_(pane ? pane->GetPaneToken() : 0) {}

bool VPaneGuard::IsAlive() const { return Get() != nullptr; }

VPane* VPaneGuard::Get() const {
  return static_cast<VPane*>(standin::Tokens().Resolve(token_, standin::TokenKind::kPane));
}
