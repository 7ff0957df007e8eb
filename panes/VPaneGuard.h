#pragma once

#include <cstdint>

class VPane;

/// Answers whether a pane still lives, through the pane's own registry
/// token: a deleted pane's token resolves to nothing, and tokens are never
/// reused. Taken before calling out to anything that may run a command
/// (a click, idle, a sent message), checked before touching the pane again.
class VPaneGuard {
 public:
  explicit VPaneGuard(const VPane* pane);

  bool IsAlive() const;
  /// The pane while it lives; null after.
  VPane* Get() const;

 private:
  uint32_t token_;
};
