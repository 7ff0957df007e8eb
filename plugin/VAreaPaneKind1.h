#pragma once

#include <cstdint>

#include "panes/VPane.h"
#include "plugin/VHostBinding.h"

/// The design instance of a plug-in area: the area as placed in a form that
/// is being designed (kind 1). The package makes one for each design event
/// and keeps it only from event 605 to event 606. So far its place in the
/// package's design list, its token in the area's slot and events 605 and
/// 606.
class VAreaPaneKind1 : public VPane {
 public:
  /// Enters the package's design instances and stands in the area's slot.
  VAreaPaneKind1(int32_t windowId, void* hostAreaBlock);
  /// Leaves the package's design instances.
  ~VAreaPaneKind1() override;

  /// Event 605: the design instance is kept. Data is the area's stored
  /// document, or none.
  virtual void OnDesignOpened(void* data, int32_t length);
  /// Event 606, before the instance closes.
  virtual void OnDesignClosing();
  /// Every event the package sends the instance. Virtual, so that a derived
  /// design view sees the events before the base handles them.
  virtual void HandleHostEvent(void* hostAreaBlock);
  /// Makes the pane's host binding, owned by the caller; the base makes a
  /// plain VHostBinding.
  virtual VHostBinding* NewHostBinding() { return new VHostBinding; }

  int32_t GetWindowId() const { return windowId_; }
  /// What the area's slot holds for this instance.
  uint32_t GetInstanceToken() const { return instanceToken_; }

 private:
  int32_t windowId_;
  uint32_t instanceToken_ = 0;
};
