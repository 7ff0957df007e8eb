#pragma once

#include <cstdint>

class VKeyStroke;

namespace tbport {
class ToolboxEventRecord;
}

/// What the environment asks of the floors above it for key events: the
/// host's event queue and the pane layer's key stroke. Start-up installs one
/// once the host bridge is made; shut-down removes it. Without one, as in
/// tests below the host's floor, there is no key event.
class VEnvironmentKeyEvents {
 public:
  VEnvironmentKeyEvents() = default;
  VEnvironmentKeyEvents(const VEnvironmentKeyEvents&) = delete;
  VEnvironmentKeyEvents& operator=(const VEnvironmentKeyEvents&) = delete;
  virtual ~VEnvironmentKeyEvents() = default;

  /// Whether the host holds an event the mask lets through (a bit per
  /// event kind), left in the queue; event as the host filled it.
  virtual bool EventAvailable(int32_t mask, tbport::ToolboxEventRecord& event) = 0;
  /// Takes the next event the mask lets through; false when none came.
  virtual bool GetNextEvent(int32_t mask, tbport::ToolboxEventRecord& event) = 0;
  /// A new key stroke of the event, the caller's to delete; null when
  /// memory ran out.
  virtual VKeyStroke* NewKeyStroke(const tbport::ToolboxEventRecord& event) = 0;
};

/// The installed key events, or null.
VEnvironmentKeyEvents* GetEnvironmentKeyEvents();
/// Installs them (not owned); null removes them.
void SetEnvironmentKeyEvents(VEnvironmentKeyEvents* events);
