#pragma once

#include "panes/VContainerPane.h"

/// The container that arranges bars around a content pane. So far what a
/// process window for its floating bars needs of it: a container pane with
/// a title, which names the bars' host process.
class VDockHost : public VContainerPane {
 public:
  explicit VDockHost(VContainerPane* parent);
  ~VDockHost() override = default;
};
