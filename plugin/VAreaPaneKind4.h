#pragma once

#include <cstdint>

#include "panes/VPane.h"

/// The output instance of a plug-in area: the area in an output form (kind 4).
/// The package makes it on event 16 or 602 and deletes it after event 17.
/// So far its place in the package's output list, its token in the area's
/// slot and the opening and closing events.
class VAreaPaneKind4 : public VPane {
 public:
  /// Enters the package's output instances and stands in the area's slot.
  VAreaPaneKind4(int32_t windowId, void* hostAreaBlock);
  /// Leaves the package's output instances, if it is still in them.
  ~VAreaPaneKind4() override;

  /// Events 16 and 602. Data is the area's stored document, or none.
  virtual void OnAreaOpened(void* data, int32_t length);
  /// Event 17, before the instance closes.
  virtual void OnAreaClosing();
  /// Every event the package sends the instance. Virtual, so that a derived
  /// instance sees the events before the base handles them.
  virtual void HandleHostEvent(void* hostAreaBlock);

  int32_t GetWindowId() const { return windowId_; }
  /// What the area's slot holds for this instance.
  uint32_t GetInstanceToken() const { return instanceToken_; }

 private:
  int32_t windowId_;
  uint32_t instanceToken_ = 0;
};
