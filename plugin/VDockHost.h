#pragma once

#include "panes/VContainerPane.h"
#include "panes/VPaneGuard.h"

/// The container that arranges bars around a content pane. So far what a
/// process window for its floating bars and a dock window need of it: a
/// container pane with a title, which names the bars' host process, and
/// the pane it shows its content in.
class VDockHost : public VContainerPane {
 public:
  explicit VDockHost(VContainerPane* parent);
  ~VDockHost() override = default;

  /// The content pane while it lives; null when there is none or it has
  /// gone with the host's children.
  VPane* GetContentPane() const { return content_.Get(); }

 protected:
  /// Only remembers the pane: the child list owns it.
  void SetContentPane(VPane* pane) { content_ = VPaneGuard(pane); }

 private:
  VPaneGuard content_{nullptr};
};
